/*
 * Puts one summary label into the contents area of the strip form and fills it from the derived
 * class's summary() when the device is set, the language changes or an update is asked for.
 */
#include "config/GroupStripPage.h"

#include <QLabel>
#include <QVBoxLayout>

GroupStripPage::GroupStripPage(const char* context, QWidget* parent)
    : QWidget(parent), ui(new GroupStripForm), m_context(context)
{
    ui->setupUi(this, context);
    // The label stays empty until updateWidget() runs, because summary() is pure virtual and must
    // not be called from this constructor.
    m_summary = new QLabel(ui->contentsWidget);
    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui->contentsLayout->addWidget(m_summary, 1);
}

GroupStripPage::~GroupStripPage()
{
    delete ui;
}

void GroupStripPage::setIDevice(Device* device)
{
    m_device = device;
    updateWidget();
}

void GroupStripPage::retranslate()
{
    ui->retranslateUi(m_context);
    updateWidget();
}

void GroupStripPage::updateWidget()
{
    m_summary->setText(summary());
}
