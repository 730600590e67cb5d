// main() of the reader tests: the consumer library and the GigE Vision producer in a private folder of their own.
#include "mockcti/MockCti.h"

int main(int argc, char** argv)
{
    return mockcti::consumerTestMain(argc, argv, {"libVykGeniCam.so", "GEVTLVYK.cti"});
}
