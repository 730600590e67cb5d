/*
 * Assembles the data-processing page and fans calls out to its parts. The constructor builds the
 * dialogs and blocks, places the blocks in their frames and subscribes to two bus events and the
 * manager's grab status. After that, binding a reader, a loaded user set, a language change and a
 * status update each arrive in one method here, which passes them on to the parts. The bound
 * reader is the shared state: user-set and status notices for another reader are ignored.
 */
#include "LxDataProcessWidget.h"
#include "ui_LxDataProcessWidget.h"

#include "FormatEditInterface.h"
#include "RegularExpressInterface.h"
#include "SubDataFormatWidget.h"
#include "SubFirstWidget.h"
#include "SubOutputWidget.h"
#include "SubRepeatWidget.h"
#include "SubStringFilterWidget.h"

#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>

LxDataProcessWidget::LxDataProcessWidget(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::LxDataProcessWidget>())
{
    ui->setupUi(this);
    m_formatEdit = new FormatEditInterface(this);
    m_regularExpress = new RegularExpressInterface(this);
    m_first = new SubFirstWidget(this);
    m_repeat = new SubRepeatWidget(this);
    m_stringFilter = new SubStringFilterWidget(this);
    m_output = new SubOutputWidget(this);
    m_dataFormat = new SubDataFormatWidget(this);
    // Two blocks borrow a dialog each. The page keeps ownership and deletes both dialogs in its
    // destructor.
    m_stringFilter->setRegularExpressInterface(m_regularExpress);
    m_dataFormat->setFormatEditInterface(m_formatEdit);

    // Titles are set from code, so languageChangeSlot has to set them again after retranslating
    // the form.
    setBlockTitles();
    ui->frame_5->setContentsWidget(m_first);
    ui->frame_6->setContentsWidget(m_repeat);
    ui->frame->setContentsWidget(m_stringFilter);
    ui->frame_2->setContentsWidget(m_output);
    ui->frame_3->setContentsWidget(m_dataFormat);
    ui->frame_3->setAddButtonVisible(true);
    // The string filter's frame is left out, so its expansion state is not set here.
    for (LxViewer::LxBlockWidget* block : {ui->frame_5, ui->frame_6, ui->frame_2, ui->frame_3})
        block->setExpanded(true);
    for (QWidget* contents : {ui->scrollAreaWidgetContents, ui->scrollAreaWidgetContents_2})
        contents->setStyleSheet(QStringLiteral("background-color:white;"));
    connect(ui->frame_3, &LxViewer::LxBlockWidget::addButtonClicked, m_dataFormat,
            &SubDataFormatWidget::add_format_clicked);

    LxViewer::CoreEventBus* bus = LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance();
    // The events are created without a parent. The page holds the pointers so that its destructor
    // can unregister and delete them.
    m_userSetEvent = new LxViewer::CoreEvent(QStringLiteral("UserSetLoad"), nullptr);
    bus->registerEvent(m_userSetEvent);
    connect(m_userSetEvent, &LxViewer::CoreEvent::triggered, this, &LxDataProcessWidget::freshSlot);
    m_languageEvent = new LxViewer::CoreEvent(QStringLiteral("LanguageChanged"), nullptr);
    bus->registerEvent(m_languageEvent);
    connect(m_languageEvent, &LxViewer::CoreEvent::triggered, this, &LxDataProcessWidget::languageChangeSlot);
    connect(LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance(),
            &LxViewer::IDeviceManager::deviceGrabStatusUpdate, this, &LxDataProcessWidget::deviceGrabStatusUpdate);
}

// Each event is disconnected from the page and taken off the bus before it is deleted, so no
// notice arrives at a half-destroyed page. The connection to the device manager ends by itself
// with the page.
LxDataProcessWidget::~LxDataProcessWidget()
{
    LxViewer::CoreEventBus* bus = LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance();
    for (LxViewer::CoreEvent* event : {m_userSetEvent, m_languageEvent}) {
        event->disconnect(this);
        bus->unRegisterEvent(event);
        delete event;
    }
    delete m_formatEdit;
    delete m_regularExpress;
}

void LxDataProcessWidget::setBlockTitles()
{
    ui->frame_5->setTitleText(tr("Read code success config"));
    ui->frame_6->setTitleText(tr("Repeat data filter"));
    ui->frame->setTitleText(tr("String Filter"));
    ui->frame_2->setTitleText(tr("Output config"));
    ui->frame_3->setTitleText(tr("Data output format"));
}

void LxDataProcessWidget::setIDevice(Device* device)
{
    // The comparison guards the assignment alone. The calls below run for an unchanged reader too,
    // and freshSlot depends on that to reload the parts after a user set was loaded.
    if (device != m_device)
        m_device = device;
    m_first->setIDevice(device);
    m_repeat->setIDevice(device);
    m_stringFilter->setIDevice(device);
    m_output->setIDevice(device);
    m_dataFormat->setIDevice(device);
    m_formatEdit->setIDevice(device);
    m_regularExpress->setIDevice(device);
}

// A loaded user set changes values inside the reader while the pointer stays the same, so the page
// binds the same reader again.
void LxDataProcessWidget::freshSlot(QMap<QString, QVariant> data)
{
    const auto device = data.value(QStringLiteral("IDevice")).value<IDevice>();
    if (device == m_device)
        setIDevice(device);
}

void LxDataProcessWidget::languageChangeSlot(QMap<QString, QVariant> data)
{
    Q_UNUSED(data)
    const int current = ui->tabWidget->currentIndex();
    // The tab index is read before this call and restored after it, so the user stays on the same
    // tab. Blocks and dialogs have texts of their own and are told separately.
    ui->retranslateUi(this);
    ui->tabWidget->setCurrentIndex(current);
    setBlockTitles();
    m_first->languageChangeSlot();
    m_repeat->languageChangeSlot();
    m_stringFilter->languageChangeSlot();
    m_output->languageChangeSlot();
    m_dataFormat->languageChangeSlot();
    m_formatEdit->languageChangeSlot();
    m_regularExpress->languageChangeSlot();
}

void LxDataProcessWidget::deviceGrabStatusUpdate(IDevice device, int status)
{
    // The manager reports the status of any reader; passing on another one's would put the blocks
    // in the wrong state. The two dialogs are not told of the status.
    if (device != m_device)
        return;
    m_first->deviceGrabStatusUpdate(device, status);
    m_repeat->deviceGrabStatusUpdate(device, status);
    m_stringFilter->deviceGrabStatusUpdate(device, status);
    m_output->deviceGrabStatusUpdate(device, status);
    m_dataFormat->deviceGrabStatusUpdate(device, status);
}
