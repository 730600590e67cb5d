/*
 * Builds one editor row per decoding parameter of the reader and keeps the rows current. The table
 * in rows() drives the constructor, which binds one row to each feature. A re-read comes either
 * from a direct updateWidget, as the OcrParamUpdate event makes for this reader, or from
 * requestRefresh, which gathers requests behind one flag until the event loop runs. No code here
 * reads the entry table in front; its QT_TRANSLATE_NOOP marks show the texts to Qt's translation
 * tools.
 */
#include "algorithm/CodeParamCfgWidget.h"

#include <paramrows/ParamPageWidgetItem.h>

#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/Singleton.h>

#include <QCoreApplication>

namespace {

// The entries the reader offers in the block's Enum rows, as the rows translate them.
[[maybe_unused]] const char* const kEntries[] = {
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "TopLeft"),     QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Center"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Auto"),        QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Standard"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Fast"),        QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Robust"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Forward"),     QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Backward"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Both"),        QT_TRANSLATE_NOOP("ParamPageWidgetItem", "DarkOnLight"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "LightOnDark"), QT_TRANSLATE_NOOP("ParamPageWidgetItem", "None"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "AddOn2"),      QT_TRANSLATE_NOOP("ParamPageWidgetItem", "AddOn5"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Mod10"),       QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Mod10Mod10"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Mod11Mod10"),  QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Model2"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Model1"),      QT_TRANSLATE_NOOP("ParamPageWidgetItem", "V1-V10"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "V11-V20"),     QT_TRANSLATE_NOOP("ParamPageWidgetItem", "V21-V40"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Normal"),      QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Mirrored"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "M1"),          QT_TRANSLATE_NOOP("ParamPageWidgetItem", "M2"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "M3"),          QT_TRANSLATE_NOOP("ParamPageWidgetItem", "M4"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "ECC200"),      QT_TRANSLATE_NOOP("ParamPageWidgetItem", "ECC000-140"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Square"),      QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Rectangle"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Dense"),       QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Sparse"),
};

} // namespace

// Hands out one table, built on the first call and shared by later ones. Labels repeat ("Timeout"
// stands for BarcodeTimeout, QRCodeTimeout and others), so a row is identified by its feature
// name, not its label.
const QList<QPair<const char*, const char*>>& CodeParamCfgWidget::rows()
{
    // QT_TRANSLATE_NOOP leaves the literal as it is: the list holds the English source text, which
    // is also the translation key. A label changed here loses its translations until the catalogue
    // has the new text.
    static const QList<QPair<const char*, const char*>> list = {
        {"DecodeDirection", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Decode Start Position")},
        {"DeepLearningSample", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Deep Learning Sample")},
        {"DecodeMode", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Algorithm Type")},
        {"BarcodeDecodeMode", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Decode Mode")},
        {"BarcodeDecodeDirection", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Decode Direction")},
        {"BarcodePolarity", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Polarity")},
        {"BarcodeDecodeThreshold", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Decode Threshold")},
        {"ExtensionType", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Extension Type")},
        {"ITFCheck", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "ITF Check")},
        {"INT2OF5Check", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Industrial 2Of5 Check")},
        {"CodaBarCheck", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "CodaBar Check")},
        {"SendStartEnd", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Send Start End")},
        {"MSICheck", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "MSI Check")},
        {"MSISendCheck", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "MSI Send Check")},
        {"Code39Check", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Code39 Check")},
        {"EnableCode32", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Enable Code32")},
        {"Code39Ascii", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Enable Code39 Full Ascii")},
        {"BarcodeTimeout", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Timeout")},
        {"QRDecodeMode", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Decode Mode")},
        {"QRPolarity", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Polarity")},
        {"QRModeType", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Mode")},
        {"QRVersion", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Version")},
        {"QRMirror", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Mirror")},
        {"QRCodeTimeout", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Timeout")},
        {"MQRPolarity", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Polarity")},
        {"MQRVersion", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Version")},
        {"MQRMirror", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Mirror")},
        {"MQRCodeTimeout", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Timeout")},
        {"DataMatrixDecodeMode", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Decode Mode")},
        {"DataMatrixSubType", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "ECC Type")},
        {"DataMatrixPolarity", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Polarity")},
        {"DataMatrixSymbolSize", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Style")},
        {"DataMatrixMirror", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Mirror")},
        {"DataMatrixSample", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Sample")},
        {"DataMatrixTimeout", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Timeout")},
        {"PDF417Polarity", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Polarity")},
        {"PDF417Mirror", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Mirror")},
        {"PDF417CodeTimeout", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Timeout")},
    };
    return list;
}

CodeParamCfgWidget::CodeParamCfgWidget(Device* device, QWidget* parent)
    : ParamPageWidget(device, parent), ocrParamUpdateEvent(QStringLiteral("OcrParamUpdate"), nullptr)
{
    // The table stores feature then label while the row takes label then feature, hence second
    // before first: {"ITFCheck", "ITF Check"} becomes a row labelled "ITF Check" on the feature
    // ITFCheck.
    QList<ParamPageWidgetItem*> items;
    for (const auto& row : rows())
        items << new ParamPageWidgetItem(device, QString::fromLatin1(row.second), QString::fromLatin1(row.first), this);
    for (ParamPageWidgetItem* item : items)
        addItem(item);
    // The bus gets the address of a member, so the registration must end before this object does.
    LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->registerEvent(&ocrParamUpdateEvent);
    connect(&ocrParamUpdateEvent, &LxViewer::CoreEvent::triggered, this,
            &CodeParamCfgWidget::onOcrParamUpdateEventTrigger);
}

// Unregisters in the destructor's body because members are destroyed after it: the event still
// exists while the bus lets go of it.
CodeParamCfgWidget::~CodeParamCfgWidget()
{
    LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->unRegisterEvent(&ocrParamUpdateEvent);
}

// Three calls in a row raise the flag once and queue one runRequestedRefresh; the second and third
// return at the test.
void CodeParamCfgWidget::requestRefresh()
{
    if (m_refreshRequested)
        return;
    m_refreshRequested = true;
    // Queued on this object, so Qt drops the call if the widget is destroyed before the event loop
    // gets to it.
    QMetaObject::invokeMethod(this, &CodeParamCfgWidget::runRequestedRefresh, Qt::QueuedConnection);
}

// Finds the flag down when a direct updateWidget came first, and then reads nothing. After a
// request, a direct update and a second request, two calls are queued: the first reads, the second
// does nothing.
void CodeParamCfgWidget::runRequestedRefresh()
{
    if (m_refreshRequested)
        updateWidget();
}

void CodeParamCfgWidget::updateWidget()
{
    // Lowered before the rows are read: a request that arrives during the read then queues a fresh
    // pass, where lowering the flag afterwards would cancel it.
    m_refreshRequested = false;
    ParamPageWidget::updateWidget();
}

void CodeParamCfgWidget::onOcrParamUpdateEventTrigger(QMap<QString, QVariant> data)
{
    // An event may concern another reader, so the one it names decides. Without an "IDevice" entry
    // a default-constructed value is compared.
    if (data.value(QStringLiteral("IDevice")).value<IDevice>() == device())
        updateWidget();
}
