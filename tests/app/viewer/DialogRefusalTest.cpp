// The program's dialogs that store what their fields hold at Confirm or Save: an entry typed past a field's range
// keeps the dialog open with the field marked and its reason shown, and nothing is stored (the spin box's value()
// is the last number the typing passed through: "500" typed into the stream cache box stored 50); the entry put
// right is stored as typed.
#include "devices/TimeCalibrationWidget.h"
#include "frame/CommonSettingWidget.h"
#include "frame/ProgramGlobals.h"
#include "frame/SettingWidget.h"
#include "imageview/ChessBoarderROIWidget.h"

#include "qeltest/InMemoryReader.h"

#include <LxCommonGUI/LxInputRefusal.h>
#include <lxviewercore/IConfigurationManager.h>
#include <lxviewercore/IDeviceManager.h>

#include "GuiTestSupport.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolTip>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <ostream>

// Runs one table of cases over four dialogs, each case entering a refused value, confirming,
// checking the refusal, then entering a good value and confirming again. A fresh Scene per case
// holds the device, the dialog and a record of stored values; the case's opener puts the dialog
// into it. Image settings, reader writes and chosen grids end up in the single list from stored(),
// so one comparison with an empty list shows that nothing was stored anywhere. The configuration
// is a shared singleton, so a Scene resets its keys before the dialog is built.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

LxViewer::IConfigurationManager* configuration()
{
    return LxViewer::Singleton<LxViewer::IConfigurationManager>::getInstance();
}

// Scene presets these keys and stored() compares them; a changed key that is not listed here would
// go unnoticed.
const char* const imageKeys[] = {
    "ImagePathAuto",   "ImagePath",          "ImageFormat",          "ImageQuality",   "ImagePrefix",
    "ImageFileFormat", "ImageMultiInterval", "ImageSaveCountEnable", "ImageSaveCount", "AcquireBufferCacheCount",
    "SaveCacheCount"};

// One dialog over an in-memory reader, and what it has stored so far: the image keys it changed, the reader's
// writes, the grids it chose.
struct Scene {
    qeltest::InMemoryDeviceManager readers;
    // Must stay below `readers`, because members are initialized in declaration order and this one
    // calls addReader() on it.
    qeltest::InMemoryReader& reader = readers.addReader();
    Device* device = nullptr;
    std::unique_ptr<LxViewer::LxBaseWidget> dialog;
    QStringList grids;

    // Sets the state that stored() measures against, so it has to finish before an opener builds
    // the dialog.
    Scene()
    {
        for (const char* key : imageKeys)
            configuration()->setConfigurationValue(QLatin1String(key), QStringLiteral("1"), false);
        device = readers.discover().value(0);
        deviceManager->open(device);
        // Comes last, so that writes made while opening the device are not counted as the
        // dialog's.
        reader.clearLog();
    }
    ~Scene()
    {
        // The dialog was built with the device pointer, so it goes before the device is closed.
        dialog.reset();
        deviceManager->close(device);
    }

    // An image key counts as stored only when it differs from the preset "1". A case that puts an
    // image setting right with "1" would therefore not show up here; use another number.
    QStringList stored() const
    {
        QStringList all = reader.writes() + grids;
        for (const char* key : imageKeys) {
            const QString value = configuration()->getConfigurationValue(QLatin1String(key)).toString();
            if (value != QLatin1String("1"))
                all << QStringLiteral("%1=%2").arg(QLatin1String(key), value);
        }
        return all;
    }
};

using Open = std::function<void(Scene&)>;

void openImageSaving(Scene& scene)
{
    scene.dialog = std::make_unique<SettingWidget>(QStringLiteral("Save Setting"), nullptr);
    scene.dialog->resize(740, 610);
}

void openCommon(Scene& scene)
{
    scene.dialog = std::make_unique<CommonSettingWidget>(scene.device, nullptr);
    scene.dialog->resize(400, 250);
}

// Returns an opener for the given radio button's object name. Only the pointer is captured, so
// pass a string literal.
Open openTime(const char* mode)
{
    return [mode](Scene& scene) {
        // The lowest byte is the first part of the address: C0 is 192, A8 is 168, 01 is 1 and 0A
        // is 10.
        scene.reader.setValue(QStringLiteral("NTPServer"), qint64(0x0A01A8C0)); // 192.168.1.10: Save is enabled
        scene.dialog = std::make_unique<TimeCalibrationWidget>(scene.device, nullptr);
        scene.dialog->resize(430, 250);
        scene.dialog->findChild<QAbstractButton*>(QLatin1String(mode))->click();
    };
}

void openChessBoard(Scene& scene)
{
    auto* grid = new ChessBoarderROIWidget(nullptr);
    // More than 99 x 99 = 9801, the largest grid that the two fields' ranges allow.
    grid->setAvailableRoiCount(10000);
    // The lambda keeps a reference to the scene. It stays valid because ~Scene destroys the
    // dialog, and the connection with it, before the members go.
    QObject::connect(grid, &ChessBoarderROIWidget::chessBoarderSelected, [&scene](int row, int column, int) {
        scene.grids << QStringLiteral("grid=%1x%2").arg(row).arg(column);
    });
    scene.dialog.reset(grid);
}

// The text is compared exactly; arg() adds no digit grouping, so INT_MAX appears as 2147483647.
QString wholeNumbers(int minimum, int maximum)
{
    return QStringLiteral("Enter a whole number from %1 to %2.").arg(minimum).arg(maximum);
}

} // namespace

TEST(DialogRefusal, AnEntryPastTheRangeKeepsTheDialogOpenAndIsNotStored)
{
    const QString timeReason = QStringLiteral("Enter a date and time as yyyy-MM-dd hh:mm:ss.");
    const struct {
        const char* what;
        Open open;
        const char* field;
        const char* typed;
        QString reason;
        int fieldTab, buttonTab; // the pages of the image-saving dialog where the field and the button are
        const char* button;
        const char* putRight; // then typed instead
        // One entry expected among those stored; others may accompany it. For the configuration
        // time the value is in UTC seconds: 1735689600 for midnight plus 8 x 3600 gives
        // 1735718400.
        const char* storedThen;
    } cases[] = {
        {"interval", openImageSaving, "spinBoxInterval", "50001", wholeNumbers(0, 50000), 0, 0, "confirmButton",
         "40000", "ImageMultiInterval=40000"},
        {"count limit", openImageSaving, "spinBoxCountLimit", "0", wholeNumbers(1, 50000), 0, 0, "confirmButton", "7",
         "ImageSaveCount=7"},
        {"stream cache", openImageSaving, "spinBoxStreamCache", "500", wholeNumbers(1, 200), 1, 1, "confirmButton2",
         "150", "AcquireBufferCacheCount=150"},
        // Confirm on the other tab: the refused field's tab comes to the front.
        {"stream cache, confirmed on the first tab", openImageSaving, "spinBoxStreamCache", "500", wholeNumbers(1, 200),
         1, 0, "confirmButton", "150", "AcquireBufferCacheCount=150"},
        {"save cache, emptied", openImageSaving, "spinBoxSaveCache", "", wholeNumbers(1, 10000), 1, 1, "confirmButton2",
         "9000", "SaveCacheCount=9000"},
        {"heartbeat", openCommon, "heartbeatSpinBox", "700000", wholeNumbers(500, 600000), -1, -1, "saveButton",
         "60000", "GevHeartbeatTimeout=60000"},
        {"heartbeat below", openCommon, "heartbeatSpinBox", "100", wholeNumbers(500, 600000), -1, -1, "saveButton",
         "5000", "GevHeartbeatTimeout=5000"},
        {"result count", openCommon, "resultCountSpinBox", "3000000000", wholeNumbers(1, INT_MAX), -1, -1, "saveButton",
         "30", "DisplayResultCount=30"},
        {"result count 0", openCommon, "resultCountSpinBox", "0", wholeNumbers(1, INT_MAX), -1, -1, "saveButton", "1",
         "DisplayResultCount=1"},
        {"NTP period", openTime("radioButtonNTP"), "spinBox", "48", wholeNumbers(1, 24), -1, -1, "confirmButton", "12",
         "NTPCheckPeriod=12"},
        {"configuration time", openTime("radioButtonManual"), "timeLineEdit", "2025-13-01 08:00:00", timeReason, -1, -1,
         "confirmButton", "2025-01-01 08:00:00", "ResetDateTime=1735718400"},
        {"grid rows", openChessBoard, "rowSpinBox", "100", wholeNumbers(1, 99), -1, -1, "confirmButton", "40",
         "grid=40x3"},
        {"grid columns", openChessBoard, "columnSpinBox", "250", wholeNumbers(1, 99), -1, -1, "confirmButton", "25",
         "grid=3x25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        c.open(scene);
        QWidget* dialog = scene.dialog.get();
        ASSERT_TRUE(lxtest::showActive(*dialog));
        auto* field = dialog->findChild<QWidget*>(QLatin1String(c.field));
        ASSERT_NE(field, nullptr);
        // Null in a dialog without pages; turnTo then does nothing, as it does for page -1.
        auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        const auto turnTo = [tabs](int page) {
            if (tabs && page >= 0)
                tabs->setCurrentIndex(page);
        };
        // Selects and deletes the old text first, so the entry replaces it. With an empty string
        // no keys follow and the field stays empty, which the "emptied" case needs.
        const auto type = [field](const char* text) {
            field->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, QLatin1String(text));
        };
        turnTo(c.fieldTab);
        type(c.typed);
        turnTo(c.buttonTab);
        auto* button = dialog->findChild<QAbstractButton*>(QLatin1String(c.button));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);

        EXPECT_TRUE(dialog->isVisible());
        // In the case confirmed on the first tab, this holds only if the dialog itself turned back
        // to page 1.
        EXPECT_TRUE(field->isVisible()) << "the refused field is on a page not shown";
        const auto* text = qobject_cast<QLineEdit*>(field);
        // Reads the text and not value(), since a spin box's number can differ from what is still
        // typed in it.
        const QString shown = text ? text->text() : qobject_cast<QAbstractSpinBox*>(field)->text();
        EXPECT_EQ(shown, QLatin1String(c.typed));
        EXPECT_TRUE(LxViewer::isInputRefused(field));
        EXPECT_EQ(LxViewer::inputRefusedReason(field), c.reason);
        EXPECT_EQ(QToolTip::text(), c.reason);
        EXPECT_EQ(scene.stored(), QStringList());
        // The tooltip belongs to the whole application, so it is dismissed before it could satisfy
        // a later check.
        QToolTip::hideText();

        // No turn to the field's page here: the refusal must already have brought it to the front.
        type(c.putRight);
        turnTo(c.buttonTab);
        QTest::mouseClick(button, Qt::LeftButton);
        // Closing only hides the dialog; the scene still owns it, so the field can be examined
        // afterwards.
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(LxViewer::isInputRefused(field));
        EXPECT_TRUE(scene.stored().contains(QLatin1String(c.storedThen))) << scene.stored().join(", ").toStdString();
    }
}
