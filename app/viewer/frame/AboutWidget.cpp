/*
 * Fills a dialog with a centred column of logo, version, maker, web link and licence note; the
 * constructor does the whole setup, and versionText() supplies the version string without needing
 * an instance.
 */
#include "frame/AboutWidget.h"

#include "frame/ProgramVersion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

// The labels start without a parent; adding them to the layout of m_contentsWidget makes them its
// children, so they are deleted with it.
AboutWidget::AboutWidget(QWidget* parent)
    : LxViewer::LxBaseWidget(tr("About"), parent), m_contentsWidget(new QWidget), m_logoLabel(new QLabel),
      m_versionLabel(new QLabel), m_makerLabel(new QLabel), m_websiteLabel(new QLabel), m_licenseLabel(new QLabel)
{
    m_logoLabel->setFixedSize(150, 150);
    m_logoLabel->setStyleSheet(QStringLiteral("image: url(:/resources/icons/login/Lx.png);"));
    auto* logoRow = new QHBoxLayout;
    logoRow->addStretch();
    logoRow->addWidget(m_logoLabel);
    logoRow->addStretch();

    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    m_versionLabel->setText(tr("Software Version:") + QStringLiteral(" ") + versionText());
    m_makerLabel->setText(tr("Software Enterprise: Vyk Vision Systems"));
    m_websiteLabel->setText(tr("Website: <a style='color: rgb(75, 210, 149);' "
                               "href='https://www.example.com/vyk'>https://www.example.com/vyk</a>"));
    m_websiteLabel->setTextFormat(Qt::RichText);
    // Without this a click on the link would only emit linkActivated and open no browser.
    m_websiteLabel->setOpenExternalLinks(true);
    m_licenseLabel->setText(
        tr("*All referenced licenses may be stored in the License directory under the software root directory."));
    m_licenseLabel->setWordWrap(true);
    m_licenseLabel->setStyleSheet(QStringLiteral("color: #ACAFB4;"));
    for (QLabel* label : {m_versionLabel, m_makerLabel, m_websiteLabel, m_licenseLabel})
        label->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(m_contentsWidget);
    layout->setContentsMargins(50, 15, 50, 15);
    layout->setSpacing(10);
    layout->addLayout(logoRow);
    layout->addItem(new QSpacerItem(0, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->addWidget(m_versionLabel);
    layout->addWidget(m_makerLabel);
    layout->addWidget(m_websiteLabel);
    layout->addWidget(m_licenseLabel);

    setButtonTypes(CloseButton);
    setContentsWidget(m_contentsWidget);
}

QString AboutWidget::versionText()
{
    // qVersion() reports the Qt library loaded at run time, which can differ from the one compiled
    // against. Software version 1.2.3 running on Qt 5.15.2 gives "V1.2.3 (Qt5.15.2)".
    return QStringLiteral("V%1 (Qt%2)").arg(QLatin1String(VYKLXVIEWER_SOFTWARE_VERSION), QLatin1String(qVersion()));
}
