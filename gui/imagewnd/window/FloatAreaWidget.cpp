/*
 * Forwards each button click of the generated form as a signal of this widget, so an owner
 * connects here and never touches the form.
 */
#include "window/FloatAreaWidget.h"

#include "ui_FloatAreaWidget.h"

#include <QEvent>

FloatAreaWidget::FloatAreaWidget(QWidget* parent) : QWidget(parent), ui(new Ui::FloatAreaWidget)
{
    // setupUi connects the private slots to the buttons by their object names.
    ui->setupUi(this);
    ui->floatBtn->hide();
    ui->intoBtn->hide();
}

// Defaulted here, where ui_FloatAreaWidget.h is included: the unique_ptr needs the complete form
// type to delete it.
FloatAreaWidget::~FloatAreaWidget() = default;

void FloatAreaWidget::setTipText(QString text)
{
    ui->tipLabel->setText(text);
}

void FloatAreaWidget::setIntoBtnVisible(bool visiable)
{
    ui->intoBtn->setVisible(visiable);
}

void FloatAreaWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}

// Renaming this slot or its button breaks the connection without a compile error, as the two are
// matched by name at run time.
void FloatAreaWidget::on_floatBtn_clicked(bool checked)
{
    emit floatBtnClicked(checked);
}

void FloatAreaWidget::on_intoBtn_clicked(bool checked)
{
    emit intoBtnClicked(checked);
}

void FloatAreaWidget::on_zoominBtn_clicked(bool checked)
{
    emit zoomInClicked(checked);
}

void FloatAreaWidget::on_zoomoutBtn_clicked(bool checked)
{
    emit zoomOutClicked(checked);
}

void FloatAreaWidget::on_adaptBtn_clicked(bool checked)
{
    emit adaptClicked(checked);
}

void FloatAreaWidget::on_picturesizeBtn_clicked(bool checked)
{
    emit fitClicked(checked);
}
