/*
 * Builds a panel whose header button folds and unfolds the content below it. expand() and
 * collapse() carry out the whole change (spacer, visibility, flag and icon), and the click handler
 * only picks one of them by the flag. The title is kept untranslated so that it can be looked up
 * again when the language changes.
 */
#include "config/toolpage/CToolPage.h"

#include "config/toolpage/ToolPageWidget.h"
#include "ui_CToolPage.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

namespace {
const char* const kFoldedIcon = ":/resources/icons/operation/fold.png";
const char* const kUnfoldedIcon = ":/resources/icons/operation/unfold.png";
} // namespace

CToolPage::CToolPage(QWidget* parent) : QWidget(parent), ui(new Ui::CToolPage), iconLabel(nullptr), titleLabel(nullptr)
{
    ui->setupUi(this);
    ui->widgetContext->setAttribute(Qt::WA_StyledBackground);
    iconLabel = new QLabel(this);
    titleLabel = new QLabel(this);
    iconLabel->setFixedSize(20, 20);
    // The layout sits on the button itself, which puts the icon and title inside the clickable
    // header.
    auto* header = new QHBoxLayout(ui->pushButtonFold);
    header->setContentsMargins(0, 0, 5, 0);
    header->addWidget(iconLabel);
    header->addWidget(titleLabel);
    header->addStretch(1);
    showStateIcon();
    connect(ui->pushButtonFold, &QPushButton::clicked, this, &CToolPage::onPushButtonFoldClicked);
    setSpacerExpanding(false);
}

CToolPage::~CToolPage()
{
    delete ui;
}

QSpacerItem* CToolPage::bottomSpacer() const
{
    return ui->verticalSpacer;
}

void CToolPage::showStateIcon()
{
    const QPixmap icon(QLatin1String(expanded ? kUnfoldedIcon : kFoldedIcon));
    iconLabel->setPixmap(icon.scaled(iconLabel->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// Each call adds to the content area but replaces the title, so after two calls both widgets are
// there under the second title.
void CToolPage::addWidget(const QString& title, const QString& /*iconText*/, QWidget* widget)
{
    titleLabel->setText(QCoreApplication::translate("QObject", title.toUtf8().constData()));
    titleText = title;
    ui->verticalLayoutContext->addWidget(widget);
    ui->widgetContext->hide();
    contentWidgets.append(widget);
    expand();
}

void CToolPage::setSpacerExpanding(bool on)
{
    if (on)
        ui->verticalSpacer->changeSize(20, 40, QSizePolicy::Expanding, QSizePolicy::Expanding);
    else
        ui->verticalSpacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    // A spacer's new size takes effect only once its layout is invalidated.
    ui->verticalLayout->invalidate();
}

void CToolPage::setSpacerFollowsFold(bool on)
{
    // Only stores the choice; the spacer changes at the next expand() or collapse().
    spacerFollowsFold = on;
}

void CToolPage::expand()
{
    if (spacerFollowsFold)
        setSpacerExpanding(false);
    ui->widgetContext->show();
    expanded = true;
    showStateIcon();
}

void CToolPage::collapse()
{
    if (spacerFollowsFold)
        setSpacerExpanding(true);
    ui->widgetContext->hide();
    expanded = false;
    showStateIcon();
}

void CToolPage::retranslate()
{
    titleLabel->setText(QCoreApplication::translate("QObject", titleText.toUtf8().constData()));
    for (QWidget* widget : qAsConst(contentWidgets)) {
        // Content of other types, such as a plain label, keeps its text.
        if (auto* page = qobject_cast<ToolPageWidget*>(widget))
            page->retranslate();
    }
}

void CToolPage::onPushButtonFoldClicked()
{
    if (expanded)
        collapse();
    else
        expand();
}
