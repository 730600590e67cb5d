#include "paramrows/ParamPageWidgetItem.h"

#include "paramrows/ByteLimitedValidator.h"
#include "paramrows/CLabel.h"
#include "paramrows/IpValidator.h"
#include "paramrows/ParamPageWidget.h"
#include "paramrows/RowRules.h"

#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxDoubleSpinBox.h>
#include <LxCommonGUI/LxInputRefusal.h>
#include <LxCommonGUI/LxLineEdit.h>
#include <LxCommonGUI/LxSpinBox.h>
#include <LxCommonGUI/LxToggleSwitch.h>
#include <lxviewercore/IDeviceManager.h>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>

// The page libraries build the framework with a String writer; the main program's String rows only show.
#ifndef LXROWS_STRING_WRITER
#define LXROWS_STRING_WRITER 0
#endif

namespace {

constexpr bool kWritesStrings = LXROWS_STRING_WRITER != 0;
constexpr int kRowHeight = 35;
constexpr int kEditorHeight = 30;
constexpr int kCustomLabelWidth = 160;
constexpr int kSwitchWidth = 60;
const char* const kContext = "ParamPageWidgetItem";
const char* const kExecute = QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Execute");
const char* const kValueList = "valueList";
const char* const kWatchesInput = "watchesInput";

// Why a row's line edit refuses its text, by the validator it carries now: an address not whole, a command past its
// byte limit.
QString rowRefusalReason(const QValidator* validator, const QString& text, bool finished)
{
    if (dynamic_cast<const IpValidator*>(validator))
        return IpValidator::refusalReason(text, finished);
    if (const auto* limited = dynamic_cast<const ByteLimitedValidator*>(validator))
        return paramrows::byteLimitReason(text, limited->maxBytes());
    return QString();
}

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// A limit as a double spin box of `decimals` keeps it.
double roundedTo(double value, int decimals)
{
    return QString::number(value, 'f', decimals).toDouble();
}

} // namespace

ParamPageWidgetItem::ParamPageWidgetItem(Device* device, const QString& featureName, QWidget* parent)
    : QWidget(parent), m_device(device), m_featureName(featureName)
{
    createLabel(featureName);
}

ParamPageWidgetItem::ParamPageWidgetItem(Device* device, const QString& displayName, const QString& featureName,
                                         QWidget* parent)
    : QWidget(parent), m_device(device), m_featureName(featureName), m_displayName(displayName)
{
    createLabel(translated(displayName));
}

ParamPageWidgetItem::ParamPageWidgetItem(const QString& displayName, QWidget* editor, QWidget* parent)
    : QWidget(parent), m_displayName(displayName), m_editor(editor), m_custom(true)
{
    createLabel(translated(displayName));
    m_label->setFixedWidth(kCustomLabelWidth);
    if (m_editor)
        m_editor->setParent(this);
    layOut();
}

ParamPageWidgetItem::~ParamPageWidgetItem()
{
    // The editor goes after this row's members and may report a last editing end as it loses the focus.
    if (m_editor) {
        disconnect(m_editor, nullptr, this, nullptr);
        for (QObject* part : m_editor->findChildren<QObject*>())
            disconnect(part, nullptr, this, nullptr);
    }
}

void ParamPageWidgetItem::createLabel(const QString& text)
{
    setFixedHeight(kRowHeight);
    m_label = new CLabel(this);
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    m_label->setFullText(text);
}

void ParamPageWidgetItem::layOut()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    if (m_editor)
        layout->addWidget(m_editor);
}

QString ParamPageWidgetItem::translated(const QString& text) const
{
    return QCoreApplication::translate(kContext, text.toUtf8().constData());
}

void ParamPageWidgetItem::createEditor()
{
    m_nodeType = devices()->getNodeType(m_device, m_featureName);
    m_editor = makeEditor(paramrows::editorKindFor(m_nodeType));
    m_editor->setFixedHeight(kEditorHeight);
}

QWidget* ParamPageWidgetItem::makeEditor(paramrows::EditorKind kind)
{
    using paramrows::EditorKind;
    switch (kind) {
    case EditorKind::Toggle: {
        auto* container = new QWidget(this);
        auto* layout = new QHBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* toggle = new LxViewer::LxToggleSwitch(container);
        toggle->setFixedWidth(kSwitchWidth);
        layout->addWidget(toggle);
        layout->addStretch();
        connect(toggle, &LxViewer::LxToggleSwitch::toggled, this, &ParamPageWidgetItem::onBoolParamChanged);
        return container;
    }
    case EditorKind::SpinBox: {
        auto* spin = new LxViewer::LxSpinBox(this);
        spin->setContextMenuPolicy(Qt::NoContextMenu);
        connect(spin, &QSpinBox::editingFinished, this, &ParamPageWidgetItem::onIntParamEditFinished);
        m_loadedNumber = spin->value();
        return spin;
    }
    case EditorKind::DoubleSpinBox: {
        auto* spin = new LxViewer::LxDoubleSpinBox(this);
        spin->setContextMenuPolicy(Qt::NoContextMenu);
        connect(spin, &QDoubleSpinBox::editingFinished, this, &ParamPageWidgetItem::onFloatParamEditFinished);
        m_loadedNumber = spin->value();
        return spin;
    }
    case EditorKind::ComboBox: {
        auto* combo = new LxViewer::LxComboBox(this);
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &ParamPageWidgetItem::onEnumParamChanged);
        return combo;
    }
    case EditorKind::Button: {
        auto* button = new QPushButton(translated(QLatin1String(kExecute)), this);
        connect(button, &QPushButton::clicked, this, &ParamPageWidgetItem::onButtonClicked);
        return button;
    }
    case EditorKind::LineEdit: {
        auto* edit = new LxViewer::LxLineEdit(this);
        if (kWritesStrings)
            connect(edit, &QLineEdit::editingFinished, this, &ParamPageWidgetItem::onLineEditFinished);
        return edit;
    }
    case EditorKind::Inert:
        break;
    }
    // A node type the rows do not edit: an inert spin box.
    auto* spin = new LxViewer::LxSpinBox(this);
    spin->setContextMenuPolicy(Qt::NoContextMenu);
    return spin;
}

// The reader could not say the feature's type at the first show (not offered yet, or a read that failed): ask
// again, and once it answers, the real editor takes the inert one's place.
void ParamPageWidgetItem::retryNodeType()
{
    const int type = devices()->getNodeType(m_device, m_featureName);
    if (type == QelCam_NodeType_Unknown)
        return;
    QWidget* inert = m_editor;
    m_nodeType = type;
    m_editor = makeEditor(paramrows::editorKindFor(type));
    m_editor->setFixedHeight(kEditorHeight);
    if (QLayout* rowLayout = layout())
        delete rowLayout->replaceWidget(inert, m_editor);
    delete inert;
    m_editor->show();
}

void ParamPageWidgetItem::updateItem()
{
    if (!m_editor)
        return;
    if (m_custom) {
        if (m_updateFunc)
            m_updateFunc();
        return;
    }
    if (m_nodeType == QelCam_NodeType_Unknown)
        retryNodeType();
    m_readEntry.clear();
    m_readAccessMode = devices()->getNodeAccessMode(m_device, m_featureName);
    const paramrows::RowState state = paramrows::rowStateFor(m_readAccessMode);
    if (!state.shown) {
        setHidden(true);
        return;
    }
    loadValue();
    m_editor->setEnabled(state.enabled);
    setHidden(false);
}

void ParamPageWidgetItem::loadValue()
{
    switch (m_nodeType) {
    case QelCam_NodeType_Bool: {
        auto* toggle = m_editor->findChild<LxViewer::LxToggleSwitch*>();
        bool value = false;
        if (toggle && devices()->getParamBool(m_device, m_featureName, value) == 0) {
            const QSignalBlocker blocker(toggle);
            toggle->setIsToggled(value);
        }
        break;
    }
    case QelCam_NodeType_Int: {
        auto* spin = qobject_cast<QSpinBox*>(m_editor);
        int value = 0, minimum = 0, maximum = 0, increment = 1;
        if (spin && devices()->getParamInt(m_device, m_featureName, value, minimum, maximum, increment) == 0) {
            const paramrows::IntRange range = paramrows::intRangeFor(value, minimum, maximum, increment);
            const QSignalBlocker blocker(spin);
            // New limits make the spin box and every layout above it measure themselves again: set them only
            // when they changed.
            if (spin->minimum() != range.minimum || spin->maximum() != range.maximum) {
                spin->setMinimum(range.minimum);
                spin->setMaximum(range.maximum);
            }
            if (spin->singleStep() != range.step)
                spin->setSingleStep(range.step);
            spin->setValue(value);
            m_loadedNumber = spin->value();
        }
        break;
    }
    case QelCam_NodeType_Float: {
        auto* spin = qobject_cast<QDoubleSpinBox*>(m_editor);
        float value = 0, minimum = 0, maximum = 0, increment = 0;
        if (spin && devices()->getParamFloat(m_device, m_featureName, value, minimum, maximum, increment) == 0) {
            const paramrows::FloatRange range = paramrows::floatRangeFor(value, minimum, maximum, increment);
            const QSignalBlocker blocker(spin);
            // Decimals first: the spin box rounds its limits and value to them. As above, only what changed.
            if (spin->decimals() != range.decimals || spin->minimum() != roundedTo(range.minimum, range.decimals) ||
                spin->maximum() != roundedTo(range.maximum, range.decimals)) {
                spin->setDecimals(range.decimals);
                spin->setMinimum(range.minimum);
                spin->setMaximum(range.maximum);
            }
            if (spin->singleStep() != range.step)
                spin->setSingleStep(range.step);
            if (range.hasValue)
                spin->setValue(range.value);
            m_loadedNumber = spin->value();
        }
        break;
    }
    case QelCam_NodeType_Enum: {
        auto* combo = qobject_cast<QComboBox*>(m_editor);
        QString current;
        QList<QString> entries;
        if (combo && devices()->getParamEnum(m_device, m_featureName, current, entries) == 0) {
            if (entries.size() > paramrows::kMaxEntries)
                entries.erase(entries.begin() + paramrows::kMaxEntries, entries.end());
            m_readEntry = current;
            const QSignalBlocker blocker(combo);
            const QStringList list(entries);
            QStringList texts;
            for (const QString& entry : entries)
                texts << translated(entry);
            // The same entries in the same language keep their items (filling the box anew measures the row
            // again).
            if (list != m_entries || !LxViewer::holdsTexts(*combo, texts)) {
                m_entries = list;
                combo->setProperty(kValueList, list);
                combo->clear();
                combo->addItems(texts);
            }
            // An entry the list lacks shows the first, as a box just filled does.
            const int index = entries.indexOf(current);
            combo->setCurrentIndex(index >= 0 ? index : (list.isEmpty() ? -1 : 0));
        }
        break;
    }
    case QelCam_NodeType_String: {
        auto* edit = qobject_cast<QLineEdit*>(m_editor);
        QString text;
        if (edit && devices()->getParamString(m_device, m_featureName, text) == 0) {
            // A refused entry stays as the user typed it, to be corrected, while the reader still holds the text
            // it stands in for: the page reads every row again after any row's write, and a text row writes as it
            // loses the focus (a Tab into it and a click back into the refused row are such a write). A new text
            // of the reader replaces it.
            if (LxViewer::isInputRefused(edit) && text == m_loadedText)
                break;
            m_loadedText = text;
            const QSignalBlocker blocker(edit);
            edit->setText(text);
            LxViewer::setInputRefused(edit, QString());
        }
        break;
    }
    default:
        break;
    }
}

void ParamPageWidgetItem::updateItemIfIdle()
{
    if (!m_editor) {
        updateItem();
        return;
    }
    const QWidget* focus = QApplication::focusWidget();
    const bool focused = focus && (focus == m_editor || m_editor->isAncestorOf(focus));
    if (!m_editor->isEnabled() && !focused)
        updateItem();
}

void ParamPageWidgetItem::retranslate()
{
    setDisplayName(m_custom || !m_displayName.isEmpty() ? translated(m_displayName) : m_featureName);
    if (auto* combo = qobject_cast<QComboBox*>(m_editor)) {
        const QSignalBlocker blocker(combo);
        const int index = combo->currentIndex();
        combo->clear();
        for (const QString& entry : combo->property(kValueList).toStringList())
            combo->addItem(translated(entry));
        combo->setCurrentIndex(index);
    } else if (auto* button = qobject_cast<QPushButton*>(m_editor)) {
        button->setText(translated(QLatin1String(kExecute)));
    }
}

void ParamPageWidgetItem::setDisplayName(const QString& text)
{
    m_label->setFullText(text);
}

void ParamPageWidgetItem::setValidator(QValidator* validator)
{
    if (m_nodeType != QelCam_NodeType_String)
        return;
    auto* edit = qobject_cast<QLineEdit*>(m_editor);
    if (!edit)
        return;
    // An address typed out of range, a command typed past its byte limit, stays in the field, refused and never
    // written; the row says why, where the keystroke used to be dropped unseen. A page sets its validator on every
    // show: the row watches once.
    if (auto* limited = dynamic_cast<ByteLimitedValidator*>(validator))
        limited->setKeepsLongText(true);
    edit->setValidator(validator);
    if (validator && !edit->property(kWatchesInput).toBool()) {
        edit->setProperty(kWatchesInput, true);
        LxViewer::watchLineEditInput(edit, [edit](const QString& text, bool finished) {
            return rowRefusalReason(edit->validator(), text, finished);
        });
    }
}

void ParamPageWidgetItem::setUpdateFunc(std::function<void()> fn)
{
    m_updateFunc = std::move(fn);
}

void ParamPageWidgetItem::setCheckFunc(std::function<bool()> fn)
{
    m_checkFunc = std::move(fn);
}

void ParamPageWidgetItem::emitValueChanged()
{
    const ParamPageWidget::LayoutBatch batch;
    emit valueChanged();
}

void ParamPageWidgetItem::onIntParamEditFinished()
{
    auto* spin = qobject_cast<QSpinBox*>(sender());
    if (!spin || spin->value() == m_loadedNumber)
        return;
    devices()->setParamInt(m_device, m_featureName, spin->value());
    emitValueChanged();
}

void ParamPageWidgetItem::onFloatParamEditFinished()
{
    auto* spin = qobject_cast<QDoubleSpinBox*>(sender());
    if (!spin || spin->value() == m_loadedNumber)
        return;
    devices()->setParamFloat(m_device, m_featureName, float(spin->value()));
    emitValueChanged();
}

void ParamPageWidgetItem::onBoolParamChanged()
{
    auto* toggle = qobject_cast<LxViewer::LxToggleSwitch*>(sender());
    if (!toggle)
        return;
    devices()->setParamBool(m_device, m_featureName, toggle->getIsToggled());
    emitValueChanged();
}

void ParamPageWidgetItem::onEnumParamChanged()
{
    auto* combo = qobject_cast<QComboBox*>(sender());
    if (!combo)
        return;
    if (m_checkFunc && !m_checkFunc())
        return;
    // Read after the check: a check that moves the index (signals blocked) changes what is written.
    const QStringList entries = combo->property(kValueList).toStringList();
    const int index = combo->currentIndex();
    if (index < 0 || index >= entries.size())
        return;
    devices()->setParamEnum(m_device, m_featureName, entries.at(index));
    emitValueChanged();
}

void ParamPageWidgetItem::onButtonClicked()
{
    if (!qobject_cast<QPushButton*>(sender()))
        return;
    if (m_checkFunc && !m_checkFunc())
        return;
    devices()->executeCMD(m_device, m_featureName);
    emitValueChanged();
}

void ParamPageWidgetItem::onLineEditFinished()
{
    auto* edit = qobject_cast<QLineEdit*>(sender());
    if (!kWritesStrings || !edit)
        return;
    QString text = edit->text();
    // Only a text the row's validator accepts goes to the reader (a partial address never does), an address in
    // its canonical form.
    if (const QValidator* validator = edit->validator()) {
        int pos = edit->cursorPosition();
        if (validator->validate(text, pos) != QValidator::Acceptable)
            return;
        if (dynamic_cast<const IpValidator*>(validator)) {
            text = IpValidator::canonical(text);
            const QSignalBlocker blocker(edit);
            edit->setText(text);
        }
    }
    devices()->setParamString(m_device, m_featureName, text);
    emitValueChanged();
}

void ParamPageWidgetItem::showEvent(QShowEvent* event)
{
    if (!m_editor && !m_custom) {
        createEditor();
        layOut();
    }
    QWidget::showEvent(event);
}

void ParamPageWidgetItem::resizeEvent(QResizeEvent* event)
{
    m_label->setFixedWidth(width() / 2);
    QWidget::resizeEvent(event);
}

void ParamPageWidgetItem::enterEvent(QEvent* event)
{
    m_currentColor = m_hoverColor;
    update();
    QWidget::enterEvent(event);
}

void ParamPageWidgetItem::leaveEvent(QEvent* event)
{
    m_currentColor = m_normalColor;
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
        update();
    QWidget::leaveEvent(event);
}

void ParamPageWidgetItem::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(m_currentColor, 0));
    painter.setBrush(m_currentColor);
    painter.drawRect(event->rect());
}
