#pragma once

#include <lxviewercore/IDevice.h>

#include <QWidget>

#include <memory>

namespace Ui {
class SubStringFilterWidget;
}

class RegularExpressInterface;
namespace LxViewer {
class LxRangeSpinBox;
}

// The "String Filter" block: the rule by which the reader filters decoded strings and its parameters. "Normal filter"
// has character classes, length and value ranges, four content strings and case sensitivity; "Regular express
// filter" opens the page's expression dialog; "Simple filter", a format string, is offered in the semiconductor
// scenario only. Every change is written at once; a reload writes nothing.
class SubStringFilterWidget : public QWidget {
    Q_OBJECT
public:
    explicit SubStringFilterWidget(QWidget* parent = nullptr);
    ~SubStringFilterWidget() override;

    void setIDevice(Device* device);
    // The page's expression dialog; the block never frees it.
    void setRegularExpressInterface(RegularExpressInterface* dialog);

public slots:
    void FilterRuleTextChangedSlot(const QString& otherText);
    void IndexChangedSlot(int iIndex);
    void onlyNumberSlot(int iValue);
    void onlyLetterSlot(int iValue);
    void strLengthEditingFinishedSlot();
    void strValueEditingFinishedSlot();
    void FilterRuleStartTextChangedSlot(const QString& otherText);
    void FilterRuleEndTextChangedSlot(const QString& otherText);
    void FilterRuleContainTextChangedSlot(const QString& otherText);
    void FilterRuleNotContainTextChangedSlot(const QString& otherText);
    void FilterRuleCaseSensitiveChangedSlot(bool bChecked);
    void on_pushButton_7_clicked();
    void languageChangeSlot();
    // Grab status changes nothing here.
    void deviceGrabStatusUpdate(IDevice device, int status);

private:
    void showPanelFor(int rule);
    void setCaptions();
    void loadRange(const QString& minimum, const QString& maximum, LxViewer::LxRangeSpinBox* control);
    // Both ends of a range, in the order that never has the reader hold a minimum above its maximum.
    void writeRange(const QString& minimum, const QString& maximum, const LxViewer::LxRangeSpinBox* control);

    std::unique_ptr<Ui::SubStringFilterWidget> ui;
    Device* m_device = nullptr;
    RegularExpressInterface* m_dialog = nullptr;
};
