/*
 * Fills a section with its pages once the reader is known, and passes refreshes and format checks
 * on to them. The instance container builds all its pages at once and from then on only shows or
 * hides them, following the enable features at each show. The single-page container leaves the
 * making of its page to a factory, so one class serves channels and other pages alike.
 */
#include "ProtocolContainer.h"

#include "ChannelRules.h"
#include "ChannelDefinition.h"
#include "ChannelSubPage.h"

#include <lxviewercore/IDeviceManager.h>

#include <QGridLayout>
#include <QVector>

namespace commpage {

namespace {

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

} // namespace

ProtocolContainer::ProtocolContainer(QWidget* parent) : QWidget(parent), m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
}

ProtocolContainer::~ProtocolContainer() = default;

// The definition is kept by reference and must outlive the container.
InstanceContainer::InstanceContainer(const ChannelDefinition& definition, QWidget* parent)
    : ProtocolContainer(parent), m_definition(definition)
{
}

InstanceContainer::~InstanceContainer() = default;

QString InstanceContainer::enableFeature(int number) const
{
    return instanceFeature(QString::fromUtf8(m_definition.enableFeature), number);
}

void InstanceContainer::setLxDevice(Device* device)
{
    if (m_device || !device)
        return;
    m_device = device;
    for (int number = 1; number <= kInstances; ++number) {
        auto* page = new ChannelSubPage(m_definition, number, device, this);
        // Pages start explicitly hidden; showEnabledPages() decides later which appear.
        page->hide();
        connect(page, &ChannelSubPage::deleteRequested, this, [this, page] { remove(page); });
        grid()->addWidget(page, number - 1, 0);
        m_pages.push_back(page);
    }
}

void InstanceContainer::setFirstEnableKnown(std::function<std::optional<bool>()> known)
{
    m_firstEnableKnown = std::move(known);
}

void InstanceContainer::showEvent(QShowEvent* event)
{
    showEnabledPages();
    ProtocolContainer::showEvent(event);
}

// Instance 1 takes the known value if there is one; an empty optional falls through to the reader,
// as for the other instances.
void InstanceContainer::showEnabledPages()
{
    for (ChannelSubPage* page : m_pages) {
        std::optional<bool> enabled;
        if (page->instanceNumber() == 1 && m_firstEnableKnown)
            enabled = m_firstEnableKnown();
        if (!enabled) {
            bool read = false; // a failed read hides the instance
            devices()->getParamBool(m_device, enableFeature(page->instanceNumber()), read);
            enabled = read;
        }
        page->setVisible(*enabled);
    }
}

void InstanceContainer::addInstance()
{
    // A closed section's instances show what the reader held when it was last open, or none before its first
    // opening (the first channel, on already, would be taken again): ask the reader which are on.
    if (m_device && !isVisible())
        showEnabledPages();
    // isHidden() tells whether the page itself was hidden. In a closed section isVisible() would
    // be false even for enabled pages, and they would be taken for free ones.
    QVector<bool> hidden;
    for (ChannelSubPage* page : m_pages)
        hidden << page->isHidden();
    const int index = nextHiddenInstance(hidden);
    if (index < 0)
        return;
    ChannelSubPage* page = m_pages[std::size_t(index)];
    devices()->setParamBool(m_device, enableFeature(page->instanceNumber()), true);
    page->show();
}

// The page is hidden, not destroyed: it keeps its place in m_pages, so addInstance() can offer the
// same instance again.
void InstanceContainer::remove(ChannelSubPage* page)
{
    devices()->setParamBool(m_device, enableFeature(page->instanceNumber()), false);
    page->hide();
}

// Which instances are shown is not worked out here, only on a show or in addInstance().
void InstanceContainer::refresh()
{
    for (ChannelSubPage* page : m_pages)
        page->updateWidget();
}

void InstanceContainer::checkOutputFormat(const std::vector<bool>& formatVisible)
{
    for (ChannelSubPage* page : m_pages)
        page->checkOutputFormat(formatVisible);
}

SinglePageContainer::SinglePageContainer(PageFactory factory, QWidget* parent)
    : ProtocolContainer(parent), m_factory(std::move(factory))
{
}

// The factory runs only in setLxDevice(), long after this constructor, so the captured definition
// must still exist then. Number 0 sets the page apart from instances, which count from 1.
SinglePageContainer::SinglePageContainer(const ChannelDefinition& definition, QWidget* parent)
    : SinglePageContainer(
          [&definition](Device* device, QWidget* owner) { return new ChannelSubPage(definition, 0, device, owner); },
          parent)
{
}

SinglePageContainer::~SinglePageContainer() = default;

void SinglePageContainer::setLxDevice(Device* device)
{
    // The page itself marks the work as done; a null device leaves the container ready for a later
    // call.
    if (m_page || !device)
        return;
    m_device = device;
    m_page = m_factory(device, this);
    grid()->addWidget(m_page, 0, 0);
}

void SinglePageContainer::refresh()
{
    if (m_page)
        m_page->updateWidget();
}

void SinglePageContainer::checkOutputFormat(const std::vector<bool>& formatVisible)
{
    // The cast gives null both before the page exists and for a page that is no channel page, so
    // either case does nothing.
    if (auto* channel = qobject_cast<ChannelSubPage*>(m_page))
        channel->checkOutputFormat(formatVisible);
}

} // namespace commpage
