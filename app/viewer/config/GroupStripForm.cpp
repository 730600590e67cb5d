/*
 * Builds the widgets of a page headed by a group strip: label, stretch, combo box and button in
 * one row, a sunken line, then an empty contents area that takes the remaining height. Setup
 * creates all of them under the page and sets the texts last, so a later retranslation needs setup
 * to have run first.
 */
#include "config/GroupStripForm.h"

#include <LxCommonGUI/LxComboBox.h>

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void GroupStripForm::setupUi(QWidget* page, const char* context)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(9, 9, 9, 0);
    auto* strip = new QHBoxLayout();
    currentGroupLabel = new QLabel(page);
    currentGroupLabel->setObjectName(QStringLiteral("currentGroupLabel"));
    currentGroupComboBox = new LxViewer::LxComboBox(page);
    currentGroupComboBox->setObjectName(QStringLiteral("currentGroupComboBox"));
    currentGroupComboBox->setMinimumSize(80, 35);
    pollingButton = new QPushButton(page);
    pollingButton->setObjectName(QStringLiteral("pollingButton"));
    pollingButton->setMinimumHeight(30);
    strip->addWidget(currentGroupLabel);
    strip->addStretch(1);
    strip->addWidget(currentGroupComboBox);
    strip->addWidget(pollingButton);
    layout->addLayout(strip);
    auto* line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    contentsWidget = new QWidget(page);
    contentsLayout = new QVBoxLayout(contentsWidget);
    layout->addWidget(contentsWidget, 1);
    retranslateUi(context);
}

// Looks both texts up under the caller's context, so pages sharing this form can translate them
// separately. The combo box entries are left alone.
void GroupStripForm::retranslateUi(const char* context)
{
    currentGroupLabel->setText(QCoreApplication::translate(context, "Current Group"));
    pollingButton->setText(QCoreApplication::translate(context, "Polling"));
}
