#include "config/featuretree/FeatureListWidget.h"

#include "config/featuretree/FeatureDescription.h"
#include "config/featuretree/FeatureItem.h"
#include "config/featuretree/FeatureTreeView.h"
#include "config/featuretree/TreeModel.h"
#include "ui_FeatureListWidget.h"

#include <LxCommonGUI/LxScrollBar.h>

#include <QPainter>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <QTransform>
#include <QtConcurrent/QtConcurrentRun>

#include <mutex>

namespace {
const char* const kCollapseProperty = "collapse";
const char* const kFoldedIcon = ":/resources/icons/operation/fold.png";
const char* const kUnfoldedIcon = ":/resources/icons/operation/unfold.png";
const char* const kLoadingIcon = ":/resources/icons/processing/normal.png";
const char* const kDescriptionTitle = QT_TRANSLATE_NOOP("QObject", "Parameter Description");
} // namespace

struct FeatureListWidget::HandOver {
    std::mutex mutex;
    bool abandoned = false;     // the page is gone: the task deletes what it built
    TreeModel* model = nullptr; // built and moved to the GUI thread, not yet taken by the page
};

FeatureListWidget::FeatureListWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::FeatureListWidgetClass), m_browser(new FeatureDescriptionBrowser(this)),
      m_loadingTimer(new QTimer(this)), m_watcher(new QFutureWatcher<void>(this)),
      m_handOver(std::make_shared<HandOver>())
{
    ui->setupUi(this);
    // The form's 85 pixels are the least width of the level list: it grows where the font or a translation needs
    // more, so that no level name is cut.
    ui->cboboxLevel->setMaximumWidth(QWIDGETSIZE_MAX);
    ui->cboboxLevel->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ui->widgetAttrInfo->setSpacerExpanding(true);
    ui->widgetAttrInfo->setSpacerFollowsFold(true);

    m_browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_browser->setVerticalScrollBar(new LxViewer::LxScrollBar(Qt::Vertical, m_browser));
    ui->treeViewFeature->setVerticalScrollBar(new LxViewer::LxScrollBar(Qt::Vertical, ui->treeViewFeature));
    ui->widgetAttrInfo->addWidget(QLatin1String(kDescriptionTitle), QString(), m_browser);

    ui->splitter->setStretchFactor(0, 3);
    ui->splitter->setStretchFactor(1, 1);

    ui->toolButton->setIcon(QIcon(QLatin1String(kFoldedIcon)));
    ui->toolButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ui->toolButton->setLayoutDirection(Qt::RightToLeft);
    ui->toolButton->setStyleSheet(
        QStringLiteral("QToolButton{border: 1px solid rgb(216, 216, 216);border-radius: 2px;background-color: "
                       "rgb(216, 216, 216);padding-left: 5px;}QToolButton::hover{background-color: rgb(180, 180, "
                       "180);}"));
    ui->toolButton->setProperty(kCollapseProperty, true);

    connect(ui->toolButton, &QToolButton::clicked, this, &FeatureListWidget::onCollapseButtonClicked);
    connect(ui->cboboxLevel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FeatureListWidget::on_filter_changed);
    connect(ui->edit_search, &QLineEdit::textChanged, this, &FeatureListWidget::on_filter_changed);
    connect(ui->treeViewFeature, &FeatureTreeView::SigSelectItem, this, &FeatureListWidget::onSigSelectItemClick);

    m_loadingIcon = QPixmap(QLatin1String(kLoadingIcon));
    m_loadingTimer->setInterval(kLoadingTickMs);
    connect(m_loadingTimer, &QTimer::timeout, this, &FeatureListWidget::onLoadingTimeout);
    connect(m_watcher, &QFutureWatcher<void>::finished, this, &FeatureListWidget::onModelReady);
    ui->stackedWidget->setCurrentIndex(0);
}

FeatureListWidget::~FeatureListWidget()
{
    {
        std::lock_guard<std::mutex> lock(m_handOver->mutex);
        m_handOver->abandoned = true;
        // Built and handed over, but the page went before it took it: it lives on this thread.
        delete m_handOver->model;
        m_handOver->model = nullptr;
    }
    delete ui;
}

FeatureTreeView* FeatureListWidget::treeView() const
{
    return ui->treeViewFeature;
}

void FeatureListWidget::setIDevice(Device* device, int xmlKind)
{
    m_device = device;
    m_xmlKind = xmlKind;
}

void FeatureListWidget::showEvent(QShowEvent* event)
{
    startLoad();
    QWidget::showEvent(event);
}

void FeatureListWidget::startLoad()
{
    // Once: a showing while the first load runs starts nothing.
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    m_angle = 0;
    if (!m_loadingIcon.isNull())
        ui->loadingLabel->setPixmap(m_loadingIcon);
    m_loadingTimer->start();
    const QStringList headers{tr("Feature"), tr("Value")};
    Device* device = m_device;
    const unsigned int kind = static_cast<unsigned int>(m_xmlKind);
    QThread* guiThread = thread();
    std::shared_ptr<HandOver> handOver = m_handOver;
    m_watcher->setFuture(QtConcurrent::run([handOver, headers, device, kind, guiThread] {
        auto model = std::make_unique<TreeModel>(headers, device);
        model->loadNodes(device, kind);
        std::lock_guard<std::mutex> lock(handOver->mutex);
        if (handOver->abandoned)
            return; // deleted here, on the thread that made it
        model->moveToThread(guiThread);
        handOver->model = model.release();
    }));
}

void FeatureListWidget::onModelReady()
{
    {
        std::lock_guard<std::mutex> lock(m_handOver->mutex);
        m_model = m_handOver->model;
        m_handOver->model = nullptr;
    }
    if (!m_model)
        return;
    m_model->setParent(this);
    FeatureTreeView* view = ui->treeViewFeature;
    view->setModel(m_model);
    view->setUniformRowHeights(true);
    view->setUpdatesEnabled(false);
    view->expandToDepth(0);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setUpdatesEnabled(true);
    ui->stackedWidget->setCurrentIndex(1);
    m_loaded = true;
    m_loadingTimer->stop();
    emit modelReady();
}

void FeatureListWidget::onLoadingTimeout()
{
    m_angle = (m_angle + 20) % 360;
    if (m_loadingIcon.isNull())
        return;
    QTransform turn;
    turn.rotate(m_angle);
    ui->loadingLabel->setPixmap(m_loadingIcon.transformed(turn, Qt::SmoothTransformation));
}

void FeatureListWidget::on_filter_changed()
{
    FeatureTreeView* view = ui->treeViewFeature;
    const int level = ui->cboboxLevel->currentIndex();
    if (sender() != ui->edit_search) {
        view->setFilter(level, ui->edit_search->text());
        return;
    }
    // Each key of a search lands here while the user types on: nothing below may wait for the reader. The rows
    // opened here are not filtered one by one (each opening would ask the reader for its features), the whole tree
    // is filtered right after, from the features' states last read, and the view reads them anew beside.
    {
        const QSignalBlocker openQuietly(view);
        if (ui->toolButton->property(kCollapseProperty).toBool())
            ui->toolButton->click();
        view->expandAll();
    }
    view->setSearch(level, ui->edit_search->text());
}

void FeatureListWidget::onCollapseButtonClicked()
{
    const bool collapse = ui->toolButton->property(kCollapseProperty).toBool();
    if (collapse) {
        ui->treeViewFeature->expandToDepth(1);
    } else {
        ui->treeViewFeature->collapseAll();
        ui->treeViewFeature->expandToDepth(0);
    }
    ui->toolButton->setProperty(kCollapseProperty, !collapse);
    showCollapseState();
}

void FeatureListWidget::showCollapseState()
{
    // The button names what its next click does.
    const bool nextExpands = ui->toolButton->property(kCollapseProperty).toBool();
    ui->toolButton->setIcon(QIcon(QLatin1String(nextExpands ? kFoldedIcon : kUnfoldedIcon)));
    ui->toolButton->setText(nextExpands ? tr("Expand") : tr("Collapse"));
}

void FeatureListWidget::onSigSelectItemClick(const QModelIndex& index)
{
    FeatureItem* item = index.isValid() ? static_cast<FeatureItem*>(index.internalPointer()) : nullptr;
    if (!item)
        return;
    m_browser->setHtml(featureDescriptionHtml(*item, static_cast<QelXmlSource>(m_xmlKind)));
}

void FeatureListWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        showCollapseState();
        ui->widgetAttrInfo->retranslate();
        if (m_model) {
            m_model->setHeaderData(0, Qt::Horizontal, tr("Feature"), Qt::EditRole);
            m_model->setHeaderData(1, Qt::Horizontal, tr("Value"), Qt::EditRole);
        }
    }
    QWidget::changeEvent(event);
}
