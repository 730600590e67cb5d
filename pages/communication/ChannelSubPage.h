#pragma once

#include "ChannelDefinition.h"

#include "paramrows/ParamPageWidget.h"

#include <QPointer>
#include <QString>

#include <vector>

class ParamPageWidgetItem;
class QValidator;

namespace LxViewer {
class LxMultiCheckTitleWidget;
}

namespace commpage {

class ChoiceRow;

// The page of one output channel (or of one instance of it), built from its description: an optional title with
// a delete button (instances 2 to 5), an optional choice row, then the feature rows. It keeps the output format it
// last read, falls back to "Format 1" when that format goes, and gives its address, name, URL and command rows
// their validators each time it is shown, the command rows by the command format.
class ChannelSubPage : public ParamPageWidget {
    Q_OBJECT
public:
    // `number` 1 to 5 for an instance page, 0 for the single page of a channel.
    ChannelSubPage(const ChannelDefinition& definition, int number, Device* device, QWidget* parent);
    ~ChannelSubPage() override;

    int instanceNumber() const { return m_number; }
    const ChannelDefinition& definition() const { return m_definition; }
    // The row of a feature (its name with the instance number in), or null.
    ParamPageWidgetItem* rowOf(const QString& feature) const;
    ParamPageWidgetItem* outputFormatItem() const { return m_outputFormatItem; }
    QString currentOutputFormat() const { return m_currentOutputFormat; }
    LxViewer::LxMultiCheckTitleWidget* titleWidget() const { return m_title; }
    ChoiceRow* choiceRow() const { return m_choice; }

    // The output-format check: when the format this channel uses is no longer offered (its flag false, and
    // "Format 1" offered), writes "Format 1" and re-reads that row alone. A page that never read its format reads
    // it first, and does nothing when that read fails.
    void checkOutputFormat(const std::vector<bool>& formatVisible);

signals:
    // The delete button of the title was clicked.
    void deleteRequested();

public slots:
    // Puts the validator of the current command format on the command rows.
    void onCMDFormatRefresh();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString feature(const char* pattern) const;
    void readOutputFormat();
    void applyCommandValidator(const QString& format);
    void setValidators();
    void retitle();

    const ChannelDefinition& m_definition;
    int m_number;
    LxViewer::LxMultiCheckTitleWidget* m_title = nullptr;
    ChoiceRow* m_choice = nullptr;
    ParamPageWidgetItem* m_outputFormatItem = nullptr;
    ParamPageWidgetItem* m_cmdFormatItem = nullptr;
    std::vector<std::pair<ParamPageWidgetItem*, RowRole>> m_rows;
    QString m_currentOutputFormat;
    // One of each validator this page needs, the page their Qt parent.
    QValidator* m_hexValidator = nullptr;
    QValidator* m_byteLengthValidator = nullptr;
    QValidator* m_ipValidator = nullptr;
    QValidator* m_stationNameValidator = nullptr;
    QValidator* m_urlValidator = nullptr;
};

} // namespace commpage
