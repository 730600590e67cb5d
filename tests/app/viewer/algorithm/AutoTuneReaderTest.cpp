// Auto tune end to end: the device page drives a virtual reader program (its procedures twenty times faster) in this
// private network namespace through the camera API and the core. A barcode tune ends in the result dialog; "Save"
// puts the chosen results into the chosen groups and "Cancel" leaves every group as it was. An OCR tune ends in its
// result dialog; "Save" keeps the tuned light and exposure, "Cancel" restores them.
#include "AlgorithmTestSupport.h"

#include "algorithm/AutoTuneProcessWidget.h"
#include "algorithm/AutoTuneResultExWidget.h"
#include "algorithm/AutoTuneResultWidget.h"
#include "config/QuickCfgWidget.h"
#include "devicepage/DeviceWidget.h"
#include "ui_QuickCfgWidget.h"

#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxMessageBox.h>
#include <qeltest/ChildProcess.h>
#include <qeltest/CoreReaderFixture.h>

#include <QApplication>
#include <QTableWidget>
#include <QThreadPool>
#include <QTimer>

#include <cstring>
#include <functional>
#include <memory>

using namespace algorithmtest;
using namespace std::chrono_literals;

namespace {

constexpr int kWait = 60000; // ms: a discovery, an open or a tune on a loaded machine

class TuneOverReader : public qeltest::CoreReaderTest {
protected:
    TuneOverReader() : CoreReaderTest("autotunereader") {}
    // Starts a reader of the preset on `address`, opens it through the core and builds its page.
    void start(const char* preset, const char* address, const char* serial)
    {
        m_sim = std::make_unique<qeltest::ChildProcess>(
            std::vector<std::string>{qeltest::binPath("vykreadersim"), "--interface", address, "--preset", preset,
                                     "--time-scale", "0.05", "--width", "320", "--height", "240"});
        ASSERT_TRUE(m_sim->waitForOutput("ready", 60s)) << m_sim->output();
        Device* found = qeltest::discoverBySerial(QLatin1String(serial));
        ASSERT_NE(found, nullptr) << serial;
        ASSERT_EQ(manager()->open(found), 0);
        device = found;
        page = std::make_unique<DeviceWidget>(device, nullptr);
        page->resize(1400, 900);
        page->show();
    }
    void TearDown() override
    {
        page.reset();
        QThreadPool::globalInstance()->waitForDone();
        if (device)
            manager()->close(device);
        if (m_sim)
            m_sim->stop();
        CoreReaderTest::TearDown();
    }

    // Runs a tune from the page's button; `answer` gets the result dialog once it is up. Returns when the page's
    // modal loops have all ended.
    void tune(std::function<void(LxViewer::LxBaseWidget*)> answer)
    {
        bool answered = false;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (answered || !modal || qobject_cast<AutoTuneProcessWidget*>(modal))
                return;
            if (qobject_cast<LxViewer::LxMessageBox*>(modal)) {
                ADD_FAILURE() << "the tune failed";
                emit static_cast<LxViewer::LxMessageBox*>(modal)->buttonPress(LxViewer::LxMessageBox::ConfirmButton);
                return;
            }
            if (auto* result = qobject_cast<LxViewer::LxBaseWidget*>(modal)) {
                answered = true;
                answer(result);
            }
        });
        watch.start();
        page->quickConfigPage()->ui->selfTuningButton->click();
        watch.stop();
        EXPECT_TRUE(answered) << "no result dialog";
    }

    int readInt(const char* name) const
    {
        int value = -1, minimum = 0, maximum = 0, step = 0;
        EXPECT_EQ(manager()->getParamInt(device, QLatin1String(name), value, minimum, maximum, step), 0) << name;
        return value;
    }
    bool readBool(const char* name) const
    {
        bool value = false;
        EXPECT_EQ(manager()->getParamBool(device, QLatin1String(name), value), 0) << name;
        return value;
    }
    // The reader's exposure time in each of its groups, group 1 (in use) first; the others by switching to them as
    // the page does, and back to group 1.
    QList<int> exposureByGroup()
    {
        QList<int> exposures = {readInt("ExposureTime")};
        for (const char* group : {"Group2", "Group3", "Group4", "Group1"}) {
            EXPECT_EQ(manager()->setParamEnum(device, QStringLiteral("CurrentParamGroup"), QLatin1String(group)), 0);
            // Read without an assertion each round: a read that keeps failing is one failure, not thousands.
            EXPECT_TRUE(
                qeltest::waitUntil([&] { return CoreReaderTest::readInt("ParamGroupChangeStatus") == 0; }, 30s, 10ms));
            exposures << readInt("ExposureTime");
        }
        EXPECT_EQ(exposures.takeLast(), exposures.first()) << "group 1 kept its values";
        return exposures;
    }

    std::unique_ptr<DeviceWidget> page;

private:
    std::unique_ptr<qeltest::ChildProcess> m_sim;
};

TEST_F(TuneOverReader, BarcodeTuneSavesTheChosenResultsIntoTheChosenGroups)
{
    ASSERT_NO_FATAL_FAILURE(start("barcode", "127.0.0.41", "E24M05000001"));
    const QList<int> before = exposureByGroup();
    ASSERT_EQ(before, QList<int>({before[0], before[0], before[0], before[0]}));

    const struct {
        const char* what;
        bool save;
    } cases[] = {{"cancel", false}, {"save", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList shownExposures;
        QList<int> targets;
        tune([&](LxViewer::LxBaseWidget* modal) {
            auto* dialog = qobject_cast<AutoTuneResultExWidget*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("tableWidget"));
            ASSERT_EQ(table->rowCount(), 3);
            for (int row = 0; row < 3; ++row)
                shownExposures << table->item(row, 0)->text();
            EXPECT_FALSE(table->isColumnHidden(3)) << "a liquid lens focuses";
            // Row 1 stays on the group in use; row 2 into group 3; row 3 discarded.
            auto* second = qobject_cast<LxViewer::LxComboBox*>(table->cellWidget(1, 4));
            second->setCurrentIndex(second->findData(3, 1000));
            targets = dialog->saveTargets();
            dialog->findChild<QPushButton*>(QLatin1String(c.save ? "saveButton" : "cancelButton"))->click();
        });
        EXPECT_EQ(targets, QList<int>({1, 3, 0}));
        EXPECT_FALSE(page->quickConfigPage()->ui->selfTuningButton->isHidden()) << "the page is idle again";
        EXPECT_EQ(readInt("AutotuneResultNum"), 0) << "the reader has taken the answer";
        const QList<int> after = exposureByGroup();
        if (c.save)
            EXPECT_EQ(after, QList<int>({shownExposures[0].toInt(), before[1], shownExposures[1].toInt(), before[3]}));
        else
            EXPECT_EQ(after, before);
    }
}

TEST_F(TuneOverReader, OcrTuneKeepsOrDropsTheTunedLightAndExposure)
{
    ASSERT_NO_FATAL_FAILURE(start("ocr", "127.0.0.42", "E24O12000001"));
    const struct {
        const char* what;
        bool save;
    } cases[] = {{"cancel", false}, {"save", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(manager()->setParamBool(device, QStringLiteral("Channel0Enable"), false), 0);
        ASSERT_EQ(manager()->setParamBool(device, QStringLiteral("Channel1Enable"), false), 0);
        const int exposureBefore = readInt("ExposureTime");
        QString light, exposure;
        tune([&](LxViewer::LxBaseWidget* modal) {
            auto* dialog = qobject_cast<AutoTuneResultWidget*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("tableWidget"));
            EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("OK"));
            light = table->item(0, 1)->text();
            exposure = table->item(0, 2)->text();
            dialog->findChild<QPushButton*>(QLatin1String(c.save ? "saveButton" : "cancelButton"))->click();
        });
        EXPECT_EQ(light, QStringLiteral("BarLight:Red"));
        EXPECT_NE(exposure.toInt(), exposureBefore) << "the tune moved the exposure";
        EXPECT_EQ(readBool("Channel0Enable"), c.save);
        EXPECT_EQ(readInt("ExposureTime"), c.save ? exposure.toInt() : exposureBefore);
    }
}

} // namespace
