#pragma once

#include <lxviewercore/IDevice.h>

#include <QelCamDefines.h>

#include <QAbstractItemModel>
#include <QStringList>

class FeatureItem;

// Every node of one node map of a reader as a two-column tree (name, value), grouped by the node map's category
// tree. Values are read live through the node items whenever the view asks for them; writes go to the reader.
// Built (loadNodes) on a loading thread before any view uses it; afterwards used on the GUI thread only.
class TreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // A reader's node list beyond this many records is cut there.
    static constexpr unsigned int kMaxNodeRecords = 100000;
    // Category trees are shallow; records claiming to lie deeper hang at this depth.
    static constexpr int kMaxDepth = 64;

    TreeModel(const QStringList& headers, Device* device, QObject* parent = nullptr);
    ~TreeModel() override;

    // Fetches the node list of the node map and builds the tree; failures are logged and leave only the root.
    void loadNodes(Device* device, unsigned int kind);
    // Hangs each record below the nearest earlier record one level up; records whose depth does not fit (a jump,
    // a negative depth) hang on their nearest ancestor, or on the root.
    void setupModelData(const _QEL_NODE_INFO_* records, unsigned int count, FeatureItem* root);

    FeatureItem* getItem(const QModelIndex& index) const;
    FeatureItem* rootItem() const { return m_root; }
    Device* device() const { return m_device; }
    void* cameraHandle() const { return m_handle; }
    unsigned int nodeMapKind() const { return m_kind; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    bool insertRows(int position, int rows, const QModelIndex& parent = QModelIndex()) override;
    bool insertColumns(int position, int columns, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int position, int rows, const QModelIndex& parent = QModelIndex()) override;
    bool removeColumns(int position, int columns, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    FeatureItem* m_root;
    Device* m_device;
    void* m_handle = nullptr;
    unsigned int m_kind = QelCam_DeviceXml_Camera;
};
