/*
 * Keeps the tree's rows and turns reads and writes of the value cell into node calls on the
 * reader's handle. Reading column 1 queries the reader, and the cached cell changes after a
 * successful query; writing goes the other way by node type and leaves the cache alone, so a later
 * read brings the new value in. Visibility and access mode arrive as a NodeState, which can be
 * read apart from the item and is then merged into the record that the shown test looks at.
 */
#include "config/featuretree/FeatureItem.h"

#include "config/featuretree/FeatureNodeApi.h"
#include "config/featuretree/NodeText.h"

#include <lxviewercore/IDeviceManager.h>

#include <cstring>

namespace {

// Zeroing leaves an empty, terminated node name; the visibility is set apart so that a row without
// node info still counts as not yet asked.
_QEL_NODE_INFO_ emptyRecord()
{
    _QEL_NODE_INFO_ record;
    std::memset(&record, 0, sizeof record);
    record.nVisibility = QelCam_NodeVisibility_Unknown;
    return record;
}

const QLatin1String kDeviceUserId("DeviceUserID");

} // namespace

FeatureItem::FeatureItem(const QVector<QVariant>& data, Device* device, void* handle, FeatureItem* parent)
    : itemData(data), parentItem(parent), nodeInfo(emptyRecord()), device(device), cameraHandle(handle)
{
}

// Deletes the subtree but does not unlink this item from its parent's list, so a single row has to
// go through removeChildren.
FeatureItem::~FeatureItem()
{
    qDeleteAll(childItems);
}

FeatureItem* FeatureItem::child(int number)
{
    return number >= 0 && number < childItems.size() ? childItems.at(number) : nullptr;
}

int FeatureItem::childCount() const
{
    return childItems.size();
}

int FeatureItem::columnCount() const
{
    return itemData.size();
}

// Found by a linear search among the siblings, so the cost grows with their number; an item
// without a parent gives 0.
int FeatureItem::childNumber() const
{
    return parentItem ? parentItem->childItems.indexOf(const_cast<FeatureItem*>(this)) : 0;
}

FeatureItem* FeatureItem::parent()
{
    return parentItem;
}

// The name is also kept as a QString for the search and the user name check in writeValue;
// assigning nodeInfo directly would leave that copy stale.
void FeatureItem::setNodeInfo(const _QEL_NODE_INFO_& info)
{
    nodeInfo = terminatedRecord(info);
    nameText = fieldText(nodeInfo.strName);
}

// Touches `cell` only when the call returns 0, so the caller's earlier value survives a failure,
// as it does for node types without a case here.
void FeatureItem::readValue(QVariant& cell)
{
    const FeatureNodeApi& api = featureNodeApi();
    switch (nodeInfo.nNodeType) {
    case QelCam_NodeType_Bool: {
        bool value = false;
        if (api.getBoolValueEx(cameraHandle, kind(), name(), &value) == 0)
            cell = QString(value ? QStringLiteral("True") : QStringLiteral("False"));
        break;
    }
    case QelCam_NodeType_Int: {
        _QEL_INT_VALUE_ value{};
        if (api.getIntValueEx(cameraHandle, kind(), name(), &value) == 0)
            cell = QVariant(static_cast<qlonglong>(value.nCurValue));
        break;
    }
    case QelCam_NodeType_Float: {
        _QEL_FLOAT_VALUE_ value{};
        if (api.getFloatValueEx(cameraHandle, kind(), name(), &value) == 0)
            cell = QVariant(value.dCurValue);
        break;
    }
    case QelCam_NodeType_Enum: {
        _QEL_ENUM_VALUE_ value{};
        if (api.getEnumValueEx(cameraHandle, kind(), name(), &value) != 0)
            break;
        const int count = enumEntryCount(value);
        // Shows the entry's symbolic name, not its number; if no entry carries the current value,
        // the cell stays as it was.
        for (int i = 0; i < count; ++i) {
            if (value.stSupportValue[i].nValue == value.nCurValue) {
                cell = fieldText(value.stSupportValue[i].strSymbolic);
                break;
            }
        }
        break;
    }
    case QelCam_NodeType_Cmd:
        cell = QStringLiteral("{Execute}");
        break;
    case QelCam_NodeType_String: {
        char text[QEL_CAM_STRING_VALUE_SIZE] = {};
        if (api.getStringValueEx(cameraHandle, kind(), name(), text) == 0)
            cell = fieldText(text);
        break;
    }
    default:
        break;
    }
}

QVariant FeatureItem::data(int column)
{
    if (column < 0 || column >= itemData.size())
        return QVariant();
    // Every call for this column is a round through readValue, so asking for it repeatedly queries
    // the reader each time.
    if (column == 1) {
        QVariant cell = itemData.at(1);
        readValue(cell);
        itemData[1] = cell;
    }
    return itemData.at(column);
}

// `converted` tells whether the value could be turned into the node's type, not whether the reader
// accepted it; just the two number cases can clear it.
void FeatureItem::writeValue(const QVariant& value, bool& converted)
{
    const FeatureNodeApi& api = featureNodeApi();
    converted = true;
    switch (nodeInfo.nNodeType) {
    case QelCam_NodeType_Bool:
        api.setBoolValueEx(cameraHandle, kind(), name(), value.toBool());
        break;
    case QelCam_NodeType_Int: {
        // The reader's integers are 64-bit: a value that is no whole number is not written at all.
        const qlonglong number = value.toLongLong(&converted);
        if (converted)
            api.setIntValueEx(cameraHandle, kind(), name(), number);
        break;
    }
    case QelCam_NodeType_Float: {
        const double number = value.toDouble(&converted);
        if (converted)
            api.setFloatValueEx(cameraHandle, kind(), name(), number);
        break;
    }
    case QelCam_NodeType_Enum:
        api.setEnumValueByStringEx(cameraHandle, kind(), name(), value.toString().toUtf8().constData());
        break;
    case QelCam_NodeType_Cmd:
        api.setCommandValueEx(cameraHandle, kind(), name());
        break;
    case QelCam_NodeType_String:
        // The user-defined name goes through the core, which keeps its own record of it.
        if (nameText == kDeviceUserId)
            featureDeviceManager()->setParamString(device, nameText, value.toString());
        else
            api.setStringValueEx(cameraHandle, kind(), name(), value.toString().toUtf8().constData());
        break;
    default:
        break;
    }
}

bool FeatureItem::setData(int column, const QVariant& value, bool apply)
{
    if (column < 0 || column >= itemData.size() || !value.isValid())
        return false;
    // Comes before the `apply` test, so header texts are stored whatever `apply` says.
    if (!parentItem) {
        itemData[column] = value;
        return true;
    }
    if (!apply)
        return true;
    // A cell that holds nothing yet only stores (the names while the tree is built); a value of a node that can
    // hold one goes to the reader even then, or a node never read (a write-only one) could never be written.
    const bool valueNode = nodeInfo.nNodeType >= QelCam_NodeType_Bool && nodeInfo.nNodeType <= QelCam_NodeType_String;
    // While the tree is built, an empty name cell in column 0 is stored here; an empty column 1 of
    // an Int node skips this and is written. The range test above relies on the value types being
    // numbered between Bool and String.
    if (!itemData.at(column).isValid() && !(column == 1 && valueNode)) {
        itemData[column] = value;
        return true;
    }
    bool converted = true;
    writeValue(value, converted);
    return converted;
}

// New rows take over the device and handle but not xmlKind, which starts at the camera's own map;
// their cells are invalid and their record empty until the caller fills them.
bool FeatureItem::insertChildren(int position, int count, int columns)
{
    if (position < 0 || position > childItems.size())
        return false;
    for (int row = 0; row < count; ++row) {
        auto* item = new FeatureItem(QVector<QVariant>(columns), device, cameraHandle, this);
        childItems.insert(position, item);
    }
    return true;
}

bool FeatureItem::removeChildren(int position, int count)
{
    if (position < 0 || count < 0 || position + count > childItems.size())
        return false;
    // The index stays put because the list closes up: removing 2 at position 1 from A, B, C, D
    // takes B, then C.
    for (int row = 0; row < count; ++row)
        delete childItems.takeAt(position);
    return true;
}

bool FeatureItem::insertColumns(int position, int columns)
{
    if (position < 0 || position > itemData.size())
        return false;
    for (int column = 0; column < columns; ++column)
        itemData.insert(position, QVariant());
    // Descends through the whole subtree so that rows keep the same columns as their parent; the
    // result speaks for this item's own check.
    for (FeatureItem* child : qAsConst(childItems))
        child->insertColumns(position, columns);
    return true;
}

bool FeatureItem::removeColumns(int position, int columns)
{
    if (position < 0 || columns < 0 || position + columns > itemData.size())
        return false;
    // Same fixed index as in removeChildren, since later cells move down after each removal.
    for (int column = 0; column < columns; ++column)
        itemData.remove(position);
    for (FeatureItem* child : qAsConst(childItems))
        child->removeColumns(position, columns);
    return true;
}

// Works from its arguments alone and touches no item, so a reading can be taken elsewhere and
// handed to takeState later. The starting values of the locals never reach the result, as they are
// copied only after a call returned 0.
NodeState readNodeState(const FeatureNodeApi& api, void* handle, QelXmlSource kind, const char* name,
                        bool withVisibility)
{
    NodeState state;
    if (withVisibility) {
        int visibility = QelCam_NodeVisibility_Unknown;
        if (api.getNodeVisibilityEx(handle, kind, name, &visibility) == 0)
            state.visibility = visibility;
    }
    int access = QelCam_NodeAccessMode_NI;
    if (api.getNodeAccessModeEx(handle, kind, name, &access) == 0)
        state.accessMode = access;
    return state;
}

// A known visibility is kept for good, while the access mode is replaced by each successful
// reading because it can change as the reader runs.
void FeatureItem::takeState(const NodeState& state)
{
    if (state.visibility && visibilityUnknown())
        nodeInfo.nVisibility = *state.visibility;
    if (state.accessMode)
        nodeInfo.nAccessMode = *state.accessMode;
}

// Once the visibility is known, a check costs one query instead of two.
bool FeatureItem::isShown(int& level, const QString& filter)
{
    takeState(readNodeState(featureNodeApi(), cameraHandle, kind(), name(), visibilityUnknown()));
    return matches(level, filter);
}

bool FeatureItem::matches(int level, const QString& filter) const
{
    // Level and visibility share one scale: level 1 lets 0 and 1 through and hides 2. Nodes not
    // implemented or not available are hidden at any level.
    if (nodeInfo.nVisibility > level || nodeInfo.nAccessMode == QelCam_NodeAccessMode_NI ||
        nodeInfo.nAccessMode == QelCam_NodeAccessMode_NA)
        return false;
    return filter.isEmpty() || nameText.contains(filter, Qt::CaseInsensitive);
}
