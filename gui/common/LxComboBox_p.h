#pragma once

#include "LxCommonGUI/LxComboBox.h"

#include <QObject>
#include <QProxyStyle>

namespace LxViewer {

// Paints the combo box, its popup panel and rows. Shared by the box, its list, the list's container and, once
// editable, its line edit.
class LxComboBoxStyle : public QProxyStyle {
    Q_OBJECT
    // The arrow's rotation in degrees (0 points down).
    Q_PROPERTY(double pExpandIconRotate MEMBER expandIconRotate NOTIFY pExpandIconRotateChanged)
    Q_PROPERTY(double pExpandMarkWidth MEMBER expandMarkWidth NOTIFY pExpandMarkWidthChanged)

public:
    // The argument is the box's style at construction; it is not passed on, so the proxy draws over the
    // desktop's default style whatever style the application has set.
    explicit LxComboBoxStyle(QStyle* comboBoxStyle = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    double expandIconRotate = 0;
    double expandMarkWidth = 0;

signals:
    void pExpandIconRotateChanged();
    void pExpandMarkWidthChanged();
};

class LxComboBoxPrivate : public QObject {
    Q_OBJECT
    Q_DECLARE_PUBLIC(LxComboBox)

public:
    explicit LxComboBoxPrivate(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Sets up the popup list (its view, scroll bars and container) before the box first opens it.
    void ensurePopupList();

    LxComboBox* q_ptr = nullptr;
    int borderRadius = 3;
    QColor hoverColor;
    QColor itemSelectedColor;
    LxComboBoxStyle* comboBoxStyle = nullptr;
    bool popupListBuilt = false;
};

} // namespace LxViewer
