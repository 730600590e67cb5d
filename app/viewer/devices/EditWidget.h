#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QValidator;
namespace LxViewer {
class LxLineEdit;
}

// A text shown as a one-line label that the user may edit in place (device and project names), or, switched to
// line-edit mode for good, a plain editor (command texts). `editFinished` reports a finished edit only when the
// text changed; the owner accepts it or shows the restored text with setText.
class EditWidget : public QWidget {
    Q_OBJECT
public:
    explicit EditWidget(QWidget* parent = nullptr);
    ~EditWidget() override;

    void setText(const QString& text);
    QString text() const;
    // The text as last set or reported; while `editFinished` is delivered, the text before the edit.
    QString storedText() const { return m_storedText; }
    void setRenameEnabled(bool enabled);
    bool renameEnabled() const { return m_renameEnabled; }
    void setLineEditMode();
    bool lineEditMode() const { return m_lineEditMode; }
    void setValidator(const QValidator* validator);
    const QValidator* validator() const;
    LxViewer::LxLineEdit* lineEdit() const { return m_lineEdit; }
    QLabel* label() const { return m_label; }
    QPushButton* editButton() const { return m_editButton; }

signals:
    void editFinished(const QString& text);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onButtonClicked();
    void onLineEditFinished();

private:
    void showElided();

    QLabel* m_label;
    LxViewer::LxLineEdit* m_lineEdit;
    QPushButton* m_editButton;
    QString m_storedText;
    bool m_renameEnabled = false;
    bool m_lineEditMode = false;
};
