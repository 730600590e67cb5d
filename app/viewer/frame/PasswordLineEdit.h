#pragma once

#include <LxCommonGUI/LxLineEdit.h>

class QAction;

// Masked password field with an eye action that shows or hides the text; takes 1 to 8 characters of U+0000 to
// U+007F, the rule of the login field.
class PasswordLineEdit : public LxViewer::LxLineEdit {
public:
    explicit PasswordLineEdit(QWidget* parent);

    QAction* echoAction() const { return m_echoAction; }

private:
    QAction* m_echoAction;
};
