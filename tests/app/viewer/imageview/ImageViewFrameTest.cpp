// The image view's frames, statistics, cursor read-out, monitor mode and image saving, over an in-memory reader.
#include "ImageViewFixture.h"

#include "devicepage/ImageMultiSaveInfoWidget.h"

#include <LxCommonGUI/LxMessageBox.h>
#include <lxviewercore/IConfigurationManager.h>
#include <qeldata/QelPoint.h>

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace imageviewtest;

namespace {

// The configuration is one object for the whole process, so a value set by one test is still there
// in the next unless it is set again.
void setting(const char* key, const QVariant& value)
{
    LxViewer::Singleton<LxViewer::IConfigurationManager>::getInstance()->setConfigurationValue(QLatin1String(key),
                                                                                                value, false);
}

// Answers the next modal message box with its confirm button and keeps its texts.
QStringList* answerNextBox(QObject* context)
{
    // Lives on the heap because the timer fills it after this function has returned. The caller
    // deletes it once the box has been answered.
    auto* texts = new QStringList;
    // A modal box blocks the code that opened it but runs its own event loop, in which this timer
    // still fires. It must therefore be started before the click that opens the box.
    auto* timer = new QTimer(context);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, texts] {
        if (auto* box = qobject_cast<LxViewer::LxMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped first so that no second tick can answer a later box or append to the list
            // again.
            timer->stop();
            timer->deleteLater();
            for (QLabel* label : box->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    *texts << label->text();
            box->accept();
        }
    });
    timer->start();
    return texts;
}

class ImageViewFrames : public ImageView {
protected:
    QLabel* label(const char* name) const { return view->findChild<QLabel*>(QLatin1String(name)); }
    // Hands over two overlays, a 20 by 20 rectangle starting at (x, 10) and a text at its corner,
    // so one call accounts for two in the overlay counts.
    void overlayPair(double x)
    {
        QelOverlay shape, text;
        QelPoint p1(x, 10), p2(x + 20, 30);
        shape.GenRect1(p1, p2);
        QelFont font(QelVar("Sans"), 20);
        text.GenText(p1, "code", font);
        view->showResultOverlays(shape, text);
    }
};

TEST_F(ImageViewFrames, SizeLabelFollowsOnlySizeChangesAndStatisticsComeFromTheirOwnReader)
{
    firstFrame(640, 480);
    EXPECT_EQ(label("imageSizeLabel")->text(), QStringLiteral("Image Size: 640*480"));
    EXPECT_TRUE(view->btnSingleSave->isEnabled());
    // The tool tip serves as a marker: a rewrite of the label that renews its tool tip, as seen on
    // the image number below, would wipe it. It must survive a second frame of the same size.
    label("imageSizeLabel")->setToolTip(QStringLiteral("untouched"));
    firstFrame(640, 480);
    EXPECT_EQ(label("imageSizeLabel")->toolTip(), QStringLiteral("untouched"));
    firstFrame(640, 481);
    EXPECT_EQ(label("imageSizeLabel")->text(), QStringLiteral("Image Size: 640*481"));

    // This payload carries no device, so the view must not take the figures for its own.
    post(QStringLiteral("DeviceInfo"), {{QStringLiteral("Acquisition Rate"), QStringLiteral("9.99")}});
    EXPECT_EQ(label("acqRateLabel")->text(), QStringLiteral("Acquire Rate: -fps")) << "another reader's statistics";
    post(QStringLiteral("DeviceInfo"), payload({{QStringLiteral("Acquisition Rate"), QStringLiteral("12.50")},
                                                {QStringLiteral("Image Number"), 42}}));
    EXPECT_EQ(label("acqRateLabel")->text(), QStringLiteral("Acquire Rate: 12.50fps"));
    // The payload had no bandwidth, and a missing figure shows as empty text instead of the
    // initial dash.
    EXPECT_EQ(label("bandWidthLabel")->text(), QStringLiteral("BandWidth: Mbps"));
    EXPECT_EQ(label("imageNumberLabel")->text(), QStringLiteral("Image Number: 42"));
    EXPECT_EQ(label("imageNumberLabel")->toolTip(), QStringLiteral("Image Number: 42"));
    // Retranslating rebuilds the texts, so the view has to keep the last figures and size, not
    // just the finished strings.
    view->retranslate();
    EXPECT_EQ(label("acqRateLabel")->text(), QStringLiteral("Acquire Rate: 12.50fps"));
    EXPECT_EQ(label("imageSizeLabel")->text(), QStringLiteral("Image Size: 640*481"));
}

// The status line where the view is narrow (beside the configuration column of a window of the least size) and
// where it is wide: every figure and the read-out whole, in two rows or one.
TEST_F(ImageViewFrames, TheStatusLineShowsItsTextsWholeAtAnyWidth)
{
    firstFrame(1280, 1024);
    post(QStringLiteral("DeviceInfo"), payload({{QStringLiteral("Acquisition Rate"), QStringLiteral("10.45")},
                                                {QStringLiteral("Bandwidth"), QStringLiteral("114.62")},
                                                {QStringLiteral("Image Number"), 12345}}));
    QWidget* line = view->findChild<QWidget*>(QStringLiteral("wdgInfo"));
    const char* const labels[] = {"acqRateLabel",   "bandWidthLabel", "imageNumberLabel",
                                  "imageSizeLabel", "positionLabel",  "colorLabel"};
    // A label is whole when it is at least as wide as its text in its own font; a narrower one
    // would cut the text.
    auto whole = [&] {
        for (const char* name : labels) {
            QLabel* l = label(name);
            if (l->width() < l->fontMetrics().horizontalAdvance(l->text()))
                return false;
        }
        return true;
    };
    // The new layout may settle only once events have been processed, so the check waits instead
    // of reading the widths at once.
    view->resize(560, 400);
    EXPECT_TRUE(QTest::qWaitFor(whole)) << "narrow";
    EXPECT_EQ(line->height(), 40) << "two rows";
    EXPECT_GT(label("positionLabel")->y(), label("acqRateLabel")->y()) << "the read-out below the figures";
    view->resize(1400, 400);
    EXPECT_TRUE(QTest::qWaitFor([&] { return line->height() == 20; })) << "one row";
    EXPECT_TRUE(whole());
    // Equal y positions show that the read-out moved up into the row of the figures; the next
    // check puts it to the right of them.
    EXPECT_EQ(label("positionLabel")->y(), label("acqRateLabel")->y());
    EXPECT_GT(label("positionLabel")->x(), label("imageSizeLabel")->x());
}

TEST_F(ImageViewFrames, HiddenViewDrawsOnlyTheLastFramesResultsWhenShown)
{
    firstFrame();
    view->hide();
    // Three frames arrive while the view is hidden, each clearing the results and adding a pair.
    // Drawing is deferred, so the count stays 0 until the view is shown, and then 2 overlays
    // appear, not 6.
    for (double x : {10.0, 100.0, 200.0}) {
        firstFrame();
        view->clearResultOverlays();
        overlayPair(x);
    }
    EXPECT_EQ(view->resultOverlayCount(), 0);
    view->show();
    ASSERT_EQ(view->resultOverlays().size(), 2);
    QelOverlay shown = view->resultOverlays().first();
    // Counts the shapes in the image window as well, so the view's own list and what is really
    // drawn are compared.
    EXPECT_EQ(view->imageWindow()->getShapeIDS(TuvImageWnd::LayerDrawItems).size(), 2);
    // A frame cleared while hidden leaves nothing to draw later.
    view->hide();
    // Results handed over while hidden are pending; the clear that follows has to drop these too,
    // not just what is already drawn.
    overlayPair(300);
    view->clearResultOverlays();
    view->show();
    EXPECT_EQ(view->resultOverlayCount(), 0);
}

TEST_F(ImageViewFrames, ReadoutIsThrottledAndHonoursTheImage)
{
    qint64 now = 1000;
    // The clock is static and shared by all views, and this one refers to a local variable. It
    // must be reset at the end of the test, before that variable goes out of scope.
    Image2DWnd::setReadoutClock([&now] { return now; });
    TuvImageWnd* wnd = view->imageWindow();
    QLabel* position = label("positionLabel");
    QLabel* colour = label("colorLabel");
    emit wnd->mouseMove(1, 1);
    // Moves the clock far past the throttle interval, so this move is shown whatever the first one
    // did.
    now += 1000;
    emit wnd->mouseMove(3.5, 4);
    EXPECT_EQ(position->text(), QStringLiteral("X:3.5 Y:4"));
    EXPECT_EQ(colour->text(), QStringLiteral("R:- G:- B:-")) << "no image yet: the pixel label keeps its text";

    // Three columns and two rows: the first row is 0, 1, 2 and the second 3, 4, 5, so each grey
    // value names its own pixel.
    std::vector<unsigned char> pixels = {0, 1, 2, 3, 4, 5};
    QelImage image;
    image.CreateImage(pixels.data(), 3, 2, 3, 1, QelImage_8U);
    view->updateImage(&image);
    struct Step {
        // Added to the clock before the move is sent.
        qint64 advance;
        double x, y;
        const char* position;
        const char* colour;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The interval is 50: a move 49 after the last shown one is dropped, and 1 later the next is
    // shown, so a dropped move does not restart the wait. Fractions are cut: (2.5, 1) reads column
    // 2 of row 1, which is 5. Column 3 lies outside, and -0.5 must be rejected before cutting
    // would turn it into 0. NaN also has to give dashes.
    const Step steps[] = {
        {50, 0, 0, "X:0 Y:0", "R:0 G:0 B:0"},
        {49, 2.5, 1, "X:0 Y:0", "R:0 G:0 B:0"},
        {1, 2.5, 1, "X:2.5 Y:1", "R:5 G:5 B:5"},
        {50, 3, 1, "X:3 Y:1", "R:- G:- B:-"},
        {50, -0.5, 0, "X:-0.5 Y:0", "R:- G:- B:-"},
        {50, 1, 0.5, "X:1 Y:0.5", "R:1 G:1 B:1"},
        {50, nan, 0, "X:nan Y:0", "R:- G:- B:-"},
    };
    for (const Step& s : steps) {
        now += s.advance;
        emit wnd->mouseMove(s.x, s.y);
        EXPECT_EQ(position->text(), QString::fromLatin1(s.position)) << s.advance << " " << s.x;
        EXPECT_EQ(colour->text(), QString::fromLatin1(s.colour)) << s.advance << " " << s.x;
    }
    Image2DWnd::setReadoutClock({});
}

TEST_F(ImageViewFrames, MonitorModeRoundTrip)
{
    QWidget* toolBar = view->findChild<QWidget*>(QStringLiteral("toolBarWidget"));
    // The wish to be visible is kept as a property while monitor mode hides the tool buttons. On
    // the way back this button reappears and btnTriggerOn, which has no such wish here, stays
    // hidden.
    view->btnTriggerOff->setProperty("IsVisible", true);
    view->setMonitorMode(1);
    // isHidden() tells whether the widget itself was hidden, independent of whether its parents
    // are on screen.
    EXPECT_TRUE(toolBar->isHidden());
    EXPECT_EQ(toolBar->parentWidget(), view.data());
    EXPECT_FALSE(label("deviceNameLabel")->isHidden());
    EXPECT_FALSE(view->btnFullScreen->isHidden());
    EXPECT_TRUE(view->btnROI->isHidden());
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("wdgInfo"))->isHidden());
    // Hidden by hand as a marker: if setting the same mode again did the work a second time, the
    // button would come back.
    view->btnFullScreen->hide();
    view->setMonitorMode(1);
    EXPECT_TRUE(view->btnFullScreen->isHidden()) << "the same mode again changes nothing";

    // A cell of the monitor's grid: a child, sized by its holder.
    QWidget holder;
    view->setParent(&holder);
    holder.show();
    view->setGeometry(0, 0, 120, 300);
    // Sent directly to the view, so the test does not depend on where the real mouse pointer is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(view, &enter);
    EXPECT_FALSE(toolBar->isHidden());
    // A cell 120 wide is narrower than the bar's 138, so the bar takes the full width from x 0.
    // Its top lies at half the cell height, 300 / 2 = 150.
    EXPECT_EQ(toolBar->geometry(), QRect(0, 150, 120, toolBar->height()));
    view->setGeometry(0, 0, 400, 300);
    QApplication::sendEvent(view, &enter);
    // With enough room the bar keeps its 138 and is centred: (400 - 138) / 2 = 131.
    EXPECT_EQ(toolBar->x(), (400 - 138) / 2);
    EXPECT_EQ(toolBar->width(), 138);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    EXPECT_TRUE(toolBar->isHidden());

    view->setMonitorMode(0);
    EXPECT_FALSE(toolBar->isHidden());
    // Index 0 means the bar is back in the layout at the top, no longer placed by hand over the
    // image.
    EXPECT_EQ(view->findChild<QVBoxLayout*>(QStringLiteral("verticalLayout"))->indexOf(toolBar), 0);
    EXPECT_FALSE(view->btnTriggerOff->isHidden());
    EXPECT_TRUE(view->btnTriggerOn->isHidden());
    EXPECT_TRUE(label("deviceNameLabel")->isHidden());
    EXPECT_FALSE(view->btnROI->isHidden());
    // Detached before the holder goes out of scope, because a QWidget deletes its children; the
    // view is left for TearDown to delete.
    view->setParent(nullptr);
}

TEST_F(ImageViewFrames, EscapeAndDeviceLossOnlyActInFullScreen)
{
    int quits = 0;
    QObject::connect(view->btnQuitFullScreen, &QPushButton::clicked, [&quits] { ++quits; });
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(quits, 0);
    // Outside full screen the loss of the device must leave the view alive, which the assertion
    // checks before the view is used again.
    manager()->close(device);
    QApplication::processEvents();
    ASSERT_TRUE(view);
    // Created after the first close, so it counts just what the full-screen part of the test
    // posts.
    qeltest::BusListener monitorShow(QStringLiteral("MonitorShow"));
    ASSERT_EQ(manager()->open(device), 0);
    view->showFullScreen();
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(quits, 1);
    manager()->close(device);
    QApplication::processEvents();
    EXPECT_EQ(monitorShow.payloads.size(), 1);
    // The deletion may come later through the event loop, hence the wait. The QPointer turns null
    // when the view is gone, and TearDown copes with that.
    EXPECT_TRUE(QTest::qWaitFor([this] { return view.isNull(); }))
        << "a full-screen view of a closed reader deletes itself";
}

class ImageViewSaving : public ImageViewFrames {
protected:
    void SetUp() override
    {
        // The base set-up creates the view and opens the device; the settings below are in place
        // before a test starts to save.
        ImageViewFrames::SetUp();
        ASSERT_TRUE(dir.isValid());
        setting("ImagePathAuto", true);
        setting("ImagePath", dir.path());
        setting("ImagePrefix", QStringLiteral("img"));
        setting("ImageFileFormat", 2);
        setting("ImageFormat", 0);
        setting("ImageSaveCountEnable", false);
        setting("ImageMultiInterval", 0);
        setting("SaveCacheCount", 64);
    }
    // Each frame is one flat grey, so a saved file can be traced to its frame by reading a single
    // pixel.
    void frame(unsigned char value)
    {
        QelImage image = greyImage(16, 8, value);
        view->updateImage(&image);
    }
    // The grey values of the files written, in name order.
    QList<int> written(const QString& folder) const
    {
        QList<int> values;
        // Reads bitmaps alone, which fits the image format 0 set above. Tests that compare a
        // series rely on the file names sorting in the order of saving.
        for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name))
            values << qGray(QImage(file.filePath()).pixel(0, 0));
        return values;
    }
    // Removes the folder and the saved images when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(ImageViewSaving, SeriesWithIntervalTwoSavesFramesOneFourSeven)
{
    setting("ImageMultiInterval", 2);
    // Shown before the series starts, so this frame does not count as its first.
    firstFrame();
    view->btnMultiSave->click();
    ASSERT_TRUE(view->btnMultiSave->isChecked());
    EXPECT_FALSE(view->btnSingleSave->isEnabled());
    EXPECT_NE(view->findChild<ImageMultiSaveInfoWidget*>(), nullptr);
    // An interval of 2 leaves out two frames after each saved one: frames 1, 4 and 7 are kept with
    // greys 10, 40 and 70, and frame 8 is left out.
    for (int value = 1; value <= 8; ++value)
        frame(uchar(value * 10));
    // Saving goes on in the background, so the series is stopped only after three images have been
    // dealt with.
    ASSERT_TRUE(QTest::qWaitFor([this] { return view->saveTool().dealCount() == 3; }, 20000));
    view->btnMultiSave->click();
    EXPECT_FALSE(view->btnMultiSave->isChecked());
    EXPECT_EQ(view->findChild<ImageMultiSaveInfoWidget*>(), nullptr);
    EXPECT_TRUE(view->btnSingleSave->isEnabled());
    EXPECT_EQ(written(dir.path()), QList<int>({10, 40, 70}));
}

TEST_F(ImageViewSaving, SeriesEndsAtTheToolsCount)
{
    setting("ImageSaveCountEnable", true);
    setting("ImageSaveCount", 2);
    firstFrame();
    view->btnMultiSave->click();
    frame(10);
    frame(20);
    // No second click here: reaching the count of 2 has to end the series, release the button and
    // remove the info widget by itself.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !view->btnMultiSave->isChecked(); }, 20000));
    EXPECT_EQ(view->findChild<ImageMultiSaveInfoWidget*>(), nullptr);
    EXPECT_TRUE(view->btnSingleSave->isEnabled());
    EXPECT_EQ(written(dir.path()), QList<int>({10, 20}));
    setting("ImageSaveCountEnable", false);
}

TEST_F(ImageViewSaving, NothingSavedTellsWhy)
{
    firstFrame();
    // Both rounds start and stop a series without a frame in between; only the state of the grab
    // differs, and with it the cause named in the message.
    for (bool grabbing : {false, true}) {
        if (grabbing) {
            ASSERT_EQ(manager()->startGrab(device, QelCam_GrabStrategy_OneByOne), 0);
        }
        view->btnMultiSave->click();
        ASSERT_TRUE(view->btnMultiSave->isChecked());
        // Armed before the click, since the box may open within it and would then block the test.
        QStringList* texts = answerNextBox(view);
        view->btnMultiSave->click();
        ASSERT_TRUE(QTest::qWaitFor([texts] { return !texts->isEmpty(); }, 20000));
        EXPECT_TRUE(texts->contains(grabbing ? QStringLiteral("Save image failed. (Error cause: no valid data)")
                                             : QStringLiteral("Save image failed. (Error cause: not start grab)")))
            << texts->join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(view->btnMultiSave->isChecked());
        delete texts;
    }
    manager()->stopGrab(device);

    // With a missing folder the first click already fails, so the button must not stay checked.
    // The texts are read straight after the click, which means the box was opened and answered
    // inside it.
    setting("ImagePath", dir.path() + QStringLiteral("/missing"));
    QStringList* texts = answerNextBox(view);
    view->btnMultiSave->click();
    EXPECT_TRUE(texts->contains(QStringLiteral("Dir is not exist")));
    EXPECT_FALSE(view->btnMultiSave->isChecked());
    delete texts;
}

// A view whose file and folder dialogs answer with given names.
class ChosenFolderView : public Image2DWnd {
public:
    // Left empty, a name stands for a dialog that the user cancelled.
    QString folder, file;

protected:
    QString chooseSeriesFolder() override { return folder; }
    QString chooseSaveFile() override { return file; }
};

TEST_F(ImageViewSaving, SingleSaveWritesTheShownFrame)
{
    EXPECT_FALSE(view->btnSingleSave->isEnabled()) << "nothing to save before the first frame";
    frame(60);
    ASSERT_TRUE(view->btnSingleSave->isEnabled());
    view->btnSingleSave->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return written(dir.path()).size() == 1; }, 20000));
    EXPECT_EQ(written(dir.path()), QList<int>({60}));

    // Without the automatic path the chosen file name is used; a cancelled dialog saves nothing.
    delete view.data();
    auto* chosen = new ChosenFolderView;
    // Handing the new view to the fixture's pointer lets the helpers work on it and TearDown
    // delete it.
    view = chosen;
    view->setIDevice(device);
    view->show();
    setting("ImagePathAuto", false);
    // The new view has received no image yet, so it needs a frame of its own before there is
    // something to save.
    frame(90);
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    chosen->file = dir.path() + QStringLiteral("/sub/picked.bmp");
    view->btnSingleSave->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return written(dir.path() + QStringLiteral("/sub")).size() == 1; }, 20000));
    EXPECT_EQ(written(dir.path() + QStringLiteral("/sub")), QList<int>({90}));
    // An empty name is a cancelled dialog; the folder must still hold the one file from before.
    chosen->file.clear();
    view->btnSingleSave->click();
    EXPECT_EQ(written(dir.path() + QStringLiteral("/sub")).size(), 1);
}

// The file dialog as the user meets it: it proposes the name "image" with the filter of the stored image format,
// and the name accepted as it stands saves the image in that format (the dialog adds its filter's extension).
TEST_F(ImageViewSaving, TheProposedNameSavesInTheStoredFormat)
{
    const struct {
        int format;
        const char* filter;
        const char* file;
    } cases[] = {{0, "Bitmap (*.bmp)", "image.bmp"}, {1, "Jpg (*.jpg)", "image.jpg"}};
    setting("ImagePathAuto", false);
    // The highest quality keeps the JPEG grey close to 70; the comparison at the end still allows
    // 2 for the lossy format.
    setting("ImageQuality", 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        setting("ImageFormat", c.format);
        // Each format gets its own folder, so the later check for exactly one file is not
        // disturbed by the previous round.
        const QString folder = dir.filePath(QString::number(c.format));
        ASSERT_TRUE(QDir().mkpath(folder));
        frame(70);
        auto* timer = new QTimer(view);
        timer->setInterval(5);
        QString proposedName, proposedFilter;
        // Runs inside the dialog's event loop while the click below is still waiting, so the
        // locals captured by reference are alive. The timer and the folder are captured by value.
        QObject::connect(timer, &QTimer::timeout, timer, [&, timer, folder] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before the dialog is used, so that another tick cannot fill it in twice.
            timer->stop();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // Read before the directory and the name are changed, as these are the values the user
            // would be offered.
            proposedName = name->text();
            proposedFilter = dialog->selectedNameFilter();
            dialog->setDirectory(folder);
            name->setText(QStringLiteral("image"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        timer->start();
        view->btnSingleSave->click();
        timer->deleteLater();
        EXPECT_EQ(proposedName, QStringLiteral("image"));
        EXPECT_EQ(proposedFilter, QLatin1String(c.filter));
        // The worker writes the file: it is there once it reads as an image.
        const QDir saved(folder);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // A file can appear in the folder before it is fully written; waiting until it
                // decodes keeps the pixel check from reading half an image.
                const QStringList files = saved.entryList(QDir::Files);
                return files.size() == 1 && !QImage(saved.filePath(files.first())).isNull();
            },
            20000));
        // The accepted name was "image" without an extension, so the full name shows that the
        // filter's extension was added, and added once.
        EXPECT_EQ(saved.entryList(QDir::Files), QStringList(QLatin1String(c.file)));
        EXPECT_NEAR(qGray(QImage(saved.filePath(QLatin1String(c.file))).pixel(0, 0)), 70, 2);
    }
}

TEST_F(ImageViewSaving, HostileTitlesStayInsideTheChosenFolder)
{
    delete view.data();
    auto* chosen = new ChosenFolderView;
    view = chosen;
    view->setIDevice(device);
    view->show();
    setting("ImagePathAuto", false);
    QDir(dir.path()).mkdir(QStringLiteral("chosen"));
    chosen->folder = dir.path() + QStringLiteral("/chosen");
    firstFrame();
    // The title becomes a folder name, and its slashes would lead out of the chosen folder. Each
    // is replaced by an underscore: "../../escape" turns into ".._.._escape", a plain name.
    view->setDeviceTitle(QStringLiteral("10.0.0.1(../../escape)"));
    view->btnMultiSave->click();
    ASSERT_TRUE(view->btnMultiSave->isChecked());
    frame(50);
    ASSERT_TRUE(QTest::qWaitFor([this] { return view->saveTool().dealCount() == 1; }, 20000));
    view->btnMultiSave->click();
    EXPECT_EQ(QDir(chosen->folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({"10.0.0.1(.._.._escape)"}));
    EXPECT_EQ(written(chosen->folder + QStringLiteral("/10.0.0.1(.._.._escape)")), QList<int>({50}));
    // The parent folder must hold nothing but "chosen"; an image or folder that had escaped
    // upwards would be listed here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"chosen"}));

    // This title has no slash to replace, yet as a folder name it would mean the parent. The view
    // must refuse it with a message and not start the series.
    view->setDeviceTitle(QStringLiteral(".."));
    QStringList* texts = answerNextBox(view);
    view->btnMultiSave->click();
    EXPECT_TRUE(texts->contains(QStringLiteral("Create dir failed!")));
    EXPECT_FALSE(view->btnMultiSave->isChecked());
    delete texts;
}

} // namespace
