#pragma once

#include <ctime>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace ftpserver {

// A folder listed for LIST (lines in the form of "ls -l") or NLST (names only), produced a piece at a time into
// the session's fixed buffer, so a folder of any size needs no more memory. Hidden names (a leading dot, among
// them uploads still in progress) are left out.
class DirectoryListing {
public:
    // Takes over a descriptor of the folder opened for reading.
    DirectoryListing(int folderFd, bool namesOnly, std::time_t now);
    ~DirectoryListing();
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;

    bool valid() const { return m_dir != nullptr; }
    // Writes whole lines into `out` while they fit; returns the bytes written, 0 once the folder is done.
    size_t fill(char* out, size_t room);

    // One LIST line with its CRLF. A name holding a CR or LF is not listed (empty result): it would break the
    // listing's lines.
    static std::string formatLine(const std::string& name, const struct stat& st, std::time_t now);

private:
    DIR* m_dir = nullptr;
    bool m_namesOnly;
    std::time_t m_now;
    std::string m_pending; // a line that did not fit the last time
};

} // namespace ftpserver
