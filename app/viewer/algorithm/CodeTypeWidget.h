#pragma once

#include <paramrows/ParamPageWidget.h>

#include <QList>

class CodeItemWidget;
class CodeParamCfgWidget;
class ParamPageWidgetItem;

namespace LxViewer {
class LxMultiCheckTitleWidget;
}

// The code types a reader decodes: one tile per symbology under three group titles (Barcode, 2D Barcode, Stacked
// Barcode), each group followed by the reader's count rows. Pharmacode and the other 1D codes are never on
// together: a click that would join them asks the user which side goes. Every change of code types refreshes the
// code parameter block, whose rows follow what the reader then offers.
class CodeTypeWidget : public ParamPageWidget {
    Q_OBJECT
public:
    CodeTypeWidget(Device* device, QWidget* parent);

    // Assigned once by the decoding page; null until then.
    CodeParamCfgWidget* codeParamCfgWidget = nullptr;

    LxViewer::LxMultiCheckTitleWidget* barcodeTitle() const { return m_barcodeTitle; }
    LxViewer::LxMultiCheckTitleWidget* twoDimensionalTitle() const { return m_tBarcodeTitle; }
    LxViewer::LxMultiCheckTitleWidget* stackedTitle() const { return m_sBarcodeTitle; }
    // All tiles in layout order, Pharmacode after the other 1D codes.
    QList<CodeItemWidget*> tiles() const;
    CodeItemWidget* pharmacodeTile() const { return m_pharmacode; }

public slots:
    void updateWidget() override;
    void retranslate() override;

    void onBarcodeCStateChanged();
    void onTBarcodeCStateChanged();
    void onSBarcodeCStateChanged();

    void updateBarcodeCState();
    void updateTBarcodeCState();
    void updateSBarcodeCState();

private:
    void onBarcodeTitleClicked();
    bool checkPharmacodeSelect();
    bool checkBarcodeSelect();
    // Runs one Yes/No question; false also when the block went away while it was open.
    bool ask(const QString& text);

    void setTitlesText();
    void updateTitle(LxViewer::LxMultiCheckTitleWidget* title, const QList<CodeItemWidget*>& tiles,
                     const QList<ParamPageWidgetItem*>& counts);
    void switchGroup(LxViewer::LxMultiCheckTitleWidget* title, const QList<CodeItemWidget*>& tiles,
                     const QList<ParamPageWidgetItem*>& counts);
    void afterChange(const QList<ParamPageWidgetItem*>& counts);

    LxViewer::LxMultiCheckTitleWidget* m_barcodeTitle;
    LxViewer::LxMultiCheckTitleWidget* m_tBarcodeTitle;
    LxViewer::LxMultiCheckTitleWidget* m_sBarcodeTitle;
    QWidget* m_barcodeContainer;
    QWidget* m_tBarcodeContainer;
    QWidget* m_sBarcodeContainer;
    QList<CodeItemWidget*> m_barcodeTiles;
    QList<CodeItemWidget*> m_tBarcodeTiles;
    QList<CodeItemWidget*> m_sBarcodeTiles;
    CodeItemWidget* m_pharmacode = nullptr;
    QList<ParamPageWidgetItem*> m_barcodeCounts;
    QList<ParamPageWidgetItem*> m_tBarcodeCounts;
    QList<ParamPageWidgetItem*> m_sBarcodeCounts;
    // Off while the constructor sets the first title states, which have nothing to refresh yet.
    bool m_refresh = true;
    // On while the block re-reads itself: its own row refresh follows, so titles leave the count rows to it.
    bool m_inRefresh = false;
    bool m_barcodeTitleClickPending = false;
};
