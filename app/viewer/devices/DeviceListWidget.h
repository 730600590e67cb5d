#pragma once

#include <QList>
#include <QWidget>

class DeviceItemWidget;
class QVBoxLayout;

// The popup list of the main window's device tabs: one row per tab, in tab order. A press on a row reports its
// index and takes the popup away; a row's close button takes the popup away at once and then reports the index.
// The index is the row's position when the list was filled; the list knows nothing else of the readers.
//
// The owner makes the list the content of an auto-deleting popup and stores that popup in the list's dynamic
// property "PopWidget" (a QWidget* or QObject*).
class DeviceListWidget : public QWidget {
    Q_OBJECT
public:
    explicit DeviceListWidget(QWidget* parent);
    ~DeviceListWidget() override;

    void addItem(const QString& text);
    // Selects the row at `index` (an existing row) and no other.
    void setCurrentIndex(int index);
    int count() const { return m_items.size(); }
    DeviceItemWidget* item(int index) const { return m_items.value(index); }

signals:
    void deviceClicked(int index);
    void deviceClosed(int index);

public slots:
    void onItemClicked(DeviceItemWidget* item);
    void onItemCloseRequested(DeviceItemWidget* item);

private:
    QVBoxLayout* m_layout;
    QList<DeviceItemWidget*> m_items;
};
