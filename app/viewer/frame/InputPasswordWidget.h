#pragma once

#include "frame/StandardWidget.h"

class QLabel;
class PasswordLineEdit;

// Asks for the current program password; reports an accepted one with validatorSuccess and closes.
class InputPasswordWidget : public StandardWidget {
    Q_OBJECT
public:
    explicit InputPasswordWidget(QWidget* parent);

signals:
    void validatorSuccess();

private slots:
    void onInputTextChanged();
    void onConfirmButtonClicked();

private:
    QLabel* m_label;
    PasswordLineEdit* m_passwordEdit;
    QLabel* m_messageLabel;
};
