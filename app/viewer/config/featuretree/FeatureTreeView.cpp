#include "config/featuretree/FeatureTreeView.h"

#include "config/featuretree/FeatureEditDelegate.h"
#include "config/featuretree/FeatureNodeApi.h"
#include "config/featuretree/TreeModel.h"

#include <lxviewercore/IDeviceManager.h>

#include <QHeaderView>
#include <QResizeEvent>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

FeatureTreeView::FeatureTreeView(QWidget* parent)
    : QTreeView(parent), m_delegate(new FeatureEditDelegate(this)), m_repaintTimer(new QTimer(this)),
      m_stateWatcher(new QFutureWatcher<std::vector<LeafRead>>(this))
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setItemDelegateForColumn(0, m_delegate); // names are only painted by it; it edits values alone
    setItemDelegateForColumn(1, m_delegate);
    m_repaintTimer->setInterval(kRepaintIntervalMs);
    connect(m_repaintTimer, &QTimer::timeout, this, &FeatureTreeView::repaintValues);
    // The index is taken by value: the view emits a reference into its own row list, which the filtering changes.
    connect(this, &QTreeView::expanded, this, [this](QModelIndex index) {
        // The top-level row is "Root": opening it filters nothing. Opening every row (expandAll) also opens rows
        // without children, which have nothing to filter.
        if (index.parent().isValid() && model() && model()->rowCount(index) > 0)
            filterItem(index);
    });
    connect(m_stateWatcher, &QFutureWatcherBase::finished, this, &FeatureTreeView::takeStates);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setFocusPolicy(Qt::NoFocus);
}

FeatureTreeView::~FeatureTreeView()
{
    m_repaintTimer->stop();
}

void FeatureTreeView::setModel(QAbstractItemModel* model)
{
    if (model)
        connect(model, &QAbstractItemModel::dataChanged, this, &FeatureTreeView::onModelDataChanged);
    QTreeView::setModel(model);
    m_namesWidth = namesWidth(model ? model->index(0, 0) : QModelIndex(), 1);
    shareColumns(width());
}

int FeatureTreeView::namesWidth(const QModelIndex& index, int depth) const
{
    if (!index.isValid())
        return 0;
    // A name's text after its row's indentation, the branch sign and the cell's margins.
    int widest = depth * indentation() + fontMetrics().horizontalAdvance(index.data().toString()) + kNameMargins;
    for (int row = 0; row < model()->rowCount(index); ++row)
        widest = std::max(widest, namesWidth(model()->index(row, 0, index), depth + 1));
    return widest;
}

void FeatureTreeView::shareColumns(int viewWidth)
{
    // Half each; the names more where they need it, as long as the values keep their least room. A name still
    // longer is elided, whole in its tool tip.
    const int half = viewWidth / 2;
    const int names = std::max(half, std::min(m_namesWidth, viewWidth - kLeastValueWidth));
    setColumnWidth(0, names);
    setColumnWidth(1, names == half ? half : viewWidth - names);
}

TreeModel* FeatureTreeView::treeModel() const
{
    return qobject_cast<TreeModel*>(model());
}

bool FeatureTreeView::isRepainting() const
{
    return m_repaintTimer->isActive();
}

void FeatureTreeView::onModelDataChanged(const QModelIndex&, const QModelIndex&, const QVector<int>&)
{
    filterAll();
}

void FeatureTreeView::setFilter(int level, const QString& text)
{
    m_level = level;
    m_text = text;
    filterAll();
}

void FeatureTreeView::setSearch(int level, const QString& text)
{
    m_level = level;
    m_text = text;
    filterAll(LeafCheck::AsLastRead);
    if (m_reading)
        m_readAgain = true;
    else
        readStates();
}

void FeatureTreeView::readStates()
{
    m_readAgain = false;
    TreeModel* tree = treeModel();
    if (!tree || !featureDeviceManager()->isOnline(tree->device()))
        return;
    // A whole node map's states cost one round trip to the reader per feature, more than a keystroke may wait.
    std::vector<LeafRead> leaves;
    forEachFeatureLeaf(*tree, tree->index(0, 0), [&leaves](FeatureItem& item) {
        leaves.push_back({&item, item.nodeInfo.strName, item.visibilityUnknown(), {}});
    });
    const FeatureNodeApi api = featureNodeApi();
    void* handle = tree->cameraHandle();
    const auto kind = static_cast<QelXmlSource>(tree->nodeMapKind());
    m_reading = true;
    m_readModel = tree;
    m_askedReaderAtRead = m_askedReader;
    m_stateWatcher->setFuture(QtConcurrent::run([api, handle, kind, leaves = std::move(leaves)]() mutable {
        for (LeafRead& leaf : leaves)
            leaf.state = readNodeState(api, handle, kind, leaf.name.c_str(), leaf.withVisibility);
        return leaves;
    }));
}

void FeatureTreeView::takeStates()
{
    m_reading = false;
    if (m_readModel && m_readModel == model() && m_askedReader == m_askedReaderAtRead) {
        for (const LeafRead& leaf : m_stateWatcher->result())
            leaf.item->takeState(leaf.state);
        filterAll(LeafCheck::AsLastRead);
    }
    if (m_readAgain)
        readStates();
}

void FeatureTreeView::filterAll(LeafCheck check)
{
    if (!model())
        return;
    if (check == LeafCheck::AskReader)
        ++m_askedReader;
    filterItem(model()->index(0, 0), check);
}

void FeatureTreeView::filterItem(QModelIndex parent, LeafCheck check)
{
    if (TreeModel* tree = treeModel()) {
        filterFeatureRows(
            *tree, parent, m_level, m_text,
            [this](int row, const QModelIndex& under, bool hidden) { setRowHidden(row, under, hidden); }, check);
    }
}

void FeatureTreeView::resizeEvent(QResizeEvent* event)
{
    // Also called for the viewport's resize: the shares are always the view's.
    shareColumns(width());
    QTreeView::resizeEvent(event);
}

int FeatureTreeView::sizeHintForColumn(int column) const
{
    return QTreeView::sizeHintForColumn(column);
}

void FeatureTreeView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    const QModelIndexList indexes = selected.indexes();
    if (!indexes.isEmpty())
        emit SigSelectItem(indexes.first());
}

void FeatureTreeView::showEvent(QShowEvent* event)
{
    QTreeView::showEvent(event);
    m_repaintTimer->start();
}

void FeatureTreeView::hideEvent(QHideEvent* event)
{
    m_repaintTimer->stop();
    QTreeView::hideEvent(event);
}

void FeatureTreeView::repaintValues()
{
    // Each repaint reads the shown values from the reader: none while it cannot answer.
    TreeModel* tree = treeModel();
    if (!tree || !featureDeviceManager()->isOnline(tree->device()))
        return;
    viewport()->update();
}
