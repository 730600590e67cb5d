#pragma once

#include "RegexCheck.h"

#include <lxviewercore/IDevice.h>

#include <QWidget>

#include <memory>

namespace Ui {
class RegularExpressWidget;
}


// Content of the "Regular Express" dialog: the string filter's regular expression as the reader holds it
// ("FilterStringRegularExpressContent"), free text that "Check" tests and "OK" tests and writes. The test runs in
// the checker program (RegexCheck), so the window stays responsive whatever the expression; meanwhile the text and
// both buttons are locked.
class RegularExpressWidget : public QWidget {
    Q_OBJECT
public:
    explicit RegularExpressWidget(QWidget* parent = nullptr);
    ~RegularExpressWidget() override;

    // Stores the reader and loads its expression (an editor that shows it already is left as it is).
    void setIDevice(Device* device);
    // Reads the expression into the editor (empty when the read fails).
    void loadParam();
    // Empties the editor without a change signal; a check under way is abandoned.
    void clearText();
    bool isChecking() const;

signals:
    // "OK" wrote the expression.
    void subCloseSignal();

public slots:
    void on_pushButtonB_clicked();   // Check
    void on_pushButtonB_2_clicked(); // OK
    void languageChangeSlot();

private:
    enum class Purpose { Check, Save };
    void startCheck(Purpose purpose);
    void checkFinished(RegexCheck::Verdict verdict);
    void setLocked(bool locked);
    // The reader's expression (empty when the read fails).
    QString storedExpression() const;
    void showBox(const QString& text, bool success);

    std::unique_ptr<Ui::RegularExpressWidget> ui;
    Device* m_device = nullptr;
    RegexCheck* m_check;
    Purpose m_purpose = Purpose::Check;
};
