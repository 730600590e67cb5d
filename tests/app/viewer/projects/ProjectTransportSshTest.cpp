// The SSH transport of the project transfer against a virtual reader with its embedded system (a real sshd) in
// this test's network namespace: export, delete and import bring the project's values back; the host key is checked;
// a wrong password, a stopped reader, hostile project names and files not of our format.
#include "outside/projecttransfer/SshProjectTransport.h"

#include <projectfile/ProjectFile.h>
#include <qeltest/ChildProcess.h>
#include <qeltest/ReaderSession.h>
#include <qeltest/TempDir.h>
#include <vykreadersim/DeviceSshd.h>
#include <vykreadersim/VirtualReader.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <fstream>

namespace {

using namespace std::chrono_literals;
namespace Code = ProjectTransferCode;

// Login keys made once for the program: two the reader accepts (one with a passphrase) and a stranger.
struct LoginKeys {
    // The path goes into shell commands without quotes, so the folder's path must hold no spaces.
    qeltest::TempDir folder{"projssh-keys"};
    QString accepted, locked, stranger;
    std::string authorized;
    static constexpr const char* passphrase = "open sesame";

    // Makes the three key pairs with ssh-keygen and gathers the public halves of accepted and
    // locked. The phrase stands in single quotes for the shell, which keeps the space in "open
    // sesame" but rules out a phrase that holds a single quote.
    LoginKeys()
    {
        auto make = [&](const char* name, const std::string& phrase) {
            const std::string path = (folder.path() / name).string();
            const std::string command = "ssh-keygen -q -t ed25519 -N '" + phrase + "' -C " + name + " -f " + path;
            // ADD_FAILURE records the failure and goes on; the fatal ASSERT macros cannot be used
            // in a constructor or in a lambda that returns a value.
            if (std::system(command.c_str()) != 0)
                ADD_FAILURE() << command;
            return QString::fromStdString(path);
        };
        accepted = make("accepted", "");
        locked = make("locked", passphrase);
        stranger = make("stranger", "");
        // The stranger's public key stays out, which is what makes the reader refuse it. Each .pub
        // file ends with a newline, so appending them gives one key a line, as authorized_keys
        // needs.
        for (const QString& key : {accepted, locked}) {
            QFile pub(key + ".pub");
            if (pub.open(QIODevice::ReadOnly))
                authorized += pub.readAll().toStdString();
        }
    }
};

const LoginKeys& keys()
{
    // Made on the first call and then shared, so tests that are skipped before they ask for keys
    // cost no ssh-keygen runs.
    static const LoginKeys made;
    return made;
}

// A real ssh-agent on a socket of the test's own, holding the given keys.
class Agent {
public:
    // Loads keys with ssh-add once the agent listens. They must have no passphrase, as ssh-add
    // would ask for it.
    explicit Agent(const QStringList& keys)
        : m_socket((m_folder.path() / "agent.sock").string()), m_agent({"ssh-agent", "-D", "-a", m_socket})
    {
        // With -D the agent stays in the foreground as our child and prints this variable once its
        // socket exists. Without the wait, ssh-add could run before there is anything to connect
        // to.
        if (!m_agent.waitForOutput("SSH_AUTH_SOCK", std::chrono::seconds(20)))
            ADD_FAILURE() << "ssh-agent did not start: " << m_agent.output();
        for (const QString& key : keys) {
            const std::string command = "SSH_AUTH_SOCK=" + m_socket + " ssh-add -q " + key.toStdString() + " 2>&1";
            if (std::system(command.c_str()) != 0)
                ADD_FAILURE() << command;
        }
    }
    QString socket() const { return QString::fromStdString(m_socket); }

private:
    // The order of these members matters: the socket path is built from the folder and the agent's
    // command line from the socket path. Destruction runs backwards, so the agent goes before its
    // folder.
    qeltest::TempDir m_folder{"projssh-agent"};
    std::string m_socket;
    qeltest::ChildProcess m_agent;
};

// Gives each test its own reader, session and transport. The reader is declared before the
// session, so it outlives the session when the members are destroyed. known_hosts lies beside the
// export folder rather than in it, which keeps it out of files().
class ProjectTransportSsh : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and the test body is then not run, so no test meets the
        // null reader and transport.
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
        const std::string reason = vykreadersim::DeviceSshd::unavailableReason();
        if (!reason.empty())
            GTEST_SKIP() << reason;
        vykreadersim::ReaderConfig c;
        c.ip = "127.0.0.2";
        c.identity.serial = "VYKPROJSSH01";
        c.width = 320;
        c.height = 240;
        c.timeScale = 0.05;
        c.device.ssh = true;
        c.device.rootAuthorizedKeys = keys().authorized;
        reader = std::make_unique<vykreadersim::VirtualReader>(c);
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
        ASSERT_TRUE(session.open(c.identity.serial, &error)) << error;
        // The settings are complete before the transport is built from them. Tests that need other
        // values copy them and build a second transport.
        settings.port = reader->sshPort();
        settings.knownHostsFile = QString::fromStdString((home / "known_hosts").string());
        settings.stepTimeoutMs = 15000;
        transport = std::make_unique<SshProjectTransport>(settings);
        transport->setPassword(ip, QString::fromStdString(reader->sshPassword()));
        out = QString::fromStdString((home / "out").string());
        QDir().mkpath(out);
    }

    // Returns 0 or a ProjectTransferCode. The progress list is not cleared between calls, so a
    // test that looks at its first and last value must do so after a single run.
    int download()
    {
        return transport->download(out, ip, [&](int v) { progress << v; });
    }
    int upload(const QString& file)
    {
        return transport->upload(file, ip, [&](int v) { progress << v; });
    }
    // Hidden and system entries are listed too, so a leftover part file with a leading dot shows
    // up. The list comes sorted by name, which lets tests compare it whole.
    QStringList files() const { return QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    const QString ip = QStringLiteral("127.0.0.2");
    qeltest::TempDir home{"projssh"};
    std::unique_ptr<vykreadersim::VirtualReader> reader;
    qeltest::ReaderSession session;
    SshProjectTransport::Settings settings;
    std::unique_ptr<SshProjectTransport> transport;
    QString out;
    QList<int> progress;
};

TEST_F(ProjectTransportSsh, ExportDeleteImportRestoresTheValues)
{
    ASSERT_TRUE(session.setInt("ExposureTime", 1234));
    ASSERT_TRUE(session.execute("PMSave"));
    ASSERT_TRUE(session.execute("PMCreate"));
    ASSERT_TRUE(session.setInt("PMEditIndex", 2));
    ASSERT_TRUE(session.execute("PMChange"));
    // PMEditIndex picks the project to export. Back at 1 it means Project1, although the reader
    // was just switched to the second project.
    ASSERT_TRUE(session.setInt("PMEditIndex", 1));
    ASSERT_EQ(download(), 0);
    EXPECT_EQ(files(), QStringList({"Project1.lxp"}));
    EXPECT_EQ(progress.first(), 0);
    EXPECT_EQ(progress.last(), 100);
    ASSERT_EQ(download(), 0) << "a second export never overwrites";
    // The second export takes a numbered name beside the first. The space in "Project1 (2)" sorts
    // before the dot in "Project1.lxp".
    EXPECT_EQ(files(), QStringList({"Project1 (2).lxp", "Project1.lxp"}));

    ASSERT_TRUE(session.setInt("PMEditIndex", 1));
    ASSERT_TRUE(session.execute("PMDeleteCurrent"));
    ASSERT_EQ(session.getInt("PMQuantity"), 1);
    ASSERT_EQ(upload(out + "/Project1.lxp"), 0);
    ASSERT_EQ(session.getInt("PMQuantity"), 2);
    // The import is added at the end: deletion left one project, so the imported one is found at
    // index 2. PMChange must switch to it before ExposureTime shows its value.
    ASSERT_TRUE(session.setInt("PMEditIndex", 2));
    EXPECT_EQ(session.getString("PMName"), "Project1");
    ASSERT_TRUE(session.execute("PMChange"));
    EXPECT_EQ(session.getInt("ExposureTime"), 1234);
    // The reader keeps none of the transfer's files.
    EXPECT_TRUE(QDir(QString::fromStdString(reader->devicePath("/root")))
                    .entryList({".vyk-*"}, QDir::Files | QDir::Hidden)
                    .isEmpty());
}

TEST_F(ProjectTransportSsh, HostileNamesStayInTheFolder)
{
    // Each name tries to become a hidden file or a path out of the folder. ".." put straight
    // before ".lxp" would give "...lxp", which the check for a leading dot below catches.
    const char* const names[] = {"..", "...hidden", "a..b", "  ."};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(session.setInt("PMEditIndex", 1));
        if (!session.setString("PMName", name))
            continue; // the reader refuses it: nothing to export
        ASSERT_EQ(download(), 0);
    }
    for (const QString& file : files()) {
        EXPECT_TRUE(file.endsWith(".lxp")) << file.toStdString();
        EXPECT_FALSE(file.startsWith('.')) << file.toStdString();
    }
    // The home folder is the parent of the export folder, where a name that climbed one level up
    // would have left its file.
    EXPECT_TRUE(QDir(home.path().c_str()).entryList({"*.lxp"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ProjectTransportSsh, ForeignFilesAreRefusedUnsent)
{
    const QString text = out + "/text.lxp", big = out + "/big.lxp";
    {
        // The inner block closes both files, and so flushes the text, before the uploads read
        // them.
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a project");
        QFile g(big);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        // One byte above the limit, the smallest size that is too large.
        ASSERT_TRUE(g.resize(qint64(projectfile::kMaxFileBytes) + 1));
    }
    const int before = int(session.getInt("PMQuantity"));
    // A reader that cannot be reached: had anything been sent, the answer would be a connection failure.
    transport->setPassword("127.0.0.9", "x");
    for (const QString& file : {text, big})
        EXPECT_EQ(transport->upload(file, "127.0.0.9", [](int) {}), Code::NotProjectFile) << file.toStdString();
    EXPECT_EQ(transport->upload(out + "/none.lxp", ip, [](int) {}), Code::LocalFile);
    EXPECT_EQ(session.getInt("PMQuantity"), before);
}

TEST_F(ProjectTransportSsh, AnExportNestedTooDeeplyIsRefusedAndLeavesNothing)
{
    // A reader whose export hands over a file of our format whose values nest deeper than the reader of the format
    // goes.
    projectfile::ProjectFile deep;
    deep.manifest.name = "deep";
    deep.manifest.model = "LxD2";
    // Indexing a null Json::Value turns it into an object and adds the member, so the loop leaves
    // 100 nested "a" objects below "features", with the number 1 in the innermost.
    Json::Value* inner = &deep.values["features"];
    for (int i = 0; i < 100; ++i)
        inner = &(*inner)["a"];
    *inner = 1;
    const std::vector<uint8_t> bytes = projectfile::serialize(deep);
    // The writer has to accept this depth, or there would be no file to hand over and the refusal
    // below would prove nothing.
    ASSERT_FALSE(bytes.empty());
    vykreadersim::DeviceSshd::Options options;
    options.address = "127.0.0.3";
    vykreadersim::DeviceSshd hostile(options);
    hostile.writeDeviceFile("/root/deep.lxp", std::string(bytes.begin(), bytes.end()));
    // Takes the place of the export command: it copies the prepared file to the path in its second
    // argument and reports success, so the refusal has to come from the content of the file.
    hostile.addDeviceCommand("vyk_project", "cp /root/deep.lxp \"$2\" && echo ok exported deep\n");
    std::string error;
    ASSERT_TRUE(hostile.start(&error)) << error;

    SshProjectTransport::Settings s = settings;
    s.port = hostile.port();
    SshProjectTransport toHostile(s);
    toHostile.setPassword("127.0.0.3", QString::fromStdString(hostile.password()));
    EXPECT_EQ(toHostile.download(out, "127.0.0.3", [](int) {}), Code::NotProjectFile);
    EXPECT_TRUE(files().isEmpty()) << "no part file is left: " << files().join(' ').toStdString();
}

TEST_F(ProjectTransportSsh, WrongPasswordChangedHostKeyAndAStoppedReader)
{
    transport->setPassword(ip, "wrong");
    EXPECT_EQ(download(), Code::Login);
    transport->setPassword(ip, QString::fromStdString(reader->sshPassword()));
    ASSERT_EQ(download(), 0); // the host key is recorded now

    // Another key under the reader's address: refused before the password goes out.
    QFile known(settings.knownHostsFile);
    ASSERT_TRUE(known.open(QIODevice::ReadOnly));
    QByteArray lines = known.readAll();
    known.close();
    // Aims at a character inside the last field of the last line. If there is no space,
    // lastIndexOf gives -1, keyAt becomes 19 and the next check stops the test before a wrong byte
    // is changed.
    const int keyAt = lines.lastIndexOf(' ') + 20;
    ASSERT_GT(keyAt, 20);
    // Swaps in a character that surely differs and keeps the length, so the recorded entry no
    // longer matches the reader's key.
    lines[keyAt] = lines[keyAt] == 'A' ? 'B' : 'A';
    ASSERT_TRUE(known.open(QIODevice::WriteOnly | QIODevice::Truncate));
    known.write(lines);
    known.close();
    const QStringList before = files();
    EXPECT_EQ(download(), Code::HostKey);
    EXPECT_EQ(files(), before);

    reader->stop();
    transport->setPassword(ip, QString::fromStdString(reader->sshPassword()));
    // With the right password set and the altered entry gone, neither the login nor the host key
    // can be the reason for the failure, which leaves the connection.
    QFile::remove(settings.knownHostsFile);
    EXPECT_EQ(download(), Code::Connect);
    EXPECT_EQ(files(), before) << "no partial file";
}

TEST_F(ProjectTransportSsh, KeysBeforeThePasswordWhichIsAskedOnceWhenTheyAreRefused)
{
    const QString password = QString::fromStdString(reader->sshPassword());
    struct Case {
        const char* what;
        QStringList agentKeys; // empty: no agent
        QString keyFile;
        QString passphrase;
        std::optional<QString> answer; // what the password asker answers (nothing: declined)
        int code;
        int asked;
    };
    const LoginKeys& k = keys();
    // The last two columns are the result of the run and how often the password was asked. An
    // empty answer in the rows with 0 questions is never used. A wrong password ends the run with
    // Login after one question; it is not asked for again.
    const Case cases[] = {
        {"agent", {k.accepted}, {}, {}, {}, 0, 0},
        {"key file", {}, k.accepted, {}, {}, 0, 0},
        {"key file with its passphrase", {}, k.locked, LoginKeys::passphrase, {}, 0, 0},
        {"wrong passphrase, then the password", {}, k.locked, "wrong", password, 0, 1},
        {"a stranger's key, the password declined", {}, k.stranger, {}, std::nullopt, Code::Login, 1},
        {"a stranger's key, a wrong password", {}, k.stranger, {}, QString("wrong"), Code::Login, 1},
        {"an agent of strangers, then the password", {k.stranger}, {}, {}, password, 0, 1},
        {"an agent of strangers, then a key file", {k.stranger}, k.accepted, {}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the transport, so the agent is still running when the transport is
        // destroyed.
        std::unique_ptr<Agent> agent = c.agentKeys.isEmpty() ? nullptr : std::make_unique<Agent>(c.agentKeys);
        SshProjectTransport::Settings s = settings;
        s.keyFile = c.keyFile;
        s.agentSocket = agent ? agent->socket() : QString();
        SshProjectTransport keyed(s);
        EXPECT_FALSE(keyed.needsPassword(ip)) << "a key login is set up: nothing asked before the run";
        EXPECT_EQ(keyed.keyFileNeedingPassphrase(), c.keyFile == k.locked ? k.locked : QString());
        if (!c.passphrase.isEmpty())
            keyed.setKeyPassphrase(c.passphrase);
        // Holds for the wrong passphrase as well: setting one is enough, and whether it opens the
        // key shows only in the run.
        EXPECT_TRUE(keyed.keyFileNeedingPassphrase().isEmpty());
        int asked = 0;
        // The transport calls this during download() and takes its answer through
        // answerPassword(), here even before the callback has returned.
        keyed.setPasswordAsker([&](const QString& who) {
            ++asked;
            EXPECT_EQ(who, ip);
            keyed.answerPassword(who, c.answer.has_value(), c.answer.value_or(QString()));
        });
        QList<int> steps;
        const auto before = files().size();
        EXPECT_EQ(keyed.download(out, ip, [&](int v) { steps << v; }), c.code);
        EXPECT_EQ(asked, c.asked);
        // A successful run adds one file under a new name, as earlier cases left theirs in the
        // folder; a failed one adds none.
        EXPECT_EQ(files().size(), before + (c.code == 0 ? 1 : 0));
        if (c.code == 0) {
            EXPECT_EQ(steps.last(), 100);
            // Progress must not fall back when one way to log in is refused and the next is tried.
            EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
        }
        // The same run does not ask again; the next one does.
        keyed.download(out, ip, [](int) {});
        EXPECT_EQ(asked, c.asked);
        keyed.forgetPasswords();
        // forgetPasswords() drops the passphrase along with the password, so a locked key is
        // reported again.
        EXPECT_EQ(keyed.keyFileNeedingPassphrase(), c.keyFile == k.locked ? k.locked : QString());
    }
}

TEST_F(ProjectTransportSsh, AnAbortEndsTheWaitForThePassword)
{
    SshProjectTransport::Settings s = settings;
    // The reader refuses this key, which brings the run to the password question.
    s.keyFile = keys().stranger;
    SshProjectTransport keyed(s);
    keyed.setPasswordAsker([&](const QString&) { keyed.abort(); }); // the page went while the question was open
    EXPECT_EQ(keyed.download(out, ip, [](int) {}), Code::Login);
    EXPECT_TRUE(files().isEmpty());
}

TEST(SshKeyFile, EncryptedKeysAreToldApart)
{
    const LoginKeys& k = keys();
    EXPECT_FALSE(SshProjectTransport::keyFileEncrypted(k.accepted));
    EXPECT_TRUE(SshProjectTransport::keyFileEncrypted(k.locked));
    EXPECT_FALSE(SshProjectTransport::keyFileEncrypted(k.accepted + ".pub"));
    // A missing file counts as not encrypted rather than as an error.
    EXPECT_FALSE(SshProjectTransport::keyFileEncrypted(k.accepted + "-missing"));
    qeltest::TempDir folder("projssh-pem");
    const std::string pem = (folder.path() / "pem").string();
    // A PEM key tells of its encryption in plain header lines, while the OpenSSH format used for
    // the ed25519 keys has it inside the encoded data, so both forms need a test.
    ASSERT_EQ(std::system(("ssh-keygen -q -t ecdsa -m PEM -N 'x y z w' -f " + pem).c_str()), 0);
    EXPECT_TRUE(SshProjectTransport::keyFileEncrypted(QString::fromStdString(pem)));
}

} // namespace

int main(int argc, char** argv)
{
    // Qt keeps a reference to argc, so it must outlive the application object, as it does here.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
