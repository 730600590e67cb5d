/*
 * Builds a dialog frame in its constructor: a body that stacks the content area above the button
 * row and is handed to the base class as its contents. Subclasses fill the content area and
 * connect the two buttons through the accessors.
 */
#include "frame/StandardWidget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

StandardWidget::StandardWidget(const QString& title, QWidget* parent)
    : LxViewer::LxBaseWidget(title, parent), m_confirmButton(new QPushButton(tr("Confirm"), this)),
      m_cancelButton(new QPushButton(tr("Cancel"), this)), m_contentArea(new QWidget(this)), m_body(new QWidget(this)),
      m_buttonRow(new QWidget(this))
{
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_confirmButton->setStyleSheet(QStringLiteral(
        "QPushButton:hover{ border: 1px solid rgb(75, 210, 149); }QPushButton{ width: 60px; height: 30px; "
        "background-color: rgba(55, 56, 58, 0.2); border-radius: 3px; }QPushButton:disabled{ background-color: "
        "#cccccc; color: #666666; }"));
    m_cancelButton->setStyleSheet(
        QStringLiteral("QPushButton:hover{ border: 1px solid rgb(75, 210, 149); }QPushButton{ width: 60px; height: "
                       "30px; background-color: rgba(55, 56, 58, 0.2); border-radius: 3px; }"));
    m_contentArea->setStyleSheet(QStringLiteral("background-color: rgb(240,240,240);"));
    m_buttonRow->setFixedHeight(45);
    m_buttonRow->setStyleSheet(QStringLiteral("background-color: white;"));

    auto* buttons = new QHBoxLayout(m_buttonRow);
    // The stretch comes first and takes the spare width, which pushes both buttons to the right
    // edge.
    buttons->addStretch();
    buttons->addWidget(m_confirmButton);
    buttons->addWidget(m_cancelButton);
    buttons->setContentsMargins(0, 0, 10, 0);
    buttons->setSpacing(15);
    auto* body = new QVBoxLayout(m_body);
    // Only the row below has a fixed height, so the content area gets the rest: a body 300 high
    // leaves it 255.
    body->addWidget(m_contentArea);
    body->addWidget(m_buttonRow);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    setContentsWidget(m_body);
    setButtonTypes(CloseButton);
    setAdjustDialogSizeEnable(false);
}
