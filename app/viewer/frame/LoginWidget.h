#pragma once

#include <LxCommonGUI/LxPopupWidget.h>

class QLabel;
class QPushButton;
namespace LxViewer {
class LxLineEdit;
}

// The login window shown at start when a program password is set: only an accepted password opens the main
// window; its close button ends the program.
class LoginWidget : public LxViewer::LxPopupWidget {
    Q_OBJECT
public:
    explicit LoginWidget(QWidget* parent);

    // Gives the password field the keyboard focus and activates the window.
    void focusPasswordInput();

signals:
    void loginSuccess();
    void quit();

public slots:
    void onLoginButtonClicked();
    void onCloseButtonClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_contentWidget;
    QLabel* m_logoLabel;
    QLabel* m_messageLabel;
    LxViewer::LxLineEdit* m_passwordEdit;
    QPushButton* m_loginButton;
    QPushButton* m_closeButton;
};
