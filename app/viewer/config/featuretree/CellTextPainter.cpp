/*
 * Paints one tree cell in three layers: the style's item background, the text, and the focus frame
 * when the cell has focus. Only the text bypasses the style. paint() works out the room left for
 * it, gets a ready layout from laidOut(), and places it by the option's alignment. Layouts stay in
 * a cache shared by all cells this object paints, so an unchanged cell costs one lookup on its
 * next repaint.
 */
#include "config/featuretree/CellTextPainter.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

// A cache this large holds every cell a tree page shows many times over; past it, it starts again.
constexpr int kMaxTexts = 2048;

} // namespace

void CellTextPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QString& text,
                            std::optional<QColor> colour)
{
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    painter->save();
    painter->setClipRect(option.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);

    // Enabled cells in an active window use Normal, enabled ones elsewhere Inactive, and disabled
    // ones Disabled.
    QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    if (!text.isEmpty()) {
        // The style's text margins: the focus frame's width and one pixel on each side.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect area = option.rect.adjusted(margin, 0, -margin, 0);
        // The reference points into the cache and holds only until the next laidOut() call, which
        // may clear or grow it.
        const QStaticText& shown = laidOut(option, text, area.width());
        const QSizeF size = shown.size();
        const Qt::Alignment align = QStyle::visualAlignment(option.direction, option.displayAlignment);
        // QRect::right() is the last pixel inside, hence the + 1. With left 3, width 94 and a text
        // 40 wide, right alignment gives 96 + 1 - 40 = 57 and centring gives 30.
        qreal x = area.left();
        if (align & Qt::AlignRight)
            x = area.right() + 1 - size.width();
        else if (align & Qt::AlignHCenter)
            x = area.left() + (area.width() - size.width()) / 2;
        qreal y = area.top() + (area.height() - size.height()) / 2;
        if (align & Qt::AlignTop)
            y = area.top();
        else if (align & Qt::AlignBottom)
            y = area.bottom() + 1 - size.height();
        const QPalette::ColorRole role =
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
        // A given colour wins over the palette even in a selected cell.
        painter->setPen(colour ? *colour : option.palette.color(group, role));
        painter->setFont(option.font);
        painter->drawStaticText(QPointF(x, y), shown);
    }

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies just the base fields (state, rect, palette), so the option keeps its own
        // focus-rect type.
        focus.QStyleOption::operator=(option);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &option, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor =
            option.palette.color(group, option.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

const QStaticText& CellTextPainter::laidOut(const QStyleOptionViewItem& option, const QString& text, int width)
{
    // The key holds the uncut text, so a hit needs no eliding. Each column width gets its own
    // entry.
    const Key key{text, option.font, width, int(option.textElideMode)};
    auto found = m_texts.constFind(key);
    if (found != m_texts.constEnd())
        return *found;
    if (m_texts.size() >= kMaxTexts)
        m_texts.clear();
    // One line, cut as the view asks where it does not fit.
    QString line = text;
    line.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QString shown = option.fontMetrics.elidedText(line, option.textElideMode, width);
    QStaticText laid(shown);
    // Without this, Qt would guess the format and could render a value such as <b>1</b> as markup.
    laid.setTextFormat(Qt::PlainText);
    laid.setPerformanceHint(QStaticText::AggressiveCaching);
    // Lays out now, with the font paint() sets later; another font would force a new layout while
    // drawing.
    laid.prepare(QTransform(), option.font);
    return *m_texts.insert(key, laid);
}
