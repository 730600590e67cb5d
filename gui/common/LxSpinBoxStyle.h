#pragma once

#include <QProxyStyle>

namespace LxViewer {

// The spin boxes' card: a white rounded outline coloured by state, two filled triangles as step buttons and an
// edit field indented 6 pixels. Serves both spin boxes and the two boxes of the range editor.
class LxSpinBoxStyle : public QProxyStyle {
    Q_OBJECT

public:
    explicit LxSpinBoxStyle(QStyle* style = nullptr);
    ~LxSpinBoxStyle() override;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
};

} // namespace LxViewer
