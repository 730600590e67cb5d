#pragma once

#include <QSortFilterProxyModel>
#include <QString>

// Filter between the log window's stored lines and its table: a line shows when its level is one of the ticked
// levels and its source followed by its message contains the search text, both compared in lower case.
class LogSortFilterProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit LogSortFilterProxyModel(QObject* parent = nullptr);

    // Each setter filters every line again.
    void setSearchText(const QString& text);
    // A level slot holds the level's name while its box is ticked and the empty text while it is cleared.
    void setDebugLevel(const QString& text);
    void setInfoLevel(const QString& text);
    void setErrorLevel(const QString& text);
    void setWarningLevel(const QString& text);
    void setDeadlyLevel(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    void setSlot(QString& slot, const QString& text);

    QString m_searchText;
    QString m_debugLevel = QStringLiteral("Debug");
    QString m_infoLevel = QStringLiteral("Info");
    QString m_errorLevel = QStringLiteral("Error");
    QString m_warningLevel = QStringLiteral("Warning");
    QString m_deadlyLevel = QStringLiteral("Deadly");
};
