#pragma once

#include <QPushButton>
#include <QString>

// An icon push button whose style sheet switches between two icon sets on each click (not a checkable button:
// its state lives in the object and its style sheet).
class CustomButton : public QPushButton {
public:
    CustomButton(QString icon, QString hoverIcon, QString disabledIcon, QWidget* parent = nullptr);
    explicit CustomButton(QWidget* parent = nullptr);

    void setButtonState(bool on);
    bool buttonState() const { return m_state; }

private:
    bool m_state = false;
    QString m_icon;
    QString m_hoverIcon;
    QString m_disabledIcon;
};
