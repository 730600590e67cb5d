#pragma once

#include "LxCommonGUI/LxLineEdit.h"

namespace LxViewer {

class LxIpLineEditPrivate;

// IPv4 address field: four octet fields inside a themed line edit, dots painted between them, the cursor
// advancing from octet to octet while typing; a whole dotted address typed or pasted into any octet fills all four.
// The inherited textChanged() carries the dotted address after every user edit; the widget's own line-edit text
// stays empty.
class LXCOMMONGUI_EXPORT LxIpLineEdit : public LxLineEdit {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxIpLineEdit)

public:
    explicit LxIpLineEdit(QWidget* parent = nullptr);
    ~LxIpLineEdit() override;

    // Fills the four fields from a whole dotted address and returns 1; returns 0 and changes nothing for anything
    // else. Emits nothing.
    int setIpString(const QString& ip);
    // "%1.%2.%3.%4" of the four fields as they stand, empty ones included.
    QString getText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QScopedPointer<LxIpLineEditPrivate> d_ptr;
};

} // namespace LxViewer
