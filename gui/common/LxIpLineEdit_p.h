#pragma once

#include "LxCommonGUI/LxIpLineEdit.h"

#include <QObject>
#include <QStringList>
#include <array>

namespace LxViewer {

class LxIpLineEditPrivate : public QObject {
    Q_OBJECT
    Q_DECLARE_PUBLIC(LxIpLineEdit)

public:
    explicit LxIpLineEditPrivate(QObject* parent) : QObject(parent) {}

    // An octet that moves on: three digits of at most 255, or fewer digits that a further one would take past
    // 255 (a value of 26 or more).
    static bool octetWhole(const QString& text);
    // An octet the address can take: 0 to 255, or still empty.
    static bool octetInRange(const QString& text);
    // Why the address is refused (an octet past 255), translated; empty when it is not.
    QString refusalReason() const;
    // Marks the widget refused or clears the mark; `tell` shows the reason at once.
    void updateRefusal(bool tell);
    int indexOf(const QObject* field) const;
    void focusField(int index, bool selectAll, bool cursorAtEnd);

    // The digits and dots typed since the user last clicked, moved or entered the widget: at each dot they lay
    // out the octets from the field the typing began in, whatever the focus moves did meanwhile, so a whole
    // address typed over a filled field gives that address.
    struct TypingRun {
        int field = -1;
        QString typed;
        QString before, after; // the text around the typing in its first field, a selection left out
        QStringList origin;    // the four octets when the typing began
    };
    void startRun(int index);
    void endRun() { run = TypingRun(); }
    // A dot typed in a run; false when the run holds no address so far and the dot is an ordinary key.
    bool layOutRun();
    // Sets the four octets at once, as the user's edit: the widget reports the address and marks it refused when
    // an octet is past 255.
    void setOctets(const QStringList& octets, int focus, bool selectFocus);
    // A whole dotted address pasted into any octet fills all four.
    bool takePaste(const QString& text);

    LxIpLineEdit* q_ptr = nullptr;
    std::array<QLineEdit*, 4> lineEdits{};
    TypingRun run;
    bool movingFocus = false;

private slots:
    void onLineEditTextEdited(QString strText);
};

} // namespace LxViewer
