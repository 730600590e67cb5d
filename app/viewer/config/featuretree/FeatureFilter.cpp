#include "config/featuretree/FeatureFilter.h"

#include "config/featuretree/FeatureItem.h"
#include "config/featuretree/TreeModel.h"

bool filterFeatureRows(TreeModel& model, const QModelIndex& parent, int& level, const QString& text,
                       const RowHider& hide)
{
    if (!parent.isValid())
        return false;
    const int rows = model.rowCount(parent);
    int hidden = 0;
    for (int row = 0; row < rows; ++row) {
        const QModelIndex child = model.index(row, 0, parent);
        bool childHidden = true;
        if (model.rowCount(child) == 0) {
            FeatureItem* item = child.isValid() ? static_cast<FeatureItem*>(child.internalPointer()) : nullptr;
            childHidden = !(item && item->isShown(level, text));
            hide(row, parent, childHidden);
        } else {
            childHidden = filterFeatureRows(model, child, level, text, hide);
        }
        if (childHidden)
            ++hidden;
    }
    const bool parentHidden = hidden == rows;
    hide(parent.row(), parent.parent(), parentHidden);
    return parentHidden;
}
