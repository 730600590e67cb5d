#pragma once

#include "config/featuretree/CellTextPainter.h"

#include <QStyledItemDelegate>

#include <optional>

class FeatureItem;

// Paints the feature tree's cells (names and values) and edits its value column: an editor by node type for nodes the
// reader lets write now (asked anew each time), values it does not let write painted grey, Command nodes run from their
// button. An editor hands the model only a value that differs from the one it was filled with, so opening, leaving or
// stepping through cells writes nothing.
class FeatureEditDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // How long after a project change ("PMChange") the pages are told to re-read the reader.
    static constexpr int kUserSetLoadDelayMs = 1000;

    explicit FeatureEditDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    QString displayText(const QVariant& value, const QLocale& locale) const override;

    // Decimals of a Float editor for the node's increment: enough to show a step, 2 to 6.
    static int decimalsForIncrement(double increment);

protected:
    // Enter in a number editor holding an entry it cannot take refuses the entry and keeps the editor open.
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    static FeatureItem* itemOf(const QModelIndex& index);
    // The node's access mode, or nothing when the query fails.
    static std::optional<int> accessMode(const FeatureItem& item);
    static bool isWritable(std::optional<int> mode);
    void runCommand(FeatureItem& item) const;

    // The access mode the paint in progress has read, which its text reuses.
    mutable std::optional<std::optional<int>> m_paintAccess;
    mutable CellTextPainter m_cells;
};
