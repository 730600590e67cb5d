#include "qelgui/SaveFileDialog.h"

#include <QRegularExpression>

namespace qelgui {

QString filterSuffix(const QString& nameFilter)
{
    // The first plain pattern "*.ext" of the filter; "*" or "*.*" name no extension.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
    const QRegularExpressionMatch match = pattern.match(nameFilter);
    return match.hasMatch() ? match.captured(1) : QString();
}

void followFilterSuffix(QFileDialog& dialog)
{
    dialog.setDefaultSuffix(filterSuffix(dialog.selectedNameFilter()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) { dialog.setDefaultSuffix(filterSuffix(filter)); });
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& proposed, const QString& filters,
                        QFileDialog::Options options, const QString& selectedFilter)
{
    // As the static call: a proposal with a folder opens there, its file name is selected.
    QFileDialog dialog(parent, caption, proposed, filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOptions(options);
    if (!selectedFilter.isEmpty())
        dialog.selectNameFilter(selectedFilter);
    followFilterSuffix(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

} // namespace qelgui
