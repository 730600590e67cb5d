#pragma once

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace LxViewer {
class LxComboBox;
}

// The parameter-group strip that heads the acquisition and decoding pages (the device page wires and enables its
// combo box and polling button), above the page's own contents.
struct GroupStripForm {
    QLabel* currentGroupLabel = nullptr;
    LxViewer::LxComboBox* currentGroupComboBox = nullptr;
    QPushButton* pollingButton = nullptr;
    QWidget* contentsWidget = nullptr;
    QVBoxLayout* contentsLayout = nullptr;

    void setupUi(QWidget* page, const char* context);
    void retranslateUi(const char* context);
};
