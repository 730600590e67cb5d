/*
 * Reads and writes INI files in the manner of the Windows profile functions, on top of SimpleIni.
 * Nothing is cached between calls: the file is parsed afresh for each access. A write takes the
 * process-wide mutex, then the folder lock, loads the file, changes it in memory and replaces it
 * by rename. Reads take neither lock and depend on that rename to find either the old or the new
 * content whole.
 */
#include "qelplatform/PrivateProfile.h"

// Plain UTF-8 text throughout: no wide-character converter is needed (nor linked).
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelplatform {

namespace {

// Threads of this process first, then processes: flock on the folder that holds the file (the file itself is
// replaced by rename, so a lock on it would not outlive the write).
std::mutex& profileMutex()
{
    static std::mutex m;
    return m;
}

// A bare name gives . and a file in the root gives /, so that the lock has a folder to open in
// those cases too.
std::string folderOfFile(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Holds an exclusive flock on the folder until destruction; the constructor waits while another
// process has it.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
    {
        m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd >= 0) {
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    bool ok() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// A file that stat cannot find is a success with exists set to false, so that a write can start
// from an empty set. False means that the file is there but could not be read or parsed.
bool loadIni(CSimpleIniA& ini, const std::string& path, bool& exists)
{
    ini.SetUnicode(false);
    // With multi-key off, a later duplicate of a key in a section replaces the earlier value.
    ini.SetMultiKey(false);
    ini.SetSpaces(false);
    struct stat st {};
    exists = ::stat(path.c_str(), &st) == 0;
    if (!exists)
        return true;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ini.LoadData(data.data(), data.size()) >= 0;
}

// Removes one pair of matching quotes: 'abc' gives abc, while a lone quote or two different ones
// stay.
std::string stripQuotes(std::string value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Writes a temporary file beside the target and renames it over the target. Both are in one folder
// because rename cannot cross file systems. On failure the temporary file is removed and the old
// content stays.
bool writeAtomically(const std::string& path, const std::string& content)
{
    std::string tmp = path + ".tmp." + std::to_string(::getpid());
    mode_t mode = 0644;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    const char* p = content.data();
    size_t left = content.size();
    bool ok = true;
    while (left > 0) {
        // write may accept only part of the data, so the pointer and the count advance by what it
        // took.
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data has to reach the disk before the rename, or a crash could leave the final name on
    // an empty or partial file.
    ok = ok && ::fsync(fd) == 0;
    // close stands on the left so that it runs even after an earlier step failed.
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(tmp.c_str());
    return ok;
}

} // namespace

std::string normalizeProfilePath(const char* file)
{
    std::string path = file ? file : "";
    for (auto& c : path) {
        if (c == '\\')
            c = '/';
    }
    return path;
}

// The default covers a null argument, an unreadable file and a missing key. A key that is present
// with an empty value gives an empty string instead.
std::string GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, const char* file)
{
    const std::string fallback = defaultValue ? defaultValue : "";
    if (!section || !key || !file)
        return fallback;
    CSimpleIniA ini;
    bool exists = false;
    if (!loadIni(ini, normalizeProfilePath(file), exists) || !exists)
        return fallback;
    const char* value = ini.GetValue(section, key, nullptr);
    if (!value)
        return fallback;
    return stripQuotes(value);
}

// Reads the decimal digits after optional blanks and one sign and ignores what follows: 12abc
// gives 12 and abc gives 0. A missing or empty value gives the default.
int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file)
{
    const std::string value = GetPrivateProfileString(section, key, "", file);
    if (value.empty())
        return defaultValue;
    const char* p = value.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long number = 0;
    while (*p >= '0' && *p <= '9') {
        number = number * 10 + (*p++ - '0');
        // Clamping after each digit also keeps the 64-bit number from overflowing, however long
        // the text is.
        if (number > static_cast<long long>(UINT_MAX))
            number = UINT_MAX; // saturate like the C runtime's conversion
    }
    // Values up to 4294967295 wrap into the signed result, as an unsigned read would.
    return static_cast<int>(static_cast<unsigned>(negative ? -number : number));
}

// A null key deletes the whole section. A null value deletes the key, and the section too if that
// leaves it empty.
bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file)
{
    if (!section || !file)
        return false;
    const std::string path = normalizeProfilePath(file);
    std::lock_guard<std::mutex> guard(profileMutex());
    // Held until the function returns, so that loading, changing and renaming are one step and a
    // change by another writer that takes this lock is not lost.
    FolderLock folderLock(folderOfFile(path));
    if (!folderLock.ok())
        return false;
    CSimpleIniA ini;
    bool exists = false;
    // An existing file that cannot be read stops the write here; otherwise it would be replaced by
    // one holding only the new key.
    if (!loadIni(ini, path, exists))
        return false;
    if (!key) {
        ini.Delete(section, nullptr, true);
    } else if (!value) {
        ini.Delete(section, key, true);
    } else if (ini.SetValue(section, key, value) < 0) {
        return false;
    }
    std::string content;
    if (ini.Save(content) < 0)
        return false;
    return writeAtomically(path, content);
}

} // namespace qelplatform
