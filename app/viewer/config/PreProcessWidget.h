#pragma once

#include <paramrows/ParamPageWidget.h>

#include <QList>
#include <QString>

class ParamPageWidgetItem;

namespace LxViewer {
class LxMultiCheckTitleWidget;
}

// One of the reader's five preprocessing slots: its title row (with a delete button) and its algorithm and two
// parameter rows, shown while the slot's enable feature is on.
class PreProcessGroup {
public:
    PreProcessGroup() = default;
    PreProcessGroup(LxViewer::LxMultiCheckTitleWidget* title, ParamPageWidgetItem* typeItem,
                    ParamPageWidgetItem* param1Item, ParamPageWidgetItem* param2Item, Device* device,
                    const QString& enableFeature);

    // Writes the enable feature; only a write the reader took shows or hides the group and is kept.
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    // Reads the enable feature (a failed read counts as off) and shows or hides the group by it.
    void refresh();
    void setTitle(const QString& text);

    LxViewer::LxMultiCheckTitleWidget* title() const { return m_title; }
    QList<ParamPageWidgetItem*> items() const { return {m_typeItem, m_param1Item, m_param2Item}; }

private:
    void setShown(bool shown);

    LxViewer::LxMultiCheckTitleWidget* m_title = nullptr;
    ParamPageWidgetItem* m_typeItem = nullptr;
    ParamPageWidgetItem* m_param1Item = nullptr;
    ParamPageWidgetItem* m_param2Item = nullptr;
    QString m_enableFeature;
    Device* m_device = nullptr;
    bool m_enabled = false;
};

// The "Preprocessing" block: only the enabled slots, each under a title numbered by its position among them
// ("PreProcess1", "PreProcess2" ...). The page's add button enables the lowest free slot, a title's delete button
// disables its slot; the reader keeps the truth and the block reads it again after every change.
class PreProcessWidget : public ParamPageWidget {
    Q_OBJECT
public:
    PreProcessWidget(Device* device, QWidget* parent);
    ~PreProcessWidget() override;

    // True when every slot is in use.
    bool isFull() const;
    QList<PreProcessGroup*> groups() const { return m_groups; }
    int shownCount() const { return m_shownCount; }

signals:
    // After a group was removed through its delete button (also when the reader refused).
    void onDeleteButtonClicked();

public slots:
    void addPreProcessGroup();
    // Runs also while the block is hidden: the page's add button follows isFull().
    void updateWidget() override;
    void retranslate() override;

private:
    void removeGroup(PreProcessGroup* group);
    QString titleText(int number) const;

    QList<PreProcessGroup*> m_groups;
    int m_shownCount = 0;
    int m_maximum = 5;
};
