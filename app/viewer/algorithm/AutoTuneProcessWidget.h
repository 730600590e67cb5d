#pragma once

#include <LxCommonGUI/LxBaseWidget.h>

#include <QPixmap>
#include <QTimer>

#include <memory>

namespace Ui {
class AutoTuneProcessWidgetClass;
}

// The modal busy dialog while a reader tunes itself: a spinning picture, the stage text and "Cancel". It holds no
// reader and sends nothing: the device page starts and polls the tune, sets the stage text and closes the dialog.
// Cancel and the title bar's close each emit closeButtonClicked once; the device page's handler stops the tune.
class AutoTuneProcessWidget : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    explicit AutoTuneProcessWidget(QWidget* parent);
    ~AutoTuneProcessWidget() override;

    void setText(const QString& text);
    QString text() const;
    // The spinner's rotation in degrees: 20 after construction, then 20 more per 100 ms step, modulo 360.
    int rotation() const { return rotateAngle; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onCancelButtonClicked();
    void rotatePixmap();

private:
    QWidget* formHost;
    std::unique_ptr<Ui::AutoTuneProcessWidgetClass> ui;
    QPixmap pixmap;
    QTimer rotateTimer;
    int rotateAngle = 0;
};
