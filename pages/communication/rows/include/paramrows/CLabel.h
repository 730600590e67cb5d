#pragma once

#include <QLabel>
#include <QString>

// A label that keeps its full text as tool tip and shows it elided at the right to fit its width. It shows
// texts that come from readers (project names, decoded texts), so it takes every text as plain text: markup
// in them is shown, never interpreted (no rich text, no images or links loaded).
class CLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString fullText READ fullText WRITE setFullText)
public:
    explicit CLabel(QWidget* parent = nullptr);
    ~CLabel() override;

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString m_fullText;
};
