#pragma once

#include <QList>
#include <QWidget>

namespace Ui {
class ToolPageWidget;
}

// A vertical page of parameter items (ToolPageWidgetItem) or other widgets, for compact parameter panels. A write
// through one item refreshes every item of the page.
class ToolPageWidget : public QWidget {
    Q_OBJECT
public:
    explicit ToolPageWidget(QWidget* parent = nullptr);
    ~ToolPageWidget() override;

    void addWidget(QWidget* widget);
    void updateWidget();
    void retranslate();
    const QList<QWidget*>& widgets() const { return items; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::ToolPageWidget* ui;
    QList<QWidget*> items;
};
