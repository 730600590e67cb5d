#include "RuleStore.h"

#include "JsonGrammar.h"

#include <json/json.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fwrule {

namespace {

constexpr const char* kFileName = "rules.json";
constexpr const char* kLockName = "rules.lock";
// How deep the reader follows nesting; a store as serialize writes it is three levels deep.
constexpr int kStackLimit = 16;

FwStatus statusOfErrno(int error)
{
    return (error == EACCES || error == EPERM || error == EROFS) ? FwStatus::AccessDenied : FwStatus::Failed;
}

// Closes a descriptor when it goes (the lock of a lock file goes with it).
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool readAll(int fd, std::string& text)
{
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The member `key` of an object, or none where it is left out. A null is a member of a kind the writer never writes,
// not one left out.
const Json::Value* member(const Json::Value& object, const char* key)
{
    return object.find(key, key + std::strlen(key));
}

bool readString(const Json::Value& object, const char* key, std::string& out)
{
    const Json::Value* value = member(object, key);
    if (!value)
        return true;
    if (!value->isString())
        return false;
    out = value->asString();
    return true;
}

bool readBool(const Json::Value& object, const char* key, bool& out)
{
    const Json::Value* value = member(object, key);
    if (!value)
        return true;
    if (!value->isBool())
        return false;
    out = value->asBool();
    return true;
}

// The writer writes numbers as integers: one with a fraction or an exponent (jsoncpp reads "1.7e1" as a whole 17)
// is none of its. A number the field cannot hold is a damaged entry like any other: jsoncpp's conversions throw
// beyond 64 bits, and a plain narrowing would let a port of 2^32 + 80 pass as port 80.
template <class T> bool readInt(const Json::Value& object, const char* key, T& out)
{
    const Json::Value* value = member(object, key);
    if (!value)
        return true;
    if ((value->type() != Json::intValue && value->type() != Json::uintValue) || !value->isInt64())
        return false;
    const Json::Int64 number = value->asInt64();
    if (number < static_cast<Json::Int64>(std::numeric_limits<T>::min()) ||
        number > static_cast<Json::Int64>(std::numeric_limits<T>::max()))
        return false;
    out = static_cast<T>(number);
    return true;
}

// An array of the root, or none; false for anything else.
bool readArray(const Json::Value& root, const char* key, const Json::Value*& out)
{
    out = member(root, key);
    return !out || out->isArray();
}

} // namespace

RuleStore::RuleStore(std::string folder) : m_folder(std::move(folder))
{
}

std::string RuleStore::defaultFolder()
{
    const char* env = std::getenv("FIREWALLRULEAPP_STORE");
    if (env && *env)
        return env;
    return "/var/lib/FirewallRuleApp";
}

std::string RuleStore::filePath() const
{
    return m_folder + "/" + kFileName;
}

std::string RuleStore::serialize(const StoreContent& content)
{
    Json::Value root(Json::objectValue);
    Json::Value& rules = root["rules"] = Json::Value(Json::arrayValue);
    for (const FirewallRule& rule : content.rules) {
        Json::Value item(Json::objectValue);
        item["name"] = rule.name;
        item["description"] = rule.description;
        item["applicationName"] = rule.applicationName;
        item["action"] = rule.action;
        item["enabled"] = rule.enabled;
        item["protocol"] = rule.protocol;
        item["profiles"] = Json::UInt(rule.profiles);
        rules.append(item);
    }
    Json::Value& apps = root["authorizedApplications"] = Json::Value(Json::arrayValue);
    for (const AuthorizedApplication& app : content.authorizedApplications) {
        Json::Value item(Json::objectValue);
        item["processImageFileName"] = app.processImageFileName;
        item["name"] = app.name;
        item["enabled"] = app.enabled;
        apps.append(item);
    }
    Json::Value& applied = root["applied"] = Json::Value(Json::arrayValue);
    for (const AppliedPort& port : content.applied) {
        Json::Value item(Json::objectValue);
        item["backend"] = port.backend;
        item["layer"] = port.layer;
        item["zone"] = port.zone;
        item["port"] = port.port;
        item["protocol"] = port.protocol;
        item["ours"] = port.ours;
        applied.append(item);
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    // Paths are bytes: written as they are, so that a name that is no UTF-8 comes back unchanged.
    builder["emitUTF8"] = true;
    return Json::writeString(builder, root) + "\n";
}

bool RuleStore::parse(const std::string& text, StoreContent& content)
{
    // Only what serialize writes is taken: one object by the JSON grammar, no text after it, no key twice (which of
    // two rules would count is a guess), each member the writer writes of the kind it writes. jsoncpp's strict mode
    // alone does not hold a text to the grammar: it ends the input at a NUL byte, steps over a byte-order mark,
    // skips a comment before a member, takes a trailing comma after a member without a name, and reads "+7", "-",
    // "01", "080." and "1.e1" as numbers. It throws past its stack limit: a store nested deeper than that is
    // damaged like any other, never the end of the program.
    if (!followsJsonGrammar(text, kStackLimit))
        return false;
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    builder["stackLimit"] = kStackLimit;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject())
            return false;
    } catch (const Json::Exception&) {
        return false;
    }
    StoreContent parsed;
    const Json::Value* rules = nullptr;
    const Json::Value* apps = nullptr;
    const Json::Value* applied = nullptr;
    if (!readArray(root, "rules", rules) || !readArray(root, "authorizedApplications", apps) ||
        !readArray(root, "applied", applied))
        return false;
    const Json::Value none(Json::arrayValue);
    for (const Json::Value& item : rules ? *rules : none) {
        FirewallRule rule;
        if (!item.isObject() || !readString(item, "name", rule.name) ||
            !readString(item, "description", rule.description) ||
            !readString(item, "applicationName", rule.applicationName) || !readInt(item, "action", rule.action) ||
            !readBool(item, "enabled", rule.enabled) || !readInt(item, "protocol", rule.protocol) ||
            !readInt(item, "profiles", rule.profiles))
            return false;
        parsed.rules.push_back(rule);
    }
    for (const Json::Value& item : apps ? *apps : none) {
        AuthorizedApplication app;
        if (!item.isObject() || !readString(item, "processImageFileName", app.processImageFileName) ||
            !readString(item, "name", app.name) || !readBool(item, "enabled", app.enabled))
            return false;
        parsed.authorizedApplications.push_back(app);
    }
    for (const Json::Value& item : applied ? *applied : none) {
        AppliedPort port;
        if (!item.isObject() || !readString(item, "backend", port.backend) || !readString(item, "layer", port.layer) ||
            !readString(item, "zone", port.zone) || !readInt(item, "port", port.port) ||
            !readInt(item, "protocol", port.protocol) || !readBool(item, "ours", port.ours) || port.port < 1 ||
            port.port > 65535 || (port.protocol != kProtocolTcp && port.protocol != kProtocolUdp))
            return false;
        parsed.applied.push_back(port);
    }
    content = std::move(parsed);
    return true;
}

FwStatus RuleStore::read(StoreContent& content) const
{
    Descriptor file;
    file.fd = ::open(filePath().c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) {
        if (errno == ENOENT) {
            content = StoreContent();
            return FwStatus::Ok;
        }
        return statusOfErrno(errno);
    }
    std::string text;
    if (!readAll(file.fd, text))
        return statusOfErrno(errno);
    return parse(text, content) ? FwStatus::Ok : FwStatus::Failed;
}

FwStatus RuleStore::write(const StoreContent& content) const
{
    std::string temp = m_folder + "/.rules.json.XXXXXX";
    Descriptor file;
    file.fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (file.fd < 0)
        return statusOfErrno(errno);
    // Readable by everyone, like the system firewall's own rules; only a change needs the right to write.
    if (::fchmod(file.fd, 0644) != 0 || !writeAll(file.fd, serialize(content)) || ::fsync(file.fd) != 0 ||
        ::rename(temp.c_str(), filePath().c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return statusOfErrno(error);
    }
    Descriptor folder;
    folder.fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.fd >= 0)
        ::fsync(folder.fd);
    return FwStatus::Ok;
}

FwStatus RuleStore::update(const std::function<FwStatus(StoreContent&, bool&)>& change)
{
    if (::mkdir(m_folder.c_str(), 0755) != 0 && errno != EEXIST)
        return statusOfErrno(errno);
    Descriptor lock;
    lock.fd = ::open((m_folder + "/" + kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (lock.fd < 0)
        return statusOfErrno(errno);
    while (::flock(lock.fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return statusOfErrno(errno);
    }
    StoreContent content;
    const FwStatus readStatus = read(content);
    if (readStatus != FwStatus::Ok)
        return readStatus;
    bool writeAnyway = false;
    const FwStatus result = change(content, writeAnyway);
    if (result != FwStatus::Ok && !writeAnyway)
        return result;
    const FwStatus written = write(content);
    return result != FwStatus::Ok ? result : written;
}

} // namespace fwrule
