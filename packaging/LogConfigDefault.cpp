// Writes the log settings file that QelLog makes when a program starts without one, so that the installed tree
// ships it beside its programs (they cannot write into a tree owned by root).
#include "LogSettings.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qel_logconfig_default <LogConfig.ini>\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << defaultLogConfigText();
    out.close();
    return out ? 0 : 1;
}
