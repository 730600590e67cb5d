/*
 * Builds a frameless dialog that draws its own title bar and outline and handles its own moving
 * and resizing. The private object holds the widgets and the drag state, while the dialog filters
 * the events of both the title bar and itself and calls the private object's drag methods. A press
 * records where the drag began, the moves that follow go to dragTo, and a release calls endDrag.
 * The window system is asked to do the move or resize first, and the stored state drives the
 * window only when it declines.
 */
#include "LxCommonGUI/LxBaseWidget.h"
#include "LxBaseWidget_p.h"

#include "FramelessGeometry.h"

#include <QApplication>
#include <QGridLayout>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace LxViewer {

namespace {

QString buttonStyle(const char* folder)
{
    return QStringLiteral("QPushButton{image: url(:/resources/icons/%1/normal.png); border: none;}"
                          "QPushButton:hover{image: url(:/resources/icons/%1/hover.png);}"
                          "QPushButton:pressed{image: url(:/resources/icons/%1/click.png);}")
        .arg(QLatin1String(folder));
}

QPushButton* makeWindowButton(QWidget* parent, const char* folder)
{
    auto* button = new QPushButton(parent);
    button->setFixedSize(50, 30);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(buttonStyle(folder));
    return button;
}

// Read afresh on each call, so a drag follows screens that are added or rearranged on the way.
QList<Frameless::ScreenArea> screenAreas()
{
    QList<Frameless::ScreenArea> areas;
    for (QScreen* screen : QGuiApplication::screens())
        areas.append({screen->geometry(), screen->availableGeometry()});
    return areas;
}

} // namespace

void LxBaseWidgetPrivate::build()
{
    Q_Q(LxBaseWidget);
    backgroundWidget = new QWidget(q);
    backgroundWidget->setObjectName(QStringLiteral("backgroundWidget"));
    backgroundWidget->setFixedHeight(35);
    backgroundWidget->setStyleSheet(QStringLiteral("#backgroundWidget{ background-color: rgb(255,255,255); }"));

    iconLabel = new QLabel(backgroundWidget);
    iconLabel->setFixedSize(24, 24);
    titleLabel = new QLabel(backgroundWidget);
    minButton = makeWindowButton(backgroundWidget, "min");
    maxButton = makeWindowButton(backgroundWidget, "max");
    closeButton = makeWindowButton(backgroundWidget, "close");

    auto* leftGroup = new QHBoxLayout;
    leftGroup->setContentsMargins(5, 4, 4, 3);
    leftGroup->setSpacing(5);
    leftGroup->addWidget(iconLabel);
    leftGroup->addWidget(titleLabel);
    auto* buttonGroup = new QHBoxLayout;
    buttonGroup->setContentsMargins(0, 0, 0, 0);
    buttonGroup->setSpacing(0);
    buttonGroup->addWidget(minButton);
    buttonGroup->addWidget(maxButton);
    buttonGroup->addWidget(closeButton);
    // Three entries: the left group, the stretch and the buttons. addTitleWidget counts on the
    // buttons being the last.
    titleLayout = new QHBoxLayout(backgroundWidget);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addLayout(leftGroup);
    titleLayout->addStretch();
    titleLayout->addLayout(buttonGroup);

    contentWidget = new QWidget(q);
    contentWidget->setObjectName(QStringLiteral("contentWidget"));
    contentWidget->setMinimumSize(200, 100);
    contentWidget->setStyleSheet(QStringLiteral("#contentWidget{background-color: rgb(250,250,250); }"));

    auto* mainLayout = new QVBoxLayout(q);
    // The margin of one pixel leaves room for the outline that paintEvent draws; the child widgets
    // would cover it otherwise.
    mainLayout->setContentsMargins(1, 1, 1, 1);
    mainLayout->setSpacing(0);
    mainLayout->addWidget(backgroundWidget);
    mainLayout->addWidget(contentWidget);

    connect(minButton, &QPushButton::clicked, this, &LxBaseWidgetPrivate::onMinButtonClicked);
    connect(maxButton, &QPushButton::clicked, this, &LxBaseWidgetPrivate::onMaxButtonClicked);
    connect(closeButton, &QPushButton::clicked, this, &LxBaseWidgetPrivate::onCloseButtonClicked);
    backgroundWidget->installEventFilter(q);
    iconLabel->hide();
    // The dialog filters its own events too, so eventFilter sees them before the event handlers
    // below.
    q->installEventFilter(q);
    retranslate();
}

// The title bar's texts are translated in the class's own context, spelled out so that lupdate finds it.
void LxBaseWidgetPrivate::applyMaxButtonStyle(bool maximised)
{
    maxButton->setStyleSheet(buttonStyle(maximised ? "restore" : "max"));
    maxButton->setToolTip(maximised ? QCoreApplication::translate("LxViewer::LxBaseWidget", "Restore")
                                    : QCoreApplication::translate("LxViewer::LxBaseWidget", "Maximize"));
}

void LxBaseWidgetPrivate::retranslate()
{
    minButton->setToolTip(QCoreApplication::translate("LxViewer::LxBaseWidget", "Minimize"));
    closeButton->setToolTip(QCoreApplication::translate("LxViewer::LxBaseWidget", "Close"));
    applyMaxButtonStyle(q_func()->isMaximized());
}

void LxBaseWidgetPrivate::beginResize(Qt::Edges edges, const QPoint& globalPos)
{
    Q_Q(LxBaseWidget);
    // A press near the top edge reaches the title bar first and sets titlePressed, then travels on
    // to the dialog and arrives here. Without the reset it would also count as the start of a
    // move.
    titlePressed = false;
    QWindow* window = q->windowHandle();
    if (window && window->startSystemResize(edges))
        return;
    resizeEdges = edges;
    pressGlobalPos = globalPos;
    pressGeometry = q->geometry();
}

void LxBaseWidgetPrivate::dragTo(const QPoint& globalPos)
{
    Q_Q(LxBaseWidget);
    if (resizeEdges) {
        // The size comes from the geometry at the press and the whole distance since, not from the
        // last step, so an edge that hit its limit picks up again where the cursor returns to it.
        q->setGeometry(Frameless::resizedGeometry(pressGeometry, resizeEdges, globalPos - pressGlobalPos,
                                                  q->minimumSize(), q->maximumSize()));
        return;
    }
    if (!titlePressed)
        return;
    QWidget* window = q->window();
    if (!captionDragging) {
        // The first move of a title-bar press hands the move to the window system; if it refuses (no window
        // manager, offscreen), the widget follows the mouse itself from here on.
        if (window->windowHandle() && window->windowHandle()->startSystemMove()) {
            // The window system moves the window now, so later mouse moves must not shift it a
            // second time.
            titlePressed = false;
            return;
        }
        captionDragging = true;
        pressGeometry = QRect(window->pos(), window->size());
    }
    const QPoint cursor = Frameless::clampDragCursor(globalPos, screenAreas());
    // With the window at (300, 200) and the press at (400, 210), a cursor at (450, 230) puts the
    // window at (350, 220).
    window->move(pressGeometry.topLeft() + (cursor - pressGlobalPos));
}

void LxBaseWidgetPrivate::endDrag()
{
    titlePressed = false;
    captionDragging = false;
    resizeEdges = {};
}

void LxBaseWidgetPrivate::updateHoverCursor(const QPoint& pos)
{
    Q_Q(LxBaseWidget);
    // The resize cursor stays while the dialog resizes itself, even when the mouse runs ahead of
    // the edge.
    if (resizeEdges || captionDragging)
        return;
    const bool maximised = q->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    const Qt::CursorShape shape =
        Frameless::cursorForEdges(Frameless::hitTest(pos, q->size(), resizeEnabled, maximised));
    if (shape == hoverCursor)
        return;
    hoverCursor = shape;
    if (shape == Qt::ArrowCursor)
        q->unsetCursor();
    else
        q->setCursor(shape);
}

void LxBaseWidgetPrivate::onMinButtonClicked()
{
    q_func()->showMinimized();
}

void LxBaseWidgetPrivate::onMaxButtonClicked()
{
    Q_Q(LxBaseWidget);
    if (q->isMaximized()) {
        q->showNormal();
        applyMaxButtonStyle(false);
    } else {
        q->showMaximized();
        applyMaxButtonStyle(true);
    }
}

void LxBaseWidgetPrivate::onCloseButtonClicked()
{
    Q_Q(LxBaseWidget);
    // The signal goes out before autoClose is read, so a directly connected slot can still call
    // setAutoCloseEnable. close() then sends a Close event that is not spontaneous, and
    // eventFilter does not emit a second time.
    emit q->closeButtonClicked();
    if (autoClose)
        q->close();
}

LxBaseWidget::LxBaseWidget(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), d_ptr(new LxBaseWidgetPrivate)
{
    // build reaches the dialog through q_ptr, and the event filter it installs reaches the private
    // object through d_ptr, so both must be set by then.
    d_ptr->q_ptr = this;
    // Without this attribute Qt sends no HoverMove or HoverLeave, and the edge cursors would not
    // appear.
    setAttribute(Qt::WA_Hover);
    d_ptr->build();
}

LxBaseWidget::LxBaseWidget(const QString& title, QWidget* parent) : LxBaseWidget(parent)
{
    setTitle(title);
}

LxBaseWidget::LxBaseWidget(const QPixmap& icon, const QString& title, QWidget* parent) : LxBaseWidget(title, parent)
{
    Q_D(LxBaseWidget);
    // Stretched to 24 by 24 pixels whatever its proportions.
    d->iconLabel->setPixmap(icon.scaled(d->iconLabel->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    d->iconLabel->show();
}

LxBaseWidget::~LxBaseWidget() = default;

void LxBaseWidget::setContentsWidget(QWidget* widget)
{
    Q_D(LxBaseWidget);
    // A widget takes a new layout only after the old one is gone. Deleting a layout does not
    // delete the widgets it placed.
    delete d->contentWidget->layout();
    auto* layout = new QGridLayout(d->contentWidget);
    layout->setContentsMargins(5, 0, 5, 5);
    layout->addWidget(widget);
}

void LxBaseWidget::addTitleWidget(QWidget* widget)
{
    Q_D(LxBaseWidget);
    // Goes in just before the buttons: with three entries the index is 2, and the next widget gets
    // 3, so title widgets keep the order of the calls.
    d->titleLayout->insertWidget(d->titleLayout->count() - 1, widget);
}

void LxBaseWidget::setTitle(const QString& title)
{
    Q_D(LxBaseWidget);
    d->titleLabel->setText(title);
    setWindowTitle(title);
}

QString LxBaseWidget::getTitle()
{
    return d_func()->titleLabel->text();
}

void LxBaseWidget::setButtonTypes(QFlags<ButtonType> types)
{
    Q_D(LxBaseWidget);
    // NoButton overrides the other flags. Hiding the maximise button also turns off maximising by
    // a double click on the title bar.
    const bool none = types.testFlag(NoButton);
    d->minButton->setVisible(!none && types.testFlag(MinButton));
    d->maxButton->setVisible(!none && types.testFlag(MaxButton));
    d->closeButton->setVisible(!none && types.testFlag(CloseButton));
}

void LxBaseWidget::setAdjustDialogSizeEnable(bool enable)
{
    // hitTest is given this value for the cursor as well as for presses, so both stop together;
    // calls to resize() still work.
    d_func()->resizeEnabled = enable;
}

void LxBaseWidget::setAutoCloseEnable(bool enable)
{
    d_func()->autoClose = enable;
}

bool LxBaseWidget::eventFilter(QObject* watched, QEvent* event)
{
    Q_D(LxBaseWidget);
    if (watched == d->backgroundWidget) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            d->titlePressed = true;
            d->pressGlobalPos = static_cast<QMouseEvent*>(event)->globalPos();
            break;
        case QEvent::MouseButtonRelease:
            d->endDrag();
            break;
        case QEvent::MouseMove:
            // During an edge resize the move is left to travel on to the dialog's own branch
            // below, which does the resizing.
            if (d->titlePressed && !d->resizeEdges)
                d->dragTo(static_cast<QMouseEvent*>(event)->globalPos());
            break;
        case QEvent::MouseButtonDblClick:
            if (d->maxButton->isVisibleTo(this)) {
                setFocus();
                d->maxButton->click();
            }
            break;
        default:
            break;
        }
    } else if (watched == this) {
        switch (event->type()) {
        case QEvent::Close:
            // Only the window system's requests (Alt+F4, the task bar) are reported; the program's own close()
            // is not.
            if (event->spontaneous()) {
                emit closeButtonClicked();
                if (!d->autoClose) {
                    event->ignore();
                    return true;
                }
            }
            break;
        case QEvent::HoverMove:
            d->updateHoverCursor(static_cast<QHoverEvent*>(event)->pos());
            break;
        case QEvent::HoverLeave:
            if (!d->resizeEdges && !d->captionDragging) {
                // The remembered shape is reset along with the cursor, or the next entry at the
                // same edge would find nothing to change.
                d->hoverCursor = Qt::ArrowCursor;
                unsetCursor();
            }
            break;
        case QEvent::MouseButtonPress: {
            // Presses reach the dialog itself in its outer band, and from children that do not take them.
            auto* mouse = static_cast<QMouseEvent*>(event);
            const bool maximised = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
            const Qt::Edges edges = Frameless::hitTest(mouse->pos(), size(), d->resizeEnabled, maximised);
            if (edges && mouse->button() == Qt::LeftButton) {
                d->beginResize(edges, mouse->globalPos());
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            if (d->resizeEdges) {
                d->dragTo(static_cast<QMouseEvent*>(event)->globalPos());
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (d->resizeEdges) {
                d->endDrag();
                return true;
            }
            break;
        case QEvent::WindowStateChange:
            // Covers state changes that did not come from the button, such as a shortcut of the
            // window system.
            d->applyMaxButtonStyle(isMaximized());
            break;
        case QEvent::LanguageChange:
            d->retranslate();
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LxBaseWidget::mousePressEvent(QMouseEvent* event)
{
    QDialog::mousePressEvent(event);
}

void LxBaseWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    QDialog::mouseDoubleClickEvent(event);
}

void LxBaseWidget::mouseMoveEvent(QMouseEvent* event)
{
    QDialog::mouseMoveEvent(event);
}

void LxBaseWidget::keyPressEvent(QKeyEvent* event)
{
    // QDialog would click a default button on Enter and reject on Escape; returning here keeps
    // either key from closing the window.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void LxBaseWidget::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // Without a system frame the grey outline is what separates the window from what lies behind it.
    QPainter painter(this);
    painter.setPen(Qt::gray);
    // drawRect reaches one pixel beyond the given width and height, so a dialog 200 wide needs 199
    // to get its right line in column 199.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void LxBaseWidget::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
}

void LxBaseWidget::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
}

bool LxBaseWidget::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
    return QDialog::nativeEvent(eventType, message, result);
}

} // namespace LxViewer
