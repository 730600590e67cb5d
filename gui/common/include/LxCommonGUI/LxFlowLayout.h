#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QLayout>
#include <QScopedPointer>

namespace LxViewer {

class LxFlowLayoutPrivate;

// Places its items left to right in rows that wrap at the right edge, without spacing; the moves can glide, and
// the layout can report the height that rows of equal tiles need for a width.
class LXCOMMONGUI_EXPORT LxFlowLayout : public QLayout {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxFlowLayout)

public:
    // The two integers are accepted for compatibility and have no effect.
    LxFlowLayout(QWidget* parent, int, int);
    ~LxFlowLayout() override;

    // Spacing is always 0: the setters do nothing.
    void setHorizontalSpacing(int);
    void setVerticalSpacing(int);
    int horizontalSpacing() const;
    int verticalSpacing() const;
    void setItemSize(const QSize& size);
    QSize itemSize() const;
    void setAnimationEnabled(bool enabled);
    void setAutoCalMinimumHeightEnabled(bool enabled);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

private:
    QScopedPointer<LxFlowLayoutPrivate> d_ptr;
};

} // namespace LxViewer
