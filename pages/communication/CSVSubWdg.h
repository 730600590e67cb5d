#pragma once

#include "paramrows/ParamPageWidget.h"

#include <QMap>

#include <functional>

class ParamPageWidgetItem;
class QLineEdit;
class QPushButton;
class QValidator;

// The CSV export block: whether the reader exports, to which host, into which folder and file, by which strategy,
// and which of sixteen result fields each row carries (chosen in CSVOutputOptionWdg and written when saved).
class CSVSubWdg : public ParamPageWidget {
    Q_OBJECT
public:
    // Asks the user for a folder; an empty answer means the user cancelled.
    using FolderChooser = std::function<QString(QWidget* parent)>;

    CSVSubWdg(Device* device, QWidget* parent);
    ~CSVSubWdg() override;

    void setFolderChooser(FolderChooser chooser);

    ParamPageWidgetItem* serverIpItem() const { return m_serverIpItem; }
    QLineEdit* savePathEdit() const { return m_savePathEdit; }
    QPushButton* savePathButton() const { return m_savePathButton; }
    QPushButton* optionButton() const { return m_optionButton; }
    QMap<QString, bool> outputOptions() const { return m_outputOptions; }

public slots:
    void onSavePathButtonClicked();
    void onOptionButtonClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshSavePath();
    void refreshOutputOptions();

    ParamPageWidgetItem* m_serverIpItem = nullptr;
    QValidator* m_ipValidator = nullptr;
    QLineEdit* m_savePathEdit = nullptr;
    QPushButton* m_savePathButton = nullptr;
    QPushButton* m_optionButton = nullptr;
    QMap<QString, bool> m_outputOptions;
    FolderChooser m_chooseFolder;
};
