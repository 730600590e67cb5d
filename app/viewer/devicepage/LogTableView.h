#pragma once

#include <QString>
#include <QTableView>

// The log window's table: draws a placeholder text while it shows no row (also when the filter hides them all).
class LogTableView : public QTableView {
    Q_OBJECT
public:
    explicit LogTableView(QWidget* parent = nullptr);

    void setEmptyText(const QString& text);
    QString emptyText() const { return m_emptyText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_emptyText;
};
