// main() of the consumer's test programs (see mockcti::consumerTestMain).
#include "mockcti/MockCti.h"

int main(int argc, char** argv)
{
    return mockcti::consumerTestMain(argc, argv);
}
