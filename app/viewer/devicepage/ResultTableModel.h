#pragma once

#include <lxviewercore/DisplayInfo.h>

#include <QAbstractTableModel>
#include <QIcon>
#include <QStringList>
#include <QVector>

#include <deque>

// One row of the result table: a code read in a frame, or the "UNKNOWN" row of a frame without code.
struct ResultRow {
    bool ok = false;
    GeneralDisplayInfo general{};
    DecodeDisplayInfo code{}; // all zero on an "UNKNOWN" row
    QStringList cells;        // the texts of the 16 columns; a null text is a cell without item
};

// The rows of the device page's result table, newest on top. Column 0 carries the state icon, the state as a bool
// (role 999) and both records of the row (role 99999, a QMap with key 0 the general and key 1 the decode record);
// every other cell its text, centred, with the text as tool tip. The rows of one frame arrive together and the
// table is told once per frame: a frame handler on the GUI thread pays one insertion, not one per cell.
class ResultTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int StateRole = 999;
    static constexpr int RecordsRole = 99999;

    explicit ResultTableModel(QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setHeaders(const QStringList& headers);
    // Puts the rows of a frame on top as if each were inserted at the top in turn (the last one ends on top), and
    // before each insertion drops the bottom row when the table holds `limit` rows or more (so a limit of 0 or
    // below keeps only the newest row).
    void addRows(const QVector<ResultRow>& rows, int limit);
    void clear();

private:
    std::deque<ResultRow> m_rows;
    QStringList m_headers;
    QIcon m_okIcon;
    QIcon m_ngIcon;
};
