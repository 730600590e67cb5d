/*
 * Shows the login popup and reports its outcome by signals: loginSuccess after an accepted
 * password, quit when the close button is pressed. The constructor builds the contents, fits the
 * lock icon and the echo toggle into the password field, and connects the buttons. The login
 * button and the Return and Enter keys lead to the same check, and a wrong password leaves the
 * popup open for another try.
 */
#include "frame/LoginWidget.h"

#include "frame/ContainWidet.h"
#include "frame/PasswordStore.h"

#include <LxCommonGUI/LxLineEdit.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// The button sits inside a holder widget, and it is the holder that goes into the line edit. The
// arrow cursor replaces the text cursor which the button would otherwise take over from the field
// around it.
ContainWidet<QToolButton>* iconHolder(QWidget* parent)
{
    auto* holder = new ContainWidet<QToolButton>(parent);
    QToolButton* button = holder->getWidget();
    button->setFixedSize(16, 16);
    button->setIconSize(QSize(16, 16));
    button->setStyleSheet(QStringLiteral("border: none;"));
    button->setCursor(Qt::ArrowCursor);
    return holder;
}

} // namespace

// Most widgets are created without a parent; they get one when their layouts are attached to
// m_contentWidget, which then owns them.
LoginWidget::LoginWidget(QWidget* parent)
    : LxViewer::LxPopupWidget(parent), m_contentWidget(new QWidget), m_logoLabel(new QLabel),
      m_messageLabel(new QLabel), m_passwordEdit(new LxViewer::LxLineEdit), m_loginButton(new QPushButton(tr("Login"))),
      m_closeButton(new QPushButton)
{
    m_logoLabel->setFixedSize(150, 150);
    m_logoLabel->setStyleSheet(QStringLiteral("image: url(:/resources/icons/login/Lx.png);"));
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    // The fixed height reserves the line while the label is empty, so the login button does not
    // move when a message appears.
    m_messageLabel->setFixedHeight(22);
    m_messageLabel->setStyleSheet(QStringLiteral("color: red;"));
    m_passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    m_passwordEdit->setFixedHeight(40);
    m_passwordEdit->setPlaceholderText(tr("Password"));
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    m_loginButton->setFixedHeight(40);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setFixedSize(16, 16);
    m_closeButton->setStyleSheet(
        QStringLiteral("QPushButton:hover{ image: url(:/resources/icons/tabClose/hover.png); }QPushButton{ image: "
                       "url(:/resources/icons/tabClose/normal.png); border: none; }"));

    ContainWidet<QToolButton>* lock = iconHolder(this);
    lock->getWidget()->setIcon(QIcon(QStringLiteral(":/resources/icons/login/lock.png")));
    ContainWidet<QToolButton>* toggle = iconHolder(this);
    QToolButton* toggleButton = toggle->getWidget();
    toggleButton->setObjectName(QStringLiteral("echoToggle"));
    toggleButton->setCheckable(true);
    toggleButton->setStyleSheet(QStringLiteral(
        "QToolButton{ image: url(:/resources/icons/passwordStatus/hide.png); border: none; }QToolButton:checked{ "
        "image: url(:/resources/icons/passwordStatus/show.png); }"));
    // The checked state is the only switch between plain and hidden text, and the style sheet
    // above picks the matching icon from the same state.
    connect(toggleButton, &QToolButton::toggled, this,
            [this](bool checked) { m_passwordEdit->setEchoMode(checked ? QLineEdit::Normal : QLineEdit::Password); });
    // A widget action lets the line edit hold a whole widget at its edge instead of a plain icon.
    // The action takes ownership of the widget set on it.
    auto* lockAction = new QWidgetAction(this);
    lockAction->setDefaultWidget(lock);
    auto* toggleAction = new QWidgetAction(this);
    toggleAction->setDefaultWidget(toggle);
    m_passwordEdit->addAction(lockAction, QLineEdit::LeadingPosition);
    m_passwordEdit->addAction(toggleAction, QLineEdit::TrailingPosition);

    // Matches the toggle's initial unchecked state, for which no toggled signal is sent.
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    // Limits typing to at most eight ASCII characters: a ninth character or a non-ASCII letter is
    // refused as it is entered. The field can still be emptied, since an empty text counts as an
    // unfinished input.
    m_passwordEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("(^[\\x00-\\x7F]{1,8}$)")), this));
    m_passwordEdit->setStyleSheet(
        QStringLiteral("QLineEdit{ border-radius: 15px; background-color: rgba(229, 230, 235, 1); }"));
    m_loginButton->setStyleSheet(QStringLiteral(
        "QPushButton:hover{ background-color: rgba(72, 210, 149, 0.6); }QPushButton{ border-radius: 15px; color: "
        "white; background-color: rgba(72, 210, 149, 1); }QPushButton:click{ background-color: rgba(72, 210, 149, "
        "1); }"));

    auto* topRow = new QHBoxLayout;
    topRow->addStretch();
    topRow->addWidget(m_closeButton);
    auto* logoRow = new QHBoxLayout;
    logoRow->addStretch();
    logoRow->addWidget(m_logoLabel);
    logoRow->addStretch();
    // Without spacing the message stays directly below the field, while the 30-pixel gaps of the
    // middle column separate the logo, this block and the button.
    auto* fieldBlock = new QVBoxLayout;
    fieldBlock->setContentsMargins(0, 0, 0, 0);
    fieldBlock->setSpacing(0);
    fieldBlock->addWidget(m_passwordEdit);
    fieldBlock->addWidget(m_messageLabel);
    auto* middle = new QVBoxLayout;
    middle->setSpacing(30);
    middle->addLayout(logoRow);
    middle->addLayout(fieldBlock);
    middle->addWidget(m_loginButton);
    auto* outer = new QVBoxLayout(m_contentWidget);
    outer->setContentsMargins(30, 30, 30, 30);
    outer->addLayout(topRow);
    outer->addLayout(middle);
    setContentWidget(m_contentWidget);

    connect(m_closeButton, &QPushButton::clicked, this, &LoginWidget::onCloseButtonClicked);
    connect(m_loginButton, &QPushButton::clicked, this, &LoginWidget::onLoginButtonClicked);
}

void LoginWidget::focusPasswordInput()
{
    // Setting the focus alone does not bring keystrokes to an inactive window, so the window is
    // activated as well.
    m_passwordEdit->setFocus();
    activateWindow();
}

void LoginWidget::onLoginButtonClicked()
{
    // The signal goes out before close(), so directly connected slots run while the popup is still
    // open. After a failure the typed text is kept.
    if (checkLoginPassword(m_passwordEdit->text())) {
        emit loginSuccess();
        close();
        return;
    }
    m_messageLabel->setText(tr("Wrong password, try again!"));
}

void LoginWidget::onCloseButtonClicked()
{
    // Emitted only here; a successful login closes the popup without it.
    emit quit();
    close();
}

void LoginWidget::keyPressEvent(QKeyEvent* event)
{
    // Key_Return is the main key and Key_Enter the one on the keypad. Other keys that reach this
    // handler are dropped, because the base class is not called.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        onLoginButtonClicked();
}
