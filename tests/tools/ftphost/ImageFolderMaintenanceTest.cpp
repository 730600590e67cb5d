// The image folders: day folders, clearing by age and by number, emptied folders; an injected clock and file
// times (the modification times the test sets stand for the creation times).
#include "ImageFolderMaintenance.h"
#include "ImageFolderRules.h"
#include "lxtool/PeerText.h"

#include "qeltest/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace ftphost;

namespace {

// Noon leaves twelve hours to midnight on both sides, so an image made a whole number of days
// earlier keeps its calendar day even if the clocks changed by an hour in between.
const QDateTime kNow(QDate(2024, 6, 7), QTime(12, 0));

// Handed to runClearing() as the source of a file's time, because a test can set a modification
// time but not a creation time.
QDateTime modificationTime(const QString& path)
{
    return QFileInfo(path).lastModified();
}

TEST(ImageFolderRules, NamesAndAges)
{
    // Only the shape counts, four, two and two digits with dashes, not whether the calendar has
    // such a day.
    for (const char* name : {"2024-05-07", "0000-99-99"})
        EXPECT_TRUE(isDateName(name)) << name;
    for (const char* name : {"2024-5-07", "2024-05-07 old", "x2024-05-07", "2024_05_07", "20240507", ""})
        EXPECT_FALSE(isDateName(name)) << name;
    EXPECT_TRUE(isTimeStampName("20240507120000"));
    EXPECT_FALSE(isTimeStampName("2024050712000"));
    // The last suffix decides, in lower case only. A bare ".jpg" passes here, though the clearing
    // itself leaves hidden files alone.
    for (const char* name : {"a.jpg", "b.bmp", "c.png", "x.y.jpg", ".jpg"})
        EXPECT_TRUE(isImageName(name)) << name;
    for (const char* name : {"a.JPG", "a.jpeg", "a.txt", "jpg", "a.jpg.part"})
        EXPECT_FALSE(isImageName(name)) << name;

    const QDateTime justAfterMidnight(QDate(2024, 6, 7), QTime(0, 1));
    // Age counts the midnights between two times, not spans of 24 hours: two minutes across
    // midnight make 1, and from 7 May 23:00 to 7 June 12:00, 30 days and 13 hours, make 31.
    EXPECT_EQ(imageAge(QDateTime(QDate(2024, 6, 6), QTime(23, 59)), justAfterMidnight), 1);
    EXPECT_EQ(imageAge(QDateTime(QDate(2024, 6, 7), QTime(0, 0)), justAfterMidnight), 0);
    EXPECT_EQ(imageAge(QDateTime(QDate(2024, 5, 7), QTime(23, 0)), kNow), 31);
}

TEST(ImageFolderRules, DayFolders)
{
    const QDate day(2024, 5, 8);
    // The two answers differ only for a path that already ends in another day's folder: switching
    // on keeps it, the day change swaps it for the new day. Without a day folder at the end, both
    // append one, and a trailing slash adds no empty part.
    struct Case {
        const char* path;
        const char* enabled; // what switching date saving on shows
        const char* next;    // what the day change serves
    } cases[] = {
        {"/srv/images/2024-05-07", "/srv/images/2024-05-07", "/srv/images/2024-05-08"},
        {"/srv/images", "/srv/images/2024-05-08", "/srv/images/2024-05-08"},
        {"/srv/images/", "/srv/images/2024-05-08", "/srv/images/2024-05-08"},
        {"/srv/images/2024-05-08", "/srv/images/2024-05-08", "/srv/images/2024-05-08"},
        {"/srv/2024-05-07 old", "/srv/2024-05-07 old/2024-05-08", "/srv/2024-05-07 old/2024-05-08"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pathWithDayFolder(c.path, day), c.enabled) << c.path;
        EXPECT_EQ(nextDayFolder(c.path, day), c.next) << c.path;
    }
}

// Each test builds a real folder tree under `root` and clears it with clear(). Only the clock, the
// file times and the home folder are made up, so results do not depend on the day or the user.
class ClearingTest : public ::testing::Test {
protected:
    // A file of the tree, made `daysOld` days (and `minutes` minutes) before the test's now.
    QString image(const std::string& relative, double daysOld)
    {
        const fs::path file = root.path() / relative;
        fs::create_directories(file.parent_path());
        qeltest::writeFile(file, "pixels");
        QFile f(QString::fromStdString(file.string()));
        // setFileTime() works only on an open file. It comes after the content is written, because
        // writing would set the time anew.
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        // Fractions of a day are allowed: 0.5 goes back 43200 seconds from kNow.
        EXPECT_TRUE(
            f.setFileTime(kNow.addSecs(static_cast<qint64>(-daysOld * 86400)), QFileDevice::FileModificationTime));
        return f.fileName();
    }
    void folder(const std::string& relative) { fs::create_directories(root.path() / relative); }
    // Looks at the entry itself without following it, so a symbolic link counts as present even
    // when its target is missing.
    bool exists(const std::string& relative) const { return fs::exists(fs::symlink_status(root.path() / relative)); }
    QString path(const std::string& relative) const
    {
        return QString::fromStdString((root.path() / relative).string());
    }

    // `keep` is a number of images when `byNumber` is set and an age in days otherwise. The home
    // folder is a folder of the test's tree, so its protection can be tried without touching the
    // real one.
    ClearingReport clear(const std::string& served, bool dateSaving, bool byNumber, int keep, QDateTime now = kNow)
    {
        ClearingRequest request;
        request.servedFolder = path(served);
        request.dateSaving = dateSaving;
        request.byNumber = byNumber;
        request.keep = keep;
        request.now = now;
        request.homeFolder = path("home");
        return runClearing(request, modificationTime);
    }

    qeltest::TempDir root{"ftpclear"};
};

TEST_F(ClearingTest, WhatAReaderNamedAddsLittleToALogLine)
{
    // Names as long as the file system takes, nested, one with a terminal's escape: the clearing's lines show the
    // user's folder whole and at most 256 characters of the rest.
    const std::string folder(200, 'd'), name = "\x1b[2J" + std::string(200, 'n') + ".jpg";
    image("images/" + folder + "/" + folder + "/" + name, 40);
    for (const bool byNumber : {false, true}) {
        SCOPED_TRACE(byNumber ? "by number" : "by age");
        // Made again each round, because the round before deleted it. Its 40 days exceed the 30
        // kept by age, and keeping 0 by number spares no image.
        image("images/" + folder + "/" + name, 40);
        const ClearingReport report = clear("images", false, byNumber, byNumber ? 0 : 30);
        ASSERT_FALSE(report.deletedFiles.isEmpty());
        int deletions = 0;
        for (const QString& line : report.log) {
            SCOPED_TRACE(line.toStdString());
            EXPECT_FALSE(line.contains(QChar(0x1b))) << "no control character of the reader's";
            // Selects the lines that report a deletion. The count at the end must equal the number
            // of deleted files, so a deletion reported twice or not at all fails.
            if (!line.contains("deleteFile Deleted file:") && !line.contains("remove file successfully"))
                continue;
            ++deletions;
            EXPECT_TRUE(line.contains(path("images") + "/")) << "the user's folder whole";
            EXPECT_TRUE(line.contains(QString::fromUtf8(" \u2026 ("))) << "cut, and said so";
            EXPECT_TRUE(line.endsWith(QString(100, 'n') + ".jpg")) << "the file's name kept";
            // An uncut line would not fit: after the root, even the shorter path takes 7 + 200 + 1
            // + 208 = 416 characters, while the bound leaves 100 + 256 + 30 = 386 for path and
            // message together.
            EXPECT_LE(line.size(), path("").size() + 100 + lxtool::kPeerTextChars + 30);
        }
        EXPECT_EQ(deletions, report.deletedFiles.size());
    }
    EXPECT_FALSE(exists("images/" + folder + "/" + name));
}

TEST_F(ClearingTest, ByAgeDeletesOnlyOlderImages)
{
    // A second folder outside the tree, as the target of the links below. Both links have to stay,
    // and so does the file they lead to.
    qeltest::TempDir outside("ftpoutside");
    qeltest::writeFile(outside / "old.jpg", "outside");
    image("images/a31.jpg", 31);
    image("images/b30.jpg", 30);
    image("images/sub/c45.bmp", 45);
    image("images/sub/deeper/d40.png", 40);
    image("images/upper.JPG", 100);
    image("images/note.txt", 100);
    image("images/.hidden.jpg", 100);
    image("images/.hiddenfolder/e.jpg", 100);
    image("sibling/f99.jpg", 99);
    fs::create_symlink(outside / "old.jpg", root.path() / "images" / "link.jpg");
    fs::create_directory_symlink(outside.path(), root.path() / "images" / "linkfolder");

    ClearingReport report = clear("images", false, false, 30);
    EXPECT_FALSE(report.refused);
    EXPECT_FALSE(exists("images/a31.jpg")) << "31 days old with 30 kept";
    EXPECT_TRUE(exists("images/b30.jpg")) << "exactly 30 days old stays";
    EXPECT_FALSE(exists("images/sub/c45.bmp"));
    EXPECT_FALSE(exists("images/sub/deeper/d40.png"));
    for (const char* kept : {"images/upper.JPG", "images/note.txt", "images/.hidden.jpg", "images/.hiddenfolder/e.jpg",
                             "sibling/f99.jpg", "images/link.jpg", "images/linkfolder"})
        EXPECT_TRUE(exists(kept)) << kept;
    EXPECT_EQ(qeltest::readFile(outside / "old.jpg"), "outside");
    // a31, c45 and d40. The total also catches a deletion that none of the checks above looks for.
    EXPECT_EQ(report.deletedFiles.size(), 3);
}

TEST_F(ClearingTest, ByAgeWithNothingKeptClearsEverythingBeforeToday)
{
    const QDateTime justAfterMidnight(QDate(2024, 6, 7), QTime(0, 1));
    // The offset counts from kNow's noon, not from this test's clock: half a day and two minutes,
    // 43320 seconds, reach back into 6 June. Its age is 1, more than the 0 kept, while an image of
    // the same date has age 0 whatever its hour.
    image("images/yesterday.jpg", 2.0 / 1440 + 12.0 / 24); // 2024-06-06 23:59
    image("images/today.jpg", 0);                          // 2024-06-07 12:00, newer than the clock: age 0
    clear("images", false, false, 0, justAfterMidnight);
    EXPECT_FALSE(exists("images/yesterday.jpg"));
    EXPECT_TRUE(exists("images/today.jpg"));
}

TEST_F(ClearingTest, ByNumberKeepsTheNewestAcrossDayFolders)
{
    // 130 images over five day folders (date saving on, serving today's), one a minute.
    for (int i = 0; i < 130; ++i) {
        // 26 images fall on each of the days 3 to 7. A higher `i` is newer throughout: image 0 is
        // four days and 130 minutes old, image 129 one minute.
        const int day = 3 + i / 26;
        image("base/2024-06-0" + std::to_string(day) + "/20240600" + std::to_string(100000 + i) + "/" +
                  std::to_string(i) + ".jpg",
              (130 - i) / 1440.0 + (7 - day));
    }
    // Older than the numbered images, so if these two counted they would be the first to go and
    // the total below would be 32.
    image("base/loose.jpg", 300);
    image("base/archive/old.jpg", 300);
    folder("base/2024-06-07");

    // With date saving on and a day folder served, the clearing works on the parent, `base`, and
    // counts over its day folders together. Of 130 images the 30 oldest go: the 26 of 3 June and
    // the first four of 4 June.
    ClearingReport report = clear("base/2024-06-07", true, true, 100);
    EXPECT_EQ(report.deletedFiles.size(), 30);
    for (int i = 0; i < 130; ++i) {
        const int day = 3 + i / 26;
        const std::string file = "base/2024-06-0" + std::to_string(day) + "/20240600" + std::to_string(100000 + i) +
                                 "/" + std::to_string(i) + ".jpg";
        EXPECT_EQ(exists(file), i >= 30) << file;
    }
    EXPECT_TRUE(exists("base/loose.jpg")) << "files of the base folder itself are no day folder's";
    EXPECT_TRUE(exists("base/archive/old.jpg"));

    report = clear("base/2024-06-07", true, true, 100);
    EXPECT_TRUE(report.deletedFiles.isEmpty()) << "100 images left: nothing more goes";
}

// The served folder is yesterday's by kNow, so the exceptions for the served folder and for
// today's are tested apart from each other.
TEST_F(ClearingTest, EmptiedDayFoldersGoButNothingThatHoldsAFile)
{
    folder("base/2024-05-01/20240501120000/x");
    // Not an image by its name, so its 40 days do not matter: it is not cleared, and its folder
    // does not count as empty.
    image("base/2024-05-02/.upload-1.part", 40);
    folder("base/2024-05-03");
    fs::create_symlink("/etc/hostname", root.path() / "base" / "2024-05-03" / "link");
    folder("base/2024-05-07 old");
    folder("base/archive");
    folder("base/2024-06-06");
    folder("base/2024-06-07");

    ClearingReport report = clear("base/2024-06-06", true, false, 30);
    EXPECT_FALSE(exists("base/2024-05-01")) << "a last-week folder of empty folders";
    EXPECT_TRUE(exists("base/2024-05-02/.upload-1.part")) << "an upload in progress keeps its folder";
    EXPECT_TRUE(exists("base/2024-05-03/link"));
    EXPECT_TRUE(exists("base/2024-05-07 old"));
    EXPECT_TRUE(exists("base/archive"));
    EXPECT_TRUE(exists("base/2024-06-06")) << "the served folder";
    EXPECT_TRUE(exists("base/2024-06-07")) << "today's folder";
    // Only the day folder is reported, though the empty folders inside it went as well.
    EXPECT_EQ(report.removedFolders, QStringList{path("base/2024-05-01")});
}

TEST_F(ClearingTest, EmptyReaderFoldersGoTwoLevelsPerRun)
{
    // Three nested folders, one more than a single run removes, so the top one is still there
    // after the first run.
    folder("images/20240607120000/20240607120001/20240607120002");
    folder("images/20240607130000");
    folder("images/not-a-stamp");
    image("images/20240607140000/a.jpg", 0);
    // A hidden entry counts as content, even when it is an empty folder itself.
    folder("images/20240607150000/.hidden");
    image("images/20240607160000/20240607160001/.upload-2.part", 0);

    clear("images", false, false, 30);
    EXPECT_TRUE(exists("images/20240607120000"));
    EXPECT_FALSE(exists("images/20240607120000/20240607120001")) << "the lower two of the chain";
    EXPECT_FALSE(exists("images/20240607130000"));
    EXPECT_TRUE(exists("images/not-a-stamp")) << "only folders named as time stamps or dates";
    EXPECT_TRUE(exists("images/20240607140000/a.jpg"));
    EXPECT_TRUE(exists("images/20240607150000/.hidden"));
    EXPECT_TRUE(exists("images/20240607160000/20240607160001/.upload-2.part"));

    clear("images", false, false, 30);
    EXPECT_FALSE(exists("images/20240607120000")) << "the top of the chain at the next run";
    EXPECT_TRUE(exists("images")) << "the served folder itself stays";
}

TEST_F(ClearingTest, RootsAndTheHomeFolderAreNeverCleared)
{
    // These images are far older than the 30 days kept, so only a refusal can save them. The cases
    // share one tree, and the last one really deletes, which shows that a folder below the home
    // folder is still cleared.
    image("home/old.jpg", 100);
    image("home/2024-05-01/old.jpg", 100);
    image("home/images/old.jpg", 100);
    struct Case {
        std::string served;
        bool dateSaving;
        bool refused;
    } cases[] = {
        {"home", false, true},
        {"", false, true},               // the test's root, which holds the home folder
        {"home/2024-06-07", true, true}, // the base would be the home folder
        {"home/images", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.served);
        EXPECT_EQ(clear(c.served, c.dateSaving, false, 30).refused, c.refused);
    }
    EXPECT_TRUE(exists("home/old.jpg"));
    EXPECT_TRUE(exists("home/2024-05-01/old.jpg"));
    EXPECT_FALSE(exists("home/images/old.jpg"));

    // A folder is protected when it is the home folder or holds it; a trailing slash makes no
    // difference. Whole path parts are compared: "/home/user2" begins with the text "/home/u" but
    // is another folder.
    EXPECT_TRUE(isProtectedFolder("/", "/home/u"));
    EXPECT_TRUE(isProtectedFolder("/home", "/home/u"));
    EXPECT_TRUE(isProtectedFolder("/home/u/", "/home/u"));
    EXPECT_FALSE(isProtectedFolder("/home/u/FtpImages", "/home/u"));
    EXPECT_FALSE(isProtectedFolder("/home/user2", "/home/u"));
}

} // namespace
