#pragma once

#include "LxCommonGUI/LxOperationTipWidget.h"

#include <QObject>
#include <QPixmap>
#include <QTimer>

class QLabel;

namespace LxViewer {

class LxOperationTipWidgetPrivate : public QObject {
    Q_OBJECT

public:
    explicit LxOperationTipWidgetPrivate(QObject* parent) : QObject(parent) {}

    // Unset, as the tip's private object reaches its widgets through its own fields.
    LxOperationTipWidget* q_ptr = nullptr;
    QTimer rotateTimer;
    QPixmap pixmap;
    int rotateAngle = 0;
    QString linkPath;
    QWidget* backgroundWidget = nullptr;
    QLabel* linkLabel = nullptr;
    QLabel* iconLabel = nullptr;
    QLabel* textLabel = nullptr;

public slots:
    void rotatePixmap();
    void onLinkClicked();
};

} // namespace LxViewer
