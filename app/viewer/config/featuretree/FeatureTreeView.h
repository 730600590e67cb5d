#pragma once

#include "config/featuretree/FeatureFilter.h"
#include "config/featuretree/FeatureItem.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QString>
#include <QTreeView>

#include <string>
#include <vector>

class FeatureEditDelegate;
class QTimer;
class TreeModel;

// The feature tree of one reader: names and values, categories folding. Hides the rows that the user level and
// the search text exclude (a category shows while a row below it does), repaints its values every second while
// shown and its reader is reachable, and tells which feature was selected. A search filters by what was last read of
// the reader and has the features' states read again beside the GUI thread, so that typing never waits for it.
class FeatureTreeView : public QTreeView {
    Q_OBJECT
public:
    static constexpr int kRepaintIntervalMs = 1000;
    // The least room of the values beside names that need more than half the view.
    static constexpr int kLeastValueWidth = 200;

    explicit FeatureTreeView(QWidget* parent = nullptr);
    ~FeatureTreeView() override;

    void setModel(QAbstractItemModel* model) override;
    // Stores the user level (0 Beginner, 1 Expert, 2 Guru) and the search text and filters the whole tree.
    void setFilter(int level, const QString& text);
    // Stores both and filters the whole tree at once with the features' states last read (asking the reader
    // nothing), then has every feature's state read again off the GUI thread and filters once more with what the
    // reader told. A search while a reading runs asks for one more after it; a whole-tree filtering that asked the
    // reader meanwhile is newer than the reading, which is then dropped. Nothing is read while the reader cannot
    // answer.
    void setSearch(int level, const QString& text);
    // A reading for a search runs or is due.
    bool isReadingStates() const { return m_reading || m_readAgain; }
    int filterLevel() const { return m_level; }
    QString filterText() const { return m_text; }
    FeatureEditDelegate* featureDelegate() const { return m_delegate; }
    bool isRepainting() const;

signals:
    void SigSelectItem(const QModelIndex& index);

public slots:
    void onModelDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);
    // The repaint of every second: the shown values are read again, unless the reader cannot answer now.
    void repaintValues();

protected:
    void resizeEvent(QResizeEvent* event) override;
    int sizeHintForColumn(int column) const override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    static constexpr int kNameMargins = 16;
    TreeModel* treeModel() const;
    // The width the names at and below `index` need, `index` at tree depth `depth`.
    int namesWidth(const QModelIndex& index, int depth) const;
    void shareColumns(int viewWidth);
    void filterAll(LeafCheck check = LeafCheck::AskReader);
    // Filters the rows below `parent` and hides `parent` itself when none of them is shown.
    void filterItem(QModelIndex parent, LeafCheck check = LeafCheck::AskReader);
    // One feature of a reading beside the GUI thread: the item is touched on the GUI thread only.
    struct LeafRead {
        FeatureItem* item;
        std::string name;
        bool withVisibility;
        NodeState state;
    };
    void readStates();
    void takeStates();

    FeatureEditDelegate* m_delegate;
    QTimer* m_repaintTimer;
    int m_level = 0;
    QString m_text;
    int m_namesWidth = 0;
    QFutureWatcher<std::vector<LeafRead>>* m_stateWatcher;
    bool m_reading = false;
    bool m_readAgain = false;
    QPointer<QAbstractItemModel> m_readModel;
    // Whole-tree filterings that asked the reader on the GUI thread, so far and when the reading beside it began.
    quint64 m_askedReader = 0;
    quint64 m_askedReaderAtRead = 0;
};
