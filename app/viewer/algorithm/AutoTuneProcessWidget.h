#pragma once

#include <LxCommonGUI/LxBaseWidget.h>

#include <QPixmap>
#include <QTimer>

class QLabel;
class QPushButton;

// The modal busy dialog while a reader tunes itself: a spinning picture, the stage text and "Cancel". Cancel and
// the title bar's close both emit closeButtonClicked; the device page stops the tune and closes the dialog.
class AutoTuneProcessWidget : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    explicit AutoTuneProcessWidget(QWidget* parent);

    void setText(const QString& text);
    QString text() const;

private slots:
    void onCancelButtonClicked();
    void rotatePixmap();

private:
    QLabel* m_icon;
    QLabel* m_text;
    QPushButton* m_cancel;
    QPixmap m_pixmap;
    QTimer m_rotate;
    int m_angle = 0;
};
