/*
 * Shows the reader's output formats as rows and turns the user's add, edit and delete into writes
 * to the reader. A bind runs reload, which reads the visible flags and texts into the rows. An
 * edit hands the row's text to the shared format editor, whose change signal comes back to
 * strFormatChangeSlot, where it is written and previewed. Add and delete change the row first and
 * write afterwards; when the write of the visible flag fails, reload brings the rows back in line
 * with the reader.
 */
#include "SubDataFormatWidget.h"
#include "ui_SubDataFormatWidget.h"

#include "BlockControls.h"
#include "BlockRules.h"
#include "DataProcessStyle.h"
#include "DialogPlacement.h"
#include "FeatureIo.h"
#include "FormatEditInterface.h"
#include "MessageBoxes.h"

#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>

SubDataFormatWidget::SubDataFormatWidget(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::SubDataFormatWidget>())
{
    ui->setupUi(this);
    DataProcessStyle::applyActionButtons(this);
    // Ordered by format: entry 0 is format 1, entry 7 is format 8. The numbers in the widget names
    // do not follow the format (plainTextEdit_5 previews format 4), so the order of this table is
    // what ties a format to its widgets.
    m_rows = {{{ui->widget_3, ui->plainTextEdit},
               {ui->widget_16, ui->plainTextEdit_2},
               {ui->widget_19, ui->plainTextEdit_3},
               {ui->widget_22, ui->plainTextEdit_5},
               {ui->widget_27, ui->plainTextEdit_6},
               {ui->widget_30, ui->plainTextEdit_7},
               {ui->widget_33, ui->plainTextEdit_8},
               {ui->widget_36, ui->plainTextEdit_9}}};
}

SubDataFormatWidget::~SubDataFormatWidget() = default;

void SubDataFormatWidget::setIDevice(Device* device)
{
    if (device != m_device)
        m_device = device;
    // Runs for an unchanged device too, so binding the same reader again refreshes the rows.
    reload();
}

void SubDataFormatWidget::setFormatEditInterface(FormatEditInterface* dialog)
{
    m_dialog = dialog;
    // The edited text comes back through this signal; the return value of the editor's exec is not
    // used.
    connect(dialog, &FormatEditInterface::strFormatChangeSignal, this, &SubDataFormatWidget::strFormatChangeSlot);
}

void SubDataFormatWidget::reload()
{
    LxViewer::IDeviceManager* manager = FeatureIo::manager();
    QString text;
    // Format 1 has no visible flag to read here; its row is never hidden.
    manager->getParamString(m_device, FeatureIo::formatFeature("EditFormat_%1_Content", 1), text);
    showPreview(1, text);
    // A hidden row keeps its old preview: a later add clears it.
    for (int format = 2; format <= 8; ++format) {
        bool visible = false;
        // A flag that cannot be read counts as not visible, so a row appears only after a
        // successful read of true.
        if (manager->getParamBool(m_device, FeatureIo::formatFeature("EditFormat_%1_Visible", format), visible) != 0 ||
            !visible) {
            BlockControls::setShown(row(format).container, false);
            continue;
        }
        BlockControls::setShown(row(format).container, true);
        // The string is shared by all passes; without the clear, a failed read could show the
        // previous format's text in this row.
        text.clear();
        manager->getParamString(m_device, FeatureIo::formatFeature("EditFormat_%1_Content", format), text);
        showPreview(format, text);
    }
}

void SubDataFormatWidget::showPreview(int format, const QString& text)
{
    // A reload mostly finds the texts unchanged; laying a text out again costs more than the read.
    QPlainTextEdit* preview = row(format).preview;
    if (preview->toPlainText() != text)
        preview->setPlainText(text);
}

void SubDataFormatWidget::add_format_clicked()
{
    if (FeatureIo::isSemiconductor(m_device))
        return;
    // Entry 0 stands for format 2 and entry 6 for format 8; format 1 is left out because it can
    // never be free. The flags are read from the reader, not taken from the rows on screen.
    std::array<BlockRules::VisibilityRead, 7> formats{};
    for (int format = 2; format <= 8; ++format) {
        BlockRules::VisibilityRead& read = formats[static_cast<std::size_t>(format - 2)];
        // The read's success is kept apart from its value, so that freeFormat can tell a format
        // known to be hidden from one whose state is unknown.
        read.readOk = FeatureIo::manager()->getParamBool(
                          m_device, FeatureIo::formatFeature("EditFormat_%1_Visible", format), read.visible) == 0;
    }
    const int format = BlockRules::freeFormat(formats);
    // 0 is no format number here; it means that none is free.
    if (format == 0) {
        MessageBoxes::run(tr("Info"), tr("The space is full and cannot add more."), LxViewer::LxMessageBox::Information,
                          tr("Confirm"));
        return;
    }
    row(format).preview->clear();
    row(format).container->show();
    // The text is emptied before the format becomes visible, so leftovers of a deleted format do
    // not turn up in the new one. The writes after the flag reset its other settings in the same
    // way.
    FeatureIo::writeString(m_device, FeatureIo::formatFeature("EditFormat_%1_Content", format), QString());
    // Only this result decides whether the new row stays; the results of the other writes are not
    // looked at.
    const long shown = FeatureIo::writeBool(m_device, FeatureIo::formatFeature("EditFormat_%1_Visible", format), true);
    FeatureIo::writeInt(m_device, FeatureIo::formatFeature("EditInsert_%1_TextType", format), 0);
    FeatureIo::writeString(m_device, FeatureIo::formatFeature("EditInsert_%1_StartContent", format), QString());
    FeatureIo::writeString(m_device, FeatureIo::formatFeature("EditInsert_%1_EndContent", format), QString());
    FeatureIo::writeBool(m_device, FeatureIo::formatFeature("EditInsert_%1_EndEnter", format), false);
    FeatureIo::writeBool(m_device, FeatureIo::formatFeature("EditInsert_%1_EndLineFeed", format), false);
    FeatureIo::writeBool(m_device, FeatureIo::formatFeature("EditSend_%1_EmptyEnable", format), false);
    // A format the reader did not take is not shown as if it existed.
    if (shown != 0)
        reload();
}

void SubDataFormatWidget::strFormatChangeSlot(int iIndex, QString strFormat)
{
    // row() subtracts 1 and does not check the range, so an index of 0 or 9 would reach outside
    // the eight rows.
    if (iIndex < 1 || iIndex > 8)
        return;
    FeatureIo::writeString(m_device, FeatureIo::formatFeature("EditFormat_%1_Content", iIndex), strFormat);
    showPreview(iIndex, strFormat);
}

void SubDataFormatWidget::editFormat(int format)
{
    if (!m_dialog)
        return;
    // The preview's text, not read again: it is what the user sees.
    m_dialog->setFormatContent(row(format).preview->toPlainText());
    m_dialog->setFormatIndex(format);
    m_dialog->move(DialogPlacement::besideCursor(m_dialog->size()));
    // Blocks until the editor closes. A changed text arrives through strFormatChangeSlot, so
    // nothing is left to do afterwards.
    m_dialog->exec();
}

QString SubDataFormatWidget::formatUsageText(int format)
{
    // Group by group, the enables first and then the formats, each read afresh.
    LxViewer::IDeviceManager* manager = FeatureIo::manager();
    const auto& channels = BlockRules::formatChannels();
    QVector<BlockRules::ChannelRead> reads(BlockRules::kFormatChannelCount);
    // Each pass handles one run of neighbouring channels with the same group: groups A, A, B give
    // the runs 0 to 1 and 2 to 2. A group's channels must therefore stand next to each other in
    // the table, or the group is read in several parts.
    for (int first = 0; first < BlockRules::kFormatChannelCount;) {
        int end = first;
        while (end < BlockRules::kFormatChannelCount && channels[end].group == channels[first].group)
            ++end;
        // The results are not tested: after a failed read, the entry goes into the usage text with
        // whatever value it then holds.
        for (int i = first; i < end; ++i)
            manager->getParamBool(m_device, QLatin1String(channels[i].enableFeature), reads[i].enabled);
        for (int i = first; i < end; ++i) {
            QList<QString> entries;
            manager->getParamEnum(m_device, QLatin1String(channels[i].formatFeature), reads[i].format, entries);
        }
        first = end;
    }
    // The lambda lets BlockRules translate channel names in this class's context without knowing
    // the widget.
    return BlockRules::formatUsageText(reads, format, tr(","), [](const char* name) { return tr(name); });
}

bool SubDataFormatWidget::confirmFormatDelete(int format, const QString& usage)
{
    const QString text = tr("format ") + QString::number(format) + QLatin1Char(' ') + tr("has been communication ") +
                         usage + tr("used. After deletion, the format of this communication will revert to Format 1.");
    // The run returns 0 for Cancel, which makes the answer false and leaves the format untouched.
    return MessageBoxes::run(tr("Info"), text, LxViewer::LxMessageBox::Information, tr("Confirm"), tr("Cancel")) != 0;
}

// Asks only when a channel uses the format, and before anything is changed, so Cancel needs no
// undo. Only the visible flag is written: the text stays in the reader until add_format_clicked
// empties it for reuse.
void SubDataFormatWidget::deleteFormat(int format)
{
    const QString usage = formatUsageText(format);
    if (!usage.isEmpty() && !confirmFormatDelete(format, usage))
        return;
    row(format).container->hide();
    const long result =
        FeatureIo::writeBool(m_device, FeatureIo::formatFeature("EditFormat_%1_Visible", format), false);
    // The channels' pages refresh their format lists; they set channels that used the format back to "Format 1".
    QVariantMap data;
    // The event carries the device, so that a receiver can tell which reader's formats changed.
    data.insert(QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(m_device));
    LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(QStringLiteral("EditFormatVisibleChanged"), data);
    // A format the reader kept stays on screen.
    if (result != 0)
        reload();
}

void SubDataFormatWidget::languageChangeSlot()
{
    ui->retranslateUi(this);
}

void SubDataFormatWidget::deviceGrabStatusUpdate(IDevice device, int status)
{
    Q_UNUSED(device)
    Q_UNUSED(status)
}

// setupUi connects these slots by object name. Renaming a button or its slot breaks the link
// without a compile error.
void SubDataFormatWidget::on_pushButton_clicked()
{
    editFormat(1);
}

void SubDataFormatWidget::on_pushButton_3_clicked()
{
    editFormat(2);
}

void SubDataFormatWidget::on_pushButton_6_clicked()
{
    editFormat(3);
}

void SubDataFormatWidget::on_pushButton_10_clicked()
{
    editFormat(4);
}

void SubDataFormatWidget::on_pushButton_12_clicked()
{
    editFormat(5);
}

void SubDataFormatWidget::on_pushButton_14_clicked()
{
    editFormat(6);
}

void SubDataFormatWidget::on_pushButton_16_clicked()
{
    editFormat(7);
}

void SubDataFormatWidget::on_pushButton_18_clicked()
{
    editFormat(8);
}

// Delete slots begin at format 2, as format 1 is the one channels fall back to. Button numbers are
// no guide to the format: pushButton_5 deletes format 3, while pushButton_6 edits it.
void SubDataFormatWidget::on_pushButton_4_clicked()
{
    deleteFormat(2);
}

void SubDataFormatWidget::on_pushButton_5_clicked()
{
    deleteFormat(3);
}

void SubDataFormatWidget::on_pushButton_9_clicked()
{
    deleteFormat(4);
}

void SubDataFormatWidget::on_pushButton_11_clicked()
{
    deleteFormat(5);
}

void SubDataFormatWidget::on_pushButton_13_clicked()
{
    deleteFormat(6);
}

void SubDataFormatWidget::on_pushButton_15_clicked()
{
    deleteFormat(7);
}

void SubDataFormatWidget::on_pushButton_17_clicked()
{
    deleteFormat(8);
}
