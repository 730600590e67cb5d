// The image saving worker: series ended by the count limit in every naming scheme, with files an independent
// reader decodes; the bounded queue; failed writes reported; a single save after an ended series; destruction
// while it writes and while it waits; and the series panel.
#include "devicepage/ImageMultiSaveInfoWidget.h"
#include "devicepage/SaveImageTool.h"

#include "DevicePageTestSupport.h"
#include "Scene.h"
#include "qeltest/TempDir.h"

#include <lxviewercore/IConfigurationManager.h>
#include <lxviewercore/ILogger.h>
#include <lxviewercore/Singleton.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#ifdef DEVICEPAGE_HAVE_ZXING
#define ZX_USE_UTF8 // text() as UTF-8
#include <ZXing/ReadBarcode.h>
#endif

#include <algorithm>
#include <cmath>
#include <memory>

using LxViewer::IConfigurationManager;
using LxViewer::Singleton;

namespace {

// Writes one value into the shared configuration singleton, where it stays after the test that set
// it. The keys that tests change are all set again by the fixture's SetUp, so a new key used in a
// test belongs there too.
void set(const char* key, const QVariant& value)
{
    Singleton<IConfigurationManager>::getInstance()->setConfigurationValue(QLatin1String(key), value, false);
}

QelImage sceneImage(uint32_t width, uint32_t height, int variant = 0)
{
    // The same size and variant are expected to give the same scene, which lets a test build it
    // again to learn what the pixels show.
    const auto scene = vykreadersim::makeScene(width, height, variant);
    // The image is one byte per pixel with the width passed again as the row length, so rows carry
    // no padding. The cast only drops const for the constructor's pointer type.
    return QelImage(const_cast<unsigned char*>(scene->pixels.data()), int(width), int(height), int(width), 1,
                    QelImage_8U);
}

// A tool as the image view drives it: its loop started once, its signals recorded on this thread as the view
// receives them (a QSignalSpy would record on the emitting thread).
struct Tool {
    // Held by pointer so that a test can destroy the tool at a chosen moment with reset() while
    // the receiver and the records live on.
    std::unique_ptr<SaveImageTool> tool = std::make_unique<SaveImageTool>();
    // The context object of both connections. It lives on the test thread, so a signal emitted on
    // another thread is queued until this thread runs its event loop, and the lists need no lock.
    // A signal emitted on the test thread itself is recorded at once.
    QObject receiver;
    // One entry per ended run: success, then the file name.
    QList<QVariantList> finished;
    // One entry per report: total, usage rate, processed, discarded. The tests read positions 1
    // and 3.
    QList<QVariantList> info;
    bool loopStarted = false;

    Tool()
    {
        QObject::connect(tool.get(), &SaveImageTool::saveFinish, &receiver, [this](bool ok, QString name) {
            finished.append({ok, name});
        });
        QObject::connect(tool.get(), &SaveImageTool::saveInfoUpdate, &receiver,
                         [this](uint total, uchar rate, int deal, int discard) {
                             // fromValue keeps the rate a uchar inside the variant, as the tests
                             // read it back with that type.
                             info.append({total, QVariant::fromValue(rate), deal, discard});
                         });
    }

    // Begins a run and can be called again for the next one. saveAction is posted on the first
    // call only, because that one loop serves the later runs as well.
    void start()
    {
        tool->start();
        if (!loopStarted)
            QMetaObject::invokeMethod(tool.get(), "saveAction", Qt::QueuedConnection);
        loopStarted = true;
    }
    // Offers frames as a grabbing reader does, until the run has ended.
    bool feedUntilFinished(const QelImage& frame, int finishes = 1)
    {
        // The finishes argument counts from the creation of the Tool, not from this call: a third
        // run on the same Tool has to wait for 3. The bound of 100000 rounds of 2 ms makes a run
        // that does not end fail after some 200 seconds instead of hanging.
        for (int i = 0; i < 100000 && finished.count() < finishes; ++i) {
            tool->addImage(frame);
            // The wait runs the event loop; without it a queued saveFinish would not reach the
            // list and the loop would only spin.
            QTest::qWait(2);
        }
        return finished.count() >= finishes;
    }
    // Waits up to 20 seconds without offering images, for runs whose image is already queued. The
    // count is again the total since the Tool was created.
    bool waitFinished(int finishes = 1)
    {
        return QTest::qWaitFor([&] { return finished.count() >= finishes; }, 20000);
    }
};

// Names of the plain files only, sorted by name; subfolders are left out and a folder that does
// not exist gives an empty list.
QStringList files(const std::filesystem::path& dir)
{
    return QDir(QString::fromStdString(dir.string())).entryList(QDir::Files, QDir::Name);
}

class SaveImage : public ::testing::Test {
protected:
    // Runs before each test, so a value that one test overrides does not reach the next. The
    // defaults are a series of five images and a cache count of ten.
    void SetUp() override
    {
        set("ImagePrefix", QStringLiteral("PIC"));
        set("ImageFileFormat", 0);
        set("ImageFormat", 0);
        set("ImageQuality", 100);
        set("ImageSaveCountEnable", true);
        set("ImageSaveCount", 5);
        set("ImagePathAuto", false);
        set("SaveCacheCount", 10);
    }
};

TEST_F(SaveImage, SeriesLimitedToFiveWritesFiveReadableFilesPerScheme)
{
    // Odd widths: rows are not padded to four bytes.
    const QelImage frame = sceneImage(643, 481);
    // Built with the same arguments as the frame, so its results list the symbols that the saved
    // files must still contain.
    const auto scene = vykreadersim::makeScene(643, 481, 0);
    struct Case {
        int fileFormat, imageFormat;
        // In each case the suffix follows imageFormat, 0 for .bmp and 1 for .jpg; file format 2 is
        // run with both.
        const char* suffix;
    } cases[] = {{0, 0, ".bmp"}, {1, 1, ".jpg"}, {2, 0, ".bmp"}, {2, 1, ".jpg"}};
    for (const Case& c : cases) {
        // Shows both settings as two digits: file format 2 with image format 1 is traced as 21.
        SCOPED_TRACE(c.fileFormat * 10 + c.imageFormat);
        // A new folder per case, so the five files counted below come from this case alone.
        qeltest::TempDir dir;
        set("ImageFileFormat", c.fileFormat);
        set("ImageFormat", c.imageFormat);
        Tool t;
        t.tool->setSavePath(QString::fromStdString(dir.path().string()));
        // Mode 1 is a series and takes the save path as a folder; mode 0, used further down, saves
        // one image under exactly the given path.
        t.tool->setSaveMode(1);
        t.start();
        ASSERT_TRUE(t.feedUntilFinished(frame));
        t.tool->stop();
        const QStringList names = files(dir.path());
        ASSERT_EQ(names.size(), 5) << names.join(' ').toStdString();
        EXPECT_EQ(t.finished.first().at(0).toBool(), true);
        // A series reports the file whose name sorts last, so the names must rise in the order of
        // writing for this to be the last one written.
        EXPECT_EQ(QFileInfo(t.finished.first().at(1).toString()).fileName(), names.last());
        EXPECT_EQ(t.tool->dealCount(), 5);
        for (const QString& name : names) {
            EXPECT_TRUE(name.startsWith("PIC_") && name.endsWith(c.suffix)) << name.toStdString();
            // Brings bitmap and JPEG files to one gray byte per pixel, the layout that the barcode
            // reader is given below.
            const QImage saved = QImage(QString::fromStdString(dir.path().string()) + '/' + name)
                                     .convertToFormat(QImage::Format_Grayscale8);
            // A file that cannot be read gives a null image of size 0 x 0, so this also catches
            // broken files and ends the test before the crop.
            ASSERT_EQ(saved.size(), QSize(643, 481));
#ifdef DEVICEPAGE_HAVE_ZXING
            for (const vykreadersim::DecodeResult& want : scene->results) {
                if (want.codeType == 35)
                    continue; // printed text, no symbol
                const int margin = 12;
                // Corner 2 serves as the top left and corner 0 as the bottom right. Both are
                // rounded outwards and widened by the margin: with corners at 100.7 and 200.3 the
                // box runs from 88 to 213. The intersection matters near an edge, since
                // QImage::copy fills whatever lies outside the image with zero bytes, which is
                // black here.
                const QRect box = QRect(QPoint(int(want.corners[2][0]) - margin, int(want.corners[2][1]) - margin),
                                        QPoint(int(std::ceil(want.corners[0][0])) + margin,
                                               int(std::ceil(want.corners[0][1])) + margin))
                                      .intersected(saved.rect());
                const QImage crop = saved.copy(box);
                ZXing::DecodeHints hints;
                hints.setTryHarder(true);
                // The row length is passed explicitly because QImage pads its rows to four bytes.
                // ImageView only points into the crop, which therefore has to live through the
                // call.
                const auto found = ZXing::ReadBarcode(ZXing::ImageView(crop.constBits(), crop.width(), crop.height(),
                                                                       ZXing::ImageFormat::Lum, crop.bytesPerLine()),
                                                      hints);
                EXPECT_EQ(found.text(), want.text) << name.toStdString();
            }
#endif
        }
    }
}

TEST_F(SaveImage, QueueOfCacheCountOneHoldsTwoImages)
{
    set("SaveCacheCount", 1);
    const QelImage frame = sceneImage(64, 48);
    Tool t; // the loop is not running: nothing leaves the queue
    t.tool->setSaveMode(1);
    // Calls the tool directly instead of t.start(), which would also post the loop and let it
    // empty the queue.
    t.tool->start();
    for (int i = 0; i < 3; ++i)
        t.tool->addImage(frame);
    // addImage reports on the calling thread, which is also the receiver's, so the three entries
    // are there without waiting.
    ASSERT_EQ(t.info.count(), 3);
    // The rates fit the fill found by each image: 0 of 1, then 1 of 1. The second is still taken;
    // the third meets two queued images, is discarded, and the rate stays at 100.
    const int rates[] = {0, 100, 100}, discards[] = {0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.info.at(i).at(1).value<uchar>(), rates[i]);
        EXPECT_EQ(t.info.at(i).at(3).toInt(), discards[i]);
    }
    // A missing setting reads 0: the queue still takes one image and nothing divides by zero.
    set("SaveCacheCount", QVariant());
    // The restart has to leave the two queued images behind: if they were still counted, the next
    // image would be discarded and not reported with a rate of 0.
    t.tool->stop();
    t.tool->start();
    t.tool->addImage(frame);
    EXPECT_EQ(t.info.count(), 4);
    EXPECT_EQ(t.info.last().at(1).value<uchar>(), 0);
    EXPECT_EQ(t.info.last().at(3).toInt(), 1) << "taken, not discarded (the counters reset when the loop runs)";
}

TEST_F(SaveImage, FailedWritesAreReported)
{
    qeltest::TempDir dir;
    const QelImage frame = sceneImage(64, 48);
    Tool t;
    // The log says why, as the user reads it in the log view.
    QStringList logged;
    // Tied to the receiver, so lines logged on another thread arrive on this one, and the
    // connection ends with the Tool although the logger lives on.
    QObject::connect(Singleton<LxViewer::ILogger>::getInstance(), &LxViewer::ILogger::loggerUpdate, &t.receiver,
                     [&logged](LxViewer::LoggerType, const QString& text) { logged << text; });
    // A single save into a folder that does not exist.
    const QString missing = QString::fromStdString((dir.path() / "missing" / "image.bmp").string());
    t.tool->setSavePath(missing);
    t.tool->setSaveMode(0);
    t.tool->addImage(frame);
    t.start();
    ASSERT_TRUE(t.waitFinished());
    EXPECT_EQ(t.finished.at(0).at(0).toBool(), false);
    EXPECT_EQ(t.finished.at(0).at(1).toString(), missing);
    // The log line is a signal of its own, separate from saveFinish, so it gets its own wait
    // instead of relying on the order of arrival.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged.size() == 1; }, 20000));
    EXPECT_TRUE(logged.last().contains(QStringLiteral("does not exist"))) << logged.last().toStdString();
    // An extension the writer does not know.
    t.tool->setSavePath(QString::fromStdString((dir.path() / "image.xyz").string()));
    t.tool->addImage(frame);
    t.start();
    ASSERT_TRUE(t.waitFinished(2));
    EXPECT_EQ(t.finished.at(1).at(0).toBool(), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged.size() == 2; }, 20000));
    EXPECT_TRUE(logged.last().contains(QStringLiteral("no image extension"))) << logged.last().toStdString();
    // A series whose every write fails ends unsuccessful too.
    t.tool->setSavePath(QString::fromStdString((dir.path() / "missing").string()));
    t.tool->setSaveMode(1);
    t.start();
    // The run must end although nothing gets written. The count is 3 because the two failed single
    // saves came before it on the same Tool.
    ASSERT_TRUE(t.feedUntilFinished(frame, 3));
    EXPECT_EQ(t.finished.at(2).at(0).toBool(), false);
    t.tool->stop();
    EXPECT_TRUE(files(dir.path()).isEmpty());
}

TEST_F(SaveImage, SingleSaveAfterASeriesEndedByItsLimitIsKept)
{
    qeltest::TempDir dir;
    set("ImageSaveCount", 2);
    const QelImage frame = sceneImage(64, 48);
    Tool t;
    t.tool->setSavePath(QString::fromStdString((dir.path() / "series").string()));
    // The folder has to exist beforehand, since saving into a missing one is reported as a
    // failure.
    QDir().mkpath(QString::fromStdString((dir.path() / "series").string()));
    t.tool->setSaveMode(1);
    t.start();
    ASSERT_TRUE(t.feedUntilFinished(frame));
    // Frames that still arrive before the owner stops the series are not written.
    for (int i = 0; i < 5; ++i)
        t.tool->addImage(frame);
    t.tool->stop();
    EXPECT_EQ(files(dir.path() / "series").size(), 2);

    // The single save's image is offered before its start.
    const QString single = QString::fromStdString((dir.path() / "single.bmp").string());
    t.tool->setSavePath(single);
    t.tool->setSaveMode(0);
    // This image arrives after stop() and before the next start(), so that start must not empty
    // the queue, or the single save would have nothing to write.
    t.tool->addImage(frame);
    t.start();
    ASSERT_TRUE(t.waitFinished(2));
    EXPECT_EQ(t.finished.at(1).at(0).toBool(), true);
    EXPECT_EQ(t.finished.at(1).at(1).toString(), single);
    EXPECT_TRUE(QFile::exists(single));
    // Still two files: neither the late frames nor the single image went into the series folder.
    EXPECT_EQ(files(dir.path() / "series").size(), 2);
}

TEST_F(SaveImage, DestructionWhileWritingWaitingOrNeverStarted)
{
    qeltest::TempDir dir;
    set("ImageSaveCountEnable", false);
    // At 1280 x 1024 a frame is 1,310,720 bytes, so writing takes long enough for the destruction
    // to have a good chance of falling into a write.
    const QelImage frame = sceneImage(1280, 1024);
    {
        Tool t; // a series without limit, the queue full
        t.tool->setSavePath(QString::fromStdString(dir.path().string()));
        t.tool->setSaveMode(1);
        t.start();
        // Each poll offers another frame. Once an image has been processed the loop is known to be
        // running.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            t.tool->addImage(frame);
            return t.tool->dealCount() > 0;
        }));
        // No stop() comes first and the series has no limit, so the destructor itself must end the
        // loop.
        t.tool.reset();
    }
    {
        Tool t; // waiting after a single save
        t.tool->setSavePath(QString::fromStdString((dir.path() / "one.bmp").string()));
        t.tool->setSaveMode(0);
        t.tool->addImage(frame);
        t.start();
        ASSERT_TRUE(t.waitFinished());
        // The loop is idle here, so the destructor must wake it or it would wait forever.
        t.tool.reset();
    }
    {
        Tool t; // started, but its loop never invoked
        t.tool->start();
        // Only start() was called, so the destructor must not wait for a loop that did not begin.
        t.tool.reset();
    }
    SaveImageTool never; // never started: no thread to wait for
}

TEST(MultiSavePanel, LinesFoldAndRetranslate)
{
    QWidget view;
    // Owned by its parent: the view deletes it at the end of the test.
    auto* panel = new ImageMultiSaveInfoWidget(&view);
    panel->resize(200, 200);
    // The panel takes the requested width but holds its height at 117 while unfolded.
    EXPECT_EQ(panel->size(), QSize(200, 117));
    // Finds a label by object name on each call, so it returns the current text. A renamed label
    // would give a null pointer here.
    auto text = [panel](const char* name) { return panel->findChild<QLabel*>(QLatin1String(name))->text(); };
    EXPECT_EQ(text("lbTotalCount"), "0 Images");
    EXPECT_EQ(text("lbBufferUsageRate"), "Cache usage rate 0%");
    EXPECT_EQ(text("lbDealCount"), "Processed 0");
    EXPECT_EQ(text("lbDiscardCount"), "Discard 0");
    // isVisible() is true only when all parents are shown too, so without this the check after
    // unfolding would fail.
    view.show();
    auto* fold = panel->findChild<QPushButton*>(QStringLiteral("btnFold"));
    auto* lower = panel->findChild<QWidget*>(QStringLiteral("wdgButtom"));
    fold->click();
    EXPECT_FALSE(lower->isVisible());
    // The numbers are set while the panel is folded and must be there once it is unfolded.
    panel->setImageCount(12);
    panel->setCacheUsageRate(100);
    panel->setProcessedCount(12);
    panel->setDiscardCount(3);
    fold->click();
    EXPECT_TRUE(lower->isVisible());
    // Rebuilding the texts must use the numbers set before, not go back to the zeros of a new
    // panel.
    panel->retranslate();
    EXPECT_EQ(text("lbTotalCount"), "12 Images");
    EXPECT_EQ(text("lbBufferUsageRate"), "Cache usage rate 100%");
    EXPECT_EQ(text("lbDealCount"), "Processed 12");
    EXPECT_EQ(text("lbDiscardCount"), "Discard 3");
}

} // namespace
