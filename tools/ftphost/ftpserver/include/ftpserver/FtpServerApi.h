#pragma once

#include <qel/Export.h>

// The library's two functions over one process-wide server. Every argument is a NUL-terminated UTF-8 text:
// the local IPv4 address (dotted), the port as decimal text (1 to 65535), the user name, the password and the
// served folder. openFtpServer returns 0 once the server listens, or a negative FtpServerStatus (-2 while one is
// open). closeFtpServer returns 0 when it stopped a server and 1 when none ran; it may be called any number of
// times, and openFtpServer may follow it with other values.
extern "C" {
QEL_EXPORT int openFtpServer(const char* ip, const char* port, const char* user, const char* password,
                             const char* rootPath);
QEL_EXPORT int closeFtpServer();
}
