// One picture per window class of the main program, each in a typical state (scripts/screenshots.sh).
#include "qel/Screenshot.h"

#include "SceneFrames.h"
#include "devicepage/DeviceWidget.h"
#include "devices/DeviceManagerWidget.h"
#include "frame/AboutWidget.h"
#include "frame/CLanguageToolWidget.h"
#include "frame/CTabWidget.h"
#include "frame/CommonSettingWidget.h"
#include "frame/DeviceTabBar.h"
#include "frame/InputPasswordWidget.h"
#include "frame/LoginWidget.h"
#include "frame/NewPasswordWidget.h"
#include "frame/PasswordStore.h"
#include "frame/PermissionWidget.h"
#include "frame/ProgramGlobals.h"
#include "frame/SettingWidget.h"
#include "frame/ShowSettingWidget.h"
#include "frame/VykLxViewer.h"
#include "snapshot/ShownRecordChecks.h"

#include <lxviewercore/IConfigurationManager.h>
#include <lxviewercore/IDeviceManager.h>
#include <qeldata/QelImage.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>

#ifdef QEL_WITH_IN_MEMORY_READER
#include "qeltest/InMemoryReader.h"
#endif

namespace {

// A plain widget that paints its own light background, for which the auto fill must be on. Without
// a parent it belongs to the caller, who deletes it or puts it into a container that takes it
// over.
QWidget* panel(QWidget* parent = nullptr)
{
    auto* widget = new QWidget(parent);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(250, 250, 250));
    widget->setPalette(palette);
    return widget;
}

// Three tabs with the middle one selected, above the green line that borders them. The third name
// is too long on purpose, to show how the bar deals with it.
void deviceTabBar()
{
    QWidget* host = panel();
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(10, 10, 10, 0);
    auto* bar = new DeviceTabBar(host);
    bar->addTab(QStringLiteral("192.168.1.20(Line3)"));
    bar->addTab(QStringLiteral("192.168.1.21(LxD2-M05)"));
    bar->addTab(QStringLiteral("192.168.1.22(A reader with a name far too long for its tab)"));
    bar->setCurrentIndex(1);
    layout->addWidget(bar);
    auto* line = new QFrame(host);
    line->setFrameShape(QFrame::HLine);
    line->setLineWidth(2);
    line->setStyleSheet(QStringLiteral("QFrame { color: rgba(72, 210, 149, 1); }"));
    layout->addWidget(line);
    layout->addStretch();
    host->resize(820, 60);
    qel::saveScreenshot(*host, QStringLiteral("DeviceTabBar"));
    // The bar, the line and the layout are children of the host and go with it.
    delete host;
}

// Shows the same tab class in both of its positions, with the tabs on top and on the left. The
// panels are made without a parent, and addTab takes them over, so deleting the host frees them
// too.
void tabWidgets()
{
    QWidget* host = panel();
    auto* layout = new QHBoxLayout(host);
    auto* top = new CTabWidget(host);
    for (const char* name : {"Image", "Light", "Focus"})
        top->addTab(panel(), QLatin1String(name));
    top->setCurrentIndex(1);
    auto* side = new CTabWidget(host);
    side->setTabPosition(QTabWidget::West);
    for (const char* name : {"Image Save", "Cache"})
        side->addTab(panel(), QLatin1String(name));
    layout->addWidget(top);
    layout->addWidget(side);
    host->resize(760, 240);
    qel::saveScreenshot(*host, QStringLiteral("CTabWidget"));
    delete host;
}

// Clicks the login with "abc" typed in, and pictures the dialog as it stands after that attempt.
// It runs before passwordDialogs has stored a password in the temporary settings folder.
void loginWidget()
{
    LoginWidget login(nullptr);
    login.resize(430, 420);
    login.findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->setText(QStringLiteral("abc"));
    login.findChild<QPushButton*>(QStringLiteral("loginButton"))->click();
    qel::saveScreenshot(login, QStringLiteral("LoginWidget"));
}

void passwordDialogs()
{
    // A password is stored before the dialogs are built, so that they meet a program that already
    // has one. It stays in the temporary settings folder for the pictures that follow.
    writeLoginPassword(QStringLiteral("secret1"));
    PermissionWidget permission(nullptr);
    permission.resize(360, 160);
    qel::saveScreenshot(permission, QStringLiteral("PermissionWidget"));

    SettingPasswordWidget setting(nullptr);
    setting.resize(360, 230);
    setting.findChild<QLineEdit*>(QStringLiteral("firstPasswordEdit"))->setText(QStringLiteral("abc123"));
    setting.findChild<QLineEdit*>(QStringLiteral("secondPasswordEdit"))->setText(QStringLiteral("abc124"));
    // The two entries differ in their last character, abc123 against abc124, so the picture shows
    // the dialog after a confirmation with passwords that do not match.
    setting.findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
    qel::saveScreenshot(setting, QStringLiteral("SettingPasswordWidget"));

    ModifyPasswordWidget modify(nullptr);
    modify.resize(360, 230);
    qel::saveScreenshot(modify, QStringLiteral("ModifyPasswordWidget"));

    InputPasswordWidget input(nullptr);
    input.resize(360, 190);
    // The same password as stored above, but it is not confirmed: the picture shows the filled
    // field.
    input.findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->setText(QStringLiteral("secret1"));
    qel::saveScreenshot(input, QStringLiteral("InputPasswordWidget"));
}

void settingWidget()
{
    SettingWidget dialog(QStringLiteral("Save Setting"), nullptr);
    dialog.resize(740, 610);
    qel::saveScreenshot(dialog, QStringLiteral("SettingWidget"));
    // One dialog serves for three pictures in a row: the first page, the second page, and the
    // second page after a refused value.
    dialog.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
    qel::saveScreenshot(dialog, QStringLiteral("SettingWidget_Cache"));
    // A stream cache past its range at Confirm: the dialog stays, the box outlined red.
    dialog.findChild<QSpinBox*>(QStringLiteral("spinBoxStreamCache"))
        ->findChild<QLineEdit*>()
        ->setText(QStringLiteral("500"));
    // The 500 was put into the spin box's inner line edit because setValue() would have cut it to
    // the allowed range. The click then makes the dialog judge the text as typed.
    dialog.findChild<QPushButton*>(QStringLiteral("confirmButton2"))->click();
    qel::saveScreenshot(dialog, QStringLiteral("SettingWidget_Refused"));

    // JPG at quality 90 ("Best"), then 500 typed over it: refused, the slider and the preset stay at 90.
    auto* settings = LxViewer::Singleton<LxViewer::IConfigurationManager>::getInstance();
    // Both values are kept, as the configuration is shared with the rest of the program, and are
    // written back after the picture.
    const QVariant format = settings->getConfigurationValue(QStringLiteral("ImageFormat"));
    const QVariant level = settings->getConfigurationValue(QStringLiteral("ImageQuality"));
    settings->setConfigurationValue(QStringLiteral("ImageFormat"), 1, false);
    settings->setConfigurationValue(QStringLiteral("ImageQuality"), 90, false);
    // A second dialog is made after the two settings have been changed, so that it can start from
    // JPG at quality 90. The first one was built with the earlier values.
    SettingWidget jpg(QStringLiteral("Save Setting"), nullptr);
    jpg.resize(740, 610);
    auto* quality = jpg.findChild<QLineEdit*>(QStringLiteral("edit2DFormatQuality"));
    // The text is then set in the steps of a user's typing, 5, 50 and 500, so the dialog gets a
    // text change for each of them and not just for the final value.
    quality->clear();
    for (const QString& typed : {QStringLiteral("5"), QStringLiteral("50"), QStringLiteral("500")})
        quality->setText(typed);
    jpg.findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
    qel::saveScreenshot(jpg, QStringLiteral("SettingWidget_RefusedQuality"));
    settings->setConfigurationValue(QStringLiteral("ImageFormat"), format, false);
    settings->setConfigurationValue(QStringLiteral("ImageQuality"), level, false);
}

// Pictures the dialog on an opened in-memory reader, or with a null device in a build without one.
// The dialog is declared after the readers and is thus destroyed before them.
void commonSettingWidget()
{
#ifdef QEL_WITH_IN_MEMORY_READER
    qeltest::InMemoryDeviceManager readers;
    readers.addReader();
    Device* device = readers.discover().value(0);
    deviceManager->open(device);
#else
    Device* device = nullptr;
#endif
    CommonSettingWidget dialog(device, nullptr);
    dialog.resize(400, 250);
    qel::saveScreenshot(dialog, QStringLiteral("CommonSettingWidget"));
}

void showSettingWidget()
{
    ShowSettingWidget dialog(nullptr);
    dialog.setButtonTypes(LxViewer::LxBaseWidget::CloseButton);
    dialog.resize(350, 180);
    // The values are set from outside after construction, here 3 and pure green, so the picture
    // does not depend on any stored setting.
    dialog.setParams(3, QColor(0, 255, 0));
    qel::saveScreenshot(dialog, QStringLiteral("ShowSettingWidget"));
}

void aboutWidget()
{
    AboutWidget about(nullptr);
    about.resize(440, 365);
    qel::saveScreenshot(about, QStringLiteral("AboutWidget"));
}

void languageTool()
{
    QWidget* host = panel();
    auto* layout = new QHBoxLayout(host);
    layout->addWidget(new CLanguageToolWidget(host));
    host->resize(200, 44);
    qel::saveScreenshot(*host, QStringLiteral("CLanguageToolWidget"));
    delete host;
}

// Takes the main window twice, first with the device table and then with the page of an opened
// reader that has received three frames. The order matters: show the window, discover, open, wait
// for the page, deliver frames, post the figures, take the picture, and check the page against its
// records.
void mainWindow()
{
#ifdef QEL_WITH_IN_MEMORY_READER
    // Declared before the window, so the window is destroyed first and the readers outlive it.
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader(QStringLiteral("VYKSIM000001"), QStringLiteral("192.168.1.20"));
    readers.addReader(QStringLiteral("VYKSIM000002"), QStringLiteral("192.168.1.21"));
#endif
    VykLxViewer window(QPixmap(QStringLiteral(":/resources/icons/title/title.png")), QStringLiteral("VykLxViewer"),
                       nullptr);
    // The device table's fixed columns and its Tools column whole.
    window.resize(1480, 600);
    window.show();
#ifdef QEL_WITH_IN_MEMORY_READER
    // The search runs after the window has been built and shown, so the window is there when the
    // two readers are found.
    readers.discover();
    qel::saveScreenshot(window, QStringLiteral("VykLxViewer_DeviceManager"));
    window.resize(1200, 600);
    deviceManager->open(reader.device());
    // The page comes once its start reads on a worker have been answered.
    QElapsedTimer waiting;
    // The page is added to the map by events, so they are worked off in slices of up to 10 ms
    // until it is there. The limit of 30 seconds keeps a page that never comes from hanging the
    // run; the pictures are then taken without it.
    waiting.start();
    while (!window.managerWidget()->deviceWidgetMap.contains(reader.device()) && waiting.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
    // A few frames of the virtual reader's scene with the records it sends, and the running figures the core posts
    // meanwhile, as the window shows them to a user.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The frames count up while the scenes count down: frame 1 shows variant 2 with a time 200 ms
    // ago, frame 2 variant 1 at 100 ms, and frame 3 variant 0 at the present. Scene 0 is therefore
    // the last one delivered.
    for (int frame = 0; frame < 3; ++frame) {
        QList<DecodeDisplayInfo> codes;
        const QelImage image = sceneFrame(2 - frame, codes);
        reader.deliverFrame(QSharedPointer<QelImage>::create(image),
                            sceneGeneral(std::uint32_t(frame + 1), now - (2 - frame) * 100), codes);
    }
    // The second figure, 3, equals the number of frames delivered above. The figures must be
    // posted before the check below, which expects numbers in the status bar.
    reader.postStatistics(10.9, 3, 114.3);
    qel::saveScreenshot(window, QStringLiteral("VykLxViewer"));
    // If the wait ran out, the map has no entry, value() gives null and the check is skipped.
    // Otherwise each problem found is reported as a failure, although the picture has already been
    // saved.
    if (DeviceWidget* page = window.managerWidget()->deviceWidgetMap.value(reader.device()))
        for (const QString& problem : shownRecordProblems(*page))
            qel::reportScreenshotFailure(QStringLiteral("VykLxViewer: ") + problem);
    // The device is closed while the window still exists, and the events are worked off so that
    // the window can react before it is destroyed.
    deviceManager->close(reader.device());
    QApplication::processEvents();
#else
    // Without the in-memory reader no device is opened, and both pictures show the window as it
    // starts, in two widths.
    qel::saveScreenshot(window, QStringLiteral("VykLxViewer_DeviceManager"));
    window.resize(1200, 600);
    qel::saveScreenshot(window, QStringLiteral("VykLxViewer"));
#endif
}

} // namespace

// These functions are defined in other source files and declared here by hand. Name and parameters
// must match the definitions, or the program does not link.
void renderDevicePageScreenshots();
void renderImageViewScreenshots();
void renderDevicesScreenshots();
void renderDeviceToolsScreenshots();
void renderAutoTuneScreenshots();
void renderDevicePanelScreenshots();
void renderMonitorScreenshots();

void qel::renderScreenshots()
{
    // The password dialogs write the program password: into a settings folder of their own, not the user's.
    QTemporaryDir settings;
    // Has to come before the first function that reads or writes settings. The variable moves the
    // configuration folder for this process, and the temporary folder is removed when this
    // function returns, so it lasts through all the calls below.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    deviceTabBar();
    tabWidgets();
    loginWidget();
    passwordDialogs();
    settingWidget();
    commonSettingWidget();
    showSettingWidget();
    aboutWidget();
    languageTool();
    mainWindow();
    renderDevicePageScreenshots();
    renderImageViewScreenshots();
    renderDevicesScreenshots();
    renderDeviceToolsScreenshots();
    renderAutoTuneScreenshots();
    renderDevicePanelScreenshots();
    renderMonitorScreenshots();
}
