#pragma once

#include <LxCommonGUI/LxBaseWidget.h>

#include <QList>

namespace Ui {
class FtpNameRule;
}
class QAbstractButton;
class QCheckBox;
class QPlainTextEdit;

// The dialog in which the FTP file-name rule is composed: one box per token inserts "_<token>" at the cursor or
// removes every copy of it. Save refuses, saying why, a rule the reader could not safely name files by.
class FtpNameRule : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    explicit FtpNameRule(QWidget* parent);
    ~FtpNameRule() override;

    // The rule to start from, inserted at the cursor; ticks the boxes of the tokens it holds. Call once, before exec.
    void setNameRule(const QString& rule);
    QString nameRule() const;

    QCheckBox* tokenBox(int index) const;
    QPlainTextEdit* ruleEdit() const;
    QAbstractButton* saveButton() const;
    QAbstractButton* cancelButton() const;
    // Why the last Save was refused; empty when it was not.
    QString problemText() const;

private:
    void tokenClicked(int index, bool checked);
    void save();

    QWidget* m_contents;
    Ui::FtpNameRule* ui;
    QList<QCheckBox*> m_boxes;
};
