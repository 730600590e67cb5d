#pragma once

#include "TriggerRules.h"

#include <paramrows/ByteLengthValidator.h>
#include <paramrows/HexValidator.h>
#include <paramrows/IpValidator.h>
#include <paramrows/ParamPageWidget.h>

#include <QList>

class ParamPageWidgetItem;

namespace LxViewer {
class CoreEvent;
class LxMultiCheckTitleWidget;
} // namespace LxViewer

// The rows of the "Trigger Config" block: trigger mode, source and the general trigger features, then one section
// per trigger source with settings of its own, whose title shows for the selected source. Mode, source and command
// format changes go out on the event bus; the command rows take the hexadecimal or the byte-length validator by
// their source's command format, the server address row the address validator.
class TriggerConfigWdgImpl : public ParamPageWidget {
    Q_OBJECT
public:
    TriggerConfigWdgImpl(Device* device, QWidget* parent);
    ~TriggerConfigWdgImpl() override;

    // The section title bar of a source (null for Section::None).
    LxViewer::LxMultiCheckTitleWidget* sectionTitle(triggerpage::Section section) const;
    ParamPageWidgetItem* row(const QString& feature) const;

public slots:
    // The page's re-read, then the validators of the command and address rows that show.
    void updateWidget() override;

signals:
    // After each mode change made here: true exactly when the reader's mode is now "Hold".
    void triggerModeHoldRefresh(bool en);

private slots:
    void onTriggerModeChange();
    void onTriggerSourceChange();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct CommandSource {
        triggerpage::CommandChannel channel;
        ParamPageWidgetItem* formatRow = nullptr;
        QList<ParamPageWidgetItem*> commandRows;
        LxViewer::CoreEvent* formatEvent = nullptr;
    };

    void refreshSections();
    void retitle();
    QString readEnum(const QString& feature) const;
    // Gives the source's command rows the validator of its command format.
    void applyCommandValidator(const CommandSource& source);
    // The command validators of the sources whose rows show, and the address validator.
    void applyValidators();
    void onFormatChange(const CommandSource& source);

    Device* device;
    QList<ParamPageWidgetItem*> m_rows;
    LxViewer::LxMultiCheckTitleWidget* m_titles[6] = {};
    QList<CommandSource> m_commandSources;
    ParamPageWidgetItem* m_addressRow = nullptr;
    LxViewer::CoreEvent* deviceParamChangedEvent = nullptr;
    LxViewer::CoreEvent* triggerSourceEvent = nullptr;
    ByteLengthValidator byteLengthValidator;
    HexValidator hexValidator;
    IpValidator ipValidator;
};
