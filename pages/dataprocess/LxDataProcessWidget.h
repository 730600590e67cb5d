#pragma once

#include <lxviewercore/IDevice.h>

#include <QMap>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace Ui {
class LxDataProcessWidget;
}
namespace LxViewer {
class CoreEvent;
}

class FormatEditInterface;
class RegularExpressInterface;
class SubFirstWidget;
class SubRepeatWidget;
class SubStringFilterWidget;
class SubOutputWidget;
class SubDataFormatWidget;

// The data-processing page: the tabs "Data filter" (read-count threshold, repeat filter, string filter) and "Data
// edit" (output settings, output formats), each block bound to the page's one reader. The page owns the format edit
// and regular-expression dialogs and lends them to the blocks that open them; it reads and writes no feature itself.
// It rebinds when a user set is loaded into its reader, retranslates on a language change and passes its reader's
// grab status on to the blocks.
class LxDataProcessWidget : public QWidget {
    Q_OBJECT
public:
    explicit LxDataProcessWidget(QWidget* parent = nullptr);
    ~LxDataProcessWidget() override;

    // Binds the blocks and both dialogs to the reader; every call reloads the blocks and the expression.
    void setIDevice(Device* device);
    Device* device() const { return m_device; }

    FormatEditInterface* formatEditInterface() const { return m_formatEdit; }
    RegularExpressInterface* regularExpressInterface() const { return m_regularExpress; }

public slots:
    void freshSlot(QMap<QString, QVariant> data);
    void languageChangeSlot(QMap<QString, QVariant> data);
    void deviceGrabStatusUpdate(IDevice device, int status);

private:
    void setBlockTitles();

    std::unique_ptr<Ui::LxDataProcessWidget> ui;
    FormatEditInterface* m_formatEdit = nullptr;
    RegularExpressInterface* m_regularExpress = nullptr;
    Device* m_device = nullptr;
    LxViewer::CoreEvent* m_userSetEvent = nullptr;
    LxViewer::CoreEvent* m_languageEvent = nullptr;
    SubFirstWidget* m_first = nullptr;
    SubRepeatWidget* m_repeat = nullptr;
    SubStringFilterWidget* m_stringFilter = nullptr;
    SubOutputWidget* m_output = nullptr;
    SubDataFormatWidget* m_dataFormat = nullptr;
};
