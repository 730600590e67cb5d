/*
 * Gives the page five block widgets on a shared base, which keeps the bound device and accepts
 * language and grab calls without acting on them. Three of the blocks add nothing to it. The
 * string filter block also stores its dialog, while the data format block connects to its editor
 * and passes edited texts on to the device the base holds.
 */
#pragma once

#include <lxviewercore/IDevice.h>

#include <QWidget>

class FormatEditInterface;
class RegularExpressInterface;

// Stand-ins of the page's five blocks until their own forms exist: they take the page's calls and show nothing.
class PlaceholderBlock : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderBlock(QWidget* parent = nullptr);
    void setIDevice(Device* device) { m_device = device; }
    Device* device() const { return m_device; }
    void languageChangeSlot() {}
    void deviceGrabStatusUpdate(IDevice, int) {}

private:
    // Not owned, and null until setIDevice is called.
    Device* m_device = nullptr;
};

class SubFirstWidget : public PlaceholderBlock {
    Q_OBJECT
public:
    using PlaceholderBlock::PlaceholderBlock;
};

class SubRepeatWidget : public PlaceholderBlock {
    Q_OBJECT
public:
    using PlaceholderBlock::PlaceholderBlock;
};

class SubOutputWidget : public PlaceholderBlock {
    Q_OBJECT
public:
    using PlaceholderBlock::PlaceholderBlock;
};

class SubStringFilterWidget : public PlaceholderBlock {
    Q_OBJECT
public:
    using PlaceholderBlock::PlaceholderBlock;
    void setRegularExpressInterface(RegularExpressInterface* dialog) { m_dialog = dialog; }

private:
    RegularExpressInterface* m_dialog = nullptr;
};

class SubDataFormatWidget : public PlaceholderBlock {
    Q_OBJECT
public:
    using PlaceholderBlock::PlaceholderBlock;
    void setFormatEditInterface(FormatEditInterface* dialog);

public slots:
    void add_format_clicked() {}
    void strFormatChangeSlot(int iIndex, QString strFormat);

private:
    // Set together with the signal connection in setFormatEditInterface.
    FormatEditInterface* m_dialog = nullptr;
};
