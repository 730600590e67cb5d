/*
 * Walks the tree depth first and settles visibility from the bottom up: leaves are tested first,
 * then each category takes its result from its rows. The recursion reports a category's own row
 * through `hide`, so the loop calls it directly just for leaves. Both walks tell leaves by the
 * model's row count.
 */
#include "config/featuretree/FeatureFilter.h"

#include "config/featuretree/FeatureItem.h"
#include "config/featuretree/TreeModel.h"

bool filterFeatureRows(TreeModel& model, const QModelIndex& parent, int& level, const QString& text,
                       const RowHider& hide, LeafCheck check)
{
    // The invisible root has no row to hide, so filtering has to start at a real index.
    if (!parent.isValid())
        return false;
    const int rows = model.rowCount(parent);
    int hidden = 0;
    for (int row = 0; row < rows; ++row) {
        const QModelIndex child = model.index(row, 0, parent);
        bool childHidden = true;
        if (model.rowCount(child) == 0) {
            FeatureItem* item = child.isValid() ? static_cast<FeatureItem*>(child.internalPointer()) : nullptr;
            childHidden =
                !(item && (check == LeafCheck::AskReader ? item->isShown(level, text) : item->matches(level, text)));
            hide(row, parent, childHidden);
        } else {
            childHidden = filterFeatureRows(model, child, level, text, hide, check);
        }
        if (childHidden)
            ++hidden;
    }
    // With 3 rows and 2 hidden, 2 == 3 fails and the category stays; with no rows, 0 == 0 hides
    // it.
    const bool parentHidden = hidden == rows;
    hide(parent.row(), parent.parent(), parentHidden);
    return parentHidden;
}

void forEachFeatureLeaf(TreeModel& model, const QModelIndex& parent, const std::function<void(FeatureItem&)>& visit)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex child = model.index(row, 0, parent);
        if (model.rowCount(child) > 0)
            forEachFeatureLeaf(model, child, visit);
        else if (auto* item = child.isValid() ? static_cast<FeatureItem*>(child.internalPointer()) : nullptr)
            visit(*item);
    }
}
