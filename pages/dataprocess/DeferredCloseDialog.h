#pragma once

#include <LxCommonGUI/LxBaseWidget.h>

// A frameless dialog whose closing can be held back: while held, a request to close is refused and made again 50 ms
// later, so that an edit that ends can empty the content first and the window goes afterwards. The retry is bound
// to the dialog and never fires once it is gone.
class DeferredCloseDialog : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    static constexpr int kCloseDelayMs = 50;

    explicit DeferredCloseDialog(QWidget* parent = nullptr);

    bool closeEnabled() const { return m_closeEnabled; }

public slots:
    // Lets the window close, and closes it.
    void subCloseSlot();

protected:
    // Refuses close requests until subCloseSlot.
    void holdClose() { m_closeEnabled = false; }
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_closeEnabled = true;
};
