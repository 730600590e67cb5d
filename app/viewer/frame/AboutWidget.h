#pragma once

#include <LxCommonGUI/LxBaseWidget.h>

class QLabel;

// The "About" box: logo, software and framework versions, maker, web site and where the licence texts lie.
class AboutWidget : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    explicit AboutWidget(QWidget* parent);

    // "V<software version> (Qt<version of the Qt library in use>)", the fixed part of the version line.
    static QString versionText();

private:
    QWidget* m_contentsWidget;
    QLabel* m_logoLabel;
    QLabel* m_versionLabel;
    QLabel* m_makerLabel;
    QLabel* m_websiteLabel;
    QLabel* m_licenseLabel;
};
