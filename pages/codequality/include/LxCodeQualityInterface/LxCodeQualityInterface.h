#pragma once

#include <lxviewercore/IDevice.h>

#include <qel/Export.h>

#include <QWidget>

class LxCodeQualityWidget;

// The reader's code-quality page: whether, and by which standard, the reader grades the print quality of the 1D,
// QR and Data Matrix codes it reads, which grading parameters it evaluates and their grade thresholds. A page of
// the device page's solution tabs, filling its tab edge to edge; bound to its reader right after it was placed.
class QEL_EXPORT LxCodeQualityInterface : public QWidget {
    Q_OBJECT
public:
    explicit LxCodeQualityInterface(QWidget* parent = nullptr);
    ~LxCodeQualityInterface() override;

    // Binds the page, and every part of it, to the reader and loads it from the reader.
    void setIDevice(Device* device);
    Device* device() const;

private:
    LxCodeQualityWidget* m_frame;
};
