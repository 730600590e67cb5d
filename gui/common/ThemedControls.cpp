// The three themed controls share one file: each is only a style set up in its constructor.
#include "ThemedControls_p.h"

#include "StyleSupport.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace LxViewer {

// --- LxLineEdit

LxLineEdit::LxLineEdit(QWidget* parent) : QLineEdit(parent), d_ptr(new LxLineEditPrivate(this))
{
    d_ptr->q_ptr = this;
    // The style sheet's selectors match on this property, so it is set before the sheet is
    // applied.
    setProperty("LxLineEdit", true);
    // The hover, refused and disabled rules are equally specific, so the later one wins: a refused
    // edit stays red under the mouse, and the disabled look overrides both.
    setStyleSheet(QStringLiteral(
        "QLineEdit[LxLineEdit=true]{ border: 1px solid rgba(55, 56, 58, 0.6); border-radius: 3px; padding-left: 6px; }"
        "QLineEdit[LxLineEdit=true]:hover{ border: 1px solid rgb(75, 210, 149); }"
        "QLineEdit[LxLineEdit=true][lxInputRefused=true]{ border: 1px solid rgb(220, 50, 47); }"
        "QLineEdit[LxLineEdit=true]:disabled{ border: 1px solid rgba(55, 56, 58, 0.3); color: rgba(55, 56, 58, "
        "0.3);}"));
}

// The delegated constructor finishes the whole setup before the text is set.
LxLineEdit::LxLineEdit(const QString& text, QWidget* parent) : LxLineEdit(parent)
{
    setText(text);
}

LxLineEdit::~LxLineEdit() = default;

// --- LxCheckBox

LxCheckBox::LxCheckBox(QWidget* parent) : QCheckBox(parent), d_ptr(new LxCheckBoxPrivate(this))
{
    d_ptr->q_ptr = this;
    // A checked, disabled box matches the plain disabled rule too, but the rule naming both states
    // is more specific and wins despite coming first. Between rules naming one state each the
    // later wins, so a disabled unchecked box gets the disabled picture.
    setStyleSheet(QStringLiteral(
        "QCheckBox{ background-color: transparent; }"
        "QCheckBox::indicator{ width: 16px; height: 16px; }"
        "QCheckBox::indicator:checked:disabled{ image: url(:/resources/icons/checkbox/disableChecked.png); }"
        "QCheckBox::indicator:unchecked{ image: url(:/resources/icons/checkbox/unchecked.png); }"
        "QCheckBox::indicator:checked{ image: url(:/resources/icons/checkbox/checked.png); }"
        "QCheckBox::indicator:disabled{ image: url(:/resources/icons/checkbox/disable.png); }"
        "QCheckBox[tristate=true]::indicator:checked{ image: url(:/resources/icons/checkbox/allChecked.png); }"
        "QCheckBox::indicator:indeterminate{ image: url(:/resources/icons/checkbox/partial.png); }"));
    // Connected before any user of the box connects, so they already see the corrected state.
    connect(this, &QCheckBox::stateChanged, d_ptr.data(), [this] {
        // The name is tested at each signal because it can only be given after construction.
        // Setting the state signals again from within this call; that nested run finds the box
        // checked and does nothing, so there is no loop.
        if (objectName() == QLatin1String("LxMultiCheckTitleWidgetCheckBox") && checkState() == Qt::PartiallyChecked)
            setCheckState(Qt::Checked);
    });
}

LxCheckBox::LxCheckBox(const QString& text, QWidget* parent) : LxCheckBox(parent)
{
    setText(text);
}

// Defined here, where the private class is complete, as the scoped pointer needs to delete it.
// That happens before QObject deletes its children, and a deleted child leaves its parent's list,
// so it is not freed twice.
LxCheckBox::~LxCheckBox() = default;

// --- LxRadioButton

LxRadioButtonStyle::LxRadioButtonStyle(QStyle* style) : QProxyStyle(style)
{
    setObjectName(QStringLiteral("LxRadioButtonStyle"));
}

void LxRadioButtonStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    // Other elements go to the base style. The cast also yields null for an option of another
    // type, which has no button data to draw from.
    if (element != PE_IndicatorRadioButton || !button) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // A 20 by 20 indicator gives an 18 by 18 rectangle at 1,1. Its integer centre is 9,9, so the
    // added 1 lands on the true middle, 10,10. The outer radius is 18 / 2.5 = 7.2.
    const QRect r = option->rect.adjusted(1, 1, -1, -1);
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QPointF centre(r.center().x() + 1, r.center().y() + 1);
    const qreal outer = r.width() / 2.5;
    const bool hover = option->state & State_MouseOver;
    const bool sunken = option->state & State_Sunken;
    if (option->state & State_Off) {
        painter->setPen(QPen(QColor(229, 229, 229), 1.5, Qt::SolidLine));
        painter->setBrush(hover ? QColor(243, 243, 243) : QColor(253, 253, 253));
        painter->drawEllipse(centre, outer, outer);
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(79, 210, 149, 100));
        painter->drawEllipse(centre, outer, outer);
        painter->setBrush(QColor(79, 210, 149));
        // The dot's radius for that size is 4.5 at rest, about 5.1 under the mouse and 4 while
        // pressed there. Pressed with the pointer elsewhere it stays 0 and no dot is drawn.
        qreal inner = 0;
        if (!sunken)
            inner = hover ? r.width() / 3.5 : r.width() / 4;
        else if (hover)
            inner = r.width() / 4.5;
        if (inner > 0)
            painter->drawEllipse(centre, inner, inner);
    }
    painter->restore();
}

int LxRadioButtonStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // Same size as the indicator in LxRadioButton's style sheet; change both together.
    if (metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight)
        return 20;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

LxRadioButtonPrivate::~LxRadioButtonPrivate()
{
    // A widget does not own the style given to setStyle, so it is freed here, and the proxy takes
    // its base style with it.
    delete radioButtonStyle;
}

LxRadioButton::LxRadioButton(QWidget* parent) : QRadioButton(parent), d_ptr(new LxRadioButtonPrivate(this))
{
    Q_D(LxRadioButton);
    d->q_ptr = this;
    setProperty("LxRadioButton", true);
    setStyleSheet(QStringLiteral("QRadioButton[LxRadioButton=true]{background-color:transparent;}"
                                 "QRadioButton::indicator{ width: 20px; height: 20px; }"));
    d->radioButtonStyle = new LxRadioButtonStyle(ownedBaseStyle(this));
    setStyle(d->radioButtonStyle);
}

LxRadioButton::LxRadioButton(const QString& text, QWidget* parent) : LxRadioButton(parent)
{
    setText(text);
}

// The body runs before members and children are destroyed, so the style is detached while it still
// exists.
LxRadioButton::~LxRadioButton()
{
    // The proxy goes with the private object; the button must not paint or polish through it afterwards.
    setStyle(nullptr);
}

} // namespace LxViewer
