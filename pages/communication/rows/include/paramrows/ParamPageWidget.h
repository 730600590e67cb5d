#pragma once

#include <lxviewercore/IDevice.h>

#include <functional>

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

    // While one lives (a row's write and all that its valueChanged sets off: other pages of the reader follow it
    // through the event bus), pages whose rows show or hide lay out what holds them once, as the last one ends:
    // every such page and every layout above them, each after all those below it. Otherwise each page would lay
    // out all that holds it on its own, the same layouts above once per page. Batches nest; GUI thread only.
    class LayoutBatch {
    public:
        LayoutBatch();
        ~LayoutBatch();
        LayoutBatch(const LayoutBatch&) = delete;
        LayoutBatch& operator=(const LayoutBatch&) = delete;
    };

public slots:
    virtual void updateWidget();
    virtual void retranslate();

protected:
    void showEvent(QShowEvent* event) override;
    // Shows or hides widgets of the page (its rows, its titles) by `change`, the page's layout held meanwhile, and
    // lays out the page and what holds it once afterwards (at the end of a batch that is open).
    void changeRows(const std::function<void()>& change);

private:
    // Lays the page out with all that holds it, now or at the end of the open batch.
    void layOutAbove();

    QVBoxLayout* m_layout;
    Device* m_device;
    QList<QWidget*> m_items;
};
