#pragma once

#include <QLabel>

// A caption that shows its text cut to the width it has (ellipsis at the end) and the whole text as its tool tip.
// It shows plain text only, so tokens such as "<Code*String>" and translations are never read as markup.
class LxLabel : public QLabel {
    Q_OBJECT
public:
    explicit LxLabel(QWidget* parent = nullptr);

    // Stores the text, makes it the tool tip and shows it elided to the current width.
    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showElided();

    QString m_fullText;
};
