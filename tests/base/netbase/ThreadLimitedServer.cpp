// A TCP echo server that the system lets start only a few threads, for the test of a server out of threads.
//
//   netbase_thread_limited_server <port> <threads of the user>
//
// Runs as an unprivileged user of its own (a limit on threads binds no root process), listens on 127.0.0.1 with a
// thread per connection, prints "ready", one "refused <ip> <reason>" line per refused connection, and ends when its
// standard input does.
#include "QelTcpServer.h"

#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

constexpr uid_t kUnprivileged = 64917;

std::mutex g_output;

class Echo final : public QelBase::IQelTcpServerListener, public QelBase::IQelTcpServerRefusalListener {
public:
    void OnClientConnect(QelBase::QelTcpServer*, int, const char*, int) override {}
    void OnClientClose(QelBase::QelTcpServer*, int, const char*, int) override {}
    void OnClientRecv(QelBase::QelTcpServer* server, int id, const char* data, int len) override
    {
        server->Send(id, data, len);
    }
    void OnClientRefused(QelBase::QelTcpServer*, const char* ip, int, QelBase::QelTcpRefusal reason) override
    {
        std::lock_guard<std::mutex> lock(g_output);
        std::printf("refused %s %d\n", ip, static_cast<int>(reason));
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const int port = std::atoi(argv[1]);
    const rlim_t threads = static_cast<rlim_t>(std::atoi(argv[2]));
    if (geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivileged) != 0 || ::setuid(kUnprivileged) != 0))
        return 3;
    const rlimit limit{threads, threads};
    if (::setrlimit(RLIMIT_NPROC, &limit) != 0)
        return 4;
    Echo echo;
    QelBase::QelTcpServer server(&echo, true);
    server.SetRefusalListener(&echo);
    if (server.Create(port, "127.0.0.1", false) != 0)
        return 5;
    {
        std::lock_guard<std::mutex> lock(g_output);
        std::printf("ready\n");
        std::fflush(stdout);
    }
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    return 0;
}
