#include "frame/CLanguageToolWidget.h"

#include "frame/LanguageFiles.h"

#include <LxCommonGUI/LxComboWheelBlocker.h>
#include <lxviewercore/CoreEventBus.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace {

// The list's padding (4 pixels each side), its border and an entry's own margins.
constexpr int kListMargins = 40;

} // namespace

CLanguageToolWidget::CLanguageToolWidget(QWidget* parent)
    : QWidget(parent), m_iconLabel(new QLabel(this)), m_languageBox(new QComboBox(this)), m_currentLanguage(0)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_iconLabel->setPixmap(QPixmap(QStringLiteral(":/resources/icons/language/normal.png")));
    layout->addWidget(m_iconLabel);
    layout->addWidget(m_languageBox);
    m_languageBox->setObjectName(QStringLiteral("languageBox"));
    LxViewer::LxComboWheelBlocker::install(m_languageBox);
    // The entries name each language in both scripts and are never translated.
    m_languageBox->addItems(
        {QStringLiteral("English | 英文"), QStringLiteral("Chinese | 简体"), QStringLiteral("Chinese | 繁体")});
    m_languageBox->setCurrentIndex(0);
    m_languageBox->setMinimumHeight(30);
    m_languageBox->setStyleSheet(QStringLiteral(
        "QComboBox{ min-height: 30px; border-radius: 3px; padding: 2px; background: #FFFFFF; border: none; "
        "}QComboBox::down-arrow{ image:url(:/resources/icons/pullDownIcon/normal.png); width: 20px; top: -2px; "
        "right: 6px; subcontrol-position: center; border: none;}QComboBox::drop-down{ subcontrol-origin: padding; "
        "subcontrol-position: top right; width: 20px; height: 40px; border: none;}QComboBox::on{ border: 1px solid "
        "#0F1627; background: #FFFFFF; }QComboBox::hover{ border: 1px solid #0F1627; background: #FFFFFF; "
        "}QComboBox QAbstractItemView{ border: 1px solid darkgray; border-color: black; border-radius: 4px; "
        "background: white; selection-color: black; selection-background-color: rgba(75,210,149,30%); color: "
        "black; outline: 0px; padding: 4px; }QAbstractItemView::item{ min-height: 30px; height: 30px;}"));

    // The list shows each entry whole: the box is only as wide as its current entry, and the list's padding and
    // the entries' margins take more than the box leaves them.
    int widest = 0;
    for (int i = 0; i < m_languageBox->count(); ++i)
        widest = std::max(widest, m_languageBox->view()->fontMetrics().horizontalAdvance(m_languageBox->itemText(i)));
    m_languageBox->view()->setMinimumWidth(widest + kListMargins);

    m_currentLanguage = storedLanguage();
    m_languageBox->setCurrentIndex(m_currentLanguage >= 0 && m_currentLanguage <= 2 ? m_currentLanguage : -1);
    connect(m_languageBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(QStringLiteral("LanguageChanged"),
                                                                         {{QStringLiteral("LanguageType"), index}});
        m_currentLanguage = index;
    });
}
