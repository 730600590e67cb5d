#include "outside/LxIOConfiguration.h"

#include "config/featuretree/FeatureItem.h"
#include "config/featuretree/FeatureListWidget.h"
#include "config/featuretree/FeatureTreeView.h"
#include "config/featuretree/TreeModel.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <cstring>

namespace {

// The category's row, searched in the whole tree (a description may hang it below another category).
QModelIndex findCategory(const TreeModel& model, const QModelIndex& parent, const char* name)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const FeatureItem* item = model.getItem(index);
        if (item && std::strncmp(item->nodeInfo.strName, name, sizeof item->nodeInfo.strName) == 0)
            return model.rowCount(index) > 0 ? index : QModelIndex();
        const QModelIndex below = findCategory(model, index, name);
        if (below.isValid())
            return below;
    }
    return {};
}

} // namespace

LxIOConfiguration::LxIOConfiguration(QWidget* parent)
    : QWidget(parent), m_list(new FeatureListWidget(this)), m_notice(new QLabel(this))
{
    m_list->setObjectName(QStringLiteral("ioFeatureList"));
    m_notice->setObjectName(QStringLiteral("ioNoticeLabel"));
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setWordWrap(true);
    m_notice->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    layout->addWidget(m_notice);
    retranslate();
    connect(m_list, &FeatureListWidget::modelReady, this, &LxIOConfiguration::onModelReady);
}

void LxIOConfiguration::setIDevice(Device* device)
{
    m_device = device;
    // The camera's own node map; the list reads it when the tab is first shown.
    m_list->setIDevice(device, 0);
}

void LxIOConfiguration::onModelReady()
{
    TreeModel* model = m_list->model();
    m_category = model ? findCategory(*model, QModelIndex(), kIoCategory) : QModelIndex();
    if (m_category.isValid()) {
        FeatureTreeView* view = m_list->treeView();
        // Only the IO rows: the tree's root becomes the category, whose rows open at once.
        view->setRootIndex(m_category);
        view->expandAll();
    } else {
        m_list->hide();
        m_notice->show();
    }
    m_loaded = true;
    emit loaded();
}

void LxIOConfiguration::retranslate()
{
    m_notice->setText(tr("This reader offers no IO settings."));
}

void LxIOConfiguration::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}
