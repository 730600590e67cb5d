#pragma once

#include "config/GroupStripForm.h"

#include <lxviewercore/IDevice.h>

#include <QWidget>

class QLabel;

// A first form of a configuration page headed by the parameter-group strip: the strip and a line of the reader's
// values the page stands for. The acquisition and decoding pages' own issues build their blocks.
class GroupStripPage : public QWidget {
    Q_OBJECT
public:
    ~GroupStripPage() override;

    void setIDevice(Device* device);
    void retranslate();
    // Reads the reader's values of its blocks again.
    void updateWidget();

    GroupStripForm* ui;

protected:
    GroupStripPage(const char* context, QWidget* parent);
    // The line of reader values the page shows.
    virtual QString summary() const = 0;

    Device* m_device = nullptr;

private:
    const char* m_context;
    QLabel* m_summary;
};
