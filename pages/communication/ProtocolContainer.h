#pragma once

#include <lxviewercore/IDevice.h>

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class ParamPageWidget;
class QGridLayout;

namespace commpage {

struct ChannelDefinition;
class ChannelSubPage;

// The contents of one section of the communication page: builds its page or pages once it is given the reader,
// re-reads them when the page asks, and keeps their output formats among those still offered.
class ProtocolContainer : public QWidget {
    Q_OBJECT
public:
    explicit ProtocolContainer(QWidget* parent);
    ~ProtocolContainer() override;

    // Builds the pages for the reader; once only, later calls are ignored.
    virtual void setLxDevice(Device* device) = 0;
    // Re-reads the rows of the visible pages; nothing before setLxDevice.
    virtual void refresh() = 0;
    // The output-format check of every channel page, hidden ones included; nothing before setLxDevice.
    virtual void checkOutputFormat(const std::vector<bool>& formatVisible) = 0;
    // The section's add button: instance containers only.
    virtual void addInstance() {}

    Device* device() const { return m_device; }

protected:
    QGridLayout* grid() const { return m_grid; }
    Device* m_device = nullptr;

private:
    QGridLayout* m_grid;
};

// Five instance pages of one channel (TCP server, TCP client, UDP), of which those the reader has enabled are
// shown: the add button enables and shows the first hidden one, a page's delete button disables and hides it.
class InstanceContainer : public ProtocolContainer {
    Q_OBJECT
public:
    static constexpr int kInstances = 5;

    InstanceContainer(const ChannelDefinition& definition, QWidget* parent);
    ~InstanceContainer() override;

    void setLxDevice(Device* device) override;
    void refresh() override;
    void checkOutputFormat(const std::vector<bool>& formatVisible) override;
    void addInstance() override;

    // Instance 1's enable is the section's protocol switch. While `known` gives a value (the switch as the page has
    // just read it, in the same show), a show takes that value instead of asking the reader again.
    void setFirstEnableKnown(std::function<std::optional<bool>()> known);

    // Empty until setLxDevice; entry 0 is instance 1.
    const std::vector<ChannelSubPage*>& pages() const { return m_pages; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void remove(ChannelSubPage* page);
    QString enableFeature(int number) const;
    // Shows the instances the reader has enabled and hides the others.
    void showEnabledPages();

    const ChannelDefinition& m_definition;
    std::vector<ChannelSubPage*> m_pages;
    std::function<std::optional<bool>()> m_firstEnableKnown;
};

// One page: a channel's, or any page of rows a section holds (FTP, CSV).
class SinglePageContainer : public ProtocolContainer {
    Q_OBJECT
public:
    using PageFactory = std::function<ParamPageWidget*(Device* device, QWidget* parent)>;

    explicit SinglePageContainer(PageFactory factory, QWidget* parent);
    // The single page of an output channel.
    SinglePageContainer(const ChannelDefinition& definition, QWidget* parent);
    ~SinglePageContainer() override;

    void setLxDevice(Device* device) override;
    void refresh() override;
    void checkOutputFormat(const std::vector<bool>& formatVisible) override;

    // Null until setLxDevice.
    ParamPageWidget* page() const { return m_page; }

private:
    PageFactory m_factory;
    ParamPageWidget* m_page = nullptr;
};

} // namespace commpage
