// The project page end to end: the camera API library through the core's device manager to a virtual reader in
// this private network namespace. New Project closes the project in use and puts the new one in its place: saved
// first when the user asks it, the table marks the new row in use, and the old project keeps what it saved.

#include "ProjectTestHelpers.h"

#include "devices/EditWidget.h"
#include "projects/ProjectManagerWidget.h"
#include "projects/ProjectRowWidgets.h"

#include "ui_ProjectManagerWidget.h"

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>
#include <qeltest/CoreReaderFixture.h>

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace projecttest;

constexpr int kWait = 60000; // ms: a discovery or an open on a loaded machine

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

class ProjectPageOverReader : public qeltest::CoreReaderTest {
protected:
    ProjectPageOverReader() : CoreReaderTest("projectpagereader") {}
    void SetUp() override
    {
        CoreReaderTest::SetUp();
        if (setUpStopped())
            return;
        openReader(qeltest::coreReaderConfig(36, "PROJ36"));
        if (setUpStopped())
            return;
        page = std::make_unique<ProjectManagerWidget>();
        page->setIDevice(device);
        page->resize(2000, 600);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override
    {
        page.reset();
        CoreReaderTest::TearDown();
    }

    // Each row's name and state label, as the table shows them.
    QStringList rows() const
    {
        QStringList shown;
        for (ProjectRowWidgets* w : page->rowWidgets())
            shown << w->name->text() + QLatin1Char(' ') + w->status->text();
        return shown;
    }
    // The commands of the project store that reached the reader, in their order.
    QStringList projectCommands() const
    {
        const char* const commands[] = {"PMSave", "PMCreate", "PMChange", "PMSaveAndChange"};
        QStringList received;
        for (const vykreadersim::WriteRecord& write : reader->writes()) {
            for (const char* command : commands) {
                if (write.address == reader->featureAddress(command))
                    received << QLatin1String(command);
            }
        }
        return received;
    }
    void clickNew()
    {
        QPushButton* button = page->form()->newButton;
        ASSERT_TRUE(QTest::qWaitFor([button] { return button->isEnabled(); }, kWait));
        button->click();
    }
    int64_t exposure() const
    {
        int64_t value = -1;
        EXPECT_TRUE(reader->featureInt("ExposureTime", value));
        return value;
    }

    std::unique_ptr<ProjectManagerWidget> page;
};

TEST_F(ProjectPageOverReader, NewClosesTheProjectInUseAndUsesTheNewOne)
{
    ASSERT_EQ(rows(), QStringList({"Project1 Using"}));
    const int64_t factory = exposure();

    // Modified parameters, saved first from the question.
    ASSERT_EQ(manager()->setParamInt(device, QStringLiteral("ExposureTime"), static_cast<int>(factory + 1500)), 0);
    ASSERT_TRUE(manager()->isParamsModified(device));
    reader->clearWrites();
    clickInNextModal(QStringLiteral("saveFirstButton"));
    ASSERT_NO_FATAL_FAILURE(clickNew());
    EXPECT_EQ(projectCommands(), QStringList({"PMSave", "PMCreate"}));
    EXPECT_EQ(readInt("PMCurrentIndex"), 2);
    EXPECT_EQ(rows(), QStringList({"Project1 Not Use", "Project2 Using"})) << "at the rebuild right after";
    EXPECT_EQ(page->currentRow(), 1);
    EXPECT_FALSE(page->rowWidgets()[1]->switchButton->getWidget()->isEnabled());
    EXPECT_TRUE(page->rowWidgets()[0]->switchButton->getWidget()->isEnabled());
    EXPECT_FALSE(manager()->isParamsModified(device));
    EXPECT_EQ(exposure(), factory) << "the new project starts from the factory parameters";

    // Nothing modified: no question, and the newest project is in use.
    ASSERT_NO_FATAL_FAILURE(clickNew());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(readInt("PMCurrentIndex"), 3);
    EXPECT_EQ(rows(), QStringList({"Project1 Not Use", "Project2 Not Use", "Project3 Using"}));

    // The first project kept what was saved into it before it was closed.
    reader->clearWrites();
    page->rowWidgets()[0]->switchButton->getWidget()->click();
    EXPECT_EQ(projectCommands(), QStringList({"PMChange"}));
    EXPECT_EQ(exposure(), factory + 1500);
    EXPECT_EQ(rows(), QStringList({"Project1 Using", "Project2 Not Use", "Project3 Not Use"}));
}

TEST_F(ProjectPageOverReader, NewWithoutSavingLeavesTheChangesBehind)
{
    const int64_t factory = exposure();
    ASSERT_EQ(manager()->setParamInt(device, QStringLiteral("ExposureTime"), static_cast<int>(factory + 700)), 0);
    reader->clearWrites();
    clickInNextModal(QStringLiteral("confirmButton"));
    ASSERT_NO_FATAL_FAILURE(clickNew());
    EXPECT_EQ(projectCommands(), QStringList({"PMCreate"}));
    EXPECT_EQ(rows(), QStringList({"Project1 Not Use", "Project2 Using"}));

    page->rowWidgets()[0]->switchButton->getWidget()->click();
    EXPECT_EQ(exposure(), factory) << "the change was never saved into the project it was made in";
}

} // namespace
