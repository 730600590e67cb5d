#pragma once

// Finding a feature's row in a feature tree model and asking whether a view shows it; shared by the tests over the
// in-memory node map, the test over a virtual reader and the screenshots.

#include "config/featuretree/FeatureItem.h"
#include "config/featuretree/TreeModel.h"

#include <QModelIndex>
#include <QString>
#include <QTreeView>

namespace featuretreetest {

// The first index (in walk order) of the node of that name, in the column given.
inline QModelIndex find(const TreeModel& model, const QString& name, int column = 0,
                        const QModelIndex& parent = QModelIndex())
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (model.getItem(index)->nameText == name)
            return column == 0 ? index : model.index(row, column, parent);
        const QModelIndex below = find(model, name, column, index);
        if (below.isValid())
            return below;
    }
    return QModelIndex();
}

// Whether the view shows the row of the node, its categories included.
inline bool rowShown(const QTreeView& view, const TreeModel& model, const QString& name)
{
    for (QModelIndex index = find(model, name); index.isValid(); index = index.parent())
        if (view.isRowHidden(index.row(), index.parent()))
            return false;
    return true;
}

} // namespace featuretreetest
