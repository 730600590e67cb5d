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

    // An octet that cannot take another digit: three of them, or a value that a further digit would take past 255.
    static bool octetFull(const QString& text);
    int indexOf(const QObject* field) const;
    void focusField(int index, bool selectAll, bool cursorAtEnd);

    LxIpLineEdit* q_ptr = nullptr;
    std::array<QLineEdit*, 4> lineEdits{};

private slots:
    void onLineEditTextEdited(QString strText);
};

} // namespace LxViewer
