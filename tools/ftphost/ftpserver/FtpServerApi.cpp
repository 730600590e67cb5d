/*
 * Offers one process-wide FTP server through two C functions that catch every C++ exception and
 * turn it into a return code. Both act on the same server object, built on first use.
 */
#include "ftpserver/FtpServerApi.h"

#include "ftpserver/FtpServer.h"

#include <qelplatform/DebugOutput.h>

#include <cstring>

namespace {

ftpserver::FtpServer& processServer()
{
    static ftpserver::FtpServer server;
    return server;
}

// Takes only one to five digits and writes port only on success. The length cap keeps value at
// 99999 or less, so it cannot overflow. "00021" gives 21, while "65536" passes the digit check but
// fails the range check.
bool parsePort(const char* text, uint16_t& port)
{
    if (!text || !*text || std::strlen(text) > 5)
        return false;
    unsigned long value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + static_cast<unsigned long>(*p - '0');
    }
    if (value < 1 || value > 65535)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

} // namespace

extern "C" int openFtpServer(const char* ip, const char* port, const char* user, const char* password,
                             const char* rootPath)
{
    try {
        ftpserver::FtpServerConfig config;
        if (!ip || !user || !password || !rootPath || !parsePort(port, config.port))
            return ftpserver::FtpInvalidArgument;
        config.ip = ip;
        config.user = user;
        config.password = password;
        config.root = rootPath;
        config.log = [](const std::string& line) { qelplatform::debugOutputF("[FTPServer] %s", line.c_str()); };
        return processServer().open(std::move(config));
    } catch (...) {
        return ftpserver::FtpThreadFailed;
    }
}

extern "C" int closeFtpServer()
{
    try {
        return processServer().close();
    } catch (...) {
        return 1;
    }
}
