#include "CommandLine.h"
#include "FirewallRuleApp.h"

// FirewallRuleApp "path&name" adds allow rules for a program, "path&name&remove" removes them. It reports only
// through the debug output (QEL_DEBUG_OUTPUT=1 shows it on stderr) and always ends with 0.
int main(int argc, char** argv)
{
    return fwrule::runFirewallRuleApp(fwrule::joinArguments(argc, argv));
}
