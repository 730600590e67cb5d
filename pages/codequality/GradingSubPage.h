#pragma once

#include "GradingCatalogue.h"

#include <lxviewercore/IDevice.h>

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;
class ScoreWidget;

namespace codequality {

// One standard's panel on a grading sub-page, by the object names its form gives.
struct GradingPanelDef {
    GradingStandard standard;
    const char* panel;
    const char* selectAllBox;
    const char* restoreButton;
};

// What tells the three grading sub-pages apart; the parameters of a panel are the catalogue's entries of its
// standard, each with the check box "checkBox_<id>" and the level button "pushButton_<id>".
struct GradingPageDef {
    CodeFamily family;
    const char* modeFeature; // the reader's grading mode: the index of the standard combo
    const char* comboBox;
    // The standard switches, written in this order after the mode on each choice of standard; per combo index the
    // bits of those switched on (bit i: switchFeatures[i]).
    std::vector<const char*> switchFeatures;
    std::vector<unsigned> switchesOn;
    // Per combo index the standard whose panel shows (None: no panel).
    std::vector<GradingStandard> panelOfIndex;
    std::vector<GradingPanelDef> panels; // in the order a load reads them
};

// The grading sub-page pattern: a standard combo whose index is the reader's grading mode, one panel per standard
// with an enable box per parameter, a tri-state select-all box, a level button that opens the shared threshold
// popup, and a restore-all button. Every control reads or writes its reader feature at once; loading never
// writes. A subclass builds its form and then calls bindForm().
class GradingSubPage : public QWidget {
    Q_OBJECT
public:
    ~GradingSubPage() override;

    // The page's threshold popup, which the frame owns and lends to every sub-page.
    void setScoreWidget(ScoreWidget* popup);
    // Binds the sub-page to the reader and loads every control from it.
    void setIDevice(Device* device);
    Device* device() const { return m_device; }
    // The popup has hidden on the parameter `id`: releases its level button and refreshes its standard's
    // restore-all button; an id of another page or of no parameter changes nothing.
    void scoreHideRefresh(int id);

public slots:
    void languageChangeSlot();
    // A grab start or stop of the page's reader: the reader may have locked or freed its grading mode.
    void deviceGrabStatusUpdate(IDevice device, int status);

protected:
    GradingSubPage(const GradingPageDef& def, QWidget* parent);
    void bindForm();
    // The form's text step (it refills the standard combo).
    virtual void retranslateForm() = 0;

private:
    struct Parameter {
        const GradingParameter* entry;
        QCheckBox* box;
        QPushButton* levelButton;
    };
    struct Panel {
        const GradingPanelDef* def;
        QWidget* widget;
        QCheckBox* selectAll;
        QPushButton* restoreButton;
        std::vector<Parameter> parameters;
    };

    void chooseStandard(int index);
    // Shows the panel of the standard at `index` and refreshes its restore-all button.
    void showPanelOf(int index);
    void switchParameter(Panel& panel, const Parameter& parameter, int state);
    void selectAll(Panel& panel);
    void updateSelectAllState(Panel& panel);
    void updateRestoreButton(Panel& panel);
    void setRestoreButton(Panel& panel, bool atDefault);
    void fitRestoreButton(Panel& panel);
    void restoreAll(Panel& panel);
    void openPopup(QPushButton* button, int id);
    Panel* panelOf(GradingStandard standard);
    QString text(const char* source) const;

    const GradingPageDef& m_def;
    Device* m_device = nullptr;
    ScoreWidget* m_popup = nullptr;
    QComboBox* m_combo = nullptr;
    std::vector<Panel> m_panels;
};

} // namespace codequality
