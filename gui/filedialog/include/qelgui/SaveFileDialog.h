#pragma once

#include <QFileDialog>
#include <QString>

class QWidget;

namespace qelgui {

// The extension a name filter such as "Bitmap (*.bmp)" stands for ("bmp"); empty for a filter without one
// ("All files (*)").
QString filterSuffix(const QString& nameFilter);

// Lets the dialog add the extension of its chosen filter to a file name typed without one, following the user's
// choice of filter. The dialog must ask for a file to save.
void followFilterSuffix(QFileDialog& dialog);

// Asks for a file to save, as QFileDialog::getSaveFileName does, except that a name typed without an extension
// gets the chosen filter's ("image" with "Bitmap (*.bmp)" gives image.bmp). The dialog opens with `selectedFilter`
// chosen, one of `filters`; with the first when it is empty. Empty when the user cancels.
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& proposed, const QString& filters,
                        QFileDialog::Options options = {}, const QString& selectedFilter = QString());

} // namespace qelgui
