// Lx MultiUpdate Tool: finds readers and GigE cameras, lists them by device type and changes their addresses.
// The main program starts it with its language number ("0", "1", "2") as the only argument.
#include "StartUp.h"

int main(int argc, char** argv)
{
    return multiupdate::runUpdateTool(argc, argv);
}
