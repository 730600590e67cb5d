/*
 * Turns a client's path text into one normal form and takes that form apart, by text work alone,
 * without touching the file system. The other functions rely on the leading "/" and the missing
 * trailing one that resolveVirtualPath gives, so a path goes through it first.
 */
#include "VirtualPath.h"

#include "FtpCommand.h"

#include <climits>
#include <vector>

namespace ftpserver {

std::optional<std::string> resolveVirtualPath(std::string_view currentFolder, std::string_view argument)
{
    for (char c : argument) {
        if (c == '\0' || c == '\r' || c == '\n')
            return std::nullopt;
    }
    if (!isValidUtf8(argument) || argument.size() > PATH_MAX)
        return std::nullopt;
    // Views into the two arguments, not copies; both texts must stay alive until the parts are
    // joined.
    std::vector<std::string_view> parts;
    auto fold = [&parts](std::string_view text) {
        size_t pos = 0;
        while (pos <= text.size()) {
            size_t next = text.find('/', pos);
            if (next == std::string_view::npos)
                next = text.size();
            std::string_view part = text.substr(pos, next - pos);
            if (part == "..") {
                if (!parts.empty())
                    parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            pos = next + 1;
        }
    };
    // For "../c" in "/a/b" the folder gives a and b, ".." drops b, and the result is "/a/c". An
    // empty argument yields the current folder.
    if (argument.empty() || argument[0] != '/')
        fold(currentFolder);
    fold(argument);
    std::string path;
    for (std::string_view part : parts) {
        path += '/';
        path += part;
    }
    if (path.empty())
        path = "/";
    // A short relative argument can still grow too long once joined to its folder.
    if (path.size() > PATH_MAX)
        return std::nullopt;
    return path;
}

std::string relativeToRoot(const std::string& virtualPath)
{
    return virtualPath == "/" ? std::string(".") : virtualPath.substr(1);
}

std::string parentOf(const std::string& virtualPath)
{
    const size_t slash = virtualPath.rfind('/');
    // "/a" has its only slash at 0, where substr would give an empty text.
    return slash == 0 || slash == std::string::npos ? std::string("/") : virtualPath.substr(0, slash);
}

std::string lastComponent(const std::string& virtualPath)
{
    const size_t slash = virtualPath.rfind('/');
    return slash == std::string::npos ? virtualPath : virtualPath.substr(slash + 1);
}

std::string quotedForReply(const std::string& virtualPath)
{
    std::string out;
    for (char c : virtualPath) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out;
}

} // namespace ftpserver
