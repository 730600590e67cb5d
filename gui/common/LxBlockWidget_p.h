#pragma once

#include "LxCommonGUI/LxBlockWidget.h"

#include <QObject>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace LxViewer {

class LxBlockWidgetPrivate : public QObject {
    Q_OBJECT
    Q_DECLARE_PUBLIC(LxBlockWidget)

public:
    explicit LxBlockWidgetPrivate(QObject* parent) : QObject(parent) {}

    // Title row and the layout around it; the contents' preferred height comes on top while expanded.
    static constexpr int CollapsedHeight = 58;

    void fitHeight();
    bool eventFilter(QObject* watched, QEvent* event) override;

    LxBlockWidget* q_ptr = nullptr;
    QWidget* titleBar = nullptr;
    QPushButton* collapseButton = nullptr;
    QLabel* titleLabel = nullptr;
    QPushButton* addButton = nullptr;
    QWidget* contentsContainer = nullptr;
    QHBoxLayout* titleLayout = nullptr;
    QVBoxLayout* mainLayout = nullptr;
    QVBoxLayout* contentsLayout = nullptr;
};

} // namespace LxViewer
