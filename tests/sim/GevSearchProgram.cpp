// GevNetLib's search as a program of its own, for tests that also load the producer file: one line per camera,
// "<serial> <address> <user name>". (The producer and GevNetLib both export a function named SearchCamera, so the
// two are not loaded into one process.)

#include "GevNetLib.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <list>
#include <string>

int main()
{
    std::list<GevCameraInfo> cameras;
    SearchCamera(cameras);
    for (const GevCameraInfo& c : cameras) {
        in_addr a{};
        a.s_addr = c.ip;
        std::printf("%s %s %s\n", std::string(c.serial, strnlen(c.serial, 16)).c_str(), inet_ntoa(a),
                    std::string(c.userName, strnlen(c.userName, 16)).c_str());
    }
    std::printf("done\n");
    return 0;
}
