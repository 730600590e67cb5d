#pragma once

#include <QString>
#include <QTreeView>

class FeatureEditDelegate;
class QTimer;
class TreeModel;

// The feature tree of one reader: names and values, categories folding. Hides the rows that the user level and
// the search text exclude (a category shows while a row below it does), repaints its values every second while
// shown and its reader is reachable, and tells which feature was selected.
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
    void filterAll();
    // Filters the rows below `parent` and hides `parent` itself when none of them is shown.
    void filterItem(QModelIndex parent);

    FeatureEditDelegate* m_delegate;
    QTimer* m_repaintTimer;
    int m_level = 0;
    QString m_text;
    int m_namesWidth = 0;
};
