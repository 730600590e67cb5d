/*
 * Reads a device page the way a user sees it and lists what a real reader's record could not have
 * produced. The result table is checked row by row through the texts of its cells, then the
 * figures in the image view's status bar. Problems are collected and not stopped at, so one call
 * can name several for the same row. The page must already have received its frames and figures,
 * since empty labels count as problems.
 */
#include "snapshot/ShownRecordChecks.h"

#include "devicepage/DeviceWidget.h"
#include "devicepage/DisplayRecordTexts.h"
#include "devicepage/ResultTableModel.h"
#include "imageview/Image2DWnd.h"

#include <QDateTime>
#include <QLabel>
#include <QRegularExpression>

namespace {

// The code type of a recognised line of text, which is excused from the module size check below.
constexpr std::uint64_t kOcrCodeType = 35;

} // namespace

QStringList shownRecordProblems(const DeviceWidget& page)
{
    QStringList problems;
    const ResultTableModel& rows = *page.resultModel();
    const QDateTime now = QDateTime::currentDateTime();
    // Gives the cell's display text, so the checks see what is on the screen and not the record
    // behind it.
    auto cell = [&rows](int row, int column) { return rows.index(row, column).data().toString(); };
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QModelIndex state = rows.index(row, ResultColumnState);
        if (!state.data(ResultTableModel::StateRole).toBool())
            continue; // a frame without code: its record cells stay empty
        const QString text = cell(row, ResultColumnContext);
        const QString problem = QStringLiteral("result row %1 (%2): ").arg(row).arg(text);
        // The length is compared in UTF-8 bytes, not in characters: a text of one "é" must show 2.
        // sceneFrame fills the length in the same way.
        if (cell(row, ResultColumnCodeLength) != QString::number(text.toUtf8().size()))
            problems << problem + QStringLiteral("Code Length %1").arg(cell(row, ResultColumnCodeLength));
        // A line of text has no modules: its module size stays 0.
        const auto records = state.data(ResultTableModel::RecordsRole).value<QMap<int, QVariant>>();
        // The record under key 1 decides for the whole row. A missing key gives a default record
        // instead of an error.
        const bool ocr = records.value(1).value<DecodeDisplayInfo>().codeType == kOcrCodeType;
        if (!ocr && cell(row, ResultColumnPpm).toDouble() <= 0)
            problems << problem + QStringLiteral("PPM %1").arg(cell(row, ResultColumnPpm));
        const QString grade = cell(row, ResultColumnQualityLevel);
        // A grade has to be exactly one printable character, so an empty cell is a problem as
        // well. In the message a NUL appears as U+0000, since it would be invisible as it is.
        if (grade.size() != 1 || !grade.at(0).isPrint()) {
            // A grade byte the reader never sends (a NUL among them) is named by its code.
            QString shown;
            for (const QChar c : grade)
                shown += c.isPrint() ? QString(c) : QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            problems << problem + QStringLiteral("Quality Level \"%1\"").arg(shown);
        }
        const QDateTime time =
            QDateTime::fromString(cell(row, ResultColumnRecognitionTime), QStringLiteral("yyyy-MM-dd HH:mm:ss:zzz"));
        // A time is accepted up to an hour before or after the present. A record whose time was
        // left at zero shows a date of 1970 and is reported, and so is a text that does not fit
        // the format.
        if (!time.isValid() || qAbs(time.secsTo(now)) > 3600)
            problems << problem + QStringLiteral("Recognition Time %1").arg(cell(row, ResultColumnRecognitionTime));
    }
    // Frames have come: every running figure holds a number.
    for (const char* name : {"acqRateLabel", "bandWidthLabel", "imageNumberLabel"}) {
        const auto* label = page.imageView()->findChild<QLabel*>(QLatin1String(name));
        // Looks for a colon, a space and a digit, so a label ending in ": 10.9" passes and one
        // with nothing after the colon does not. A label that cannot be found is reported under
        // its object name.
        static const QRegularExpression figure(QStringLiteral(": [0-9]"));
        if (!label || !figure.match(label->text()).hasMatch())
            problems
                << QStringLiteral("the status bar shows \"%1\" while frames come").arg(label ? label->text() : name);
    }
    // An empty list means that no check found a problem.
    return problems;
}
