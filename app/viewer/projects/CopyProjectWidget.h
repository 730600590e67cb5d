#pragma once

#include <LxCommonGUI/LxBaseWidget.h>

#include <QStringList>

class QLabel;
class QPushButton;
namespace LxViewer {
class LxLineEdit;
}

// Asks the name of a project copy: refuses an empty name and one the reader holds already.
class CopyProjectWidget : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    CopyProjectWidget(const QString& title, QWidget* parent);

    void setProjectNames(const QStringList& names);
    void setProjectName(const QString& name);
    LxViewer::LxLineEdit* nameEdit() const { return m_nameEdit; }
    QLabel* errorLabel() const { return m_errorLabel; }
    QPushButton* confirmButton() const { return m_confirmButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

signals:
    // The chosen name on Confirm, an empty text on Cancel.
    void inputNameFinish(const QString& text);

public slots:
    void onConfirmButtonClicked();
    void onCancelButtonClicked();
    void onEditTextChanged(const QString& text);

private:
    QLabel* m_nameLabel;
    LxViewer::LxLineEdit* m_nameEdit;
    QLabel* m_errorLabel;
    QWidget* m_contents;
    QWidget* m_fields;
    QWidget* m_buttonBar;
    QPushButton* m_confirmButton;
    QPushButton* m_cancelButton;
    QStringList m_names;
};
