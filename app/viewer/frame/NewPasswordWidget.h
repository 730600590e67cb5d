#pragma once

#include "frame/StandardWidget.h"

class QLabel;
class PasswordLineEdit;

// The dialog that takes a new program password twice and stores it when both entries agree. Its two wordings are
// SettingPasswordWidget (switching the password on) and ModifyPasswordWidget (changing it).
class NewPasswordWidget : public StandardWidget {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        QString firstLabel;
        QString secondLabel;
        QString mismatch;
    };

protected:
    NewPasswordWidget(const Texts& texts, QWidget* parent);

private slots:
    void onInputTextChanged();
    void onConfirmButtonClicked();

private:
    QLabel* m_firstLabel;
    QLabel* m_secondLabel;
    PasswordLineEdit* m_firstEdit;
    PasswordLineEdit* m_secondEdit;
    QLabel* m_messageLabel;
    QString m_mismatchText;
};

class SettingPasswordWidget : public NewPasswordWidget {
    Q_OBJECT
public:
    explicit SettingPasswordWidget(QWidget* parent);
};

class ModifyPasswordWidget : public NewPasswordWidget {
    Q_OBJECT
public:
    explicit ModifyPasswordWidget(QWidget* parent);
};
