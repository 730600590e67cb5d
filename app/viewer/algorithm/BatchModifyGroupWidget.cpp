/*
 * Collects a group name and reports which button was pressed, leaving the dialog open for its
 * owner to read the text and close it.
 */
#include "algorithm/BatchModifyGroupWidget.h"

#include "paramrows/ByteLengthValidator.h"
#include "frame/ProgramGlobals.h"

#include "ui_BatchModifyGroupWidget.h"

#include <QEvent>

BatchModifyGroupWidget::BatchModifyGroupWidget(QWidget* parent)
    : LxViewer::LxBaseWidget(parent), m_hostWidget(new QWidget(this)), m_ui(new Ui::BatchModifyGroupWidgetClass)
{
    m_ui->setupUi(m_hostWidget);
    setTitle(tr("Batch Modify Group Name"));
    setButtonTypes(CloseButton);
    setAdjustDialogSizeEnable(false);
    // The line edit does not take ownership of the validator, so the shared object must be set up
    // before this dialog and outlive it.
    m_ui->lineEdit->setValidator(groupNameValidator);
    connect(m_ui->confirmButton, &QPushButton::clicked, this, [this] { emit buttonClicked(1); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { emit buttonClicked(0); });
    setContentsWidget(m_hostWidget);
}

BatchModifyGroupWidget::~BatchModifyGroupWidget()
{
    delete m_ui;
}

QString BatchModifyGroupWidget::getGroupName() const
{
    return m_ui->lineEdit->text();
}

void BatchModifyGroupWidget::changeEvent(QEvent* event)
{
    // retranslateUi covers only the form's own texts; the title was set by hand and has to be set
    // again here.
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(m_hostWidget);
        setTitle(tr("Batch Modify Group Name"));
    }
    LxViewer::LxBaseWidget::changeEvent(event);
}
