/*
 * Ties two radio buttons to one enumeration feature of the reader. The constructor wraps the
 * buttons in a row whose update function is read(), so a refresh of the row pulls in the value,
 * while a click goes to write(), which sets the entry and has the page update. The definition is
 * held by reference and the context by pointer, so both must outlive this object.
 */
#include "ChoiceRow.h"

#include "ChannelRules.h"
#include "ChannelDefinition.h"

#include "paramrows/ParamPageWidget.h"
#include "paramrows/ParamPageWidgetItem.h"

#include <LxCommonGUI/LxRadioButton.h>
#include <lxviewercore/IDeviceManager.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSignalBlocker>

namespace commpage {

namespace {

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

} // namespace

ChoiceRow::ChoiceRow(const ChoiceDefinition& definition, const char* context, Device* device, ParamPageWidget* page)
    : QObject(page), m_definition(definition), m_context(context), m_device(device), m_page(page)
{
    // Both buttons share one parent, which makes them exclusive.
    auto* editor = new QWidget(page);
    auto* layout = new QHBoxLayout(editor);
    layout->setContentsMargins(0, 0, 0, 0);
    m_first = new LxViewer::LxRadioButton(text(definition.first), editor);
    m_second = new LxViewer::LxRadioButton(text(definition.second), editor);
    m_first->setObjectName(QStringLiteral("choiceFirstButton"));
    m_second->setObjectName(QStringLiteral("choiceSecondButton"));
    layout->addWidget(m_first);
    layout->addWidget(m_second);
    layout->addStretch();
    // The clicked signal comes from the user's action and not from setChecked, so the check that
    // read() sets cannot cause a write.
    connect(m_first, &QRadioButton::clicked, this, [this] { write(m_definition.first); });
    connect(m_second, &QRadioButton::clicked, this, [this] { write(m_definition.second); });
    m_row = new ParamPageWidgetItem(QString::fromUtf8(definition.label), editor, page);
    m_row->setUpdateFunc([this] { read(); });
}

QString ChoiceRow::text(const char* source) const
{
    return QCoreApplication::translate(m_context, source);
}

void ChoiceRow::write(const char* entry)
{
    devices()->setParamEnum(m_device, QString::fromUtf8(m_definition.feature), QString::fromUtf8(entry));
    // The buttons are thus set from what the reader reports and not from the click, which matters
    // when the reader did not take the entry.
    m_page->updateWidget();
}

void ChoiceRow::read()
{
    QString value;
    QList<QString> entries;
    devices()->getParamEnum(m_device, QString::fromUtf8(m_definition.feature), value, entries);
    // Both buttons are blocked because checking one unchecks the other, and each of them would
    // signal its change.
    const QSignalBlocker first(m_first);
    const QSignalBlocker second(m_second);
    const bool isFirst = choiceIsFirst(value, QString::fromUtf8(m_definition.first));
    (isFirst ? m_first : m_second)->setChecked(true);
}

void ChoiceRow::retranslate()
{
    // Without the flag the buttons keep the texts they got at construction, whatever the language
    // is now.
    if (!m_definition.retranslated)
        return;
    const QSignalBlocker first(m_first);
    const QSignalBlocker second(m_second);
    m_first->setText(text(m_definition.first));
    m_second->setText(text(m_definition.second));
}

} // namespace commpage
