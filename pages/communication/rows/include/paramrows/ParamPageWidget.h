#pragma once

#include <lxviewercore/IDevice.h>

#include <QList>
#include <QWidget>

class QVBoxLayout;

// A block of feature rows of one reader, laid out top to bottom. It re-reads all its rows whenever it becomes
// visible and after every write through one of its rows, and reads nothing while it is not visible.
class ParamPageWidget : public QWidget {
    Q_OBJECT
public:
    ParamPageWidget(Device* device, QWidget* parent);
    ~ParamPageWidget() override;

    // Lays the widget out below the others and lists it. A ParamPageWidgetItem's valueChanged refreshes the page
    // (through the virtual updateWidget, so an override runs); other widgets (title rows) are only laid out.
    void addItem(QWidget* row);

    Device* device() const { return m_device; }
    QList<QWidget*> items() const { return m_items; }

public slots:
    virtual void updateWidget();
    virtual void retranslate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QVBoxLayout* m_layout;
    Device* m_device;
    QList<QWidget*> m_items;
};
