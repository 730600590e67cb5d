// Timing and results over the TCP client channel, against socat as the reader: the test lets socat answer when it
// wants and sets the clock in between, so every elapsed time is exact.
#include "ProbeFixture.h"

#include <QDir>
#include <QFile>

using namespace probetest;

namespace {

const QString kDay = "2024-05-07";

class ClientProbeTest : public ProbeTest {
protected:
    void SetUp() override
    {
        ProbeTest::SetUp();
        if (IsSkipped())
            return;
        port = freePort();
        peer = std::make_unique<SocatPeer>(std::vector<std::string>{
            "-d", "-d", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr", "-"});
        ASSERT_TRUE(qeltest::waitUntil([&] { return peer->count("listening on") > 0; }, 20s)) << peer->output();
        chooseChannel(1);
        setAddress("127.0.0.1", port);
        child<QTextEdit>("textEdit_send")->setPlainText("TRIG");
        ASSERT_TRUE(connectChannel()) << log().toStdString();
    }

    // Sends with the button and waits until the peer has the n-th trigger.
    void sendAndWait(int n)
    {
        clickSend();
        ASSERT_TRUE(peer->waitForCount("TRIG", n)) << peer->output();
    }
    // The peer answers; waits until the window has counted the n-th answer.
    void answer(const std::string& text, int n)
    {
        ASSERT_TRUE(peer->send(text));
        ASSERT_TRUE(waitForRecv(n)) << log().toStdString();
    }
    void saveResultsTo(const QString& chosen)
    {
        window->setSaveDialog([chosen](QWidget*, const QString&, const QString&, const QString&) { return chosen; });
        check("cBox_recvSaveCSV")->click();
    }
    std::vector<std::vector<std::string>> resultRows(const QString& day)
    {
        QFile file(QString::fromStdString(dir->path().string()) + "/recvResults_" + day + ".csv");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return parseCsv(file.readAll().toStdString());
    }

    int port = 0;
    std::unique_ptr<SocatPeer> peer;
};

const std::vector<std::string> kHeader{"decodeInfo", "send time", "recv time", "elapsed time(ms)"};

TEST_F(ClientProbeTest, AnswersLaterThanTheTimeOutAreReportedEachWithItsBox)
{
    check("cBox_setTimeout")->click(); // 2000 ms
    saveResultsTo(QString::fromStdString((*dir / "results.csv").string()));
    struct Case {
        qint64 delay;
        int boxes; // open after this answer
    };
    const Case cases[] = {{2000, 0}, {2001, 1}, {2001, 2}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        ++n;
        sendAndWait(n);
        clock->advance(c.delay);
        answer("A" + std::to_string(n), n);
        EXPECT_TRUE(log().contains(QString("elapsed time: %1 (ms)").arg(c.delay)));
        drainEvents();
        EXPECT_EQ(timeoutBoxes(), c.boxes);
    }
    // After a time-out there is no send time: an answer without a new send shows 0 ms and no send time in its row.
    clock->advance(5000);
    answer("A4", 4);
    drainEvents();
    EXPECT_EQ(timeoutBoxes(), 2);
    EXPECT_TRUE(logLines().back().contains("elapsed time: 0 (ms)"));

    const auto rows = resultRows(kDay);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], kHeader);
    EXPECT_EQ(rows[1][3], "2000");
    EXPECT_EQ(rows[2][3], "2001");
    // A late answer's own row: its send time was dropped by the time-out.
    EXPECT_EQ(rows[1][1], "2024-05-07 10:00:00.000");
    EXPECT_EQ(rows[2][1], "");
    EXPECT_EQ(rows[3][1], "");
    EXPECT_EQ(rows[4], (std::vector<std::string>{"A4", "", "2024-05-07 10:00:11.002", "0"}));
}

TEST_F(ClientProbeTest, OnlyTheExactStopTextEndsTheChain)
{
    check("checkBox")->click(); // send on every answer
    sendAndWait(1);
    int sends = 1;
    for (const std::string& text : {std::string("failed\n"), std::string("FAILED"), std::string("fail")}) {
        SCOPED_TRACE(text);
        answer(text, sends);
        ++sends;
        ASSERT_TRUE(peer->waitForCount("TRIG", sends));
    }
    answer("failed", sends);
    drainEvents();
    EXPECT_EQ(sendLabel(), QString("SEND :%1").arg(sends));
    // The flag stays: the next click starts the chain again.
    sendAndWait(sends + 1);
    answer("go on", sends + 1);
    ASSERT_TRUE(peer->waitForCount("TRIG", sends + 2));
}

TEST_F(ClientProbeTest, RepeatModesEndAtTheStopText)
{
    struct Mode {
        const char* box;
        const char* periodField;
        const char* period;
        int answersBeforeStop; // answers that are not the stop text
    };
    const Mode modes[] = {
        {"checkBox_intervalTime", "lineEdit_intervalTime", "1", 2},
        {"checkBox_circulateSend", "lineEdit_circulateSendTime", "5", 0},
        {"checkBox_circulateSend", "lineEdit_circulateSendTime", "0", 0},
    };
    int recv = 0;
    for (const Mode& m : modes) {
        SCOPED_TRACE(std::string(m.box) + " " + m.period);
        child<QLineEdit>(m.periodField)->setText(m.period);
        check(m.box)->click();
        const int before = peer->count("TRIG");
        clickSend();
        // Interval: one more send after each answer. Cycle: sends keep coming without answers.
        for (int i = 0; i < m.answersBeforeStop; ++i) {
            ASSERT_TRUE(peer->waitForCount("TRIG", before + i + 1));
            answer("x", ++recv);
        }
        ASSERT_TRUE(peer->waitForCount("TRIG", before + m.answersBeforeStop + (m.answersBeforeStop ? 1 : 4)));
        answer("failed", ++recv);
        drainEvents();
        const QString sends = sendLabel();
        drainEvents();
        EXPECT_EQ(sendLabel(), sends) << "nothing is sent after the stop text";
        check(m.box)->click(); // unchecked: the other modes are free again
        EXPECT_TRUE(check("checkBox")->isEnabled());
    }
}

TEST_F(ClientProbeTest, ATimeOutEndsSendingOnEveryAnswer)
{
    check("cBox_setTimeout")->click();
    check("checkBox")->click();
    sendAndWait(1);
    clock->advance(2500);
    answer("late", 1);
    drainEvents();
    EXPECT_EQ(sendLabel(), "SEND :1");
    EXPECT_EQ(timeoutBoxes(), 1);
    // The box stays checked; the next click sets the flag again.
    sendAndWait(2);
    answer("again", 2);
    ASSERT_TRUE(peer->waitForCount("TRIG", 3));
}

TEST_F(ClientProbeTest, AnAnswerInTwoChunksIsTwoAnswersWithTwoRows)
{
    saveResultsTo(QString::fromStdString((*dir / "any name.csv").string()));
    sendAndWait(1);
    clock->advance(7);
    answer("VYK-QR-", 1);
    clock->advance(3);
    answer("0001", 2);
    const auto rows = resultRows(kDay);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1],
              (std::vector<std::string>{"VYK-QR-", "2024-05-07 10:00:00.000", "2024-05-07 10:00:00.007", "7"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"0001", "2024-05-07 10:00:00.000", "2024-05-07 10:00:00.010", "10"}));
    EXPECT_EQ(window->csvPath(), QString::fromStdString(dir->path().string()) + "/recvResults_2024-05-07.csv");
}

TEST_F(ClientProbeTest, ResultsGoToEachDaysFileQuotedAndGuarded)
{
    saveResultsTo(QString::fromStdString((*dir / "results.csv").string()));
    clock->set(QDateTime(QDate(2024, 5, 7), QTime(23, 59, 59, 0)));
    sendAndWait(1);
    clock->advance(300);
    answer("a,\"b\"\nc", 1);
    clock->advance(900); // past midnight
    sendAndWait(2);
    clock->advance(250);
    answer("=1+2", 2);

    const auto before = resultRows(kDay);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0], kHeader);
    EXPECT_EQ(before[1],
              (std::vector<std::string>{"a,\"b\"\nc", "2024-05-07 23:59:59.000", "2024-05-07 23:59:59.300", "300"}));
    const auto after = resultRows("2024-05-08");
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], kHeader);
    EXPECT_EQ(after[1],
              (std::vector<std::string>{"'=1+2", "2024-05-08 00:00:00.200", "2024-05-08 00:00:00.450", "250"}));
    QFile raw(QString::fromStdString(dir->path().string()) + "/recvResults_2024-05-08.csv");
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_EQ(raw.readAll(),
              QByteArray("decodeInfo,send time,recv time,elapsed time(ms)\r\n"
                         "\"'=1+2\",\"2024-05-08 00:00:00.200\",\"2024-05-08 00:00:00.450\",\"250\"\r\n"));
}

TEST_F(ClientProbeTest, CancellingTheSaveDialogLeavesTheBoxUnchecked)
{
    check("cBox_recvSaveCSV")->click();
    EXPECT_FALSE(check("cBox_recvSaveCSV")->isChecked());
    EXPECT_TRUE(window->csvPath().isEmpty());
    sendAndWait(1);
    answer("no file", 1);
    EXPECT_TRUE(QDir(QString::fromStdString(dir->path().string())).entryList(QDir::Files).isEmpty());
}

TEST_F(ClientProbeTest, MarkupInTextsShowsAsWritten)
{
    child<QTextEdit>("textEdit_send")->setPlainText("TRIG <i>now</i> \xe2\x86\x92");
    sendAndWait(1);
    EXPECT_TRUE(peer->waitForCount("TRIG <i>now</i> \xe2\x86\x92", 1)) << "every UTF-8 byte is sent";
    answer("<b>bold</b> &amp;", 1);
    EXPECT_TRUE(log().contains("<b>bold</b> &amp;"));
    EXPECT_TRUE(log().contains(QString::fromUtf8("TRIG <i>now</i> \xe2\x86\x92")));
}

TEST_F(ClientProbeTest, FailedSendsAndThePeersCloseAreLoggedAndTheChannelStays)
{
    // An empty text: the library refuses it (-1); it still counts.
    button("pBtn_downDelete")->click();
    clickSend();
    EXPECT_TRUE(eventually([&] { return log().contains("SEND FAILED (-1)"); }));
    EXPECT_EQ(sendLabel(), "SEND :1");

    peer->stop();
    ASSERT_TRUE(eventually([&] { return log().contains("The server closed the connection."); }));
    EXPECT_EQ(button("pBtn_connect")->text(), "Disconnect");
    child<QTextEdit>("textEdit_send")->setPlainText("TRIG");
    clickSend();
    EXPECT_TRUE(eventually([&] { return log().contains("SEND FAILED (-2)"); }));
    EXPECT_EQ(sendLabel(), "SEND :2");
}

TEST_F(ClientProbeTest, WorkOfAClosedChannelIsDropped)
{
    sendAndWait(1);
    // The answer is stamped on the network thread; the channel closes before the GUI thread gets to it.
    ASSERT_TRUE(peer->send("too late"));
    ASSERT_TRUE(clock->waitForArrivals(1, 20s));
    button("pBtn_connect")->click();
    EXPECT_EQ(button("pBtn_connect")->text(), "Connect");
    drainEvents();
    EXPECT_EQ(recvLabel(), "RECV :0");
    EXPECT_FALSE(log().contains("too late"));
}

} // namespace

TEST_F(ProbeTest, AQuickAnswerIsNeverTimedBeforeItsSend)
{
    // An echo peer answers at once; the clock lets the answer be stamped before the send call returns.
    const int port = freePort();
    SocatPeer echo({"-d", "-d", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr", "PIPE"});
    ASSERT_TRUE(qeltest::waitUntil([&] { return echo.count("listening on") > 0; }, 20s)) << echo.output();
    chooseChannel(1);
    setAddress("127.0.0.1", port);
    child<QTextEdit>("textEdit_send")->setPlainText("TRIG");
    ASSERT_TRUE(connectChannel()) << log().toStdString();

    std::vector<qint64> timed;
    QObject::connect(window.get(), &MainWindow::answerTimed, [&](qint64 ns) { timed.push_back(ns); });
    clock->raceStamps(true);
    clickSend();
    const bool answered = waitForRecv(1);
    clock->raceStamps(false);
    ASSERT_TRUE(answered) << log().toStdString();
    ASSERT_EQ(timed.size(), 1u);
    EXPECT_EQ(timed[0], 1000000);
    EXPECT_TRUE(logLines().back().contains("elapsed time: 1 (ms)")) << log().toStdString();
}

TEST_F(ProbeTest, AChainOnEveryAnswerLogsEachSendBeforeItsAnswer)
{
    // An echo peer answers every trigger at once; the window sends again on each answer from its network thread,
    // while it shows the answers before: each round's lines come whole and in order, however the two threads meet.
    const int port = freePort();
    SocatPeer echo({"-d", "-d", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr", "PIPE"});
    ASSERT_TRUE(qeltest::waitUntil([&] { return echo.count("listening on") > 0; }, 20s)) << echo.output();
    chooseChannel(1);
    setAddress("127.0.0.1", port);
    auto* sendText = child<QTextEdit>("textEdit_send");
    sendText->setPlainText("TRIG");
    child<QLineEdit>("lineEdit_stopSendSymbols")->setText("stop");
    check("checkBox_recvStopSymbols")->click();
    check("checkBox")->click();
    ASSERT_TRUE(connectChannel()) << log().toStdString();

    constexpr int kRounds = 300;
    int timed = 0;
    QObject::connect(window.get(), &MainWindow::answerTimed, [&](qint64) {
        if (++timed == kRounds)
            sendText->setPlainText("stop");
    });
    clickSend();
    // The chain ends with the answer to the stop text.
    ASSERT_TRUE(eventually([&] {
        const QStringList lines = logLines();
        return lines.size() >= 3 && lines[lines.size() - 2].trimmed() == "stop" &&
               lines[lines.size() - 3].contains("# RECV");
    })) << timed;
    drainEvents();

    const QStringList lines = logLines();
    int first = 0;
    while (first < lines.size() && !lines[first].contains("# SEND"))
        ++first;
    ASSERT_LT(first, lines.size()) << log().toStdString();
    int rounds = 0;
    for (int i = first; i + 4 < lines.size(); i += 5, ++rounds) {
        SCOPED_TRACE("round " + std::to_string(rounds));
        EXPECT_TRUE(lines[i].contains("# SEND")) << lines[i].toStdString();
        EXPECT_TRUE(lines[i + 2].contains("# RECV")) << lines[i + 2].toStdString();
        EXPECT_EQ(lines[i + 1], lines[i + 3]) << "the answer echoes its own send";
        EXPECT_TRUE(lines[i + 4].startsWith("elapsed time:")) << lines[i + 4].toStdString();
        if (HasFailure())
            break;
    }
    EXPECT_GE(rounds, kRounds);
    EXPECT_EQ(first + 5 * rounds, lines.size()) << "nothing after the last round";
    EXPECT_EQ(sendLabel(), QString(recvLabel()).replace("RECV", "SEND"));
}
