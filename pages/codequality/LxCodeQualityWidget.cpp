/*
 * Builds the three grading sub-pages, lends them one popup and passes on what comes from outside.
 * Reloads and language changes arrive over the event bus, grab changes from the device manager;
 * those meant for the page go to all three sub-pages. Reloads and grab changes are first matched
 * against m_device. The popup reports back with a parameter id, which reaches at most one
 * sub-page.
 */
#include "LxCodeQualityWidget.h"

#include "GradingCatalogue.h"
#include "PageStyle.h"
#include "ScoreWidget.h"
#include "SubBarWidget.h"
#include "SubDmWidget.h"
#include "SubQrWidget.h"

#include "ui_LxCodeQualityWidget.h"

#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>

using namespace codequality;

namespace {

LxViewer::CoreEventBus* bus()
{
    return LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance();
}

} // namespace

LxCodeQualityWidget::LxCodeQualityWidget(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::LxCodeQualityWidget>()), m_popup(std::make_unique<ScoreWidget>())
{
    ui->setupUi(this);
    setStyleSheet(pageStyleSheet());
    m_bar = new SubBarWidget(this);
    m_qr = new SubQrWidget(this);
    m_dm = new SubDmWidget(this);
    // The casts give the braced list one element type; three different pointer types would not
    // deduce one.
    for (codequality::GradingSubPage* page :
         {static_cast<GradingSubPage*>(m_bar), static_cast<GradingSubPage*>(m_qr), static_cast<GradingSubPage*>(m_dm)})
        page->setScoreWidget(m_popup.get());
    setBlockTitles();
    ui->frame->setContentsWidget(m_bar);
    ui->frame_2->setContentsWidget(m_qr);
    ui->frame_3->setContentsWidget(m_dm);
    ui->frame->setExpanded(true);
    ui->frame_2->setExpanded(true);
    ui->frame_3->setExpanded(true);

    connect(m_popup.get(), &ScoreWidget::scoreHideSignal, this, &LxCodeQualityWidget::scoreHideSlot);
    m_userSetEvent = std::make_unique<LxViewer::CoreEvent>(QStringLiteral("UserSetLoad"), nullptr);
    bus()->registerEvent(m_userSetEvent.get());
    connect(m_userSetEvent.get(), &LxViewer::CoreEvent::triggered, this, &LxCodeQualityWidget::freshSlot);
    m_languageEvent = std::make_unique<LxViewer::CoreEvent>(QStringLiteral("LanguageChanged"), nullptr);
    bus()->registerEvent(m_languageEvent.get());
    connect(m_languageEvent.get(), &LxViewer::CoreEvent::triggered, this, &LxCodeQualityWidget::languageChangeSlot);
    connect(LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance(),
            &LxViewer::IDeviceManager::deviceGrabStatusUpdate, this, &LxCodeQualityWidget::deviceGrabStatusUpdate);
}

LxCodeQualityWidget::~LxCodeQualityWidget()
{
    // Closing an open popup deactivates it: its report must not reach sub-pages on their way out.
    disconnect(m_popup.get(), nullptr, this, nullptr);
    m_popup->close();
    m_popup.reset();
    // The bus was handed raw pointers, so each event is unregistered before reset() destroys it.
    for (std::unique_ptr<LxViewer::CoreEvent>* event : {&m_userSetEvent, &m_languageEvent}) {
        disconnect(event->get(), nullptr, this, nullptr);
        bus()->unRegisterEvent(event->get());
        event->reset();
    }
}

// These titles come from tr() in code, so a language change has to set them again.
void LxCodeQualityWidget::setBlockTitles()
{
    ui->frame->setTitleText(tr("BarCode"));
    ui->frame_2->setTitleText(tr("QR Code"));
    ui->frame_3->setTitleText(tr("DataMatrix"));
}

void LxCodeQualityWidget::setIDevice(Device* device)
{
    m_device = device;
    m_bar->setIDevice(device);
    m_qr->setIDevice(device);
    m_dm->setIDevice(device);
    // The popup only stores the reader; its rows are read at the next setScoreIndex().
    m_popup->setIDevice(device);
}

void LxCodeQualityWidget::freshSlot(QVariantMap data)
{
    // A payload without a reader, or with something else, names the null reader.
    Device* device = data.value(QStringLiteral("IDevice")).value<IDevice>();
    // Binding the same reader again is what reloads the controls. With no reader bound, a payload
    // without one matches too, null being equal to null.
    if (device == m_device)
        setIDevice(device);
}

void LxCodeQualityWidget::languageChangeSlot(QVariantMap)
{
    ui->retranslateUi(this);
    setBlockTitles();
    m_bar->languageChangeSlot();
    m_qr->languageChangeSlot();
    m_dm->languageChangeSlot();
}

void LxCodeQualityWidget::deviceGrabStatusUpdate(IDevice device, int status)
{
    // A grab of another reader says nothing about the grading mode shown here.
    if (device != m_device)
        return;
    m_bar->deviceGrabStatusUpdate(device, status);
    m_qr->deviceGrabStatusUpdate(device, status);
    m_dm->deviceGrabStatusUpdate(device, status);
}

void LxCodeQualityWidget::scoreHideSlot(int iIndex)
{
    // The id's code family picks the sub-page whose level button is to be released; an id of no
    // family is dropped.
    switch (ownerOf(iIndex)) {
    case CodeFamily::OneD:
        m_bar->scoreHideRefresh(iIndex);
        break;
    case CodeFamily::QrCode:
        m_qr->scoreHideRefresh(iIndex);
        break;
    case CodeFamily::DataMatrix:
        m_dm->scoreHideRefresh(iIndex);
        break;
    case CodeFamily::None:
        break;
    }
}
