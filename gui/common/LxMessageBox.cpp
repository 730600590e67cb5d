/*
 * Builds a message box from an icon, a wrapped text and a bar with two buttons, and reports which
 * button was clicked. The constructor creates and lays out the child widgets and hands the
 * finished panel to the base widget as its contents. The setters then change those widgets through
 * the private object. A click only emits buttonPress; the handlers here do not close the box.
 */
#include "LxCommonGUI/LxMessageBox.h"
#include "LxMessageBox_p.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace LxViewer {

// Takes a plain int and matches it against the box's levels; a level without a picture gives an
// empty style sheet, so the icon label stays blank.
QString LxMessageBoxPrivate::levelIconStyle(int level)
{
    switch (level) {
    case LxMessageBox::Information:
    case LxMessageBox::Tip:
        return QStringLiteral("image: url(:/resources/icons/status/tip.png);");
    case LxMessageBox::Question:
        return QStringLiteral("image: url(:/resources/icons/status/help.png);");
    case LxMessageBox::Error:
        return QStringLiteral("image: url(:/resources/icons/status/error.png);");
    case LxMessageBox::Success:
        return QStringLiteral("image: url(:/resources/icons/status/right.png);");
    default:
        return {};
    }
}

LxMessageBox::LxMessageBox(const QString& title, const QString& text, MessageLevel level, QWidget* parent)
    : LxBaseWidget(parent), d_ptr(new LxMessageBoxPrivate(this))
{
    Q_D(LxMessageBox);
    d->q_ptr = this;
    // Owners may receive buttonPress through a queued connection.
    qRegisterMetaType<LxMessageBox::ButtonType>();

    d->backgroundWidget = new QWidget(this);
    d->backgroundWidget->setObjectName(QStringLiteral("backgroundWidget"));
    // The #name selector keeps the rule to this one widget; without it the children would take on
    // the white background and rounded corners too. It must match the object name set above.
    d->backgroundWidget->setStyleSheet(
        QStringLiteral("#backgroundWidget{ background-color: white; border-radius: 5px; }"));
    d->contentWidget = new QWidget(d->backgroundWidget);
    d->contentWidget->setObjectName(QStringLiteral("contentWidget"));
    d->contentWidget->setStyleSheet(QStringLiteral("#contentWidget{ background-color: rgb(240, 240, 240); }"));
    d->buttonBar = new QWidget(d->backgroundWidget);
    d->buttonBar->setFixedHeight(40);
    d->iconLabel = new QLabel(d->contentWidget);
    d->iconLabel->setFixedSize(32, 32);
    d->textLabel = new QLabel(text, d->contentWidget);
    d->textLabel->setWordWrap(true);
    d->confirmButton = new QPushButton(QStringLiteral("Confirm"), d->buttonBar);
    d->confirmButton->setObjectName(QStringLiteral("confirmButton"));
    d->cancelButton = new QPushButton(QStringLiteral("Cancel"), d->buttonBar);
    d->cancelButton->setObjectName(QStringLiteral("cancelButton"));
    const QString buttonStyle = QStringLiteral(
        "QPushButton:hover{ border: 1px solid rgb(75, 210, 149); }"
        "QPushButton{ width: 60px; height: 30px; background-color: rgba(55, 56, 58, 0.2); border-radius: 3px; }"
        "QPushButton:disabled{ background-color: #cccccc; color: #666666; }");
    d->confirmButton->setStyleSheet(buttonStyle);
    d->cancelButton->setStyleSheet(buttonStyle);

    auto* iconColumn = new QVBoxLayout;
    iconColumn->setContentsMargins(0, 0, 0, 0);
    iconColumn->addWidget(d->iconLabel);
    iconColumn->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* textColumn = new QVBoxLayout;
    textColumn->setContentsMargins(0, 8, 0, 0);
    textColumn->addWidget(d->textLabel);
    textColumn->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* columns = new QHBoxLayout;
    columns->addLayout(iconColumn);
    columns->addLayout(textColumn);
    auto* contentLayout = new QGridLayout(d->contentWidget);
    contentLayout->setContentsMargins(16, 30, 24, 10);
    contentLayout->addLayout(columns, 0, 0);

    auto* buttonLayout = new QHBoxLayout(d->buttonBar);
    buttonLayout->setContentsMargins(0, 0, 15, 0);
    buttonLayout->setSpacing(15);
    // The stretch is item 0 and pushes the buttons to the right; insertWidget counts on that
    // position.
    buttonLayout->addStretch(1);
    buttonLayout->addWidget(d->confirmButton);
    buttonLayout->addWidget(d->cancelButton);

    auto* backgroundLayout = new QVBoxLayout(d->backgroundWidget);
    backgroundLayout->setContentsMargins(0, 5, 0, 0);
    backgroundLayout->addWidget(d->contentWidget);
    backgroundLayout->addWidget(d->buttonBar);

    connect(d->confirmButton, &QPushButton::clicked, this, [this] { emit buttonPress(ConfirmButton); });
    connect(d->cancelButton, &QPushButton::clicked, this, [this] { emit buttonPress(CancelButton); });

    d->iconLabel->setStyleSheet(LxMessageBoxPrivate::levelIconStyle(level));
    setTitle(title);
    setContentsWidget(d->backgroundWidget);
    // The qualified name is needed: this class has its own setButtonTypes, which hides the base
    // one and deals with the buttons in the bar.
    LxBaseWidget::setButtonTypes(LxBaseWidget::CloseButton);

    // The size follows the text but does not go below 320 by 200: a hint of 200 by 20 gives 320 by
    // 200, one of 400 by 60 gives 500 by 210.
    const QSize hint = d->textLabel->sizeHint();
    d->textLabel->setMinimumSize(hint);
    resize(qMax(hint.width() + 100, 320), qMax(hint.height() + 150, 200));
}

LxMessageBox::~LxMessageBox() = default;

void LxMessageBox::setButtonTypes(QFlags<ButtonType> types)
{
    Q_D(LxMessageBox);
    d->confirmButton->setVisible(types.testFlag(ConfirmButton));
    d->cancelButton->setVisible(types.testFlag(CancelButton));
}

void LxMessageBox::setButtonText(ButtonType type, const QString& text)
{
    Q_D(LxMessageBox);
    if (type == ConfirmButton)
        d->confirmButton->setText(text);
    else if (type == CancelButton)
        d->cancelButton->setText(text);
}

// Index 1 is right after the stretch, so a new widget stands left of Confirm and of widgets added
// before it. The cast holds because the constructor gives the bar a QHBoxLayout.
void LxMessageBox::insertWidget(QWidget* widget)
{
    static_cast<QHBoxLayout*>(d_func()->buttonBar->layout())->insertWidget(1, widget);
}

// Clears the level's style sheet picture first, or it would be drawn along with the pixmap. The
// pixmap is fitted into the 32 by 32 label with its proportions kept: 64 by 32 becomes 32 by 16.
void LxMessageBox::setPixmap(const QPixmap& pixmap)
{
    Q_D(LxMessageBox);
    d->iconLabel->setStyleSheet(QStringLiteral("image: none;"));
    d->iconLabel->setPixmap(pixmap.scaled(d->iconLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace LxViewer
