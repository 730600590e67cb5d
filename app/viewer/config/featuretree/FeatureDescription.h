#pragma once

#include <QelCamDefines.h>

#include <QString>
#include <QTextBrowser>

class FeatureItem;

// The description of a feature as rich text: name and description, type, namespace and visibility as the reader
// reports them now, and the range of an Int or Float node or the entries of an Enum node. Every text that comes
// from the reader is escaped, so the reader's description cannot add markup.
QString featureDescriptionHtml(FeatureItem& item, QelXmlSource kind);

// The browser of the description: it follows no link and loads no resource (pictures, style sheets), whatever
// the text names.
class FeatureDescriptionBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit FeatureDescriptionBrowser(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
    // How many resources the text asked for (all refused).
    int refusedResources() const { return m_refused; }

private:
    int m_refused = 0;
};
