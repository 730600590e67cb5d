/*
 * Takes the program from process start to the event loop. prepareApplication sets up the platform
 * and the attributes, then runProgram builds a ProgramStart, whose constructor does the remaining
 * steps and opens the first window. With a password set, the main window waits for the login
 * window's loginSuccess signal.
 */
#include "frame/ProgramEntry.h"

#include "frame/LanguageFiles.h"
#include "frame/LoginWidget.h"
#include "frame/PasswordStore.h"
#include "frame/ProgramGlobals.h"
#include "frame/VykLxViewer.h"

#include <qelplatform/DisplayPlatform.h>
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>

void prepareApplication()
{
    qelplatform::preferXcbUnderWayland();
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
}

ProgramStart::ProgramStart()
{
    // Installed first, so that the rest of the start-up already runs with the handlers in place.
    m_crashHandler.installProcessHandlers();
    m_crashHandler.installThreadHandlers();

    const int fontId =
        QFontDatabase::addApplicationFont(programFolder() + QStringLiteral("/fonts/SourceHanSansCN-Normal.ttf"));
    // The id is -1 when the font file cannot be loaded; Arial is then asked for.
    const QStringList families = fontId >= 0 ? QFontDatabase::applicationFontFamilies(fontId) : QStringList();
    QFont font(families.isEmpty() ? QStringLiteral("Arial") : families.first());
    font.setPixelSize(13);
    // The style sheets name the face by its Chinese name, which no Debian font carries: without a substitute
    // fontconfig picks whatever it likes (a monospace face on a bare system) for those buttons and labels.
    QFont::insertSubstitution(QStringLiteral("思源黑体 CN"), font.family());
    QApplication::setFont(font);

    QApplication::setWindowIcon(QIcon(QPixmap(QStringLiteral(":/resources/icons/title/title.png"))));

    const int language = storedLanguage();
    installTranslation(language);
    CCrashHandler::setLanguage(language);

    m_login = openFirstWindow(m_setup);
}

ProgramStart::~ProgramStart() = default;

std::unique_ptr<LoginWidget> openFirstWindow(SetupMainObject& setup)
{
    if (readLoginPassword().isEmpty()) {
        setup.showMainWidget();
        return nullptr;
    }
    auto login = std::make_unique<LoginWidget>(nullptr);
    QObject::connect(login.get(), &LoginWidget::loginSuccess, &setup, &SetupMainObject::showMainWidget);
    // Queued, so the quit is carried out by the event loop after the emitting handler has
    // returned.
    QObject::connect(login.get(), &LoginWidget::quit, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    login->resize(430, 420);
    // Changing the flags hides a window that is already shown, so this comes before show().
    login->setWindowFlags(login->windowFlags() | Qt::WindowStaysOnTopHint);
    login->show();
    login->focusPasswordInput();
    return login;
}

int runProgram(QApplication& app)
{
    // Lives on this stack frame, so the windows are destroyed after the loop ends but before the
    // caller's application object.
    const ProgramStart start;
    return app.exec();
}
