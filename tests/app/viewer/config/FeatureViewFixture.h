#pragma once

// A feature tree view shown offscreen over a model of the in-memory node map.

#include "FeatureTreeFixture.h"

#include "config/featuretree/FeatureEditDelegate.h"
#include "config/featuretree/FeatureTreeView.h"

#include <QTest>

namespace featuretreetest {

class ViewFixture : public ReaderFixture {
protected:
    void SetUp() override
    {
        ReaderFixture::SetUp();
        model = loadedModel();
        view = std::make_unique<FeatureTreeView>();
        view->setModel(model.get());
        view->setUniformRowHeights(true);
        view->resize(800, 600);
        view->expandAll();
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override
    {
        view.reset();
        model.reset();
        ReaderFixture::TearDown();
    }
    QModelIndex at(const char* name, int column = 0) const { return find(*model, QString::fromUtf8(name), column); }
    // Whether the row of the node is shown, its categories included.
    bool rowShown(const char* name) const { return featuretreetest::rowShown(*view, *model, QString::fromUtf8(name)); }
    QStyleOptionViewItem optionFor(const QModelIndex& index) const
    {
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.rect = view->visualRect(index);
        option.widget = view->viewport();
        return option;
    }

    std::unique_ptr<TreeModel> model;
    std::unique_ptr<FeatureTreeView> view;
};

} // namespace featuretreetest
