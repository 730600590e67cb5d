// Register and memory access over GVCP: bootstrap registers, feature registers, the description through the
// first URL, error statuses, retries that must not execute twice, and the acknowledge fault rules.

#include "GvcpClient.h"

#include <gtest/gtest.h>
#include <zip.h>

using namespace simtest;
using namespace vykreadersim;
using namespace std::chrono_literals;

namespace {

// Exercises register and memory access against a simulated reader on loopback. The fixture starts
// a fresh reader and one client for each test; address() turns feature names into register
// addresses, and takeControl() gets the privilege that writes need. Tests send commands through
// the client and then compare the acknowledge with what the reader holds or recorded. Acknowledge
// rules added to the reader make it drop, delay or alter answers, so that a host's retry and
// waiting behaviour can be played through.
class RegisterAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReaderConfig c;
        c.ip = "127.0.0.2";
        std::string error;
        reader = std::make_unique<VirtualReader>(c);
        // A fatal failure in SetUp keeps the test body from running, so tests can rely on a
        // started reader.
        ASSERT_TRUE(reader->start(&error)) << error;
        host = std::make_unique<GvcpClient>("127.0.0.2");
    }
    // The assertion returns from this helper only; the calling test goes on after a failure, and
    // its writes then fail too.
    void takeControl() { ASSERT_EQ(host->writeReg(gev::reg::Ccp, 2), 0); }
    // Treats 0 as an unknown feature. EXPECT is used because the fatal ASSERT macros cannot be
    // used in a function that returns a value.
    uint32_t address(const char* feature) const
    {
        const uint32_t a = reader->featureAddress(feature);
        EXPECT_NE(a, 0u) << feature;
        return a;
    }

    // Members are destroyed in reverse order, so the client goes away before the reader it talks
    // to.
    std::unique_ptr<VirtualReader> reader;
    std::unique_ptr<GvcpClient> host;
};

TEST_F(RegisterAccess, BootstrapRegistersAdvertiseWhatTheHostRelies)
{
    EXPECT_EQ(host->readReg(gev::reg::Version), 0x00020000u);
    // An unanswered read becomes 0, so each bit below is reported as missing and no empty optional
    // is dereferenced.
    const uint32_t gvcp = host->readReg(gev::reg::GvcpCapability).value_or(0);
    for (uint32_t bit : {gev::cap::WriteMem, gev::cap::PacketResend, gev::cap::Event, gev::cap::EventData,
                         gev::cap::PendingAck, gev::cap::TestData, gev::cap::UserDefinedName, gev::cap::SerialNumber})
        EXPECT_TRUE(gvcp & bit) << std::hex << bit;
    EXPECT_EQ(host->readReg(gev::reg::NumberOfMessageChannels), 1u);
    EXPECT_EQ(host->readReg(gev::reg::NumberOfStreamChannels), 1u);
    // Both top bits must be set, so the masked value is compared with the whole mask and not just
    // tested for non-zero.
    EXPECT_EQ(host->readReg(gev::reg::GvspCapability).value_or(0) & 0xC0000000u, 0xC0000000u);
    EXPECT_EQ(host->readReg(gev::reg::MessageChannelCapability).value_or(0) & 0x80000000u, 0x80000000u);
    EXPECT_EQ(host->readReg(gev::reg::HeartbeatTimeout), 3000u);
    // One thousand million ticks a second, so one timestamp tick is a nanosecond.
    EXPECT_EQ(host->readReg(gev::reg::TimestampFrequencyLow), 1000000000u);
    EXPECT_EQ(host->readReg(gev::reg::GvspConfiguration), 0x40000000u);
    // The packet size is in the low 16 bits; the upper half is masked off.
    EXPECT_EQ(host->readReg(gev::reg::Scps0).value_or(0) & 0xFFFF, 1500u);
    EXPECT_NE(host->readReg(gev::reg::Scsp0).value_or(0), 0u);
    EXPECT_NE(host->readReg(gev::reg::Mcsp).value_or(0), 0u);
    EXPECT_EQ(host->readReg(gev::reg::CurrentIp), ipOf("127.0.0.2"));
}

TEST_F(RegisterAccess, ConcatenatedReadStopsAtTheFirstBadAddress)
{
    Bytes p;
    be32(p, gev::reg::Version);
    be32(p, gev::reg::HeartbeatTimeout);
    be32(p, 0x00F00000); // nothing there
    be32(p, gev::reg::Ccp);
    auto a = host->transact(gev::ReadRegCmd, p);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->code, gev::ReadRegAck);
    EXPECT_EQ(a->status, gev::InvalidAddress);
    // Two registers of 4 bytes each. CCP, listed after the bad address, must not appear although
    // it is readable by itself.
    ASSERT_EQ(a->payload.size(), 8u); // the two values read before the error
    EXPECT_EQ(rd32(a->payload.data() + 4), 3000u);
}

TEST_F(RegisterAccess, DescriptionComesThroughTheFirstUrlZippedAndPlainThroughTheSecond)
{
    Bytes url;
    ASSERT_EQ(host->readMem(gev::reg::FirstUrl, 512, url), 0);
    // Stops at the first zero byte, so it relies on the URL being zero-terminated within the 512
    // bytes.
    const std::string first(reinterpret_cast<const char*>(url.data()));
    ASSERT_EQ(first.rfind("Local:VykReader.zip;", 0), 0u) << first;

    // "Local:<file>;<address hex>;<length hex>"
    const auto semi1 = first.find(';'), semi2 = first.find(';', semi1 + 1);
    // Takes the text between the two semicolons and reads it as hexadecimal: "20000000" becomes
    // 0x20000000.
    const uint32_t base = static_cast<uint32_t>(std::stoul(first.substr(semi1 + 1, semi2 - semi1 - 1), nullptr, 16));
    const uint32_t length = static_cast<uint32_t>(std::stoul(first.substr(semi2 + 1), nullptr, 16));
    Bytes zipBytes;
    for (uint32_t off = 0; off < length; off += 536) {
        Bytes piece;
        // Reads must be a multiple of 4 long, so the last one is rounded up: 10 bytes left give
        // (10 + 3) / 4 * 4 = 12. Longer remainders are capped at 536, the most that one read may
        // ask for.
        const uint16_t n = static_cast<uint16_t>(std::min<uint32_t>(536, (length - off + 3) / 4 * 4));
        ASSERT_EQ(host->readMem(base + off, n, piece), 0) << off;
        zipBytes.insert(zipBytes.end(), piece.begin(), piece.end());
    }
    // Cuts off the up to three bytes that the rounding of the last read added.
    zipBytes.resize(length);
    EXPECT_EQ(std::string(zipBytes.begin(), zipBytes.end()), VirtualReader::genicamZip());

    // The archive holds the plain description.
    zip_error_t err;
    zip_error_init(&err);
    // The 0 tells libzip not to free the buffer, so zipBytes must stay alive and unchanged until
    // the archive is closed.
    zip_source_t* src = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &err);
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &err);
    ASSERT_NE(z, nullptr);
    ASSERT_EQ(zip_get_num_entries(z, 0), 1);
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(z, 0, 0, &st), 0);
    std::string xml(st.size, '\0');
    zip_file_t* f = zip_fopen_index(z, 0, 0);
    ASSERT_EQ(zip_fread(f, xml.data(), st.size), static_cast<zip_int64_t>(st.size));
    zip_fclose(f);
    // Also frees src, which the archive took over when it was opened successfully.
    zip_close(z);
    EXPECT_EQ(xml, VirtualReader::genicamXml());

    ASSERT_EQ(host->readMem(gev::reg::SecondUrl, 512, url), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(url.data())).rfind("Local:VykReader.xml;20000000;", 0), 0u);
    Bytes head;
    // Reads at the address that the second URL names and compares only the first 40 bytes.
    ASSERT_EQ(host->readMem(0x20000000, 40, head), 0);
    EXPECT_EQ(std::string(head.begin(), head.end()), VirtualReader::genicamXml().substr(0, 40));
}

TEST_F(RegisterAccess, MemoryAccessErrors)
{
    Bytes out;
    // Each row breaks one rule: 540 is a multiple of 4 but too long, 6 is a misaligned count, and
    // FirstUrl + 2 is a misaligned address with a good count. Control is not taken, as reading
    // does not need it.
    struct Case {
        uint32_t address;
        uint16_t count;
        uint16_t status;
    } cases[] = {
        {gev::reg::FirstUrl, 540, gev::InvalidParameter}, // above 536 bytes
        {gev::reg::FirstUrl, 6, gev::BadAlignment},
        {gev::reg::FirstUrl + 2, 8, gev::BadAlignment},
        {0x00F00000, 8, gev::InvalidAddress},
        {address("ResetStatistics"), 4, gev::AccessDenied}, // write-only command register
    };
    for (const Case& c : cases)
        EXPECT_EQ(host->readMem(c.address, c.count, out), c.status) << std::hex << c.address << " " << c.count;
}

TEST_F(RegisterAccess, WritesNeedTheControlPrivilege)
{
    EXPECT_EQ(host->writeReg(gev::reg::HeartbeatTimeout, 5000), gev::AccessDenied);
    EXPECT_EQ(host->writeMem(address("PMName"), stringBytes("x", 8)), gev::AccessDenied);
    takeControl();
    EXPECT_EQ(host->writeReg(gev::reg::HeartbeatTimeout, 5000), 0);
    EXPECT_EQ(host->readReg(gev::reg::HeartbeatTimeout), 5000u);
    EXPECT_EQ(host->writeReg(gev::reg::HeartbeatTimeout, 100), 0); // raised to the minimum
    // The write of 100 was acknowledged with success, so a host learns the value in force only by
    // reading it back.
    EXPECT_EQ(host->readReg(gev::reg::HeartbeatTimeout), 500u);
    // Even the owner cannot write the version, and the status differs from the one for a missing
    // privilege.
    EXPECT_EQ(host->writeReg(gev::reg::Version, 0x00010000), gev::WriteProtect);
}

TEST_F(RegisterAccess, FeatureValuesReadBackAsWritten)
{
    takeControl();
    // Integer with a range, enumeration entry by value, boolean, float, string.
    EXPECT_EQ(host->writeReg(address("OCRCompareScores"), 77), 0);
    EXPECT_EQ(host->readReg(address("OCRCompareScores")), 77u);
    EXPECT_EQ(host->writeReg(address("OCRCompareScores"), 101), gev::InvalidParameter);
    // A refused write leaves the earlier value in place.
    EXPECT_EQ(host->readReg(address("OCRCompareScores")), 77u);
    // A 64-bit integer without a maximum of its own, but a minimum: no count of result rows below 1.
    const auto wide = [](int64_t value) {
        // High word first: 1 << 40 is sent as 0x00000100 and 0. Going through uint64_t makes the
        // shift well defined for negative values, so -5 becomes FFFFFFFF FFFFFFFB.
        Bytes bytes;
        be32(bytes, uint32_t(uint64_t(value) >> 32));
        be32(bytes, uint32_t(value));
        return bytes;
    };
    for (int64_t refused : {int64_t{-5}, int64_t{0}})
        EXPECT_EQ(host->writeMem(address("DisplayResultCount"), wide(refused)), gev::InvalidParameter) << refused;
    int64_t count = 0;
    // 1000 is the value before any write, so neither refused write has changed it.
    EXPECT_TRUE(reader->featureInt("DisplayResultCount", count) && count == 1000) << count;
    // Its low word is 0, so a reader that kept only 32 bits would fail here.
    EXPECT_EQ(host->writeMem(address("DisplayResultCount"), wide(int64_t{1} << 40)), 0);
    EXPECT_TRUE(reader->featureInt("DisplayResultCount", count) && count == int64_t{1} << 40) << count;

    EXPECT_EQ(host->writeReg(address("EditFormat_06_Visible"), 1), 0); // "Format 6" exists from now
    // Entry values count from zero, so 5 selects "Format 6". The visibility write above has to
    // come first.
    EXPECT_EQ(host->writeReg(address("TcpServer1OutputFormat"), 5), 0);
    std::string entry;
    ASSERT_TRUE(reader->featureEnum("TcpServer1OutputFormat", entry));
    EXPECT_EQ(entry, "Format 6");
    EXPECT_EQ(host->writeReg(address("TcpServer1OutputFormat"), 8), gev::InvalidParameter);

    EXPECT_EQ(host->writeReg(address("RunOnConnect"), 2), gev::InvalidParameter);
    EXPECT_EQ(host->writeReg(address("RunOnConnect"), 1), 0);

    // 0x4039 holds the exponent 0x403, which is 1027 - 1023 = 4, and the fraction 9/16: 1.5625 *
    // 16 = 25.
    Bytes rate{0x40, 0x39, 0, 0, 0, 0, 0, 0}; // 25.0 as a big-endian double
    EXPECT_EQ(host->writeMem(address("AcquisitionFrameRate"), rate), 0);
    double fps = 0;
    // Read through a different feature, so the written rate must have taken effect and not merely
    // been stored.
    ASSERT_TRUE(reader->featureFloat("ResultingFrameRate", fps));
    EXPECT_DOUBLE_EQ(fps, 25.0);

    EXPECT_EQ(host->writeMem(address("PMName"), stringBytes("Line 4 bottles", 20)), 0);
    Bytes name;
    ASSERT_EQ(host->readMem(address("PMName"), 20, name), 0);
    // The text is 14 characters in a 20-byte field, so the comparison finds a terminating zero
    // within the data.
    EXPECT_STREQ(reinterpret_cast<const char*>(name.data()), "Line 4 bottles");

    // Width is read-only here, so control does not help and the value stays.
    EXPECT_EQ(host->writeReg(address("Width"), 640), gev::WriteProtect);
    EXPECT_EQ(host->readReg(address("Width")), 1280u);
}

TEST_F(RegisterAccess, RetryWithTheSameRequestIdIsAnsweredWithoutExecutingAgain)
{
    takeControl();
    // Drops the acknowledge once; the command itself is still carried out.
    reader->addAckRule({gev::WriteRegCmd, gev::reg::HeartbeatTimeout, AckRule::Action::Drop, 0, 0, 1});
    Bytes p;
    be32(p, gev::reg::HeartbeatTimeout);
    be32(p, 4000);
    const uint16_t id = host->nextId();
    // Built once and sent twice, so that both datagrams are identical, the request id included.
    const Bytes cmd = GvcpClient::command(gev::WriteRegCmd, p, id);
    host->send(cmd);
    EXPECT_FALSE(host->waitAck(id, 300ms)); // the acknowledge was "lost"
    host->send(cmd);                        // the host tries again with the same id
    auto a = host->waitAck(id);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 0);
    EXPECT_EQ(rd16(a->payload.data() + 2), 1); // index: one register written
    size_t executed = 0;
    // Counts the recorded writes to this register. The retry was acknowledged with success, so
    // only this record shows whether it was executed a second time.
    for (const WriteRecord& w : reader->writes())
        executed += w.address == gev::reg::HeartbeatTimeout;
    EXPECT_EQ(executed, 1u);
}

TEST_F(RegisterAccess, PendingAckAnnouncesASlowAnswer)
{
    takeControl();
    // The answer takes 600 ms, while the reader announces 2000 ms.
    reader->addAckRule({gev::ReadRegCmd, gev::reg::Version, AckRule::Action::Pending, 600, 2000, 1});
    Bytes p;
    be32(p, gev::reg::Version);
    const uint16_t id = host->nextId();
    const auto start = std::chrono::steady_clock::now();
    host->send(GvcpClient::command(gev::ReadRegCmd, p, id));
    // The last argument asks for PENDING_ACK itself; the second wait leaves it out and gets the
    // real acknowledge for the same id.
    auto pending = host->waitAck(id, 1000ms, true);
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->code, gev::PendingAck);
    ASSERT_EQ(pending->payload.size(), 4u);
    // The announced time is at payload offset 2 and is the rule's 2000, not the 600 ms that the
    // answer really takes.
    EXPECT_EQ(rd16(pending->payload.data() + 2), 2000);
    auto final = host->waitAck(id, 3000ms);
    ASSERT_TRUE(final);
    EXPECT_EQ(final->code, gev::ReadRegAck);
    EXPECT_EQ(rd32(final->payload.data()), 0x00020000u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 550ms);

    // Slow commands of the reader answer the same way on their own (saving a project).
    Bytes save;
    // No rule is in force for this write; the value 1 starts the command, and the privilege taken
    // above allows it.
    be32(save, address("PMSave"));
    be32(save, 1);
    const uint16_t saveId = host->nextId();
    host->send(GvcpClient::command(gev::WriteRegCmd, save, saveId));
    auto announce = host->waitAck(saveId, 1000ms, true);
    ASSERT_TRUE(announce);
    EXPECT_EQ(announce->code, gev::PendingAck);
    auto done = host->waitAck(saveId, 3000ms);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->code, gev::WriteRegAck);
    EXPECT_EQ(done->status, 0);
}

TEST_F(RegisterAccess, LateAckArrivesAfterTheHostGaveUp)
{
    // Delays one read of any register by 1000 ms, so the second read below is not held up.
    reader->addAckRule({gev::ReadRegCmd, AckRule::kAnyAddress, AckRule::Action::Late, 1000, 0, 1});
    Bytes p;
    be32(p, gev::reg::Version);
    const uint16_t first = host->nextId();
    host->send(GvcpClient::command(gev::ReadRegCmd, p, first));
    EXPECT_FALSE(host->waitAck(first, 200ms));
    // The next command is answered at once; the late answer to the first one comes after it.
    auto second = host->readReg(gev::reg::HeartbeatTimeout);
    EXPECT_EQ(second, 3000u);
    // The acknowledge still carries the first id, which is how a host tells it from the answer to
    // its later command.
    auto late = host->waitAck(first, 3000ms);
    ASSERT_TRUE(late);
    EXPECT_EQ(rd32(late->payload.data()), 0x00020000u);
}

TEST_F(RegisterAccess, ARuleMayStartAtAWriteAndAnswerAReadWithAnotherValue)
{
    takeControl();
    // The -1 leaves the number of uses open: the rule answers both reads that follow the
    // triggering write.
    AckRule rule{gev::ReadRegCmd, gev::reg::Ccp, AckRule::Action::Answer, 0, 0, -1};
    rule.value = 0x1;
    rule.afterAddress = gev::reg::HeartbeatTimeout;
    rule.afterValue = 3000;
    reader->addAckRule(rule);
    // The heartbeat timeout already holds 3000 by default, so this also shows that a write is
    // needed and not merely the value.
    const auto held = host->readReg(gev::reg::Ccp);
    EXPECT_EQ(held, 2u) << "not yet: no write of 3000 to the heartbeat timeout so far";
    // A write to the right register with another value must not start the rule.
    EXPECT_EQ(host->writeReg(gev::reg::HeartbeatTimeout, 4000), 0);
    EXPECT_EQ(host->readReg(gev::reg::Ccp), held);
    EXPECT_EQ(host->writeReg(gev::reg::HeartbeatTimeout, 3000), 0);
    // From now on the read answers the rule's value, the other registers of the same read what they hold, and the
    // reader itself keeps what it holds.
    EXPECT_EQ(host->readReg(gev::reg::Ccp), 1u);
    Bytes p;
    be32(p, gev::reg::HeartbeatTimeout);
    be32(p, gev::reg::Ccp);
    const uint16_t id = host->nextId();
    host->send(GvcpClient::command(gev::ReadRegCmd, p, id));
    auto both = host->waitAck(id);
    ASSERT_TRUE(both);
    ASSERT_EQ(both->payload.size(), 8u);
    EXPECT_EQ(rd32(both->payload.data()), 3000u);
    EXPECT_EQ(rd32(both->payload.data() + 4), 1u);
    // The altered answer exists on the wire only; the reader still regards the host as holding
    // control access.
    EXPECT_EQ(reader->ccp(), 2u);
}

TEST_F(RegisterAccess, MalformedCommands)
{
    // Wrong key: no answer at all.
    Bytes bad = GvcpClient::command(gev::ReadRegCmd, {0, 0, 0, 0}, host->nextId());
    bad[0] = 0x43;
    host->send(bad);
    EXPECT_FALSE(host->waitAck(host->lastId(), 200ms));
    // Length field beyond the datagram: invalid header.
    Bytes lie = GvcpClient::command(gev::ReadRegCmd, {0, 0, 0, 0}, host->nextId());
    // Byte 5 is the low byte of the length field, which now claims 40 bytes although 4 follow the
    // header.
    lie[5] = 40;
    host->send(lie);
    auto a = host->waitAck(host->lastId());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, gev::InvalidHeader);
    // Unknown command: not implemented, acknowledged with command + 1.
    auto u = host->transact(0x0100, {});
    ASSERT_TRUE(u);
    EXPECT_EQ(u->status, gev::NotImplemented);
    // The code is derived from the command, 0x0100 + 1, so a host can match the refusal even for a
    // command the reader does not know.
    EXPECT_EQ(u->code, 0x0101);
}

} // namespace
