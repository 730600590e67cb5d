#pragma once

#include <qel/Export.h>

#include <QLabel>
#include <QString>

// A label that keeps its full text as tool tip and shows it elided at the right to fit its width.
class QEL_EXPORT CLabel : public QLabel {
    Q_OBJECT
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
