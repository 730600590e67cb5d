/*
 * Draws a combo box and its drop-down list in one style and replaces the list that QComboBox would
 * build. One LxComboBoxStyle per box is shared by the box, its line edit, the list and the list's
 * container, and decides what to paint by the element asked for and by the container's object
 * name. The box gets the style in the constructor, the line edit in setEditable, and the list and
 * container in ensurePopupList, which showPopup calls before the base class opens the popup.
 */
#include "LxCommonGUI/LxComboBox.h"
#include "LxComboBox_p.h"

#include "LxCommonGUI/LxComboWheelBlocker.h"
#include "LxCommonGUI/LxScrollBar.h"
#include "StyleSupport.h"

#include <QApplication>
#include <QCursor>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QToolTip>

namespace LxViewer {

namespace {
constexpr int RowHeight = 35;
const QColor Green(72, 210, 149);
} // namespace

// --- LxComboBoxStyle

LxComboBoxStyle::LxComboBoxStyle(QStyle*) : QProxyStyle()
{
    // The style passed in is not used: QProxyStyle without a base style works on the application's
    // default one, whereas a style handed to it would become its property.
    setObjectName(QStringLiteral("LxComboBoxStyle"));
}

void LxComboBoxStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    // Neither the editable box's line edit nor the list paints a panel or background over the painted frame.
    if (element == PE_PanelLineEdit || element == PE_Widget)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void LxComboBoxStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    switch (element) {
    case CE_ComboBoxLabel:
        // The text comes with the frame (drawComplexControl).
        return;
    case CE_ItemViewItem: {
        const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        if (!item)
            return;
        painter->save();
        painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter->setPen(Qt::NoPen);
        // A row of 35 pixels gives a shape 31 high; the bar of a selected row then starts 6.2
        // below its top and is 18.6 high.
        const QRect shape = option->rect.adjusted(2, 2, -2, -2);
        QPainterPath path;
        path.addRoundedRect(shape, 5, 5);
        const bool selected = option->state & State_Selected;
        const bool hovered = option->state & State_MouseOver;
        // Shown again on every repaint of the row under the mouse, so an elided text can be read in full.
        if (hovered)
            QToolTip::showText(QCursor::pos(), item->text);
        // Hover wins over selection for the background, while the green bar below still marks a
        // selected row.
        if (hovered)
            painter->fillPath(path, QColor(Green.red(), Green.green(), Green.blue(), 60));
        else if (selected)
            painter->fillPath(path, QColor(204, 204, 204, 100));
        if (selected) {
            painter->setBrush(Green);
            painter->drawRoundedRect(
                QRectF(shape.x() + 3, shape.y() + 0.2 * shape.height(), 3, shape.height() - 0.4 * shape.height()), 2,
                2);
        }
        painter->setPen(Qt::black);
        // The text begins 15 pixels in, clear of the bar, and the width leaves 10 free on the
        // right.
        const QRect textRect(option->rect.x() + 15, option->rect.y(), option->rect.width() - 25, option->rect.height());
        const QString text =
            QFontMetrics(QApplication::font()).elidedText(item->text, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
        painter->restore();
        return;
    }
    case CE_ShapedFrame:
        // Just the popup's container gets a frame, known by the name ensurePopupList gives it; a
        // frame asked for by another widget, such as the list inside, stays unpainted.
        if (widget && widget->objectName() == QLatin1String("LxComboBoxContainer")) {
            painter->save();
            painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            painter->setPen(QColor(55, 56, 58));
            painter->setBrush(QColor(250, 250, 250));
            painter->drawRoundedRect(option->rect, 3, 3);
            painter->restore();
        }
        return;
    default:
        QProxyStyle::drawControl(element, option, painter, widget);
    }
}

void LxComboBoxStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                         const QWidget* widget) const
{
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (control != CC_ComboBox || !combo) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const bool enabled = option->state & State_Enabled;
    QColor border(55, 56, 58), fill(Qt::white);
    if (!enabled) {
        border = QColor(153, 153, 153);
        fill = QColor(245, 245, 245);
    } else if (option->state & (State_HasFocus | State_MouseOver)) {
        border = QColor(79, 210, 149);
    }
    painter->setPen(border);
    painter->setBrush(fill);
    painter->drawRoundedRect(option->rect, 3, 3);

    // An editable box shows its text in the line edit laid over the frame, so drawing it here
    // would show it twice.
    if (!combo->editable) {
        const QRect textRect =
            proxy()->subControlRect(control, option, SC_ComboBoxEditField, widget).adjusted(6, 0, -6, 0);
        painter->setPen(enabled ? QColor(Qt::black) : QColor(182, 182, 182));
        const QString text =
            QFontMetrics(QApplication::font()).elidedText(combo->currentText, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
    }

    const QRect arrow = proxy()->subControlRect(control, option, SC_ComboBoxArrow, widget);
    if (arrow.isValid()) {
        const QColor colour = enabled ? QColor(55, 56, 58, 150) : QColor(182, 182, 182);
        painter->setPen(colour);
        painter->setBrush(colour);
        const int x = arrow.x(), y = arrow.y(), w = arrow.width(), h = arrow.height();
        painter->drawLine(x, y + static_cast<int>(0.25 * h), x, y + static_cast<int>(0.75 * h));
        QPainterPath triangle;
        // In an arrow area 20 by 20 the corners are (5, 9), (15, 9) and (10, 14), a triangle that
        // points down while expandIconRotate is 0.
        triangle.moveTo(x + static_cast<int>(0.25 * w), y + static_cast<int>(0.45 * h));
        triangle.lineTo(x + static_cast<int>(0.75 * w), y + static_cast<int>(0.45 * h));
        triangle.lineTo(x + static_cast<int>(0.5 * w), y + static_cast<int>(0.7 * h));
        triangle.closeSubpath();
        const QPointF centre(x + 0.5 * w, y + h / 2);
        // Rotation works about the origin, so the origin is moved to the centre and back;
        // restore() below undoes it all.
        painter->translate(centre);
        painter->rotate(expandIconRotate);
        painter->translate(-centre);
        painter->fillPath(triangle, colour);
    }
    painter->restore();
}

QRect LxComboBoxStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                      const QWidget* widget) const
{
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

QSize LxComboBoxStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                        const QWidget* widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    // The box gets 26 pixels more than the base style asks for. Rows are 35 high whatever their
    // text, so five visible rows take 175.
    if (type == CT_ComboBox)
        result.rwidth() += 26;
    else if (type == CT_ItemViewItem)
        result.setHeight(RowHeight);
    return result;
}

int LxComboBoxStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                               QStyleHintReturn* returnData) const
{
    // The list drops below the box, at most five rows high. Styles that open it as a menu over the box (as the
    // desktop's default style on Linux does) would show every item at once and ignore the visible-item limit.
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

// --- LxComboBoxPrivate

bool LxComboBoxPrivate::eventFilter(QObject* watched, QEvent* event)
{
    // Where isComboBoxWheel says yes the event ends here; QComboBox itself would change the
    // current item on a wheel turn.
    if (watched == q_ptr && LxComboWheelBlocker::isComboBoxWheel(watched, event))
        return true;
    return QObject::eventFilter(watched, event);
}

void LxComboBoxPrivate::ensurePopupList()
{
    Q_Q(LxComboBox);
    // Replacing the list again on a later opening would throw away the one in use, so the rest
    // runs once per box.
    if (popupListBuilt)
        return;
    popupListBuilt = true;
    auto* view = new QListView(q);
    // Has to come before the search for the container: setView moves the list from the box into
    // it, so the first QFrame found in the box is the container and not the list.
    q->setView(view);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    auto* scrollBar = new LxScrollBar(q);
    view->setVerticalScrollBar(scrollBar);
    auto* floating = new LxScrollBar(scrollBar, view);
    floating->setIsAnimation(false);
    view->setAutoScroll(false);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setObjectName(QStringLiteral("LxComboBoxView"));
    view->setStyleSheet(QStringLiteral("#LxComboBoxView{background-color:transparent;}"));
    view->setStyle(comboBoxStyle);
    // Rows are painted by whether the pointer is over them; not every base style has the list track it.
    view->viewport()->setAttribute(Qt::WA_Hover);

    // The frame the base class puts around its list becomes a frameless, translucent panel holding only the list.
    if (auto* container = q->findChild<QFrame*>()) {
        container->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
        // The container is painted with rounded corners; without translucency the window's square
        // corners would show behind them.
        container->setAttribute(Qt::WA_TranslucentBackground);
        container->setObjectName(QStringLiteral("LxComboBoxContainer"));
        container->setStyle(comboBoxStyle);
        if (QLayout* layout = container->layout()) {
            // Taking entry 0 until none is left empties the layout. Deleting an entry does not
            // delete its widget, so the list survives and is put back alone.
            while (layout->count())
                delete layout->takeAt(0);
            layout->addWidget(view);
        }
    }
}

// --- LxComboBox

LxComboBox::LxComboBox(QWidget* parent) : QComboBox(parent), d_ptr(new LxComboBoxPrivate(this))
{
    Q_D(LxComboBox);
    d->q_ptr = this;
    d->borderRadius = 3;
    setObjectName(QStringLiteral("LxComboBox"));
    // Shared with the list, its container and the line edit, all children of the box.
    d->comboBoxStyle = new LxComboBoxStyle(style());
    installOwnedStyle(this, d->comboBoxStyle);

    setMaxVisibleItems(5);
    installEventFilter(d);
    // The width hint follows the minimum contents length, not the longest item, so long texts are
    // elided and do not widen the box.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

LxComboBox::~LxComboBox() = default;

void LxComboBox::setEditable(bool editable)
{
    QComboBox::setEditable(editable);
    // Switching editing on creates a line edit with its usual style, so it has to be given this
    // one afterwards. QComboBox::setEditable is not virtual, so a call through a QComboBox pointer
    // skips this step.
    if (editable)
        lineEdit()->setStyle(d_func()->comboBoxStyle);
}

void LxComboBox::setBorderRadius(int radius)
{
    d_func()->borderRadius = radius;
    // Emitted even when the value is unchanged, so a directly connected slot that calls the setter
    // again would loop. The two colour setters do the same.
    emit pBorderRadiusChanged();
}

int LxComboBox::getBorderRadius() const
{
    return d_func()->borderRadius;
}

void LxComboBox::setHoverColor(const QColor& color)
{
    d_func()->hoverColor = color;
    emit pHoverColorChanged();
}

QColor LxComboBox::getHoverColor() const
{
    return d_func()->hoverColor;
}

void LxComboBox::setItemSelectedColor(const QColor& color)
{
    d_func()->itemSelectedColor = color;
    emit pItemSelectedColorChanged();
}

QColor LxComboBox::getItemSelectedColor() const
{
    return d_func()->itemSelectedColor;
}

void LxComboBox::showPopup()
{
    d_func()->ensurePopupList();
    QComboBox::showPopup();
}

void LxComboBox::hidePopup()
{
    QComboBox::hidePopup();
}

bool holdsTexts(const QComboBox& combo, const QStringList& texts)
{
    // Order and duplicates count, since the texts are compared position by position; an empty box
    // matches an empty list.
    if (combo.count() != texts.size())
        return false;
    for (int i = 0; i < texts.size(); ++i)
        if (combo.itemText(i) != texts.at(i))
            return false;
    return true;
}

} // namespace LxViewer
