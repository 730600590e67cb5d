#pragma once

#include <lxviewercore/IDevice.h>

#include <QelCamDefines.h>

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

struct FeatureNodeApi;

// What a reader tells of a node's state at one moment: its access mode and, when it was asked, its visibility; a
// query that failed leaves its field empty.
struct NodeState {
    std::optional<int> accessMode;
    std::optional<int> visibility;
};
// Asks the reader through `api` (a copy is safe to use on any thread); the visibility only when `withVisibility`.
NodeState readNodeState(const FeatureNodeApi& api, void* handle, QelXmlSource kind, const char* name,
                        bool withVisibility);

// One row of the feature tree: a GenICam node of one node map of a reader, with one cell per column (the node's
// name, and its value as last read). It reads and writes its node itself through the camera API's node calls on
// the reader's handle. The root item stands for no node and holds the header texts; it never calls the camera.
// Items own their children. Built on a loading thread, then used on the GUI thread only.
class FeatureItem {
public:
    FeatureItem(const QVector<QVariant>& data, Device* device, void* handle, FeatureItem* parent = nullptr);
    ~FeatureItem();
    FeatureItem(const FeatureItem&) = delete;
    FeatureItem& operator=(const FeatureItem&) = delete;

    FeatureItem* child(int number);
    int childCount() const;
    int columnCount() const;
    // Column 1 is read from the reader first (a failed read keeps the last value); an invalid value for a column
    // the item does not have.
    QVariant data(int column);
    // Stores the value (the root, or a cell that holds nothing yet) or writes it to the reader by node type.
    // False for a bad column, an invalid value or a value that does not convert to the node's type.
    bool setData(int column, const QVariant& value, bool apply);
    void setNodeInfo(const _QEL_NODE_INFO_& info);
    bool insertChildren(int position, int count, int columns);
    bool insertColumns(int position, int columns);
    bool removeChildren(int position, int count);
    bool removeColumns(int position, int columns);
    FeatureItem* parent();
    int childNumber() const;
    // Whether the node's row is shown for the user level (0 Beginner, 1 Expert, 2 Guru) and the search text, with
    // its access mode asked anew from the reader (and its visibility while not known).
    bool isShown(int& level, const QString& filter);
    // The same test with the state last read, asking the reader nothing.
    bool matches(int level, const QString& filter) const;
    // Whether the reader has yet to tell the node's visibility.
    bool visibilityUnknown() const { return nodeInfo.nVisibility == QelCam_NodeVisibility_Unknown; }
    // Takes what a reading told; a failed query keeps what was known.
    void takeState(const NodeState& state);

private:
    QList<FeatureItem*> childItems;
    QVector<QVariant> itemData;
    FeatureItem* parentItem;

public:
    _QEL_NODE_INFO_ nodeInfo;
    QString nameText;
    Device* device;
    void* cameraHandle;
    quint32 xmlKind = QelCam_DeviceXml_Camera;

private:
    QelXmlSource kind() const { return static_cast<QelXmlSource>(xmlKind); }
    const char* name() const { return nodeInfo.strName; }
    void readValue(QVariant& cell);
    void writeValue(const QVariant& value, bool& converted);
};
