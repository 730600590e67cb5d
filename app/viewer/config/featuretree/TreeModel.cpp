/*
 * Builds a tree of feature items from a reader's flat node list and serves it to Qt views.
 * loadNodes fetches the list in two calls, and setupModelData turns the records' depths into
 * parent links. From then on index and parent translate between items and model indexes, whose
 * internal pointer is the item itself. The root item is never shown as a row: it holds the header
 * cells, and the column count is taken from it. Cell reads and edits are passed on to the items.
 */
#include "config/featuretree/TreeModel.h"

#include "config/featuretree/FeatureItem.h"
#include "config/featuretree/FeatureNodeApi.h"

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/ILogger.h>
#include <lxviewercore/Singleton.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

QVector<QVariant> headerCells(const QStringList& headers)
{
    QVector<QVariant> cells;
    for (const QString& header : headers)
        cells << header;
    return cells;
}

LxViewer::ILogger* logger()
{
    return LxViewer::Singleton<LxViewer::ILogger>::getInstance();
}

} // namespace

TreeModel::TreeModel(const QStringList& headers, Device* device, QObject* parent)
    : QAbstractItemModel(parent), m_root(new FeatureItem(headerCells(headers), device, nullptr)), m_device(device)
{
}

TreeModel::~TreeModel()
{
    delete m_root;
}

void TreeModel::loadNodes(Device* device, unsigned int kind)
{
    const FeatureNodeApi& api = featureNodeApi();
    void* handle = featureDeviceManager()->getDeviceHandle(device);
    const auto nodeMap = static_cast<QelXmlSource>(kind);
    unsigned int count = 0;
    // Without a buffer the call only reports the count, which sizes the records for the second
    // call.
    int code = api.getNodesEx(handle, nodeMap, nullptr, &count);
    if (code != 0) {
        logger()->error(QStringLiteral("QelCam_GetNodes failure, ret = ") + QString::number(code), true);
        return;
    }
    if (count > kMaxNodeRecords) {
        logger()->warning(
            QStringLiteral("QelCam_GetNodes: %1 nodes, the first %2 are listed").arg(count).arg(kMaxNodeRecords), true);
        count = kMaxNodeRecords;
    }
    std::vector<_QEL_NODE_INFO_> records(count);
    // Kept apart from count, because the second call overwrites it while count still tells the
    // buffer's size.
    unsigned int filled = count;
    if (count > 0) {
        code = api.getNodesEx(handle, nodeMap, records.data(), &filled);
        if (code != 0) {
            logger()->error(QStringLiteral("QelCam_GetNodes 2 failure, ret = ") + QString::number(code), true);
            return;
        }
    }
    // The second walk may find more nodes than the first counted; only the records asked for were filled.
    filled = std::min(filled, count);
    // Both must be set before the tree is built, since setupModelData copies them into each item.
    m_handle = handle;
    m_kind = kind;
    setupModelData(records.data(), filled, m_root);
}

// Relies on records listed parent first. Items are linked without beginInsertRows or a reset, so a
// view already attached would not learn of the new rows.
void TreeModel::setupModelData(const _QEL_NODE_INFO_* records, unsigned int count, FeatureItem* root)
{
    // The last item made at each depth; the root stands above depth 0.
    std::map<int, FeatureItem*> lastAt;
    const int columns = root->columnCount();
    for (unsigned int i = 0; i < count; ++i) {
        // A level of -3 becomes 0 and hangs on the root; consecutive levels 70 and 80 both become
        // 64 and end up as siblings.
        const int depth = std::clamp(records[i].nLevel, 0, kMaxDepth);
        // Items deeper than this record belong to branches it closes.
        lastAt.erase(lastAt.lower_bound(depth), lastAt.end());
        // The map is ordered by depth, so its last entry is the nearest ancestor still open. For
        // levels 0, 1, 3, 1 the 3 hangs below the first 1; the second 1 then closes both and hangs
        // below the 0.
        FeatureItem* parent = lastAt.empty() ? root : std::prev(lastAt.end())->second;
        // A record that gets no item is not entered in lastAt, so the records below it hang on its
        // parent instead.
        if (!parent->insertChildren(parent->childCount(), 1, columns))
            continue;
        FeatureItem* item = parent->child(parent->childCount() - 1);
        item->setNodeInfo(records[i]);
        item->cameraHandle = m_handle;
        item->xmlKind = m_kind;
        // The list holds the name alone, so the loop writes column 0 and leaves the value column
        // unset.
        QVector<QVariant> name{item->nameText};
        for (int column = 0; column < name.size(); ++column)
            item->setData(column, name.at(column), column == 0);
        lastAt[depth] = item;
    }
}

// An invalid index stands for the root, which is how callers address the top level.
FeatureItem* TreeModel::getItem(const QModelIndex& index) const
{
    if (index.isValid()) {
        if (auto* item = static_cast<FeatureItem*>(index.internalPointer()))
            return item;
    }
    return m_root;
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return QModelIndex();
    if (column < 0 || column >= columnCount())
        return QModelIndex();
    // The row is not checked here: a null child gives the invalid index.
    FeatureItem* child = getItem(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex TreeModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    FeatureItem* parentItem = getItem(index)->parent();
    // The root has no index of its own, so top-level items report an invalid parent.
    if (!parentItem || parentItem == m_root)
        return QModelIndex();
    // Parents are given in column 0, the only column that index and rowCount accept children
    // under.
    return createIndex(parentItem->childNumber(), 0, parentItem);
}

int TreeModel::rowCount(const QModelIndex& parent) const
{
    // Only the name column has children: a value cell is never a parent.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return getItem(parent)->childCount();
}

int TreeModel::columnCount(const QModelIndex& /*parent*/) const
{
    return m_root->columnCount();
}

QVariant TreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // The tool tip repeats the name, which the view may have elided; a value cell has none.
    if (role == Qt::DisplayRole || role == Qt::EditRole || (role == Qt::ToolTipRole && index.column() == 0))
        return getItem(index)->data(index.column());
    return QVariant();
}

bool TreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole && role != Qt::DisplayRole)
        return false;
    const bool result = getItem(index)->setData(index.column(), value, true);
    // FeatureTreeView listens to this signal and filters its whole tree again after each
    // successful write.
    if (result)
        emit dataChanged(index, index);
    return result;
}

QVariant TreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_root->data(section);
    return QVariant();
}

bool TreeModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (role != Qt::EditRole || orientation != Qt::Horizontal)
        return false;
    const bool result = m_root->setData(section, value, true);
    if (result)
        emit headerDataChanged(orientation, section, section);
    return result;
}

bool TreeModel::insertRows(int position, int rows, const QModelIndex& parent)
{
    FeatureItem* parentItem = getItem(parent);
    // A position equal to the child count is allowed and appends.
    if (rows <= 0 || position < 0 || position > parentItem->childCount())
        return false;
    // Qt expects the first and last row inclusive: 3 rows at position 2 are announced as 2 to 4.
    beginInsertRows(parent, position, position + rows - 1);
    const bool result = parentItem->insertChildren(position, rows, m_root->columnCount());
    endInsertRows();
    return result;
}

bool TreeModel::insertColumns(int position, int columns, const QModelIndex& parent)
{
    if (columns <= 0 || position < 0 || position > m_root->columnCount())
        return false;
    beginInsertColumns(parent, position, position + columns - 1);
    // Columns are checked and changed on the root whatever the parent, because columnCount answers
    // from the root for every index.
    const bool result = m_root->insertColumns(position, columns);
    endInsertColumns();
    return result;
}

bool TreeModel::removeRows(int position, int rows, const QModelIndex& parent)
{
    FeatureItem* parentItem = getItem(parent);
    // The range must lie wholly within the children: of 5 rows, position 3 can remove at most 2.
    if (rows <= 0 || position < 0 || position + rows > parentItem->childCount())
        return false;
    beginRemoveRows(parent, position, position + rows - 1);
    const bool result = parentItem->removeChildren(position, rows);
    endRemoveRows();
    return result;
}

bool TreeModel::removeColumns(int position, int columns, const QModelIndex& parent)
{
    if (columns <= 0 || position < 0 || position + columns > m_root->columnCount())
        return false;
    beginRemoveColumns(parent, position, position + columns - 1);
    const bool result = m_root->removeColumns(position, columns);
    endRemoveColumns();
    // With no columns left, index refuses every cell and the remaining rows could not be reached,
    // so they are removed too.
    if (m_root->columnCount() == 0)
        removeRows(0, rowCount());
    return result;
}

Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = QAbstractItemModel::flags(index);
    // Editability follows from the column alone; the node's access mode is not consulted here.
    if (index.column() == 1)
        return base | Qt::ItemIsEditable;
    if (index.column() == 0)
        return base | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return base;
}
