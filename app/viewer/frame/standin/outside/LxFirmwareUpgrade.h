#pragma once

#include <QWidget>

// Stand-in of the outside firmware-upgrade page: the main window only looks for objects of this class among its
// descendants when a reader closes.
class LxFirmwareUpgrade : public QWidget {
    Q_OBJECT
public:
    explicit LxFirmwareUpgrade(QWidget* parent = nullptr);
};
