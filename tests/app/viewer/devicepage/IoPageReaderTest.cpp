// The device page's "IO" tab end to end: the camera API library through the core's device manager to a virtual
// reader in this private network namespace. A reader whose description offers the standard digital IO category
// shows exactly its features, edited with the feature list's own editors and written to the reader; a reader whose
// description offers none shows a one-line notice instead of an empty panel.

#include "config/featuretree/FeatureEditDelegate.h"
#include "config/featuretree/FeatureItem.h"
#include "config/featuretree/FeatureListWidget.h"
#include "config/featuretree/FeatureNodeApi.h"
#include "config/featuretree/FeatureTreeView.h"
#include "config/featuretree/TreeModel.h"
#include "outside/LxIOConfiguration.h"

#include <qeltest/CoreReaderFixture.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWait = 60000; // ms: a discovery, an open or a walk on a loaded machine

// The camera library's node functions, except that the node list leaves out the digital IO category with every
// feature below it: the reader as one whose description has no IO settings.
class NodeListWithoutIo {
public:
    NodeListWithoutIo()
    {
        setFeatureNodeApi(nullptr);
        library() = featureNodeApi();
        m_table = library();
        m_table.getNodesEx = nodes;
        setFeatureNodeApi(&m_table);
    }
    ~NodeListWithoutIo() { setFeatureNodeApi(nullptr); }

private:
    static FeatureNodeApi& library()
    {
        static FeatureNodeApi api;
        return api;
    }
    static int nodes(void* handle, QelXmlSource kind, _QEL_NODE_INFO_* out, unsigned int* count)
    {
        unsigned int all = 0;
        if (int code = library().getNodesEx(handle, kind, nullptr, &all); code != 0)
            return code;
        std::vector<_QEL_NODE_INFO_> records(all);
        if (all > 0) {
            if (int code = library().getNodesEx(handle, kind, records.data(), &all); code != 0)
                return code;
        }
        std::vector<_QEL_NODE_INFO_> kept;
        int skipBelow = -1; // the level of the left-out category while its records follow
        for (unsigned int i = 0; i < std::min<unsigned int>(all, records.size()); ++i) {
            if (skipBelow >= 0 && records[i].nLevel > skipBelow)
                continue;
            skipBelow = -1;
            if (std::strcmp(records[i].strName, LxIOConfiguration::kIoCategory) == 0) {
                skipBelow = records[i].nLevel;
                continue;
            }
            kept.push_back(records[i]);
        }
        if (out) {
            const unsigned int n = std::min<unsigned int>(*count, kept.size());
            std::copy(kept.begin(), kept.begin() + n, out);
        }
        *count = static_cast<unsigned int>(kept.size());
        return 0;
    }

    FeatureNodeApi m_table;
};

class IoPageOverReader : public qeltest::CoreReaderTest {
protected:
    IoPageOverReader() : CoreReaderTest("iopagereader") {}
    void SetUp() override
    {
        CoreReaderTest::SetUp();
        if (setUpStopped())
            return;
        vykreadersim::ReaderConfig config = qeltest::coreReaderConfig(36, "IOPAGE36");
        config.width = 320;
        config.height = 240;
        openReader(config);
    }
    void TearDown() override
    {
        page.reset();
        QThreadPool::globalInstance()->waitForDone();
        CoreReaderTest::TearDown();
    }
    void showLoaded()
    {
        page = std::make_unique<LxIOConfiguration>(nullptr);
        page->setIDevice(device);
        page->resize(1184, 490);
        page->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->isLoaded(); }, kWait));
    }
    FeatureTreeView* view() const { return page->featureList()->treeView(); }
    TreeModel& model() const { return *page->featureList()->model(); }
    // The names of the rows the view shows at its top level.
    std::vector<std::string> shownRows() const
    {
        std::vector<std::string> names;
        const QModelIndex root = view()->rootIndex();
        for (int row = 0; row < model().rowCount(root); ++row) {
            if (!view()->isRowHidden(row, root))
                names.emplace_back(model().getItem(model().index(row, 0, root))->nodeInfo.strName);
        }
        return names;
    }
    QModelIndex valueOf(const char* name) const
    {
        const QModelIndex root = view()->rootIndex();
        for (int row = 0; row < model().rowCount(root); ++row) {
            if (std::strcmp(model().getItem(model().index(row, 0, root))->nodeInfo.strName, name) == 0)
                return model().index(row, 1, root);
        }
        return {};
    }
    // Chooses the entry in the value's own editor, as a user does, and lets the editor write it.
    void choose(const char* name, const QString& entry)
    {
        const QModelIndex index = valueOf(name);
        ASSERT_TRUE(index.isValid()) << name;
        FeatureEditDelegate* delegate = view()->featureDelegate();
        QStyleOptionViewItem option;
        std::unique_ptr<QWidget> editor(delegate->createEditor(view()->viewport(), option, index));
        auto* box = qobject_cast<QComboBox*>(editor.get());
        ASSERT_NE(box, nullptr) << name;
        delegate->setEditorData(editor.get(), index);
        const int at = box->findText(entry);
        ASSERT_GE(at, 0) << entry.toStdString();
        box->setCurrentIndex(at);
        delegate->setModelData(editor.get(), &model(), index);
    }

    std::unique_ptr<LxIOConfiguration> page;
};

TEST_F(IoPageOverReader, TheReadersDigitalIoFeaturesAreShownAndEdited)
{
    ASSERT_NO_FATAL_FAILURE(showLoaded());
    ASSERT_TRUE(page->offersIo());
    EXPECT_TRUE(page->featureList()->isVisible());
    EXPECT_FALSE(page->noticeLabel()->isVisible());
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"LineSelector", "LineMode", "LineInverter", "LineStatus",
                                                     "UserOutputSelector", "UserOutputValue"}))
        << "the IO features, and nothing else of the reader";

    // The values as the reader holds them, and written back through the list's own editors.
    ASSERT_TRUE(reader->setFeatureEnum("LineSelector", "Line1"));
    EXPECT_EQ(model().data(valueOf("LineSelector"), Qt::DisplayRole).toString(), QStringLiteral("Line1"));
    ASSERT_NO_FATAL_FAILURE(choose("LineMode", QStringLiteral("Output")));
    ASSERT_NO_FATAL_FAILURE(choose("UserOutputValue", FeatureEditDelegate::tr("True")));
    std::string mode;
    ASSERT_TRUE(reader->featureEnum("LineMode", mode));
    EXPECT_EQ(mode, "Output");
    int64_t output = 0;
    ASSERT_TRUE(reader->featureInt("UserOutputValue", output));
    EXPECT_EQ(output, 1);

    // A line's status is the reader's: shown, never edited.
    QStyleOptionViewItem option;
    EXPECT_EQ(view()->featureDelegate()->createEditor(view()->viewport(), option, valueOf("LineStatus")), nullptr);
}

TEST_F(IoPageOverReader, AReaderWithoutIoSettingsGetsANotice)
{
    NodeListWithoutIo withoutIo;
    ASSERT_NO_FATAL_FAILURE(showLoaded());
    EXPECT_FALSE(page->offersIo());
    EXPECT_FALSE(page->featureList()->isVisible());
    EXPECT_TRUE(page->noticeLabel()->isVisible());
    EXPECT_EQ(page->noticeLabel()->text(), LxIOConfiguration::tr("This reader offers no IO settings."));
}

} // namespace
