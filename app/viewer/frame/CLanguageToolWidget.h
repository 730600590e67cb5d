#pragma once

#include <QWidget>

class QComboBox;
class QLabel;

// The language selector of the main window's title bar. Choosing an entry posts "LanguageChanged" with the
// language number on the event bus; building it posts nothing.
class CLanguageToolWidget : public QWidget {
    Q_OBJECT
public:
    explicit CLanguageToolWidget(QWidget* parent);

    // The language last chosen, or the stored one until a choice is made (which may lie outside 0 to 2).
    int currentLanguage() const { return m_currentLanguage; }

private:
    QLabel* m_iconLabel;
    QComboBox* m_languageBox;
    int m_currentLanguage;
};
