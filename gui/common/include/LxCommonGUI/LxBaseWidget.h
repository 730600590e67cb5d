#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QDialog>
#include <QScopedPointer>

namespace LxViewer {

class LxBaseWidgetPrivate;

// Frameless top-level dialog with its own title bar (icon, title, owner widgets, minimise, maximise/restore and
// close buttons) above a content area; the base of every dialog of the suite and of the main window.
class LXCOMMONGUI_EXPORT LxBaseWidget : public QDialog {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxBaseWidget)

public:
    enum ButtonType { NoButton = 0x01, MinButton = 0x04, MaxButton = 0x08, CloseButton = 0x10 };
    Q_ENUM(ButtonType)
    Q_DECLARE_FLAGS(ButtonTypes, ButtonType)

    explicit LxBaseWidget(QWidget* parent = nullptr);
    LxBaseWidget(const QString& title, QWidget* parent);
    LxBaseWidget(const QPixmap& icon, const QString& title, QWidget* parent);
    ~LxBaseWidget() override;

    // Replaces the content area's layout by one that holds `widget` alone; an earlier widget stays a child.
    void setContentsWidget(QWidget* widget);
    // Adds `widget` to the title bar, right of the title, before the window buttons, in call order.
    void addTitleWidget(QWidget* widget);
    void setTitle(const QString& title);
    QString getTitle();
    void setButtonTypes(QFlags<ButtonType> types);
    // False stops resizing by the 8-pixel band along the edges.
    void setAdjustDialogSizeEnable(bool enable);
    // False leaves closing to the owner: the close button and window-system requests only emit the signal.
    void setAutoCloseEnable(bool enable);

signals:
    void closeButtonClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Left to subclasses that need native messages; the frameless behaviour does not depend on it.
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;

private:
    QScopedPointer<LxBaseWidgetPrivate> d_ptr;
};

} // namespace LxViewer

Q_DECLARE_OPERATORS_FOR_FLAGS(LxViewer::LxBaseWidget::ButtonTypes)
