#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QFrame>
#include <QScopedPointer>

namespace LxViewer {

class LxBlockWidgetPrivate;

// Framed, collapsible section of a settings page: a title row (arrow, title, optional add button) above contents
// that show while the block is expanded. The block fixes its own height to the title row plus its contents.
class LXCOMMONGUI_EXPORT LxBlockWidget : public QFrame {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxBlockWidget)

public:
    explicit LxBlockWidget(QWidget* parent = nullptr);
    LxBlockWidget(const QString& title, QWidget* parent);
    ~LxBlockWidget() override;

    void setTitleText(const QString& text);
    QString getTitleText();
    // Appends `widget` to the contents; the block follows its preferred height from then on.
    void setContentsWidget(QWidget* widget);
    QWidget* getContentsWidget() const;
    void setAddButtonVisible(bool visible);
    bool isAddButtonVisible() const;
    void setAddButtonEnable(bool enable);
    bool isAddButtonEnable() const;
    void setExpanded(bool expanded);
    bool isExpanded() const;

signals:
    // Emitted on every change between collapsed and expanded, whichever way it came.
    void expandedChanged(bool expanded);
    void addButtonClicked();

private:
    QScopedPointer<LxBlockWidgetPrivate> d_ptr;
};

} // namespace LxViewer
