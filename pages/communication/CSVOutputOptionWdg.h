#pragma once

#include <LxCommonGUI/LxBaseWidget.h>

#include <QList>
#include <QMap>
#include <QPair>

namespace Ui {
class CSVOutputOptionWdg;
}
class QAbstractButton;
class QCheckBox;

// The dialog of the sixteen result fields a CSV row carries. It works on its own copy of the flags, never touches
// the reader, and hands the copy back only when saved.
class CSVOutputOptionWdg : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    explicit CSVOutputOptionWdg(QWidget* parent);
    ~CSVOutputOptionWdg() override;

    void setOutputOptions(const QMap<QString, bool>& options);
    void getOutputOptions(QMap<QString, bool>& options) const;

    // The box of a field feature, or null.
    QCheckBox* boxOf(const QString& feature) const;
    QCheckBox* selectAllBox() const;
    QAbstractButton* saveButton() const;
    QAbstractButton* cancelButton() const;

private:
    void fieldClicked(const QString& feature, bool checked);
    void selectAllClicked(bool checked);
    void showSelectAllState();

    QWidget* m_contents;
    Ui::CSVOutputOptionWdg* ui;
    QList<QPair<QCheckBox*, QString>> m_fields; // in the order of the form's table
    QMap<QString, bool> m_outputOptions;
};
