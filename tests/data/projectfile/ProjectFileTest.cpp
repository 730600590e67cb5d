// The reader project file: what is written reads back the same; what is not a whole file of the format is refused
// with a reason (not a zip, a member missing or too large, JSON that does not parse, another version, a manifest
// without its fields); a written file never replaces one that exists.

#include <projectfile/ProjectFile.h>
#include <qeltest/TempDir.h>

#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace projectfile;

namespace {

// A zip of the given members.
std::vector<uint8_t> zipOf(const std::map<std::string, std::string>& members)
{
    zip_error_t ze;
    zip_error_init(&ze);
    // The source starts with no data and grows in memory; libzip writes the finished archive into
    // it when the archive is closed.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &ze);
    // zip_close drops the archive's hold on the source. This extra reference keeps the buffer
    // readable afterwards, and the zip_source_free further down gives it back.
    zip_source_keep(buffer);
    // The sources only point at the text (the last argument 0 means libzip does not free it), and
    // it is read at zip_close, so the members must stay alive until then.
    for (const auto& [name, text] : members)
        zip_file_add(archive, name.c_str(), zip_source_buffer(archive, text.data(), text.size(), 0), 0);
    zip_close(archive);
    std::vector<uint8_t> out;
    zip_source_open(buffer);
    // Seeking to the end and asking for the position gives the archive size; the second seek goes
    // back, as the read would otherwise start at the end and return nothing.
    zip_source_seek(buffer, 0, SEEK_END);
    out.resize(static_cast<size_t>(zip_source_tell(buffer)));
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&ze);
    return out;
}

// `depth` arrays, one inside the other.
std::string nested(int depth)
{
    // A depth of 2 gives "[[]]", which is well-formed JSON, so a parser can refuse it only for its
    // depth.
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// An acceptable manifest, for the cases whose fault lies elsewhere and for the archive that must
// parse.
const std::string kManifest =
    R"({"format": "lxp", "version": 1, "name": "Line 3", "model": "LxD2-M05", "time": 1700000000})";

TEST(ProjectFile, RoundTripAndFiles)
{
    ProjectFile f;
    // Bytes outside ASCII in the name show that text passes through the JSON and the zip
    // unchanged.
    f.manifest.name = "Line 3 \xE9\xA1\xB9\xE7\x9B\xAE";
    f.manifest.model = "LxD2-M05";
    f.manifest.time = 1700000000;
    f.values["features"]["ExposureTime"] = 1500;
    f.values["features"]["InputTriggerMode"] = "Hold";
    const std::vector<uint8_t> bytes = serialize(f);
    ProjectFile back;
    std::string error;
    ASSERT_TRUE(parse(bytes.data(), bytes.size(), back, error)) << error;
    EXPECT_EQ(back.manifest.name, f.manifest.name);
    EXPECT_EQ(back.manifest.model, f.manifest.model);
    EXPECT_EQ(back.manifest.time, f.manifest.time);
    EXPECT_EQ(back.values, f.values);

    qeltest::TempDir dir("lxp");
    const std::string path = (dir / "a.lxp").string();
    ASSERT_TRUE(writeFile(path, f, error)) << error;
    // The path was written just before. The refusal must also leave that file whole, which the
    // read after it relies on.
    EXPECT_FALSE(writeFile(path, f, error)) << "never replaces a file";
    ASSERT_TRUE(readFile(path, back, error)) << error;
    EXPECT_EQ(back.values, f.values);
    EXPECT_FALSE(readFile((dir / "missing.lxp").string(), back, error));
}

TEST(ProjectFile, RefusesWhatIsNotAWholeFile)
{
    const std::string values = R"({"features": {}})";
    // Each reason is a piece of the expected message. Zero bytes count as an archive without
    // members, so they report a missing member rather than "no zip". The oversized member is one
    // byte above the limit, and the nested cases add an object around the arrays: 65 arrays make
    // 66 levels.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"text", {'h', 'e', 'l', 'l', 'o'}, "no zip"},
        {"empty (an archive without members)", {}, "missing"},
        {"no values", zipOf({{"manifest.json", kManifest}}), "values.json is missing"},
        {"no manifest", zipOf({{"values.json", values}}), "manifest.json is missing"},
        {"manifest not JSON", zipOf({{"manifest.json", "{"}, {"values.json", values}}), "manifest"},
        {"values an array", zipOf({{"manifest.json", kManifest}, {"values.json", "[]"}}), "values"},
        {"another format",
         zipOf({{"manifest.json", R"({"format": "zip", "version": 1, "name": "a", "model": "m", "time": 0})"},
                {"values.json", values}}),
         "format"},
        {"another version",
         zipOf({{"manifest.json", R"({"format": "lxp", "version": 2, "name": "a", "model": "m", "time": 0})"},
                {"values.json", values}}),
         "version"},
        {"no name",
         zipOf({{"manifest.json", R"({"format": "lxp", "version": 1, "name": "", "model": "m", "time": 0})"},
                {"values.json", values}}),
         "name"},
        {"member too large",
         zipOf({{"manifest.json", kManifest}, {"values.json", std::string(kMaxMemberBytes + 1, ' ')}}), "too large"},
        {"values nested deeper than the reader goes",
         zipOf({{"manifest.json", kManifest}, {"values.json", "{\"a\":" + nested(100) + "}"}}), "values"},
        {"manifest nested deeper than the reader goes",
         zipOf({{"manifest.json", "{\"a\":" + nested(65) + "}"}, {"values.json", values}}), "manifest"},
    };
    // One loop runs every case with a fresh output and error text, so no message carries over from
    // the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectFile out;
        std::string error;
        EXPECT_FALSE(parse(c.bytes.data(), c.bytes.size(), out, error));
        // Only a part of the message is looked for, so its wording can change as long as the
        // reason stays in it.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    ProjectFile out;
    std::string error;
    // An extra member the format does not know is no ground for refusal.
    const auto good = zipOf({{"manifest.json", kManifest}, {"values.json", values}, {"notes.txt", "more"}});
    EXPECT_TRUE(parse(good.data(), good.size(), out, error)) << error;
}

TEST(ProjectFile, AFifoInPlaceOfTheFileIsRefusedAtOnce)
{
    qeltest::TempDir dir("lxp");
    const std::string path = (dir / "pipe.lxp").string();
    // Opening a FIFO for reading normally blocks until something opens it for writing, and no
    // writer exists here.
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    // Had the read waited for a writer, this one comes after a while, so that the test fails rather than hangs.
    std::mutex mutex;
    std::condition_variable done;
    // Both flags are shared with the thread and change only under the mutex; released is read
    // without it, but only after the join.
    bool returned = false, released = false;
    std::thread writer([&] {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate is tested before the first wait, so a read that returns before this thread
        // gets going is noticed too. The result is false only if the ten seconds pass with
        // returned still unset.
        if (!done.wait_for(lock, std::chrono::seconds(10), [&] { return returned; })) {
            released = true;
            // With O_NONBLOCK this open fails at once when nobody reads the FIFO, so the helper
            // cannot hang itself. If a reader is stuck in its open, this lets it go on, and the
            // close then gives it an end of file.
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    });
    ProjectFile out;
    std::string error;
    // This must stay an EXPECT: an ASSERT would leave the test before the join, and destroying a
    // thread that is still joinable ends the whole program.
    EXPECT_FALSE(readFile(path, out, error));
    {
        // Setting the flag under the lock keeps it from falling between the thread's check of the
        // predicate and its going to sleep, where the notification would be lost.
        std::lock_guard<std::mutex> lock(mutex);
        returned = true;
    }
    done.notify_all();
    // The thread uses locals of this test by reference, so it has to end before they do.
    writer.join();
    EXPECT_FALSE(released) << "the read waited on the FIFO";
    EXPECT_NE(error.find("not a project file"), std::string::npos) << error;
}

} // namespace
