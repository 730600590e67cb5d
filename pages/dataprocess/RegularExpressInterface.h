#pragma once

#include "DeferredCloseDialog.h"

#include <lxviewercore/IDevice.h>

class RegularExpressWidget;

// The "Regular Express" dialog around the expression editor. The title bar's close button empties the editor at
// once and closes the window 50 ms later; "OK" closes it at once after the write.
class RegularExpressInterface : public DeferredCloseDialog {
    Q_OBJECT
public:
    explicit RegularExpressInterface(QWidget* parent = nullptr);
    ~RegularExpressInterface() override;

    // Binds the editor (which loads the reader's expression) and shows it; the window itself stays as it is.
    void setIDevice(Device* device);
    // Reloads the expression and shows the editor; called right before the dialog is opened.
    void refreshWidget();

    RegularExpressWidget* contentWidget() const { return m_content; }

public slots:
    void mainCloseSlot();
    void languageChangeSlot();

private:
    RegularExpressWidget* m_content;
};
