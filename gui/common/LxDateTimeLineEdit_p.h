#pragma once

#include "LxCommonGUI/LxDateTimeLineEdit.h"

#include <QObject>

namespace LxViewer {

class LxDateTimeWidget;
class LxPopupWidget;

class LxDateTimeLineEditPrivate : public QObject {
    Q_OBJECT
    Q_DECLARE_PUBLIC(LxDateTimeLineEdit)

public:
    static const QString Format;

    explicit LxDateTimeLineEditPrivate(QObject* parent) : QObject(parent) {}

    LxDateTimeLineEdit* q_ptr = nullptr;
    LxPopupWidget* popup = nullptr;
    LxDateTimeWidget* picker = nullptr;

public slots:
    void onDateTimeChanged();
};

} // namespace LxViewer
