#pragma once

#include "LxCommonGUI/LxIpLineEdit.h"

#include <QObject>
#include <array>

namespace LxViewer {

class LxIpLineEditPrivate : public QObject {
    Q_OBJECT
    Q_DECLARE_PUBLIC(LxIpLineEdit)

public:
    explicit LxIpLineEditPrivate(QObject* parent) : QObject(parent) {}

    // An octet that cannot take another digit: three of them.
    static bool octetFull(const QString& text);
    // An octet the address can take: 0 to 255, or still empty.
    static bool octetInRange(const QString& text);
    // Why the address is refused (an octet past 255), translated; empty when it is not.
    QString refusalReason() const;
    // Marks the widget refused or clears the mark; `tell` shows the reason at once.
    void updateRefusal(bool tell);
    int indexOf(const QObject* field) const;
    void focusField(int index, bool selectAll, bool cursorAtEnd);

    LxIpLineEdit* q_ptr = nullptr;
    std::array<QLineEdit*, 4> lineEdits{};

private slots:
    void onLineEditTextEdited(QString strText);
};

} // namespace LxViewer
