#pragma once

#include <lxviewercore/IDevice.h>

#include <QFutureWatcher>
#include <QModelIndex>
#include <QPixmap>
#include <QWidget>

#include <memory>

class FeatureDescriptionBrowser;
class FeatureTreeView;
class QTimer;
class TreeModel;

namespace Ui {
class FeatureListWidgetClass;
}

// The feature list page of an opened reader: every feature of one of its node maps in a searchable tree with a
// user level, an expand and collapse button and a description of the selected feature. The node list is loaded
// off the GUI thread the first time the page is shown, while a turning icon is shown; the tree is never reloaded.
class FeatureListWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLoadingTickMs = 50;

    explicit FeatureListWidget(QWidget* parent = nullptr);
    // Neither waits for a load still running nor lets it touch the page afterwards.
    ~FeatureListWidget() override;

    // The reader and its node map (0: the camera's own); nothing else happens until the page is shown.
    void setIDevice(Device* device, int xmlKind);

    // Filters the tree by the level and the search text; a new search text first opens the whole tree and filters
    // without waiting for the reader (the tree follows what the reader tells a moment later).
    void on_filter_changed();

    bool isLoaded() const { return m_loaded; }
    bool isLoading() const { return m_loadStarted && !m_loaded; }
    int loadingAngle() const { return m_angle; }
    TreeModel* model() const { return m_model; }
    FeatureTreeView* treeView() const;
    FeatureDescriptionBrowser* descriptionBrowser() const { return m_browser; }

signals:
    // The model has been handed to the view.
    void modelReady();

public slots:
    void onSigSelectItemClick(const QModelIndex& index);
    void onCollapseButtonClicked();
    void onLoadingTimeout();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct HandOver;

    void startLoad();
    void onModelReady();
    void showCollapseState();

    Ui::FeatureListWidgetClass* ui;
    FeatureDescriptionBrowser* m_browser;
    QTimer* m_loadingTimer;
    QFutureWatcher<void>* m_watcher;
    Device* m_device = nullptr;
    int m_xmlKind = 0;
    bool m_loadStarted = false;
    bool m_loaded = false;
    QPixmap m_loadingIcon;
    int m_angle = 0;
    TreeModel* m_model = nullptr;
    // Shared with the loading task: the model passes through it, and a page gone meanwhile is marked in it.
    std::shared_ptr<HandOver> m_handOver;
};
