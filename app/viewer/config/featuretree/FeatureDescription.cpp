/*
 * Builds the rich text that describes one feature, and the browser that shows it. The text starts
 * from what the item already holds (name and description), then asks the reader for type,
 * namespace, visibility and, depending on the node type, a range or a list of entries. A query
 * that fails costs only its own rows or shows as "Unknow"; the rest of the text is still built.
 * The browser takes care of the other side, refusing links and resources when the text is
 * displayed.
 */
#include "config/featuretree/FeatureDescription.h"

#include "config/featuretree/FeatureItem.h"
#include "config/featuretree/FeatureNodeApi.h"
#include "config/featuretree/NodeText.h"

namespace {

// Marks a query that failed; the name functions send a value without a case to "Unknow".
const int kUnknown = -1;

QString typeName(int type)
{
    switch (type) {
    case QelCam_NodeType_Bool:
        return QStringLiteral("Bool");
    case QelCam_NodeType_Int:
        return QStringLiteral("Int");
    case QelCam_NodeType_Float:
        return QStringLiteral("Float");
    case QelCam_NodeType_Enum:
        return QStringLiteral("Enum");
    case QelCam_NodeType_Cmd:
        return QStringLiteral("Command");
    case QelCam_NodeType_String:
        return QStringLiteral("String");
    case QelCam_NodeType_Category:
        return QStringLiteral("Category");
    case QelCam_NodeType_Register:
        return QStringLiteral("Register");
    default:
        return QStringLiteral("Unknow");
    }
}

QString nameSpaceName(int nameSpace)
{
    switch (nameSpace) {
    case QelCam_NodeNameSpace_Custom:
        return QStringLiteral("Custom");
    case QelCam_NodeNameSpace_Standard:
        return QStringLiteral("Standard");
    default:
        return QStringLiteral("Unknow");
    }
}

QString visibilityName(int visibility)
{
    switch (visibility) {
    case QelCam_NodeVisibility_Beginner:
        return QStringLiteral("Beginner");
    case QelCam_NodeVisibility_Expert:
        return QStringLiteral("Expert");
    case QelCam_NodeVisibility_Guru:
        return QStringLiteral("Guru");
    case QelCam_NodeVisibility_Invisible:
        return QStringLiteral("Invisible");
    default:
        return QStringLiteral("Unknow");
    }
}

// Neither argument is escaped here, so reader text must be escaped by the caller, as the enum
// entries are.
QString green(const QString& label, const QString& value)
{
    return label + QStringLiteral(":<span style='color: green;'> ") + value + QStringLiteral("</span><br>");
}

} // namespace

QString featureDescriptionHtml(FeatureItem& item, QelXmlSource kind)
{
    const FeatureNodeApi& api = featureNodeApi();
    void* handle = item.cameraHandle;
    const char* name = item.nodeInfo.strName;
    // Both texts go into one arg() call, which fills the places in a single pass. With two chained
    // calls, a "%2" inside the feature's name would be taken for the description's place.
    QString html = QStringLiteral("<span style='color: green;'>%1</span><br>%2<br><br>")
                       .arg(item.nameText.toHtmlEscaped(), fieldText(item.nodeInfo.strDescription).toHtmlEscaped());

    int type = kUnknown, nameSpace = kUnknown, visibility = kUnknown;
    // Set back on failure, so nothing the call may have left in the variable is shown as a type.
    if (api.getNodeTypeEx(handle, kind, name, &type) != 0)
        type = kUnknown;
    if (api.getNodeNameSpaceEx(handle, kind, name, &nameSpace) != 0)
        nameSpace = kUnknown;
    if (api.getNodeVisibilityEx(handle, kind, name, &visibility) != 0)
        visibility = kUnknown;
    const QString nameSpaceText = nameSpaceName(nameSpace);
    html += green(QStringLiteral("NodeType"), typeName(type));
    html += green(QStringLiteral("NameSpace"), nameSpaceText);
    html += green(QStringLiteral("Visibility"), visibilityName(visibility));

    // Chosen by the type stored in the item, not the one just queried, so the range or entries can
    // appear even when the NodeType row reads "Unknow".
    switch (item.nodeInfo.nNodeType) {
    case QelCam_NodeType_Int: {
        _QEL_INT_VALUE_ value{};
        if (api.getIntValueEx(handle, kind, name, &value) == 0) {
            html += green(QStringLiteral("Min"), QString::number(value.nMin));
            html += green(QStringLiteral("Max"), QString::number(value.nMax));
            html += green(QStringLiteral("Step"), QString::number(value.nInc));
        }
        break;
    }
    case QelCam_NodeType_Float: {
        _QEL_FLOAT_VALUE_ value{};
        if (api.getFloatValueEx(handle, kind, name, &value) == 0) {
            // Six significant digits, not six decimals: 1234567 shows as 1.23457e+06.
            html += green(QStringLiteral("Min"), QString::number(value.dMin, 'g', 6));
            html += green(QStringLiteral("Max"), QString::number(value.dMax, 'g', 6));
        }
        break;
    }
    case QelCam_NodeType_Enum: {
        _QEL_ENUM_VALUE_ value{};
        if (api.getEnumValueEx(handle, kind, name, &value) == 0) {
            const int count = enumEntryCount(value);
            for (int i = 0; i < count; ++i) {
                const QString entry = fieldText(value.stSupportValue[i].strSymbolic).toHtmlEscaped();
                html += QStringLiteral("<br><span style='color: green;'> %1</span><br>").arg(entry);
                html += green(QStringLiteral("Enum Entry Name"), entry);
                // Entry values are shown in hexadecimal: 255 becomes 0xff.
                html += green(QStringLiteral("Enum Entry Value"),
                              QStringLiteral("0x") +
                                  QString::number(static_cast<qulonglong>(value.stSupportValue[i].nValue), 16));
                // The entries are given the namespace of their node; it is not asked for per
                // entry.
                html += green(QStringLiteral("NameSpace"), nameSpaceText);
            }
        }
        break;
    }
    default:
        break;
    }
    return html;
}

FeatureDescriptionBrowser::FeatureDescriptionBrowser(QWidget* parent) : QTextBrowser(parent)
{
    // A click on a link then only emits a signal and the description stays on show.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
}

// QTextBrowser comes here for whatever the text refers to, such as an image. The empty result
// means nothing is read from disk or network, and the counter keeps a record of each request.
QVariant FeatureDescriptionBrowser::loadResource(int /*type*/, const QUrl& /*name*/)
{
    ++m_refused;
    return QVariant();
}
