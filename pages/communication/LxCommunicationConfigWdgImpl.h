#pragma once

#include "PageRules.h"

#include <lxviewercore/IDevice.h>

#include <QMap>
#include <QVariant>
#include <QWidget>

#include <vector>

namespace Ui {
class LxCommunicationConfigWdgImpl;
}
namespace LxViewer {
class CoreEvent;
class LxBlockWidget;
} // namespace LxViewer
namespace commpage {
class ProtocolContainer;
}
class CommunicationMethodSwitchWdgImpl;

// The communication page: the protocol switch panel above thirteen collapsible sections, one per output channel
// or protocol. It shows the sections the reader has enabled, follows the panel's switches, locks editing while the
// reader grabs, re-reads everything when a parameter set is loaded, and moves channels off output formats that go.
class LxCommunicationConfigWdgImpl : public QWidget {
    Q_OBJECT
public:
    explicit LxCommunicationConfigWdgImpl(QWidget* parent);
    ~LxCommunicationConfigWdgImpl() override;

    // Binds the page to its reader; once only.
    void setLxDevice(Device* device);

    CommunicationMethodSwitchWdgImpl* switchPanel() const { return m_switchPanel; }
    LxViewer::LxBlockWidget* sectionWidget(commpage::Section section) const;
    commpage::ProtocolContainer* container(commpage::Section section) const;
    bool isLocked() const { return m_locked; }

public slots:
    void onEvent(QMap<QString, QVariant> data);
    void onChangeProj(QMap<QString, QVariant> data);
    void onCommEnable(int id, bool en);
    void onExpandAll(bool expand);
    void onUpdateDeviceGrabStatus(IDevice dev, int status);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Entry {
        const commpage::SectionInfo* info;
        LxViewer::LxBlockWidget* block;
        commpage::ProtocolContainer* container;
    };
    const Entry* entryOf(commpage::Section section) const;
    bool concernsMe(const QMap<QString, QVariant>& data) const;
    // The access mode of "TcpServer1Port", which tells whether the reader grabs.
    int lockAccessMode() const;
    void applyLock(bool locked);
    void retitle();

    Ui::LxCommunicationConfigWdgImpl* ui;
    CommunicationMethodSwitchWdgImpl* m_switchPanel;
    std::vector<Entry> m_entries; // in the order of the page
    LxViewer::CoreEvent* m_formatEvent;
    Device* m_device = nullptr;
    LxViewer::CoreEvent* m_userSetEvent;
    bool m_locked = false;
    // From the switch panel's reading in a show of this page to the end of that show: the sections shown meanwhile
    // take their first instance's enable from the panel.
    bool m_switchesJustRead = false;
};
