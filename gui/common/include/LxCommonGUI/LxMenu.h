#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QMenu>
#include <QScopedPointer>

namespace LxViewer {

class LxMenuPrivate;

// Pop-up menu on a light rounded panel with a soft shadow: rows of a fixed height with a rounded highlight, icons
// (pictures, or glyphs of the "ElaAwesome" font named by an action's "ElaIconType" property), check marks,
// right-aligned shortcuts and sub-menu arrows. It opens 12 pixels left of the given point and slides its picture
// in. The icon font is the application's to register; without it the glyphs fall back to plain characters.
class LXCOMMONGUI_EXPORT LxMenu : public QMenu {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxMenu)

public:
    explicit LxMenu(QWidget* parent = nullptr);
    explicit LxMenu(const QString& title, QWidget* parent = nullptr);
    ~LxMenu() override;

    // Height of every row but separators, from the next layout of the rows on.
    void setMenuItemHeight(int height);
    int getMenuItemHeight() const;

    QAction* addMenu(QMenu* menu);
    // A new LxMenu, owned by this one, added as the last entry.
    LxMenu* addMenu(const QString& title);
    LxMenu* addMenu(const QIcon& icon, const QString& title);

    bool isHasChildMenu() const;
    bool isHasIcon() const;

signals:
    // First thing each time the menu shows.
    void menuShow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QScopedPointer<LxMenuPrivate> d_ptr;
};

} // namespace LxViewer
