/*
 * Holds the message box's child widgets and back pointer so its setters can reach them, and maps a
 * message level to an icon style.
 */
#pragma once

#include "LxCommonGUI/LxMessageBox.h"

#include <QObject>

class QLabel;
class QPushButton;

namespace LxViewer {

class LxMessageBoxPrivate : public QObject {
    Q_OBJECT
    Q_DECLARE_PUBLIC(LxMessageBox)

public:
    explicit LxMessageBoxPrivate(QObject* parent) : QObject(parent) {}

    static QString levelIconStyle(int level);

    // Set in the box's constructor body; null until then.
    LxMessageBox* q_ptr = nullptr;
    QWidget* backgroundWidget = nullptr;
    QWidget* contentWidget = nullptr;
    QWidget* buttonBar = nullptr;
    QLabel* iconLabel = nullptr;
    QLabel* textLabel = nullptr;
    QPushButton* confirmButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

} // namespace LxViewer
