/*
 * Shows a frameless, translucent strip with an icon, a text and an optional link that reveals a
 * file in the file manager. A timer in the private object turns the icon while rotation is
 * enabled. Emitting closeTip closes the tip, and closing also deletes it.
 */
#include "LxCommonGUI/LxOperationTipWidget.h"
#include "LxOperationTipWidget_p.h"

#include "FileManagerReveal.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTransform>

namespace LxViewer {

// Turns the stored picture, not the one on the label, so smoothing losses do not add up. Steps of
// 20 degrees at 100 ms make a full turn in 18 ticks, 340 going back to 0. Centring keeps the icon
// in place as its bounding box changes with the angle.
void LxOperationTipWidgetPrivate::rotatePixmap()
{
    rotateAngle = (rotateAngle + 20) % 360;
    QTransform rotation;
    rotation.rotate(rotateAngle);
    iconLabel->setPixmap(pixmap.transformed(rotation, Qt::SmoothTransformation));
    iconLabel->setAlignment(Qt::AlignCenter);
}

void LxOperationTipWidgetPrivate::onLinkClicked()
{
    revealInFileManager(linkPath);
}

LxOperationTipWidget::LxOperationTipWidget(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint), d_ptr(new LxOperationTipWidgetPrivate(this))
{
    Q_D(LxOperationTipWidget);
    setAttribute(Qt::WA_TranslucentBackground);
    // close() deletes the tip, so it must be created with new and not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    d->backgroundWidget = new QWidget(this);
    d->backgroundWidget->setObjectName(QStringLiteral("wdgBackground"));
    d->backgroundWidget->setStyleSheet(QStringLiteral("#wdgBackground{ background-color: rgba(55,56,58,60%); }"));
    d->iconLabel = new QLabel(d->backgroundWidget);
    d->iconLabel->setFixedSize(24, 24);
    d->textLabel = new QLabel(d->backgroundWidget);
    d->textLabel->setObjectName(QStringLiteral("textLabel"));
    d->textLabel->setStyleSheet(QStringLiteral("#textLabel{ color:white; }"));
    d->linkLabel = new QLabel(d->backgroundWidget);
    d->linkLabel->hide();

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(d->backgroundWidget);
    auto* strip = new QHBoxLayout(d->backgroundWidget);
    strip->setContentsMargins(10, 0, 10, 0);
    strip->setSpacing(10);
    strip->addWidget(d->iconLabel);
    strip->addWidget(d->textLabel);
    strip->addWidget(d->linkLabel);

    d->rotateTimer.setInterval(100);
    d->pixmap.load(QStringLiteral(":/resources/icons/tools/load.png"));
    connect(&d->rotateTimer, &QTimer::timeout, d, &LxOperationTipWidgetPrivate::rotatePixmap);
    connect(d->linkLabel, &QLabel::linkActivated, d, &LxOperationTipWidgetPrivate::onLinkClicked);
    connect(this, &LxOperationTipWidget::closeTip, this, &QWidget::close);
    setMinimumHeight(50);
    // Draws the first picture, already turned by 20 degrees; the timer itself waits for
    // setRotatePixEnable.
    d->rotatePixmap();
}

LxOperationTipWidget::~LxOperationTipWidget()
{
    d_func()->rotateTimer.stop();
}

// Also replaces the picture that later ticks turn; the angle reached is kept.
void LxOperationTipWidget::setPixmap(const QPixmap& pixmap)
{
    Q_D(LxOperationTipWidget);
    d->pixmap = pixmap;
    d->iconLabel->setPixmap(pixmap);
}

void LxOperationTipWidget::setText(const QString& text)
{
    d_func()->textLabel->setText(text);
}

// The href is only a marker that makes the text clickable; a click reads the path kept in
// linkPath.
void LxOperationTipWidget::setLinkInfo(const QString& linkText, const QString& filePath)
{
    Q_D(LxOperationTipWidget);
    d->linkLabel->setText(
        QStringLiteral("<a href=\"#result\"><span style=\"text-decoration: underline; color: #4BD295;\">%1</span></a>")
            .arg(linkText));
    d->linkLabel->show();
    d->linkPath = QDir::toNativeSeparators(filePath);
}

void LxOperationTipWidget::setRotatePixEnable(bool enable)
{
    Q_D(LxOperationTipWidget);
    if (enable)
        d->rotateTimer.start();
    else
        d->rotateTimer.stop();
}

// Swallows Escape, on which QDialog would otherwise dismiss the tip.
void LxOperationTipWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace LxViewer
