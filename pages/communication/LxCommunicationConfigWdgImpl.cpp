/*
 * Puts the switch panel and one block per protocol section on a page and keeps them in step with
 * one device. A table of entries, filled in the constructor, ties each section's description to
 * its block and its container; the other methods walk it. On a show the switch panel reads the
 * enables first, then the sections turn visible by them, and last the page locks or unlocks. Grab
 * status, format visibility and project changes arrive as signals or bus events and are dropped
 * unless they concern this page's device.
 */
#include "LxCommunicationConfigWdgImpl.h"

#include "CSVSubWdg.h"
#include "ChannelDefinition.h"
#include "ChannelSubPage.h"
#include "CommunicationMethodSwitchWdgImpl.h"
#include "FtpSubWdg.h"
#include "ProtocolContainer.h"

#include "ui_LxCommunicationConfigWdgImpl.h"

#include <paramrows/ParamPageWidgetItem.h>

#include <LxCommonGUI/LxBlockWidget.h>
#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>

#include <QEvent>
#include <QFile>
#include <QTabBar>

using commpage::Section;

namespace {

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

LxViewer::CoreEventBus* bus()
{
    return LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance();
}

// Three protocols get an InstanceContainer, the others a single page. The switch has no default,
// so a compiler that checks enums can point out a section without a case; null comes back only for
// a value none of the cases covers.
commpage::ProtocolContainer* makeContainer(Section section, QWidget* parent)
{
    using namespace commpage;
    switch (section) {
    case Section::TcpServer:
        return new InstanceContainer(tcpServerChannel(), parent);
    case Section::TcpClient:
        return new InstanceContainer(tcpClientChannel(), parent);
    case Section::Udp:
        return new InstanceContainer(udpChannel(), parent);
    case Section::EtherNetIp:
        return new SinglePageContainer(eipChannel(), parent);
    case Section::ModbusTcp:
        return new SinglePageContainer(modbusTcpChannel(), parent);
    case Section::Profinet:
        return new SinglePageContainer(profinetChannel(), parent);
    case Section::Fins:
        return new SinglePageContainer(finsChannel(), parent);
    case Section::Mc:
        return new SinglePageContainer(mcChannel(), parent);
    case Section::Http:
        return new SinglePageContainer(httpChannel(), parent);
    case Section::Ftp:
        return new SinglePageContainer([](Device* device, QWidget* owner) { return new FtpSubWdg(device, owner); },
                                       parent);
    case Section::ModbusRtu:
        return new SinglePageContainer(modbusRtuChannel(), parent);
    case Section::Rs232:
        return new SinglePageContainer(serialPortChannel(), parent);
    case Section::Csv:
        return new SinglePageContainer([](Device* device, QWidget* owner) { return new CSVSubWdg(device, owner); },
                                       parent);
    }
    return nullptr;
}

const QString kInOutButtonStyle = QStringLiteral(
    "QPushButton {   border: none;   background-color: white;   color: rgba(55, 56, 58, 1);}QPushButton:checked {   "
    "border-bottom: 2px solid rgba(75, 210, 149, 1);}");

} // namespace

LxCommunicationConfigWdgImpl::LxCommunicationConfigWdgImpl(QWidget* parent)
    : QWidget(parent), ui(new Ui::LxCommunicationConfigWdgImpl),
      m_formatEvent(new LxViewer::CoreEvent(QStringLiteral("EditFormatVisibleChanged"), nullptr)),
      m_userSetEvent(new LxViewer::CoreEvent(QStringLiteral("UserSetLoad"), nullptr))
{
    ui->setupUi(this);
    ui->tabWidget->tabBar()->hide();
    ui->tabWidget->setStyleSheet(QStringLiteral("QTabWidget{border: none;}"));
    ui->line->hide();
    QFile style(QStringLiteral(":/LxCommunicationConfigWdg.qss"));
    if (style.open(QIODevice::ReadOnly | QIODevice::Text))
        setStyleSheet(QString::fromUtf8(style.readAll()));

    m_switchPanel = new CommunicationMethodSwitchWdgImpl(this);
    ui->CommunicationOutputConfig_gridLayout->addWidget(m_switchPanel);
    for (const commpage::SectionInfo& info : commpage::sections()) {
        auto* block = new LxViewer::LxBlockWidget(this);
        commpage::ProtocolContainer* container = makeContainer(info.section, this);
        // The cast picks the containers that hold instances. Their question for the first enable
        // is answered from the switch panel only while its reading belongs to the present show;
        // nullopt means the container cannot rely on it. The id is copied, so the lambda does not
        // depend on the loop variable.
        if (auto* instances = qobject_cast<commpage::InstanceContainer*>(container))
            instances->setFirstEnableKnown([this, id = info.switchId]() -> std::optional<bool> {
                if (!m_switchesJustRead)
                    return std::nullopt;
                return m_switchPanel->protocolOn(id);
            });
        block->setContentsWidget(container);
        block->setAddButtonVisible(info.hasAddButton);
        if (info.hasAddButton)
            connect(block, &LxViewer::LxBlockWidget::addButtonClicked, container,
                    &commpage::ProtocolContainer::addInstance);
        // The entry keeps the address of info, so the table behind sections() must live as long as
        // this page.
        m_entries.push_back({&info, block, container});
        ui->CommunicationOutputConfig_gridLayout->addWidget(block);
        // Only the CSV export shows from the start, open.
        if (info.section == Section::Csv)
            block->setExpanded(true);
        else
            block->hide();
    }
    ui->CommunicationOutputConfig_gridLayout->addStretch();
    retitle();

    connect(m_switchPanel, &CommunicationMethodSwitchWdgImpl::EnableComm, this,
            &LxCommunicationConfigWdgImpl::onCommEnable);
    connect(m_switchPanel, &CommunicationMethodSwitchWdgImpl::ExPandAll, this,
            &LxCommunicationConfigWdgImpl::onExpandAll);
    // Qt marks a widget visible before it shows its children, so isVisible() is already true when
    // the panel refreshes as part of this page's show. A refresh while the page is hidden leaves
    // the flag false, as its values may be old by the next show.
    connect(m_switchPanel, &CommunicationMethodSwitchWdgImpl::refreshed, this, [this] {
        // The panel shows before the sections (children show before their parent's show event): during this show
        // they find its enables fresh.
        m_switchesJustRead = isVisible();
    });
    ui->scrollArea->setStyleSheet(QStringLiteral("#scrollAreaWidgetContents_2 { background: white; }"));
    for (QPushButton* button : {ui->CommunicationInput_pushButton, ui->CommunicationOutput_pushButton}) {
        button->setMinimumHeight(30);
        button->setStyleSheet(kInOutButtonStyle);
        // With both buttons and the tab bar hidden, the index set below decides which tab is seen.
        button->hide();
    }
    connect(ui->CommunicationInput_pushButton, &QPushButton::clicked, this,
            [this] { ui->tabWidget->setCurrentIndex(0); });
    connect(ui->CommunicationOutput_pushButton, &QPushButton::clicked, this,
            [this] { ui->tabWidget->setCurrentIndex(1); });
    ui->CommunicationInput_pushButton->setChecked(true);
    ui->tabWidget->setCurrentIndex(1);

    // The core may report a grab from a worker thread: the slot runs on this page's thread.
    connect(devices(), &LxViewer::IDeviceManager::deviceGrabStatusUpdate, this,
            &LxCommunicationConfigWdgImpl::onUpdateDeviceGrabStatus);
    bus()->registerEvent(m_formatEvent);
    connect(m_formatEvent, &LxViewer::CoreEvent::triggered, this, &LxCommunicationConfigWdgImpl::onEvent);
    bus()->registerEvent(m_userSetEvent);
    connect(m_userSetEvent, &LxViewer::CoreEvent::triggered, this, &LxCommunicationConfigWdgImpl::onChangeProj);
}

LxCommunicationConfigWdgImpl::~LxCommunicationConfigWdgImpl()
{
    // Frees only the struct of pointers; the widgets belong to the page and are deleted with it.
    delete ui;
    for (LxViewer::CoreEvent* event : {m_formatEvent, m_userSetEvent}) {
        // Taken off the bus before it is deleted, so that the bus is not left with a pointer to a
        // dead event.
        bus()->unRegisterEvent(event);
        event->deleteLater();
    }
}

// Takes the first device that is not null and keeps it; a later call changes nothing. The switch
// panel gets it before the containers, which may ask it for enables.
void LxCommunicationConfigWdgImpl::setLxDevice(Device* device)
{
    if (m_device || !device)
        return;
    m_device = device;
    m_switchPanel->setLxDevice(device);
    for (const Entry& entry : m_entries)
        entry.container->setLxDevice(device);
}

// The pointer leads into m_entries and stays good because entries are added only in the
// constructor.
const LxCommunicationConfigWdgImpl::Entry* LxCommunicationConfigWdgImpl::entryOf(Section section) const
{
    for (const Entry& entry : m_entries)
        if (entry.info->section == section)
            return &entry;
    return nullptr;
}

LxViewer::LxBlockWidget* LxCommunicationConfigWdgImpl::sectionWidget(Section section) const
{
    const Entry* entry = entryOf(section);
    return entry ? entry->block : nullptr;
}

commpage::ProtocolContainer* LxCommunicationConfigWdgImpl::container(Section section) const
{
    const Entry* entry = entryOf(section);
    return entry ? entry->container : nullptr;
}

void LxCommunicationConfigWdgImpl::showEvent(QShowEvent* event)
{
    // The switch panel, shown just before this page, has read every enable: a section shows while its protocol is
    // on (an enable that could not be read counts as off).
    for (const Entry& entry : m_entries)
        if (entry.info->enableFeature)
            entry.block->setVisible(m_switchPanel->protocolOn(entry.info->switchId));
    // Has to follow the loop: making a block visible on a page already shown runs the show events
    // inside it at once, and lockAccessMode can then use what the first TCP server's page has just
    // read.
    applyLock(commpage::lockedByAccessMode(lockAccessMode()));
    // The sections have asked by now. Left set, the flag would pass these enables off as fresh in
    // a later show.
    m_switchesJustRead = false;
    QWidget::showEvent(event);
}

int LxCommunicationConfigWdgImpl::lockAccessMode() const
{
    const QString port = QStringLiteral("TcpServer1Port");
    // The first TCP server's page on screen has just read its rows, this show having shown it: its port row's
    // answer is the one a second reading would give.
    if (const auto* servers = qobject_cast<const commpage::InstanceContainer*>(container(Section::TcpServer));
        servers && !servers->pages().empty() && servers->pages().front()->isVisible())
        if (const ParamPageWidgetItem* row = servers->pages().front()->rowOf(port); row && row->readAccessMode() >= 0)
            return row->readAccessMode();
    // Asks the device when there is no server page, the page is off screen, it has no such row, or
    // the row's mode is negative, that is, not read.
    return devices()->getNodeAccessMode(m_device, port);
}

// Called with the access mode's verdict on a show and with the grab status while the page lives;
// the last call wins. Blocking the block's signals silences all of them, not just the add
// button's.
void LxCommunicationConfigWdgImpl::applyLock(bool locked)
{
    m_locked = locked;
    for (const Entry& entry : m_entries) {
        // A blocked section's "+" adds nothing; every section still opens and closes.
        if (entry.info->hasAddButton)
            entry.block->blockSignals(locked);
        entry.container->setEnabled(!locked);
    }
    m_switchPanel->setEnabled(!locked);
}

void LxCommunicationConfigWdgImpl::onUpdateDeviceGrabStatus(IDevice dev, int status)
{
    if (!m_device || dev != m_device)
        return;
    // Any status other than 0 locks. The lock goes on before the refresh, so the rows are read
    // again with their containers already in the new state.
    applyLock(status != 0);
    // The sections whose rows change with the lock lay out what holds them once, not once each.
    const ParamPageWidget::LayoutBatch batch;
    for (const Entry& entry : m_entries)
        entry.container->refresh();
}

// Switching off only hides the block, which keeps its content; switching on also opens it. The
// entry is used without a null test, so sectionOfSwitch must name only sections that the
// constructor has made.
void LxCommunicationConfigWdgImpl::onCommEnable(int id, bool en)
{
    const commpage::SectionInfo* info = commpage::sectionOfSwitch(id);
    if (!info)
        return;
    const Entry* entry = entryOf(info->section);
    entry->block->setVisible(en);
    if (en)
        entry->block->setExpanded(true);
}

void LxCommunicationConfigWdgImpl::onExpandAll(bool expand)
{
    for (const Entry& entry : m_entries)
        if (entry.block->isVisibleTo(this))
            entry.block->setExpanded(expand);
}

// False before a device is set and for data without an "IDevice" entry, so such events pass
// without effect.
bool LxCommunicationConfigWdgImpl::concernsMe(const QMap<QString, QVariant>& data) const
{
    const auto it = data.constFind(QStringLiteral("IDevice"));
    return m_device && it != data.cend() && it->value<IDevice>() == m_device;
}

void LxCommunicationConfigWdgImpl::onEvent(QMap<QString, QVariant> data)
{
    if (!concernsMe(data))
        return;
    // Filled in channel order from two-digit names: EditFormat_01_Visible lands at index 0,
    // EditFormat_08_Visible at index 7. The containers get it only when all eight have been read.
    std::vector<bool> formatVisible;
    for (int n = 1; n <= 8; ++n) {
        bool visible = false;
        // One flag the reader could not give makes the whole list unsure: no channel is moved on a guess.
        if (devices()->getParamBool(m_device, QStringLiteral("EditFormat_%1_Visible").arg(n, 2, 10, QLatin1Char('0')),
                                    visible) != 0)
            return;
        formatVisible.push_back(visible);
    }
    for (const Entry& entry : m_entries)
        if (entry.info->checksFormats)
            entry.container->checkOutputFormat(formatVisible);
}

// Showing again takes the same path as the first show: the switch panel reads, the sections
// follow, then the lock is applied.
void LxCommunicationConfigWdgImpl::onChangeProj(QMap<QString, QVariant> data)
{
    if (!concernsMe(data))
        return;
    // Hidden and shown again: on screen this re-reads everything; off screen nothing until the page is shown.
    hide();
    show();
}

void LxCommunicationConfigWdgImpl::retitle()
{
    // The table holds the titles untranslated and tr() looks them up at each call, so the same
    // loop serves the constructor and a language change.
    for (const Entry& entry : m_entries)
        entry.block->setTitleText(tr(entry.info->title));
}

void LxCommunicationConfigWdgImpl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Covers only the texts from the form; the block titles are set in code and need retitle.
        ui->retranslateUi(this);
        retitle();
    }
    QWidget::changeEvent(event);
}
