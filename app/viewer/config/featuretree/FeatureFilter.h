#pragma once

#include <QModelIndex>
#include <QString>

#include <functional>

class FeatureItem;
class TreeModel;

// Decides which rows of the feature tree are shown for a user level and a search text: a leaf (a row without
// children) by its node's shown test, which asks the reader for the node's access mode (AskReader) or takes the
// state last read (AsLastRead); a category exactly when a row below it is shown. `hide` gets every row decided below
// `parent` and `parent`'s own row last; the result is whether `parent` is hidden.
using RowHider = std::function<void(int row, const QModelIndex& parent, bool hidden)>;
enum class LeafCheck { AskReader, AsLastRead };
bool filterFeatureRows(TreeModel& model, const QModelIndex& parent, int& level, const QString& text,
                       const RowHider& hide, LeafCheck check = LeafCheck::AskReader);

// Every leaf below `parent` (rows without children, as the filtering takes them), in walk order.
void forEachFeatureLeaf(TreeModel& model, const QModelIndex& parent, const std::function<void(FeatureItem&)>& visit);
