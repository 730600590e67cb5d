// A host program of the SDK log: the SDK's load work runs before main, then each argument "<level>" writes one
// trace record at that level, and "bulk:<n>" writes n long error lines.

#include "CallTrace.h"
#include "SdkLog.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("bulk:", 0) == 0) {
            const int n = std::atoi(arg.c_str() + 5);
            for (int k = 0; k < n; ++k) {
                qelsdk::CallTrace trace(qelsdk::TraceError, "Bulk", qelsdk::MakeLogPrefix("SER"), k);
                trace.Log(std::string(200, 'x'));
            }
            continue;
        }
        const int level = std::atoi(arg.c_str());
        qelsdk::CallTrace trace(level, "Level" + arg, qelsdk::MakeLogPrefix("SER"));
        trace.Log("");
    }
    std::puts("done");
    return 0;
}
