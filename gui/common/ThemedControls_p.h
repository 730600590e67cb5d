/*
 * Holds the private halves of a line edit, a check box and a radio button, and the proxy style
 * that paints the radio button's indicator. Each control creates its private object as a child and
 * then sets q_ptr, which is null until that moment. The radio button's half also keeps the proxy
 * style.
 */
#pragma once

#include "LxCommonGUI/LxCheckBox.h"
#include "LxCommonGUI/LxLineEdit.h"
#include "LxCommonGUI/LxRadioButton.h"

#include <QObject>
#include <QProxyStyle>

namespace LxViewer {

class LxLineEditPrivate : public QObject {
    Q_OBJECT
public:
    explicit LxLineEditPrivate(QObject* parent) : QObject(parent) {}
    LxLineEdit* q_ptr = nullptr;
};

class LxCheckBoxPrivate : public QObject {
    Q_OBJECT
public:
    explicit LxCheckBoxPrivate(QObject* parent) : QObject(parent) {}
    LxCheckBox* q_ptr = nullptr;
};

class LxRadioButtonStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit LxRadioButtonStyle(QStyle* style);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

class LxRadioButtonPrivate : public QObject {
    Q_OBJECT
public:
    explicit LxRadioButtonPrivate(QObject* parent) : QObject(parent) {}
    ~LxRadioButtonPrivate() override;
    LxRadioButton* q_ptr = nullptr;
    // Owned: created by the button's constructor and deleted by this object's destructor.
    LxRadioButtonStyle* radioButtonStyle = nullptr;
};

} // namespace LxViewer
