#pragma once

#include "paramrows/ParamPageWidget.h"

#include <QDateTime>
#include <QFutureWatcher>

#include <functional>
#include <optional>

class ParamPageWidgetItem;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QSlider;
class QCheckBox;
class QValidator;

// The FTP upload block: the server and its login, a connection test the reader runs, which images go up and in
// which form, the folders made on the server and the rule each file is named by, with a preview of the name. The
// stored password never comes back from the reader: the field holds only what the user types, and only a typed
// change is written.
class FtpSubWdg : public ParamPageWidget {
    Q_OBJECT
public:
    FtpSubWdg(Device* device, QWidget* parent);
    ~FtpSubWdg() override;

    // The clock of the file-name preview (local time); the system's by default.
    void setClock(std::function<QDateTime()> clock);

    ParamPageWidgetItem* serverIpItem() const { return m_serverIpItem; }
    QPushButton* openButton() const { return m_openButton; }
    QLineEdit* passwordEdit() const { return m_passwordEdit; }
    QPushButton* passwordViewButton() const { return m_passwordViewButton; }
    QPushButton* testButton() const { return m_testButton; }
    QLabel* testResultLabel() const { return m_testResultLabel; }
    QSlider* qualitySlider() const { return m_qualitySlider; }
    QSpinBox* qualitySpinBox() const { return m_qualitySpinBox; }
    QCheckBox* roiCheckBox() const { return m_roiCheckBox; }
    QCheckBox* resultCheckBox() const { return m_resultCheckBox; }
    QLineEdit* folderFormatEdit() const { return m_folderFormatEdit; }
    QPushButton* folderFormatButton() const { return m_folderFormatButton; }
    QLineEdit* imageNameRuleEdit() const { return m_imageNameRuleEdit; }
    QPushButton* imageNameRuleButton() const { return m_imageNameRuleButton; }
    QLabel* previewLabel() const { return m_previewLabel; }

signals:
    // The connection test's answer is shown (tests wait for it).
    void connectionTestShown(bool passed);

public slots:
    // The reader's connection test, run off the GUI thread; the button waits for the answer.
    void onTestCommEvent();
    // The popup of the three folder parts.
    void onFolderFormatButtonClicked();
    // The rule dialog; an accepted rule is shown, previewed and written.
    void onImageNameFormatButtonClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* panel(bool margins = false);
    void writePassword();
    void writeQuality();
    void refreshQuality();
    void refreshRendering();
    void refreshFolderFormat();
    void updateFolderFormatText();
    void refreshImageNameRule();
    void updateFileNamePreview();
    void showTestResult(bool passed);
    void retranslateTexts();

    ParamPageWidgetItem* m_serverIpItem = nullptr;
    QValidator* m_ipValidator = nullptr;
    QPushButton* m_openButton = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QPushButton* m_passwordViewButton = nullptr;
    QPushButton* m_testButton = nullptr;
    QLabel* m_testResultLabel = nullptr;
    // The last connection test's verdict; none before the first test.
    std::optional<bool> m_testPassed;
    QSlider* m_qualitySlider = nullptr;
    QSpinBox* m_qualitySpinBox = nullptr;
    QCheckBox* m_roiCheckBox = nullptr;
    QCheckBox* m_resultCheckBox = nullptr;
    QLineEdit* m_folderFormatEdit = nullptr;
    QPushButton* m_folderFormatButton = nullptr;
    QLineEdit* m_imageNameRuleEdit = nullptr;
    QPushButton* m_imageNameRuleButton = nullptr;
    QLabel* m_previewTitleLabel = nullptr;
    QLabel* m_previewLabel = nullptr;
    bool m_folderFlags[3] = {false, false, false};
    std::function<QDateTime()> m_clock;
    QFutureWatcher<void>* m_testWatcher = nullptr;
};
