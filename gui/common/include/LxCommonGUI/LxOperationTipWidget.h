#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QDialog>
#include <QScopedPointer>

namespace LxViewer {

class LxOperationTipWidgetPrivate;

// Busy or notice strip shown while a long operation runs: a spinning picture, a white text and an optional link
// that shows a result file in the file manager. It deletes itself when it closes.
class LXCOMMONGUI_EXPORT LxOperationTipWidget : public QDialog {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxOperationTipWidget)

public:
    explicit LxOperationTipWidget(QWidget* parent = nullptr);
    ~LxOperationTipWidget() override;

    void setPixmap(const QPixmap& pixmap);
    void setText(const QString& text);
    // Shows `linkText` as a link; a click shows `filePath` selected in the file manager.
    void setLinkInfo(const QString& linkText, const QString& filePath);
    void setRotatePixEnable(bool enable);

signals:
    // May be emitted from any thread: the tip closes (and goes) on its own thread.
    void closeTip();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QScopedPointer<LxOperationTipWidgetPrivate> d_ptr;
};

} // namespace LxViewer
