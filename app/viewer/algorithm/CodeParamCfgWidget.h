#pragma once

#include <paramrows/ParamPageWidget.h>

#include <lxviewercore/CoreEvent.h>

#include <QMap>
#include <QVariant>

// The decoding parameters of every code family, one row per reader feature. The block holds no rule of its own
// about which rows belong to which code: a row shows while the reader offers its feature, so a family's rows come
// and go as its codes are switched.
class CodeParamCfgWidget : public ParamPageWidget {
    Q_OBJECT
public:
    CodeParamCfgWidget(Device* device, QWidget* parent);
    ~CodeParamCfgWidget() override;

    // The features of the rows, in display order, each with its English label.
    static const QList<QPair<const char*, const char*>>& rows();

    // Asks for one refresh when the event loop comes back: any number of requests in one user action or page
    // refresh (the code-type titles make several) read the rows once. A direct updateWidget meanwhile serves them.
    void requestRefresh();
    bool isRefreshRequested() const { return m_refreshRequested; }

public slots:
    void updateWidget() override;
    void onOcrParamUpdateEventTrigger(QMap<QString, QVariant> data);

private:
    void runRequestedRefresh();

    LxViewer::CoreEvent ocrParamUpdateEvent;
    bool m_refreshRequested = false;
};
