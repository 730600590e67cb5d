#pragma once

#include <lxviewercore/IDevice.h>

#include <QWidget>

class QListWidget;

// The reader's full feature list. A first form that lists the feature names; the page's own issue builds the
// feature tree with its editors.
class FeatureListWidget : public QWidget {
    Q_OBJECT
public:
    explicit FeatureListWidget(QWidget* parent = nullptr);

    // The reader and the node map whose features the page lists (0: the reader's own).
    void setIDevice(Device* device, int nodeMap);

private:
    QListWidget* m_features;
    Device* m_device = nullptr;
    int m_nodeMap = 0;
};
