#pragma once

#include <lxviewercore/IDevice.h>

#include <QModelIndex>
#include <QWidget>

class FeatureListWidget;
class QLabel;

// The device page's "IO" tab: the reader's digital IO settings as its GenICam description offers them (the
// standard category "DigitalIOControl": lines, their modes and states, user outputs), listed and edited with the
// feature list's own rows and editors, or a one-line notice when the reader offers none. The description is read
// off the GUI thread the first time the tab is shown. The device page creates it, places it and binds it to the
// reader; nothing is read back from it.
class LxIOConfiguration : public QWidget {
    Q_OBJECT
public:
    // The standard feature category of a device's digital input and output lines.
    static constexpr const char* kIoCategory = "DigitalIOControl";

    explicit LxIOConfiguration(QWidget* parent = nullptr);

    void setIDevice(Device* device);
    Device* device() const { return m_device; }

    // The description has been read.
    bool isLoaded() const { return m_loaded; }
    // The description has been read and offers IO settings.
    bool offersIo() const { return m_category.isValid(); }
    FeatureListWidget* featureList() const { return m_list; }
    QLabel* noticeLabel() const { return m_notice; }

signals:
    // The description has been read and the page shows the reader's IO settings or the notice.
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void onModelReady();
    void retranslate();

    Device* m_device = nullptr;
    FeatureListWidget* m_list;
    QLabel* m_notice;
    QPersistentModelIndex m_category;
    bool m_loaded = false;
};
