#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QScopedPointer>
#include <QWidget>

namespace LxViewer {

class LxMultiCheckTitleWidgetPrivate;

// Heading row of a group: an optional tri-state check box for the whole group, the title, a rule filling the
// row, optional owner widgets and an optional delete button.
class LXCOMMONGUI_EXPORT LxMultiCheckTitleWidget : public QWidget {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxMultiCheckTitleWidget)
    // The notify signal follows the user's clicks only; setCheckState is silent.
    Q_PROPERTY(Qt::CheckState pCheckState READ getCheckState WRITE setCheckState NOTIFY pCheckStateChanged)

public:
    explicit LxMultiCheckTitleWidget(QWidget* parent = nullptr);
    LxMultiCheckTitleWidget(bool checkBoxVisible, const QString& text, QWidget* parent);
    ~LxMultiCheckTitleWidget() override;

    void setCheckState(Qt::CheckState state);
    Qt::CheckState getCheckState();
    void setCheckBoxVisible(bool visible);
    bool isCheckBoxVisible() const;
    void setDeleteButtonVisible(bool visible);
    bool isDeleteButtonVisible() const;
    void setDeleteButtonEnable(bool enable);
    bool isDeleteButtonEnable() const;
    // Sets the title and fits the label's width to it, so the rule takes the rest of the row.
    void setText(const QString& text);
    QString getText();
    // Places `widget` after the rule and before the delete button, in call order.
    void insertWidget(QWidget* widget);

signals:
    void pCheckStateChanged();
    void deleteButtonClicked();

private:
    QScopedPointer<LxMultiCheckTitleWidgetPrivate> d_ptr;
};

} // namespace LxViewer
