#pragma once

#include <QList>

class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QWidget;
class CLabel;

namespace LxViewer {
class LxComboBox;
class LxLineEdit;
class LxProgressRing;
} // namespace LxViewer

namespace Ui {

// The quick configuration page's controls, named as the device page reaches them (translation context
// "QuickCfgWidgetClass"). A first form: the page's own issue lays it out completely.
class QuickCfgWidgetClass {
public:
    QLabel* currentGroupLabel;
    LxViewer::LxComboBox* currentGroupComboBox;
    QPushButton* pollingButton;
    QScrollArea* quickCfgScrollArea;
    QWidget* quickContentsWidget;
    QPushButton* startGrabButton;
    QPushButton* stopGrabButton;
    QPushButton* arrowButton1;
    QPushButton* autoFocusButton;
    QPushButton* autoFocusRunButton;
    QPushButton* arrowButton2;
    QWidget* wdgCharacter;
    QLabel* label_26;
    LxViewer::LxLineEdit* characterLineEdit;
    QWidget* wdgScore;
    QLabel* label_27;
    LxViewer::LxLineEdit* scoreLineEdit;
    QPushButton* arrowButton3;
    QPushButton* selfTuningButton;
    QPushButton* selfTuningRunButton;
    QPushButton* tuneSettingButton;
    QPushButton* runButton;
    QPushButton* stopRunButton;
    QPushButton* singleRunButton;
    QWidget* resultWidget;
    QLabel* projectIconLabel;
    QLabel* projectNameLabel;
    QPushButton* clearButton;
    LxViewer::LxProgressRing* progressRingWidget;
    QLabel* decodeCountLabel;
    QLabel* totalCountLabel;
    QLabel* failedCountLabel;
    QLabel* decodeNumLabel;
    QLabel* undecodeNumLabel;
    QTabWidget* resultDetailTabWidget;
    QWidget* tabResultDetails;
    QWidget* tabQuailityAssessment;
    // "Result Details": caption and value of "Recognition Result", "Result Type", "Recognition Time",
    // "Algorithm Runtime", "PPM".
    QList<QLabel*> detailNameLabels;
    QList<CLabel*> detailValueLabels;
    QList<CLabel*> qualityNameLabels;
    QList<CLabel*> qualityValueLabels;

    void setupUi(QWidget* page);
    void retranslateUi(QWidget* page);
};

} // namespace Ui
