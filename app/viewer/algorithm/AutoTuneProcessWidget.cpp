#include "algorithm/AutoTuneProcessWidget.h"

#include "ui_AutoTuneProcessWidget.h"

#include <QEvent>
#include <QTransform>

AutoTuneProcessWidget::AutoTuneProcessWidget(QWidget* parent)
    : LxViewer::LxBaseWidget(tr("Automatic tune"), parent), formHost(new QWidget(this)),
      ui(std::make_unique<Ui::AutoTuneProcessWidgetClass>())
{
    ui->setupUi(formHost);
    setContentsWidget(formHost);
    setButtonTypes(CloseButton);
    pixmap.load(QStringLiteral(":/resources/icons/processing/normal.png"));
    rotateTimer.setInterval(100);
    connect(&rotateTimer, &QTimer::timeout, this, &AutoTuneProcessWidget::rotatePixmap);
    connect(ui->cancelButton, &QPushButton::clicked, this, &AutoTuneProcessWidget::onCancelButtonClicked);
    rotateTimer.start();
    rotatePixmap();
}

AutoTuneProcessWidget::~AutoTuneProcessWidget()
{
    rotateTimer.stop();
}

void AutoTuneProcessWidget::setText(const QString& text)
{
    ui->tipTextLabel->setText(text);
}

QString AutoTuneProcessWidget::text() const
{
    return ui->tipTextLabel->text();
}

void AutoTuneProcessWidget::onCancelButtonClicked()
{
    // The receiver may close the dialog already; a second close does nothing.
    emit closeButtonClicked();
    close();
}

bool AutoTuneProcessWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A close request of the window system (Alt+F4) is delivered while Qt is already closing the dialog, and a
    // close() the receiver of closeButtonClicked makes then is dropped: the dialog would stay open with its modal
    // loop. So the request is refused here and reported once it is over; the receiver's close then takes effect.
    if (watched == this && event->type() == QEvent::Close && event->spontaneous()) {
        event->ignore();
        QMetaObject::invokeMethod(
            this, [this] { emit closeButtonClicked(); }, Qt::QueuedConnection);
        return true;
    }
    return LxViewer::LxBaseWidget::eventFilter(watched, event);
}

void AutoTuneProcessWidget::rotatePixmap()
{
    rotateAngle = (rotateAngle + 20) % 360;
    QTransform rotation;
    rotation.rotate(qreal(rotateAngle));
    // Always from the unturned picture, so no error builds up; the fixed label crops the grown corners.
    ui->pixLabel->setPixmap(pixmap.transformed(rotation, Qt::SmoothTransformation));
    ui->pixLabel->setAlignment(Qt::AlignCenter);
}
