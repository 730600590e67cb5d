// The program password: its store, the login window and the Permission dialog with its sub-dialogs.
#include "frame/InputPasswordWidget.h"
#include "frame/LoginWidget.h"
#include "frame/NewPasswordWidget.h"
#include "frame/PasswordHash.h"
#include "frame/PasswordStore.h"
#include "frame/PermissionWidget.h"

#include <LxCommonGUI/LxToggleSwitch.h>

#include "FrameTestSupport.h"
#include "GuiTestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

// Settings folder and master-password file of the test's own.
class PasswordTest : public ::testing::Test {
protected:
    // Points the settings path and the master-password file into a new temporary folder before
    // each test. A failed assertion here also keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_folder.path()));
        setMasterPasswordFile(m_folder.filePath(QStringLiteral("master")));
        // The variable has to be set before the store's path is asked for. If the path still lay
        // elsewhere, the tests below would overwrite the real password of whoever runs them.
        ASSERT_TRUE(passwordStoreFile().startsWith(m_folder.path()));
    }

    // Sets a value as an installation or a user would, by hand.
    void setStored(const QString& key, const QVariant& value)
    {
        QDir().mkpath(QFileInfo(passwordStoreFile()).path());
        // The settings object is local, so its destructor writes the change to disk before the
        // function returns and the next read of the store sees it.
        QSettings settings(passwordStoreFile(), QSettings::IniFormat);
        // An invalid variant removes the key, while a null QString makes a valid variant and is
        // stored as an empty value. The rows "missing" and "empty" depend on this difference.
        if (value.isValid())
            settings.setValue(key, value);
        else
            settings.remove(key);
    }

    // Replaces the whole master file with one line. The text ends with a line break, so the
    // accepted "master" row also shows that the break is not taken as part of the hash.
    void setMaster(const QString& text, QFile::Permissions permissions)
    {
        QFile file(masterPasswordFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8() + "\n");
        file.close();
        // The mode is set explicitly, as the one given at creation depends on the umask of the
        // process.
        file.setPermissions(permissions);
    }

    // Reads the raw file rather than the parsed settings, so a password left anywhere in it is
    // found. A file that can't be opened gives an empty array, which contains nothing, so callers
    // also check that the store holds a hash.
    QByteArray storeBytes()
    {
        QFile file(passwordStoreFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A new fixture object is made for each test, so its folder and all passwords in it go away
    // with it and no test sees another's store.
    QTemporaryDir m_folder;
};

const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
// This is mode 0644. Adding QFile::WriteOther gives 0646, the only change between the accepted
// "master" row and the refused one after it.
const QFile::Permissions readable = ownerOnly | QFile::ReadGroup | QFile::ReadOther;

// Runs each stored form against one typed text. A value that starts like a hash but is not an
// accepted one must match nothing, not even as plain text, and the same goes for a plain value of
// nine characters.
TEST_F(PasswordTest, StoredFormsAgainstTypedPasswords)
{
    const QString hashOfSecret = hashPassword(QStringLiteral("abc123"));
    const QString hashOfSuper = hashPassword(QStringLiteral("sup3r"));
    const QString hashOfMaster = hashPassword(QStringLiteral("AB123456"));
    // If hashing itself gave a malformed result, the rows built on it would fail for the wrong
    // reason, so the test stops here.
    ASSERT_TRUE(isWellFormedPasswordHash(hashOfSecret.toUtf8()));
    const QVariant missing;
    // The fields password and super go into the settings and master into its own file, where an
    // empty text means no file at all. The expected result covers all three sources together.
    const struct {
        const char* what;
        QVariant password, super;
        QString master;
        QFile::Permissions masterMode;
        QString typed;
        bool accepted;
    } cases[] = {
        {"missing", missing, missing, {}, readable, QStringLiteral("abc123"), false},
        {"empty", QString(), missing, {}, readable, QString(), false},
        {"plain", QStringLiteral("abc123"), missing, {}, readable, QStringLiteral("abc123"), true},
        {"plain, other case", QStringLiteral("abc123"), missing, {}, readable, QStringLiteral("ABC123"), false},
        {"plain, trailing blank", QStringLiteral("abc123"), missing, {}, readable, QStringLiteral("abc123 "), false},
        {"plain, empty typed", QStringLiteral("abc123"), missing, {}, readable, QString(), false},
        {"hash", hashOfSecret, missing, {}, readable, QStringLiteral("abc123"), true},
        {"hash, prefix typed", hashOfSecret, missing, {}, readable, QStringLiteral("abc12"), false},
        {"hash, typed as stored", hashOfSecret, missing, {}, readable, hashOfSecret, false},
        {"malformed hash", QStringLiteral("$y$j9T$salt$short"), missing, {}, readable, QStringLiteral("short"), false},
        {"other hash kind",
         QStringLiteral("$6$saltsalt$0123456789"),
         missing,
         {},
         readable,
         QStringLiteral("x"),
         false},
        {"too long for plain", QStringLiteral("abcdefghi"), missing, {}, readable, QStringLiteral("abcdefghi"), false},
        {"super plain", hashOfSecret, QStringLiteral("super1"), {}, readable, QStringLiteral("super1"), true},
        {"super hash", hashOfSecret, hashOfSuper, {}, readable, QStringLiteral("sup3r"), true},
        {"super, empty password", QString(), QStringLiteral("super1"), {}, readable, QStringLiteral("super1"), true},
        {"master", hashOfSecret, missing, hashOfMaster, readable, QStringLiteral("AB123456"), true},
        {"master, others may write it", hashOfSecret, missing, hashOfMaster, readable | QFile::WriteOther,
         QStringLiteral("AB123456"), false},
        {"master in the clear", hashOfSecret, missing, QStringLiteral("AB123456"), readable, QStringLiteral("AB123456"),
         false},
    };
    // Each row sets up all three sources again, because a check can change the store: after the
    // row "plain" is accepted, Password holds a hash, and the next row needs the clear "abc123"
    // back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setStored(QStringLiteral("Password"), c.password);
        setStored(QStringLiteral("SuperPassword"), c.super);
        // Removing a file that isn't there just returns false, so the first row needs no special
        // case.
        QFile::remove(masterPasswordFile());
        if (!c.master.isEmpty())
            setMaster(c.master, c.masterMode);
        EXPECT_EQ(checkLoginPassword(c.typed), c.accepted);
    }
}

TEST_F(PasswordTest, WritesOnlyHashesIntoAnOwnerOnlyFile)
{
    writeLoginPassword(QStringLiteral("pa55word"));
    const QByteArray bytes = storeBytes();
    EXPECT_FALSE(bytes.contains("pa55word"));
    EXPECT_TRUE(isWellFormedPasswordHash(readLoginPassword().toUtf8()));
    // The keyword struct is needed, since stat is also the name of the function called below.
    struct stat file {
    }, folder{};
    ASSERT_EQ(::stat(QFile::encodeName(passwordStoreFile()).constData(), &file), 0);
    // The mask drops the file type bits and leaves the permissions, here read and write for the
    // owner alone.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    // This test never calls setStored, so its mkpath has no part in the folder mode checked here.
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(passwordStoreFile()).path()).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_TRUE(checkLoginPassword(QStringLiteral("pa55word")));
    // A fresh salt each time.
    const QString first = readLoginPassword();
    writeLoginPassword(QStringLiteral("pa55word"));
    EXPECT_NE(readLoginPassword(), first);

    // An empty password is stored as an empty value and not as a hash of nothing. The key stays in
    // the file, and the row "empty" above shows that such a value doesn't let an empty entry in.
    writeLoginPassword(QString());
    EXPECT_TRUE(readLoginPassword().isEmpty());
    EXPECT_TRUE(QSettings(passwordStoreFile(), QSettings::IniFormat).contains(QStringLiteral("Password")));
}

TEST_F(PasswordTest, PlainPasswordSetByHandIsHashedAtItsFirstLogin)
{
    setStored(QStringLiteral("Password"), QStringLiteral("abc123"));
    // A refused login must leave the clear value as it is; only a match may replace it.
    EXPECT_FALSE(checkLoginPassword(QStringLiteral("wrong")));
    EXPECT_EQ(readLoginPassword(), QStringLiteral("abc123"));
    // The check has a side effect: when a plain Password matches, its hash is written in its
    // place. The next lines look at the store again for that reason.
    EXPECT_TRUE(checkLoginPassword(QStringLiteral("abc123")));
    EXPECT_TRUE(isWellFormedPasswordHash(readLoginPassword().toUtf8()));
    EXPECT_FALSE(storeBytes().contains("abc123"));
    // The same password now has to pass by way of the hash.
    EXPECT_TRUE(checkLoginPassword(QStringLiteral("abc123")));
    // A plain SuperPassword is the installation's, never rewritten.
    setStored(QStringLiteral("SuperPassword"), QStringLiteral("super1"));
    EXPECT_TRUE(checkLoginPassword(QStringLiteral("super1")));
    EXPECT_EQ(QSettings(passwordStoreFile(), QSettings::IniFormat).value(QStringLiteral("SuperPassword")).toString(),
              QStringLiteral("super1"));
}

TEST_F(PasswordTest, LoginWindowAcceptsOnlyAStoredPassword)
{
    writeLoginPassword(QStringLiteral("abc123"));
    LoginWidget login(nullptr);
    login.resize(430, 420);
    ASSERT_TRUE(lxtest::showActive(login));
    login.focusPasswordInput();
    auto* field = login.findChild<QLineEdit*>(QStringLiteral("passwordEdit"));
    auto* message = login.findChild<QLabel*>(QStringLiteral("messageLabel"));
    auto* loginButton = login.findChild<QPushButton*>(QStringLiteral("loginButton"));
    // The spies are connected before any input, so they count every signal from here on.
    QSignalSpy success(&login, &LoginWidget::loginSuccess);
    QSignalSpy quit(&login, &LoginWidget::quit);

    // The field is still empty, and an empty entry is answered like a wrong one.
    QTest::mouseClick(loginButton, Qt::LeftButton);
    EXPECT_EQ(message->text(), QStringLiteral("Wrong password, try again!"));
    QTest::keyClicks(field, QStringLiteral("abc123456"));
    EXPECT_EQ(field->text(), QStringLiteral("abc12345")) << "a ninth character is refused";
    field->clear();
    QTest::keyClicks(field, QStringLiteral("abc"));
    // The letter is sent as an event with text but no key code, since it lies outside the ASCII
    // that keyClicks is meant for. sendEvent delivers it at once, so the text can be checked on
    // the next line.
    QKeyEvent accented(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("é"));
    QApplication::sendEvent(field, &accented);
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    // Escape must neither hide the window nor empty the field: the "abc" typed before it is still
    // needed for the login below.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(login.isVisible());
    // The field now holds "abc12", one character short. The refused try leaves the text in place,
    // so adding 3 completes "abc123".
    QTest::keyClicks(field, QStringLiteral("12"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(success.count(), 0);
    EXPECT_TRUE(login.isVisible());
    QTest::keyClick(field, Qt::Key_3);
    // Enter on the keypad is a different key code from Return, so each of the two is tried once.
    QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(success.count(), 1);
    EXPECT_FALSE(login.isVisible());
    // A successful login hides the window too, but must not be reported as quitting.
    EXPECT_EQ(quit.count(), 0);

    // The first window is already hidden by its login, so closing is tried on a second one.
    LoginWidget closing(nullptr);
    ASSERT_TRUE(lxtest::showAndWait(closing));
    QSignalSpy closingQuit(&closing, &LoginWidget::quit);
    QTest::mouseClick(closing.findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
    EXPECT_EQ(closingQuit.count(), 1);
    EXPECT_FALSE(closing.isVisible());
}

TEST_F(PasswordTest, EyeActionShowsAndHidesTheText)
{
    SettingPasswordWidget dialog(nullptr);
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("firstPasswordEdit"));
    ASSERT_NE(field, nullptr);
    // The eye is taken as the first action of the field, which is only certain while there is
    // exactly one.
    ASSERT_EQ(field->actions().size(), 1);
    QAction* eye = field->actions().first();
    field->setText(QStringLiteral("abc"));
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    eye->trigger();
    EXPECT_EQ(field->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    eye->trigger();
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
}

// Types key by key instead of calling setText, so the field's input limits apply as they do for a
// user. Old text is cleared first, which lets a test correct an entry. The name must be that of a
// line edit in the dialog, as the result is used directly.
void typeInto(QWidget* dialog, const char* field, const QString& text)
{
    auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(field));
    edit->clear();
    QTest::keyClicks(edit, text);
}

// The setting, input and modify dialogs all use this object name for their button, so one helper
// serves them.
QPushButton* confirmOf(QWidget* dialog)
{
    return dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"));
}

QString messageOf(QWidget* dialog)
{
    return dialog->findChild<QLabel*>(QStringLiteral("messageLabel"))->text();
}

// The Permission dialog and what it shows.
struct Permission {
    PermissionWidget dialog{nullptr};
    LxViewer::LxToggleSwitch* toggle()
    {
        return dialog.findChild<LxViewer::LxToggleSwitch*>(QStringLiteral("passwordSwitch"));
    }
    QPushButton* modify() { return dialog.findChild<QPushButton*>(QStringLiteral("modifyButton")); }
    // The dialog must be shown, since isVisible() is false for a child of a hidden window and the
    // checks on the modify button would mean nothing. A password that the switch should reflect
    // has to be stored before this object is made.
    Permission()
    {
        dialog.resize(360, 160);
        dialog.show();
    }
};

TEST_F(PasswordTest, SwitchingOnNeedsTwoEqualEntries)
{
    Permission permission;
    EXPECT_FALSE(permission.toggle()->getIsToggled());
    EXPECT_FALSE(permission.modify()->isVisible());
    QString mismatch;
    bool confirmWasDisabled = false;
    // The handler is registered before the click that opens the dialog. It keeps what it saw in
    // captured locals, which are checked after the click.
    frametest::onNextModal<SettingPasswordWidget>(&permission.dialog, [&](SettingPasswordWidget* dialog) {
        typeInto(dialog, "firstPasswordEdit", QStringLiteral("abc123"));
        confirmWasDisabled = !confirmOf(dialog)->isEnabled();
        typeInto(dialog, "secondPasswordEdit", QStringLiteral("abc124"));
        QTest::mouseClick(confirmOf(dialog), Qt::LeftButton);
        mismatch = messageOf(dialog);
        // The dialog stays open after the mismatch and keeps the first entry, so only the second
        // is typed again.
        typeInto(dialog, "secondPasswordEdit", QStringLiteral("abc123"));
        QTest::mouseClick(confirmOf(dialog), Qt::LeftButton);
    });
    QTest::mouseClick(permission.toggle(), Qt::LeftButton);
    EXPECT_TRUE(confirmWasDisabled);
    EXPECT_EQ(mismatch, QStringLiteral("Passwords don't match."));
    EXPECT_TRUE(checkLoginPassword(QStringLiteral("abc123")));
    EXPECT_TRUE(permission.toggle()->getIsToggled());
    EXPECT_TRUE(permission.modify()->isVisible());
}

TEST_F(PasswordTest, ClosedSubDialogsChangeNothing)
{
    {
        // The inner block ends this dialog before a password is stored, so the second Permission
        // starts with the switch on.
        Permission permission;
        frametest::onNextModal<SettingPasswordWidget>(&permission.dialog,
                                                      [](SettingPasswordWidget* dialog) { dialog->close(); });
        QTest::mouseClick(permission.toggle(), Qt::LeftButton);
        EXPECT_FALSE(permission.toggle()->getIsToggled());
        EXPECT_TRUE(readLoginPassword().isEmpty());
    }
    writeLoginPassword(QStringLiteral("abc123"));
    // Hashes are salted, so comparing the stored text also reveals a rewrite with the same
    // password.
    const QString stored = readLoginPassword();
    Permission permission;
    EXPECT_TRUE(permission.toggle()->getIsToggled());
    QString wrong;
    frametest::onNextModal<InputPasswordWidget>(&permission.dialog, [&](InputPasswordWidget* dialog) {
        typeInto(dialog, "passwordEdit", QStringLiteral("nope"));
        QTest::mouseClick(confirmOf(dialog), Qt::LeftButton);
        wrong = messageOf(dialog);
        dialog->close();
    });
    QTest::mouseClick(permission.toggle(), Qt::LeftButton);
    EXPECT_EQ(wrong, QStringLiteral("Wrong password, try again!"));
    EXPECT_TRUE(permission.toggle()->getIsToggled());
    EXPECT_EQ(readLoginPassword(), stored);

    bool modifyOpened = false;
    frametest::onNextModal<InputPasswordWidget>(&permission.dialog,
                                                [](InputPasswordWidget* dialog) { dialog->close(); });
    // This handler only records whether the dialog opened. Closing the password prompt must end
    // the whole step before it gets that far.
    frametest::onNextModal<ModifyPasswordWidget>(&permission.dialog, [&](ModifyPasswordWidget* dialog) {
        modifyOpened = true;
        dialog->close();
    });
    QTest::mouseClick(permission.modify(), Qt::LeftButton);
    EXPECT_FALSE(modifyOpened);
    EXPECT_EQ(readLoginPassword(), stored);
}

TEST_F(PasswordTest, SwitchingOffAndModifyingNeedAnAcceptedPassword)
{
    writeLoginPassword(QStringLiteral("abc123"));
    setStored(QStringLiteral("SuperPassword"), QStringLiteral("super1"));
    Permission permission;
    // Modifying opens two dialogs in turn, first the prompt for the current password and then the
    // one for the new, so a handler is set for each before the single click.
    frametest::onNextModal<InputPasswordWidget>(&permission.dialog, [](InputPasswordWidget* dialog) {
        typeInto(dialog, "passwordEdit", QStringLiteral("abc123"));
        QTest::mouseClick(confirmOf(dialog), Qt::LeftButton);
    });
    frametest::onNextModal<ModifyPasswordWidget>(&permission.dialog, [](ModifyPasswordWidget* dialog) {
        typeInto(dialog, "firstPasswordEdit", QStringLiteral("new1"));
        typeInto(dialog, "secondPasswordEdit", QStringLiteral("new1"));
        QTest::mouseClick(confirmOf(dialog), Qt::LeftButton);
    });
    QTest::mouseClick(permission.modify(), Qt::LeftButton);
    EXPECT_TRUE(checkLoginPassword(QStringLiteral("new1")));
    // The old password must stop working, not just the new one start.
    EXPECT_FALSE(checkLoginPassword(QStringLiteral("abc123")));
    EXPECT_TRUE(permission.toggle()->getIsToggled());

    // The SuperPassword switches it off too.
    frametest::onNextModal<InputPasswordWidget>(&permission.dialog, [](InputPasswordWidget* dialog) {
        typeInto(dialog, "passwordEdit", QStringLiteral("super1"));
        QTest::mouseClick(confirmOf(dialog), Qt::LeftButton);
    });
    QTest::mouseClick(permission.toggle(), Qt::LeftButton);
    // Switching off empties the stored password, which also hides the modify button again.
    EXPECT_TRUE(readLoginPassword().isEmpty());
    EXPECT_FALSE(permission.toggle()->getIsToggled());
    EXPECT_FALSE(permission.modify()->isVisible());
}

TEST_F(PasswordTest, ReturnAndEscapeNeitherConfirmNorClose)
{
    InputPasswordWidget dialog(nullptr);
    ASSERT_TRUE(lxtest::showActive(dialog));
    typeInto(&dialog, "passwordEdit", QStringLiteral("abc"));
    QSignalSpy accepted(&dialog, &InputPasswordWidget::validatorSuccess);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("passwordEdit")), key);
    EXPECT_TRUE(dialog.isVisible());
    // Nothing is stored in this test, so confirming "abc" would have put the wrong-password
    // message here. An empty label shows that no key started a check.
    EXPECT_TRUE(messageOf(&dialog).isEmpty());
    EXPECT_EQ(accepted.count(), 0);
}

} // namespace
