/*
 * Builds a page of parameter rows from a channel description and keeps it in step with the reader.
 * The constructor makes the validators that the description calls for, then the title, the choice
 * row and the feature rows, in that order on screen. Each show lets the base class re-read the
 * rows, then attaches the validators and takes the output format over from its row; between shows,
 * a change of the output format row or the command format row runs the slot connected to it. The
 * cached output format is what checkOutputFormat later holds against the visibility flags.
 */
#include "ChannelSubPage.h"

#include "ChannelRules.h"
#include "ChoiceRow.h"
#include "StationNameValidator.h"
#include "UrlValidator.h"

#include "paramrows/ByteLengthValidator.h"
#include "paramrows/HexValidator.h"
#include "paramrows/IpValidator.h"
#include "paramrows/ParamPageWidgetItem.h"
#include "paramrows/RowRules.h"

#include <LxCommonGUI/LxMultiCheckTitleWidget.h>
#include <lxviewercore/IDeviceManager.h>

#include <QCoreApplication>
#include <QEvent>

namespace commpage {

namespace {

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// Lets the constructor skip validators that no row would use; a validator pointer that stays null
// means that no row has its role.
bool hasRole(const ChannelDefinition& definition, RowRole role)
{
    for (const RowDefinition& row : definition.rows)
        if (row.role == role)
            return true;
    return false;
}

} // namespace

ChannelSubPage::ChannelSubPage(const ChannelDefinition& definition, int number, Device* device, QWidget* parent)
    : ParamPageWidget(device, parent), m_definition(definition), m_number(number)
{
    // Both command validators are made at once, because the command format can change while the
    // page lives and applyCommandValidator then swaps one for the other.
    if (hasRole(definition, RowRole::Command)) {
        m_hexValidator = new HexValidator(kCommandBytes, this);
        m_byteLengthValidator = new ByteLengthValidator(kCommandBytes, this);
    }
    if (hasRole(definition, RowRole::Address))
        m_ipValidator = new IpValidator(kAddressBytes, this);
    if (hasRole(definition, RowRole::StationName))
        m_stationNameValidator = new StationNameValidator(kStationNameBytes, this);
    if (hasRole(definition, RowRole::Url))
        m_urlValidator = new UrlValidator(kUrlBytes, this);

    QList<QWidget*> rows;
    if (definition.title) {
        m_title = new LxViewer::LxMultiCheckTitleWidget(this);
        m_title->setCheckBoxVisible(false);
        m_title->setDeleteButtonVisible(number != 1);
        connect(m_title, &LxViewer::LxMultiCheckTitleWidget::deleteButtonClicked, this,
                &ChannelSubPage::deleteRequested);
        retitle();
        rows << m_title;
    }
    if (definition.choice) {
        m_choice = new ChoiceRow(*definition.choice, definition.context, device, this);
        rows << m_choice->row();
    }
    for (const RowDefinition& r : definition.rows) {
        auto* row = new ParamPageWidgetItem(device, QString::fromUtf8(r.label), feature(r.feature), this);
        // Connected before addItem: the page's own handler runs before the re-read of every row.
        if (r.role == RowRole::OutputFormat) {
            // The page remembers a single row for each of these two roles, so a description should
            // hold at most one of each: a second would take the place of the first.
            m_outputFormatItem = row;
            connect(row, &ParamPageWidgetItem::valueChanged, this, &ChannelSubPage::readOutputFormat);
        } else if (r.role == RowRole::CommandFormat) {
            m_cmdFormatItem = row;
            connect(row, &ParamPageWidgetItem::valueChanged, this, &ChannelSubPage::onCMDFormatRefresh);
        }
        // Only the feature rows are kept with their role. The title and the choice row stay out,
        // so rowOf and the validator loops do not meet them.
        m_rows.emplace_back(row, r.role);
        rows << row;
    }
    for (QWidget* row : rows)
        addItem(row);
}

ChannelSubPage::~ChannelSubPage() = default;

QString ChannelSubPage::feature(const char* pattern) const
{
    // For number 2, "TcpServer%1Port" becomes "TcpServer2Port". The single page of a channel has
    // number 0, so its patterns must not hold "%1", or a 0 would end up in the feature name.
    return instanceFeature(QString::fromUtf8(pattern), m_number);
}

ParamPageWidgetItem* ChannelSubPage::rowOf(const QString& name) const
{
    for (const auto& entry : m_rows)
        if (entry.first->featureName() == name)
            return entry.first;
    return nullptr;
}

void ChannelSubPage::readOutputFormat()
{
    if (!m_outputFormatItem)
        return;
    QList<QString> entries;
    devices()->getParamEnum(device(), m_outputFormatItem->featureName(), m_currentOutputFormat, entries);
}

void ChannelSubPage::checkOutputFormat(const std::vector<bool>& formatVisible)
{
    if (!m_outputFormatItem)
        return;
    if (m_currentOutputFormat.isEmpty()) {
        // Never read: judge the reader's value, never a guess.
        QString value;
        QList<QString> entries;
        if (devices()->getParamEnum(device(), m_outputFormatItem->featureName(), value, entries) != 0 ||
            value.isEmpty())
            return;
        m_currentOutputFormat = value;
    }
    // With "Format 3" cached, flag 0 true and flag 2 false, the channel is reset; with flag 2
    // true, or with flag 0 false as well, it is left alone.
    if (formatCheckFor(m_currentOutputFormat, formatVisible) != FormatCheck::ResetToFirst)
        return;
    // The cache changes together with the reader, so another check with the same flags sees
    // "Format 1", finds it visible and writes nothing more.
    m_currentOutputFormat = firstOutputFormat();
    devices()->setParamEnum(device(), m_outputFormatItem->featureName(), m_currentOutputFormat);
    m_outputFormatItem->updateItem();
}

void ChannelSubPage::onCMDFormatRefresh()
{
    if (!m_cmdFormatItem)
        return;
    QString format;
    QList<QString> entries;
    devices()->getParamEnum(device(), m_cmdFormatItem->featureName(), format, entries);
    applyCommandValidator(format);
}

void ChannelSubPage::applyCommandValidator(const QString& format)
{
    // Reached only on a page with a command format row, from the row's change or from
    // setValidators. The same validator object goes on all the command rows, and the page stays
    // its owner.
    QValidator* validator = paramrows::commandValidatorFor(format, m_hexValidator, m_byteLengthValidator);
    for (const auto& entry : m_rows)
        if (entry.second == RowRole::Command)
            entry.first->setValidator(validator);
}

void ChannelSubPage::setValidators()
{
    // Command rows fall through to the default here, as their validator depends on the format that
    // is looked up after the loop.
    for (const auto& entry : m_rows) {
        switch (entry.second) {
        case RowRole::Address:
            entry.first->setValidator(m_ipValidator);
            break;
        case RowRole::StationName:
            entry.first->setValidator(m_stationNameValidator);
            break;
        case RowRole::Url:
            entry.first->setValidator(m_urlValidator);
            break;
        default:
            break;
        }
    }
    // isVisibleTo asks whether the row would show once the page does, so a parent that is still
    // hidden does not matter. When the row itself is hidden, the command rows keep the validator
    // they had.
    if (m_cmdFormatItem && m_cmdFormatItem->isVisibleTo(this)) {
        // The row has just read the format; ask again only when it could not.
        const QString format = m_cmdFormatItem->readEntry();
        if (format.isEmpty())
            onCMDFormatRefresh();
        else
            applyCommandValidator(format);
    }
}

void ChannelSubPage::showEvent(QShowEvent* event)
{
    // Re-reads every row first: validators take effect only on editors that exist.
    ParamPageWidget::showEvent(event);
    setValidators();
    // The format row has just read the value, unless it is hidden or its read failed.
    const QString format = m_outputFormatItem ? m_outputFormatItem->readEntry() : QString();
    // A page without an output format row also comes here with an empty text; readOutputFormat
    // then returns at once and the cache stays empty.
    if (format.isEmpty())
        readOutputFormat();
    else
        m_currentOutputFormat = format;
}

void ChannelSubPage::retitle()
{
    if (m_title)
        m_title->setText(QCoreApplication::translate(m_definition.context, m_definition.title) +
                         QString::number(m_number));
}

void ChannelSubPage::changeEvent(QEvent* event)
{
    // These texts were set from code at construction, so they have to be set again here to follow
    // the new language. The title is put together anew from its translated part and the instance
    // number.
    if (event->type() == QEvent::LanguageChange) {
        retitle();
        retranslate();
        if (m_choice)
            m_choice->retranslate();
    }
    ParamPageWidget::changeEvent(event);
}

} // namespace commpage
