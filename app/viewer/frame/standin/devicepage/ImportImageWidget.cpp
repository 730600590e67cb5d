/*
 * A titled image import dialog whose cancel and confirm buttons both simply close it.
 */
#include "devicepage/ImportImageWidget.h"

#include <QPushButton>

ImportImageWidget::ImportImageWidget(QWidget* parent) : StandardWidget(tr("Import Image"), parent)
{
    connect(cancelButton(), &QPushButton::clicked, this, &QWidget::close);
    connect(confirmButton(), &QPushButton::clicked, this, &QWidget::close);
}
