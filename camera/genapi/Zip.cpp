/*
 * Unpacks a device description from a zip archive held in memory and returns the bytes of one
 * member. Control runs straight down: bound the archive, open it with libzip, choose a member,
 * check its stated size, then read exactly that much. Each check that does not hold ends in an
 * exception naming the device, so a caller gets a complete member or nothing.
 */
#include "internal/Zip.h"

#include <genapi/GCBase.h>

#include <zip.h>

#include <cstring>
#include <memory>
#include <strings.h>

namespace GenApi::detail {

namespace {

[[noreturn]] void fail(const std::string& device, const std::string& text)
{
    throw GenICam::RuntimeException(("Zipped description of " + device + ": " + text).c_str(), "Zip", __LINE__);
}

bool endsWithXml(const char* name)
{
    const size_t n = std::strlen(name);
    // The length test asks for at least one character before the extension: "a.XML" (5) passes, a
    // bare ".xml" (4) does not.
    return n > 4 && strcasecmp(name + n - 4, ".xml") == 0;
}

} // namespace

std::string extractDescription(const void* data, size_t size, const std::string& device)
{
    if (!data || size == 0)
        fail(device, "no data");
    if (size > kMaxDescriptionSize)
        fail(device, "the archive has " + std::to_string(size) + " bytes, more than the " +
                         std::to_string(kMaxDescriptionSize) + " bytes a description may have");
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves ownership of the buffer with the caller; libzip reads from it in place, so it
    // must outlive the archive.
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    if (!source)
        fail(device, "cannot read the archive");
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        // An opened archive owns its source; after a failed open it is still ours to free.
        zip_source_free(source);
        // Copied because the text belongs to the error object released next.
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        fail(device, "not a zip archive (" + reason + ")");
    }
    std::unique_ptr<zip_t, void (*)(zip_t*)> guard(archive, [](zip_t* z) { zip_discard(z); });

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count > kMaxZipMembers)
        fail(device, "the archive has " + std::to_string(count) + " members, more than the " +
                         std::to_string(kMaxZipMembers) + " accepted");
    zip_int64_t chosen = -1;
    for (zip_int64_t i = 0; i < count && chosen < 0; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (name && endsWithXml(name))
            chosen = i;
    }
    // A sole member is taken whatever its name; with several, the first .xml in archive order
    // wins.
    if (chosen < 0 && count == 1)
        chosen = 0;
    if (chosen < 0)
        fail(device, "the archive holds no .xml file");

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(chosen), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        fail(device, "cannot read the member's size");
    // Must come before the string below is allocated from this size.
    if (stat.size > kMaxDescriptionSize)
        fail(device, "the description has " + std::to_string(stat.size) + " bytes unzipped, more than the " +
                         std::to_string(kMaxDescriptionSize) + " bytes a description may have");

    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(chosen), 0);
    if (!file)
        fail(device, "cannot open the member");
    std::string content(static_cast<size_t>(stat.size), '\0');
    const zip_int64_t read = zip_fread(file, content.data(), stat.size);
    // One more byte must not come: the stated size bounds what we accept.
    char extra = 0;
    const zip_int64_t more = read == static_cast<zip_int64_t>(stat.size) ? zip_fread(file, &extra, 1) : 0;
    zip_fclose(file);
    if (read == static_cast<zip_int64_t>(stat.size) && more != 0)
        fail(device, "the member unpacks to more than the " + std::to_string(stat.size) + " bytes it states");
    // A short or failed read ends here: 990 of 1000 stated bytes leaves more at 0.
    if (read != static_cast<zip_int64_t>(stat.size) || more != 0)
        fail(device, "the member is damaged");
    return content;
}

} // namespace GenApi::detail
