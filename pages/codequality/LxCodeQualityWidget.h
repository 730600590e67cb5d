#pragma once

#include <lxviewercore/IDevice.h>

#include <QVariantMap>
#include <QWidget>

#include <memory>

class ScoreWidget;
class SubBarWidget;
class SubDmWidget;
class SubQrWidget;

namespace LxViewer {
class CoreEvent;
}
namespace Ui {
class LxCodeQualityWidget;
}

// The code-quality page's frame: a scroll area with the blocks "BarCode", "QR Code" and "DataMatrix", each holding
// a grading sub-page, and the one threshold popup they share. It is the page's only route to the rest of the
// program: it binds the reader, reloads on the reader's "UserSetLoad", follows "LanguageChanged" and the reader's
// grab status, and hands the popup's hide to the sub-page of the parameter.
class LxCodeQualityWidget : public QWidget {
    Q_OBJECT
public:
    explicit LxCodeQualityWidget(QWidget* parent = nullptr);
    ~LxCodeQualityWidget() override;

    // Binds every sub-page and the popup to the reader and reloads the sub-pages; also for the reader already
    // bound.
    void setIDevice(Device* device);
    Device* device() const { return m_device; }

    ScoreWidget* scoreWidget() const { return m_popup.get(); }
    SubBarWidget* barPage() const { return m_bar; }
    SubQrWidget* qrPage() const { return m_qr; }
    SubDmWidget* dmPage() const { return m_dm; }

public slots:
    void freshSlot(QVariantMap data);
    void languageChangeSlot(QVariantMap data);
    void deviceGrabStatusUpdate(IDevice device, int status);
    void scoreHideSlot(int iIndex);

private:
    void setBlockTitles();

    std::unique_ptr<Ui::LxCodeQualityWidget> ui;
    std::unique_ptr<ScoreWidget> m_popup; // a window of its own: no parent
    Device* m_device = nullptr;
    SubBarWidget* m_bar = nullptr;
    SubQrWidget* m_qr = nullptr;
    SubDmWidget* m_dm = nullptr;
    std::unique_ptr<LxViewer::CoreEvent> m_languageEvent;
    std::unique_ptr<LxViewer::CoreEvent> m_userSetEvent;
};
