#include "PageStyle.h"

#include <QCheckBox>
#include <QFile>

namespace codequality {

QString pageStyleSheet()
{
    QFile file(QStringLiteral(":/codequality/styles/LxCodeQualityInterface.qss"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

namespace {

// Whether a widget's own style sheet gives it a plain background colour and nothing else: without selectors, Qt
// applies it to the widget and all below it, a check box too.
bool onlyPaintsABackground(const QString& sheet)
{
    if (sheet.contains(QLatin1Char('{')))
        return false;
    for (const QString& declaration : sheet.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!declaration.trimmed().isEmpty() && !declaration.trimmed().startsWith(QLatin1String("background-color:")))
            return false;
    return true;
}

} // namespace

// Each check box parses its own copy of the common check box's style sheet and, measured for the first time as its
// panel shows, loads its indicator pictures anew: a third of a first load's work. Held by the page, the rules are
// read once for all its boxes. Qt prefers a nearer sheet whatever the selectors: a box below a widget with a sheet
// of its own takes that widget's background colour instead of its transparent one (the same pixels, the colour
// being what showed through), and keeps its copy below a widget whose sheet does more.
void shareCheckBoxStyle(QWidget* page)
{
    const QList<QCheckBox*> boxes = page->findChildren<QCheckBox*>();
    const QString sheet = boxes.isEmpty() ? QString() : boxes.first()->styleSheet();
    if (sheet.isEmpty())
        return;
    QList<QCheckBox*> sharing;
    for (QCheckBox* box : boxes) {
        if (box->styleSheet() != sheet)
            return; // a box of another look: the page's rules would reach it too
        bool styledAbove = false;
        for (const QWidget* widget = box->parentWidget(); widget && widget != page && !styledAbove;
             widget = widget->parentWidget())
            styledAbove = !onlyPaintsABackground(widget->styleSheet());
        if (!styledAbove)
            sharing.append(box);
    }
    if (sharing.isEmpty())
        return;
    page->setStyleSheet(page->styleSheet() + sheet);
    for (QCheckBox* box : sharing)
        box->setStyleSheet(QString());
}

} // namespace codequality
