/*
 * Turns an open folder into listing text, one buffer's worth per call. The constructor takes the
 * descriptor, then the caller repeats fill until it returns 0. Between calls the directory stream
 * keeps the position and m_pending holds the one line already read but not yet written.
 */
#include "DirectoryListing.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace ftpserver {

DirectoryListing::DirectoryListing(int folderFd, bool namesOnly, std::time_t now) : m_namesOnly(namesOnly), m_now(now)
{
    m_dir = ::fdopendir(folderFd);
    // On success closedir also closes the descriptor; after a failure nothing else would.
    if (!m_dir)
        ::close(folderFd);
}

DirectoryListing::~DirectoryListing()
{
    if (m_dir)
        ::closedir(m_dir);
}

std::string DirectoryListing::formatLine(const std::string& name, const struct stat& st, std::time_t now)
{
    if (name.find_first_of("\r\n") != std::string::npos)
        return {};
    char type = S_ISDIR(st.st_mode) ? 'd' : S_ISLNK(st.st_mode) ? 'l' : '-';
    char mode[10];
    const char* letters = "rwxrwxrwx";
    // 0400 >> i runs from owner read down to others' execute, so 0640 gives "rw-r-----".
    for (int i = 0; i < 9; ++i)
        mode[i] = (st.st_mode & (0400 >> i)) ? letters[i] : '-';
    mode[9] = '\0';
    // "ls -l": the time of day for the last six months, the year for anything older or in the future.
    std::tm local{};
    ::localtime_r(&st.st_mtime, &local);
    char when[32];
    const bool recent = st.st_mtime <= now + 3600 && now - st.st_mtime < 180L * 24 * 3600;
    // The two spaces before the year make it as wide as "HH:MM", keeping names aligned.
    std::strftime(when, sizeof when, recent ? "%b %d %H:%M" : "%b %d  %Y", &local);
    char head[96];
    std::snprintf(head, sizeof head, "%c%s 1 ftp ftp %13lld %s ", type, mode, static_cast<long long>(st.st_size), when);
    return head + name + "\r\n";
}

size_t DirectoryListing::fill(char* out, size_t room)
{
    size_t used = 0;
    while (m_dir) {
        if (m_pending.empty()) {
            dirent* entry = ::readdir(m_dir);
            if (!entry) {
                ::closedir(m_dir);
                // Null makes later calls return 0 and keeps the destructor from closing twice.
                m_dir = nullptr;
                break;
            }
            const std::string name = entry->d_name;
            if (name.empty() || name[0] == '.')
                continue;
            if (m_namesOnly) {
                if (name.find_first_of("\r\n") == std::string::npos)
                    m_pending = name + "\r\n";
            } else {
                struct stat st {};
                // Links are described themselves, not their targets; an entry deleted since
                // readdir fails here and is skipped.
                if (::fstatat(::dirfd(m_dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                    m_pending = formatLine(name, st, m_now);
            }
            if (m_pending.empty())
                continue;
        }
        // With 50 bytes left, a 70-byte line waits whole for the next call.
        if (m_pending.size() > room - used)
            break;
        std::memcpy(out + used, m_pending.data(), m_pending.size());
        used += m_pending.size();
        m_pending.clear();
    }
    return used;
}

} // namespace ftpserver
