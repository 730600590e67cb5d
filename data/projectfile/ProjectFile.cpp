/*
 * Reads and writes a project as a zip archive holding two JSON members, a manifest and the values.
 * Reading goes from file to bytes to archive members to JSON, with each size checked before memory
 * is taken for it, and the result is filled in only once the manifest fields have passed. Writing
 * builds the archive in memory, then puts the bytes on disk under a temporary name and links them
 * to the target. Both directions share the member names, format mark and version below, so
 * changing one of them makes existing files unreadable.
 */
#include "projectfile/ProjectFile.h"

#include <json/json.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace projectfile {

namespace {

const char* const kManifest = "manifest.json";
const char* const kValues = "values.json";
const char* const kFormat = "lxp";

std::string jsonText(const Json::Value& v)
{
    Json::StreamWriterBuilder b;
    b["indentation"] = " ";
    b["emitUTF8"] = true;
    return Json::writeString(b, v);
}

bool jsonParse(const std::string& text, Json::Value& out, std::string& error)
{
    Json::CharReaderBuilder b;
    // strictMode replaces the whole settings object, so the stack limit has to be set after it or
    // it would be lost.
    Json::CharReaderBuilder::strictMode(&b.settings_);
    b["stackLimit"] = 64;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    // jsoncpp reports some failures (nesting beyond the stack limit among them) by throwing: they are failures of
    // the file like any other.
    try {
        return reader->parse(text.data(), text.data() + text.size(), &out, &error);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// One member of the archive, unpacked within the bound.
bool member(zip_t* archive, const char* name, std::string& out, std::string& error)
{
    zip_stat_t st;
    zip_stat_init(&st);
    // The size field of the stat record means something only when its valid flag is set, so a
    // member of unknown size is refused here as well.
    if (zip_stat(archive, name, ZIP_FL_ENC_GUESS, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        error = std::string(name) + " is missing";
        return false;
    }
    // Checked before the resize below, so a declared size cannot make it allocate more than
    // kMaxMemberBytes.
    if (st.size > kMaxMemberBytes) {
        error = std::string(name) + " is too large";
        return false;
    }
    zip_file_t* f = zip_fopen(archive, name, 0);
    if (!f) {
        error = std::string(name) + " cannot be read";
        return false;
    }
    out.resize(static_cast<size_t>(st.size));
    const zip_int64_t n = out.empty() ? 0 : zip_fread(f, out.data(), out.size());
    char more = 0;
    // One byte more is requested than the declared size, and only a clean end of data (0) passes.
    // A member declared as 10 bytes that unpacks to 12 gives n = 10 and extra = 1 and is refused;
    // a read error gives -1 and is refused too.
    const zip_int64_t extra = zip_fread(f, &more, 1); // a size that lies
    zip_fclose(f);
    if (n != static_cast<zip_int64_t>(out.size()) || extra != 0) {
        error = std::string(name) + " is damaged";
        return false;
    }
    return true;
}

bool parseBytes(const uint8_t* data, std::size_t size, ProjectFile& out, std::string& error)
{
    if (size > kMaxFileBytes) {
        error = "the file is too large";
        return false;
    }
    zip_error_t ze;
    zip_error_init(&ze);
    // The 0 leaves data with the caller: the source only borrows it, so the bytes must outlive the
    // archive.
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &ze);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &ze) : nullptr;
    if (!archive) {
        // The archive takes over the source only when opening succeeds; after a failure it still
        // has to be freed here.
        if (source)
            zip_source_free(source);
        zip_error_fini(&ze);
        error = "not a project file (no zip archive)";
        return false;
    }
    std::string manifestText, valuesText;
    // The && stops at the first bad member, so error names that one. The archive is released
    // before the result is looked at, which covers both outcomes.
    const bool read = member(archive, kManifest, manifestText, error) && member(archive, kValues, valuesText, error);
    zip_discard(archive); // frees the source too
    zip_error_fini(&ze);
    if (!read)
        return false;
    Json::Value manifest, values;
    std::string why;
    if (!jsonParse(manifestText, manifest, why) || !manifest.isObject()) {
        error = "the manifest is not a JSON object";
        return false;
    }
    if (!jsonParse(valuesText, values, why) || !values.isObject()) {
        error = "the values are not a JSON object";
        return false;
    }
    // Looking up an absent key yields a null value, so a missing field fails the type tests below
    // without a check of its own.
    const Json::Value& format = manifest["format"];
    const Json::Value& version = manifest["version"];
    const Json::Value& name = manifest["name"];
    const Json::Value& model = manifest["model"];
    const Json::Value& time = manifest["time"];
    if (!format.isString() || format.asString() != kFormat) {
        error = "not a project file (format)";
        return false;
    }
    if (!version.isInt() || version.asInt() != kVersion) {
        error = "a project file of another version";
        return false;
    }
    // Types are tested before asString, which throws on an object or array. The limits count
    // bytes, not characters: a name takes 1 to 255 bytes, while the model must be present but may
    // be empty.
    if (!name.isString() || name.asString().empty() || name.asString().size() > kMaxNameBytes || !model.isString() ||
        model.asString().size() > kMaxNameBytes || !time.isInt64()) {
        error = "the manifest lacks its name, model or time";
        return false;
    }
    // The first write to out, so a refused file leaves the caller's project as it was.
    out.manifest.version = kVersion;
    out.manifest.name = name.asString();
    out.manifest.model = model.asString();
    out.manifest.time = time.asInt64();
    out.values = std::move(values);
    return true;
}

} // namespace

bool parse(const uint8_t* data, std::size_t size, ProjectFile& out, std::string& error)
{
    // Whatever jsoncpp throws is a file it cannot read, never the caller's end.
    try {
        return parseBytes(data, size, out, error);
    } catch (const std::exception& e) {
        error = std::string("the file cannot be read: ") + e.what();
        return false;
    }
}

namespace {

// Builds the archive in memory; an empty vector means failure.
std::vector<uint8_t> pack(const ProjectFile& file)
{
    Json::Value manifest(Json::objectValue);
    manifest["format"] = kFormat;
    // The version written is the constant, whatever file.manifest.version holds.
    manifest["version"] = kVersion;
    manifest["name"] = file.manifest.name;
    manifest["model"] = file.manifest.model;
    manifest["time"] = Json::Int64(file.manifest.time);
    // Values that are not an object become an empty one, since parsing accepts nothing else. The
    // texts must live until zip_close, because the zip sources point into them and are read only
    // then.
    const std::string texts[2] = {jsonText(manifest),
                                  jsonText(file.values.isObject() ? file.values : Json::Value(Json::objectValue))};
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &ze);
    std::vector<uint8_t> out;
    if (!archive) {
        zip_source_free(buffer);
        zip_error_fini(&ze);
        return out;
    }
    // zip_close drops the archive's reference to the buffer; this extra one keeps it alive for
    // reading back and is given up by the zip_source_free on each path below.
    zip_source_keep(buffer); // its bytes are the result
    const char* names[2] = {kManifest, kValues};
    for (int i = 0; i < 2; ++i) {
        zip_source_t* s = zip_source_buffer(archive, texts[i].data(), texts[i].size(), 0);
        // A successful add hands s to the archive; after a failed one it is still owned here, and
        // zip_source_free accepts null.
        if (!s || zip_file_add(archive, names[i], s, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(s);
            zip_discard(archive);
            zip_source_free(buffer);
            zip_error_fini(&ze);
            return out;
        }
    }
    // The members are compressed and written into the buffer by zip_close, so it can be read back
    // only afterwards.
    if (zip_close(archive) == 0 && zip_source_open(buffer) == 0) {
        // The position at the end is the archive's size; the source is then rewound for the read.
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        if (size > 0) {
            out.resize(static_cast<size_t>(size));
            if (zip_source_read(buffer, out.data(), out.size()) != size)
                out.clear();
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&ze);
    return out;
}

} // namespace

std::vector<uint8_t> serialize(const ProjectFile& file)
{
    try {
        return pack(file);
    } catch (const std::exception&) {
        return {}; // jsoncpp throws on values it cannot write; the caller sees a file that cannot be packed
    }
}

bool readFile(const std::string& path, ProjectFile& out, std::string& error)
{
    // Non-blocking until it is known to be a plain file: opening a FIFO would wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // The check uses the open descriptor, not the path, so it applies to the very file that is
    // read. The size bound comes before the allocation.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
        close(fd);
        error = path + ": not a project file of a size it may have";
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t done = 0;
    // read may return less than requested, so it is repeated until the size from fstat is reached;
    // an early end or an error leaves done short and is reported below.
    while (done < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    if (done != bytes.size()) {
        error = path + ": cannot be read whole";
        return false;
    }
    return parse(bytes.data(), bytes.size(), out, error);
}

bool writeFile(const std::string& path, const ProjectFile& file, std::string& error)
{
    const std::vector<uint8_t> bytes = serialize(file);
    if (bytes.empty()) {
        error = "the project cannot be packed";
        return false;
    }
    // The temporary name lies in the target's directory because link cannot cross file systems.
    // mkstemp replaces the six X in place, so temp then holds the real name.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    // The data is flushed before the link, so the target name does not appear until the contents
    // are complete.
    const bool written = done == bytes.size() && fsync(fd) == 0;
    close(fd);
    // link() refuses an existing target: an export never replaces a file.
    if (!written || link(temp.c_str(), path.c_str()) != 0) {
        error = path + ": " + (written ? std::strerror(errno) : "cannot be written");
        unlink(temp.c_str());
        return false;
    }
    // Both names refer to the same file by now; removing the temporary one leaves the target in
    // place.
    unlink(temp.c_str());
    return true;
}

} // namespace projectfile
