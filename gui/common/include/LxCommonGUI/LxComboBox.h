#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QColor>
#include <QComboBox>
#include <QScopedPointer>
#include <QStringList>

namespace LxViewer {

class LxComboBoxPrivate;

// Drop-down list in the house look: painted frame, text and arrow, a rounded popup panel with rows 35 pixels high
// (at most 5 shown, scrolled per pixel) and no reaction to the mouse wheel.
class LXCOMMONGUI_EXPORT LxComboBox : public QComboBox {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxComboBox)
    // Stored and announced for style settings of importers; the painting uses the house values.
    Q_PROPERTY(int pBorderRadius READ getBorderRadius WRITE setBorderRadius NOTIFY pBorderRadiusChanged)
    Q_PROPERTY(QColor pHoverColor READ getHoverColor WRITE setHoverColor NOTIFY pHoverColorChanged)
    Q_PROPERTY(
        QColor pItemSelectedColor READ getItemSelectedColor WRITE setItemSelectedColor NOTIFY pItemSelectedColorChanged)

public:
    explicit LxComboBox(QWidget* parent = nullptr);
    ~LxComboBox() override;

    // As QComboBox's; an editable box's line edit draws no panel of its own over the painted frame.
    void setEditable(bool editable);

    void setBorderRadius(int radius);
    int getBorderRadius() const;
    void setHoverColor(const QColor& color);
    QColor getHoverColor() const;
    void setItemSelectedColor(const QColor& color);
    QColor getItemSelectedColor() const;

    void showPopup() override;
    void hidePopup() override;

signals:
    void pBorderRadiusChanged();
    void pHoverColorChanged();
    void pItemSelectedColorChanged();

private:
    QScopedPointer<LxComboBoxPrivate> d_ptr;
};

// Whether `combo` holds exactly `texts`, in order: filling it again would only measure it anew.
LXCOMMONGUI_EXPORT bool holdsTexts(const QComboBox& combo, const QStringList& texts);

} // namespace LxViewer
