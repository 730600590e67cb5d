// The feature tree end to end: the camera API library through the core's device manager to a virtual reader in
// this private network namespace (consumer, GigE Vision producer, GVCP). Loading, levels and search; values read
// back; read-only values grey; access rules of the reader followed at the next repaint or filtering; a project
// change announced a second later; a first search typed at a typist's pace, every key kept while the reader is
// asked beside the GUI thread; a load beside GUI calls on the same handle, and a page gone mid-load. And aravis's
// fake camera, whose description nobody here wrote: every readable feature shows its value, a formula feature
// with the whole range of its type.

#include "FeatureTreeProbe.h"

#include "config/featuretree/FeatureDescription.h"
#include "config/featuretree/FeatureEditDelegate.h"
#include "config/featuretree/FeatureItem.h"
#include "config/featuretree/FeatureListWidget.h"
#include "config/featuretree/FeatureNodeApi.h"
#include "config/featuretree/FeatureTreeView.h"
#include "config/featuretree/TreeModel.h"

#include <lxviewercore/IDeviceManager.h>
#include <qeltest/CoreBusListener.h>
#include <qeltest/ChildProcess.h>
#include <qeltest/CoreReaderFixture.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>
#include <QStackedWidget>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <mutex>
#include <string>

namespace {

constexpr int kWait = 60000; // ms: a discovery, an open or a walk on a loaded machine

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

using featuretreetest::find;
using qeltest::BusListener;

// The camera library's node functions in place while it lives, its access-mode queries counted by node and by
// whether the GUI thread made them.
class CountedAccessQueries {
public:
    CountedAccessQueries()
    {
        setFeatureNodeApi(nullptr);
        library() = featureNodeApi();
        m_table = library();
        m_table.getNodeAccessModeEx = query;
        setFeatureNodeApi(&m_table);
    }
    ~CountedAccessQueries() { setFeatureNodeApi(nullptr); }
    int onGuiThread(const std::string& name) const { return counted(name, true); }
    int besideIt(const std::string& name) const { return counted(name, false); }

private:
    using Counts = std::map<std::pair<std::string, bool>, int>;
    static FeatureNodeApi& library()
    {
        static FeatureNodeApi api;
        return api;
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static Counts& counts()
    {
        static Counts c;
        return c;
    }
    static int query(void* handle, QelXmlSource kind, const char* name, int* mode)
    {
        {
            std::lock_guard<std::mutex> lock(mutex());
            ++counts()[{name, QThread::currentThread() == qApp->thread()}];
        }
        return library().getNodeAccessModeEx(handle, kind, name, mode);
    }
    int counted(const std::string& name, bool gui) const
    {
        std::lock_guard<std::mutex> lock(mutex());
        const auto it = counts().find({name, gui});
        return it == counts().end() ? 0 : it->second;
    }

    FeatureNodeApi m_table;
};

class FeatureTreeOverReader : public qeltest::CoreReaderTest {
protected:
    FeatureTreeOverReader() : CoreReaderTest("featuretreereader") {}
    void SetUp() override
    {
        CoreReaderTest::SetUp();
        if (setUpStopped())
            return;
        vykreadersim::ReaderConfig config = qeltest::coreReaderConfig(34, "FTREE34");
        config.identity.userName = "Line 5";
        config.width = 320;
        config.height = 240;
        config.timeScale = 0.05;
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
        page = std::make_unique<FeatureListWidget>();
        page->setIDevice(device, 0);
        page->resize(623, 532);
        page->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->isLoaded(); }, kWait));
        ASSERT_NE(page->model(), nullptr);
    }
    QModelIndex at(const char* name, int column = 0) const
    {
        return find(*page->model(), QString::fromUtf8(name), column);
    }
    bool rowShown(const char* name) const
    {
        return featuretreetest::rowShown(*page->treeView(), *page->model(), QString::fromUtf8(name));
    }
    // The darkest ink of the value cell painted by the view's editor of values.
    int darkestInk(const char* name) const
    {
        const QModelIndex index = at(name, 1);
        QStyleOptionViewItem option;
        option.initFrom(page->treeView()->viewport());
        option.widget = page->treeView()->viewport();
        option.rect = QRect(0, 0, 200, 30);
        QImage image(200, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        page->treeView()->featureDelegate()->paint(&painter, option, index);
        painter.end();
        int darkest = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        return darkest;
    }

    std::unique_ptr<FeatureListWidget> page;
};

TEST_F(FeatureTreeOverReader, TheReadersFeaturesLoadFilterAndReadBack)
{
    page = std::make_unique<FeatureListWidget>();
    page->setIDevice(device, 0);
    page->show();
    EXPECT_EQ(page->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex(), 0)
        << "the walk runs off the GUI thread: the loading page shows first";
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isLoaded(); }, kWait));
    EXPECT_EQ(page->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex(), 1);
    TreeModel& model = *page->model();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 15);

    // Levels and search.
    page->treeView()->setFilter(0, QString());
    EXPECT_TRUE(rowShown("ExposureTime"));
    EXPECT_FALSE(rowShown("GevMACAddress"));
    page->treeView()->setFilter(2, QStringLiteral("macaddress"));
    EXPECT_TRUE(rowShown("GevMACAddress"));
    EXPECT_FALSE(rowShown("ExposureTime"));

    // Values as the reader holds them, the user-defined name as discovery saw it.
    ASSERT_TRUE(reader->setFeatureInt("ExposureTime", 1234));
    ASSERT_TRUE(reader->setFeatureEnum("TriggerMode", "On"));
    EXPECT_EQ(model.data(at("ExposureTime", 1), Qt::DisplayRole), QVariant(qlonglong(1234)));
    EXPECT_EQ(model.data(at("TriggerMode", 1), Qt::DisplayRole).toString(), QStringLiteral("On"));
    const _QEL_DEVICE_INFO_ info = manager()->getDeviceInfo(device);
    EXPECT_EQ(QString::fromUtf8(info.transport.gige.userDefinedName), QStringLiteral("Line 5"));
    EXPECT_EQ(model.data(at("DeviceUserID", 1), Qt::DisplayRole).toString(), QStringLiteral("Line 5"));

    // Writes from the tree reach the reader.
    EXPECT_TRUE(model.setData(at("ExposureTime", 1), qlonglong(2500), Qt::EditRole));
    int64_t exposure = 0;
    ASSERT_TRUE(reader->featureInt("ExposureTime", exposure));
    EXPECT_EQ(exposure, 2500);
    EXPECT_TRUE(model.setData(at("DeviceUserID", 1), QStringLiteral("Line 6"), Qt::EditRole));
    std::string userId;
    ASSERT_TRUE(reader->featureString("DeviceUserID", userId));
    EXPECT_EQ(userId, "Line 6");
}

TEST_F(FeatureTreeOverReader, TheReadersAccessRulesShowAtTheNextRepaintAndFiltering)
{
    ASSERT_NO_FATAL_FAILURE(showLoaded());
    TreeModel& model = *page->model();
    EXPECT_GT(darkestInk("DeviceSerialNumber"), 110) << "a read-only value is grey";
    EXPECT_LT(darkestInk("ExposureTime"), 100);

    // Automatic exposure locks the exposure time: grey at the next paint, and no editor any more.
    model.data(at("AutoExposure", 1), Qt::DisplayRole);
    EXPECT_TRUE(model.setData(at("AutoExposure", 1), true, Qt::EditRole));
    page->treeView()->repaintValues();
    EXPECT_GT(darkestInk("ExposureTime"), 110);
    const QModelIndex exposure = at("ExposureTime", 1);
    QStyleOptionViewItem option;
    EXPECT_EQ(page->treeView()->featureDelegate()->createEditor(page->treeView()->viewport(), option, exposure),
              nullptr);

    // The image ROI's position is offered only while the image ROI is on.
    page->treeView()->setFilter(0, QString());
    EXPECT_FALSE(rowShown("ImageROIPosition"));
    model.data(at("EnableImageROI", 1), Qt::DisplayRole);
    EXPECT_TRUE(model.setData(at("EnableImageROI", 1), true, Qt::EditRole));
    EXPECT_TRUE(rowShown("ImageROIPosition"));
    ASSERT_TRUE(reader->setFeatureInt("EnableImageROI", 0)); // the reader changes it by itself
    page->treeView()->repaintValues();
    QCoreApplication::processEvents();
    EXPECT_TRUE(rowShown("ImageROIPosition")) << "a repaint does not filter";
    page->treeView()->setFilter(0, QString());
    EXPECT_FALSE(rowShown("ImageROIPosition"));
}

TEST_F(FeatureTreeOverReader, AProjectChangeSwitchesTheReaderAndIsAnnouncedASecondLater)
{
    ASSERT_NO_FATAL_FAILURE(showLoaded());
    TreeModel& model = *page->model();
    BusListener userSetLoad(QStringLiteral("UserSetLoad"));
    EXPECT_TRUE(model.setData(at("PMCreate", 1), 1, Qt::EditRole)); // a second project
    model.data(at("PMEditIndex", 1), Qt::DisplayRole);
    EXPECT_TRUE(model.setData(at("PMEditIndex", 1), qlonglong(2), Qt::EditRole));

    FeatureEditDelegate* delegate = page->treeView()->featureDelegate();
    const QModelIndex change = at("PMChange", 1);
    QStyleOptionViewItem option;
    std::unique_ptr<QWidget> button(delegate->createEditor(page->treeView()->viewport(), option, change));
    ASSERT_NE(button, nullptr);
    delegate->setEditorData(button.get(), change);
    QElapsedTimer clock;
    clock.start();
    qobject_cast<QPushButton*>(button.get())->click();
    int64_t current = 0;
    ASSERT_TRUE(reader->featureInt("PMCurrentIndex", current));
    EXPECT_EQ(current, 2);
    EXPECT_TRUE(userSetLoad.payloads.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !userSetLoad.payloads.isEmpty(); }, kWait));
    EXPECT_GE(clock.elapsed(), FeatureEditDelegate::kUserSetLoadDelayMs);
    EXPECT_EQ(userSetLoad.payloads.first().value(QStringLiteral("IDevice")).value<IDevice>(), device);
}

TEST_F(FeatureTreeOverReader, TheFirstSearchTypedAtTwelveMillisecondsAKeyKeepsEveryKeyAndFollowsTheReader)
{
    CountedAccessQueries queries;
    ASSERT_NO_FATAL_FAILURE(showLoaded());
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    auto* search = page->findChild<QLineEdit*>(QStringLiteral("edit_search"));
    ASSERT_NE(search, nullptr);
    QTest::mouseClick(search, Qt::LeftButton, Qt::NoModifier, search->rect().center());
    ASSERT_TRUE(search->hasFocus());

    // The keys go where the window's focus is, as a keyboard's do. Each of them filters the tree: none may wait
    // for the reader's answers about every feature (Gain, hidden from the first key on and never painted, is asked
    // about only beside the GUI thread).
    QTest::keyClicks(nullptr, QStringLiteral("ExposureTime"), Qt::NoModifier, 12);
    EXPECT_EQ(search->text(), QStringLiteral("ExposureTime"));
    EXPECT_TRUE(search->hasFocus());
    EXPECT_EQ(page->findChild<QToolButton*>(QStringLiteral("toolButton"))->text(), QStringLiteral("Collapse"));
    EXPECT_TRUE(rowShown("ExposureTime"));
    EXPECT_FALSE(rowShown("Gain"));
    EXPECT_EQ(queries.onGuiThread("Gain"), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->treeView()->isReadingStates(); }, kWait));
    EXPECT_GE(queries.besideIt("Gain"), 1);
    EXPECT_TRUE(rowShown("ExposureTime"));

    // What the reader allows by itself shows once the search has asked it.
    page->findChild<QComboBox*>(QStringLiteral("cboboxLevel"))->setCurrentIndex(2);
    ASSERT_TRUE(reader->setFeatureInt("EnableImageROI", 1));
    search->selectAll();
    QTest::keyClicks(nullptr, QStringLiteral("ImageROIPosition"), Qt::NoModifier, 12);
    EXPECT_EQ(search->text(), QStringLiteral("ImageROIPosition"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->treeView()->isReadingStates(); }, kWait));
    EXPECT_TRUE(rowShown("ImageROIPosition"));
    EXPECT_FALSE(rowShown("ExposureTime"));
    EXPECT_TRUE(search->hasFocus());

    page.reset();
    QThreadPool::globalInstance()->waitForDone();
}

TEST_F(FeatureTreeOverReader, ALoadBesideGuiCallsAndAPageGoneMidLoad)
{
    void* handle = manager()->getDeviceHandle(device);
    page = std::make_unique<FeatureListWidget>();
    page->setIDevice(device, 0);
    page->show();
    // The GUI thread keeps calling nodes on the handle while the walk runs on the pool.
    int reads = 0;
    while (!page->isLoaded()) {
        _QEL_INT_VALUE_ value{};
        EXPECT_EQ(featureNodeApi().getIntValueEx(handle, QelCam_DeviceXml_Camera, "ExposureTime", &value), 0);
        ++reads;
        QCoreApplication::processEvents();
    }
    EXPECT_GT(reads, 0);

    // Another page goes while its own walk runs.
    for (int i = 0; i < 3; ++i) {
        auto gone = std::make_unique<FeatureListWidget>();
        gone->setIDevice(device, 0);
        gone->show();
        gone.reset();
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->isLoaded());
}

// The fake camera opened through the core as the program opens a reader.
class FeatureTreeOverFakeCamera : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
        m_cwd = std::make_unique<qeltest::ScopedCwd>(m_work.path());
        m_camera = std::make_unique<qeltest::ChildProcess>(
            std::vector<std::string>{"arv-fake-gv-camera-0.8", "-i", "127.0.0.1"});
        Device* found = qeltest::discoverBySerial(QStringLiteral("GV01"));
        ASSERT_NE(found, nullptr) << m_camera->output();
        ASSERT_EQ(manager()->open(found), 0);
        device = found;
    }
    void TearDown() override
    {
        page.reset();
        QThreadPool::globalInstance()->waitForDone();
        if (device)
            manager()->close(device);
        m_camera.reset();
        m_cwd.reset();
    }

    // Every leaf below `parent` whose node the camera lets read, with the value its cell shows.
    void readableValues(const QModelIndex& parent, std::map<QString, QVariant>& values) const
    {
        TreeModel& model = *page->model();
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            if (model.rowCount(index) > 0) {
                readableValues(index, values);
                continue;
            }
            FeatureItem* item = model.getItem(index);
            int mode = QelCam_NodeAccessMode_NI;
            if (featureNodeApi().getNodeAccessModeEx(item->cameraHandle, QelCam_DeviceXml_Camera,
                                                     item->nodeInfo.strName, &mode) != 0 ||
                (mode != QelCam_NodeAccessMode_RO && mode != QelCam_NodeAccessMode_RW) ||
                item->nodeInfo.nNodeType == QelCam_NodeType_Cmd)
                continue;
            values[item->nameText] = model.data(model.index(row, 1, parent), Qt::DisplayRole);
        }
    }

    Device* device = nullptr;
    std::unique_ptr<FeatureListWidget> page;

private:
    qeltest::TempDir m_work{"featuretreefake"};
    std::unique_ptr<qeltest::ScopedCwd> m_cwd;
    std::unique_ptr<qeltest::ChildProcess> m_camera;
};

TEST_F(FeatureTreeOverFakeCamera, EveryReadableFeatureShowsItsValueAFormulaWithTheRangeOfItsType)
{
    page = std::make_unique<FeatureListWidget>();
    page->setIDevice(device, 0);
    page->resize(623, 532);
    page->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isLoaded(); }, kWait));
    TreeModel& model = *page->model();
    ASSERT_EQ(model.rowCount(), 1);

    std::map<QString, QVariant> values;
    readableValues(model.index(0, 0), values);
    EXPECT_GE(values.size(), 20u);
    for (const auto& [name, value] : values)
        EXPECT_TRUE(value.isValid() && !value.toString().isEmpty()) << name.toStdString();
    ASSERT_EQ(values.count(QStringLiteral("PayloadSize")), 1u);
    EXPECT_EQ(values[QStringLiteral("PayloadSize")].toLongLong(),
              values[QStringLiteral("Width")].toLongLong() * values[QStringLiteral("Height")].toLongLong())
        << "Mono8";

    // The description gives the range as it is, the type's limits written out; a feature with bounds its own.
    auto describe = [&](const char* name) {
        const QModelIndex index = featuretreetest::find(model, QString::fromUtf8(name));
        page->treeView()->selectionModel()->select(index,
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return page->descriptionBrowser()->toPlainText();
    };
    const QString payload = describe("PayloadSize");
    for (const QString& part :
         {QStringLiteral("NodeType: Int"), QStringLiteral("Min: %1").arg(std::numeric_limits<qint64>::min()),
          QStringLiteral("Max: %1").arg(std::numeric_limits<qint64>::max()), QStringLiteral("Step: 1")})
        EXPECT_TRUE(payload.contains(part)) << part.toStdString() << " in\n" << payload.toStdString();
    const QString exposure = describe("ExposureTimeAbs");
    for (const QString& part :
         {QStringLiteral("NodeType: Float"), QStringLiteral("Min: 10"), QStringLiteral("Max: 1e+07")})
        EXPECT_TRUE(exposure.contains(part)) << part.toStdString() << " in\n" << exposure.toStdString();
}

} // namespace
