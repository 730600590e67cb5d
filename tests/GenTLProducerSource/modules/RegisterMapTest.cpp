/*
 * Checks a map of 32-bit registers with access rights, callbacks, strings and wide values. Read
 * and Write take spans of whole words and honour the access rights, ReadBytes and WriteBytes also
 * take part of a word, and GetValue and SetValue reach the stored value directly without
 * callbacks. The fixture lays out a few registers with different rights and a gap between them,
 * and its log records the callbacks that ran.
 */
#include "GenTLException.h"
#include "RegisterMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

using namespace GenTL;

namespace {

// Handed to the callbacks as their context, so a test can tell which access paths ran them and how
// often.
struct CallbackLog {
    std::vector<uint64_t> writes;
    std::vector<uint64_t> reads;
};

void LogWrite(uint64_t address, uint32_t*, void* context)
{
    static_cast<CallbackLog*>(context)->writes.push_back(address);
}

// Replaces the value during the read, so a reader that runs the callback gets 0xCAFE and one that
// bypasses it gets the stored value.
void RefreshOnRead(uint64_t address, uint32_t* value, void* context)
{
    static_cast<CallbackLog*>(context)->reads.push_back(address);
    *value = 0xCAFE;
}

// Registers 0x0 (RW), 0x4 (RO), 0x8 (RW), a hole at 0xC, 0x10 (WO).
class RegisterMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The map keeps the address of log, so a test may clear the log by assignment but needs
        // the same object throughout.
        map.AddRegister(0x0, REGISTER_ACCESS_RW, 1, 0, &LogWrite, &log);
        map.AddRegister(0x4, REGISTER_ACCESS_RO, 2);
        map.AddRegister(0x8, REGISTER_ACCESS_RW, 3, 0, &LogWrite, &log);
        map.AddRegister(0x10, REGISTER_ACCESS_WO, 5);
    }

    CRegisterMap map;
    CallbackLog log;
};

} // namespace

// A span access fails at its first bad word; the words before it stay done, the ones after are untouched.
TEST_F(RegisterMapTest, SpanAccessTable)
{
    struct Case {
        const char* name;
        bool write;
        uint64_t address;
        uint64_t size;
        const char* error; // message text, or null when the access succeeds
        int wordsDone;
    };
    // The read of 8 bytes at 0x8 copies the 3 and stops at 0xC, so one word is done. The write of
    // 12 bytes at 0x0 stores 10, stops at 0x4 and leaves 0x8 alone. The address of all ones is
    // also misaligned but has a message of its own, so that check comes before the one for
    // alignment. 0xFFFFFFFFFFFFFFF0 + 32 wraps to 0x10, so comparing the plain sum with a limit
    // would miss it.
    const Case cases[] = {
        {"read across a hole", false, 0x8, 8, "Register C is not available.", 1},
        {"read of a write-only register", false, 0x10, 4, "Register 10 is not readable.", 0},
        {"write with a read-only word in the middle", true, 0x0, 12, "Register 4 is not writable.", 1},
        {"misaligned address", false, 0x2, 4, "Address and/or uiSize have to be multiples of four.", 0},
        {"misaligned size", false, 0x4, 6, "Address and/or uiSize have to be multiples of four.", 0},
        {"size 0", false, 0x0, 0, "uiSize is not valid.", 0},
        {"address of all ones", false, ~uint64_t(0), 4, "Address is invalid.", 0},
        {"span past the register space", false, 0xFFFFFFFFFFFFFFF8ULL, 16, "Address too large", 0},
        {"span that wraps around", true, 0xFFFFFFFFFFFFFFF0ULL, 32, "Address too large", 0},
        {"whole span", false, 0x0, 12, nullptr, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log = {};
        // Restores what an earlier write case changed. SetValue runs no callback, so the log stays
        // empty.
        map.SetValue(0x0, 1);
        map.SetValue(0x8, 3);
        // None of the readable registers holds 0xAA (they hold 1, 2 and 3), so a word that differs
        // from it was copied.
        uint32_t words[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
        uint32_t data[8] = {10, 20, 30, 40, 50, 60, 70, 80};
        try {
            if (c.write)
                map.Write(c.address, data, c.size);
            else
                map.Read(c.address, words, c.size);
            // Reached only when the access did not throw, which is right just for the case without
            // an error text.
            EXPECT_EQ(c.error, nullptr) << "expected a failure";
        } catch (const std::exception& e) {
            ASSERT_NE(c.error, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        if (c.write) {
            EXPECT_EQ(map.GetValue(0x0), c.wordsDone >= 1 ? 10u : 1u);
            EXPECT_EQ(map.GetValue(0x8), 3u) << "words after the failure are untouched";
            EXPECT_EQ(log.writes.size(), static_cast<size_t>(c.wordsDone));
        } else {
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(words[i] != 0xAA, i < c.wordsDone) << "word " << i;
        }
    }
}

// The class tells the reason: a missing register gives std::out_of_range, an unreadable one
// access_exception and an unwritable one access_denied_exception. Access rights of 0 and a
// capacity one above kMaxRegisters count as invalid parameters.
TEST_F(RegisterMapTest, ErrorClassesCarryTheirCodes)
{
    uint32_t word = 0;
    EXPECT_THROW(map.Read(0xC, &word, 4), std::out_of_range);
    EXPECT_THROW(map.Read(0x10, &word, 4), access_exception);
    EXPECT_THROW(map.Write(0x4, &word, 4), access_denied_exception);
    EXPECT_THROW(map.Read(0x2, &word, 4), invalid_address_exception);
    EXPECT_THROW(map.Read(0x0, nullptr, 4), invalid_parameter_exception);
    EXPECT_THROW(map.AddRegister(0x20, 0, 0), invalid_parameter_exception);
    EXPECT_THROW(CRegisterMap(CRegisterMap::kMaxRegisters + 1), invalid_parameter_exception);
}

TEST_F(RegisterMapTest, CallbacksRunOnThePortPathOnly)
{
    // The null is the write callback; the read callback follows the context.
    map.AddRegister(0x20, REGISTER_ACCESS_RO, 7, 0, nullptr, &log, &RefreshOnRead);
    EXPECT_EQ(map.GetValue(0x20), 7u);
    EXPECT_TRUE(log.reads.empty());
    EXPECT_EQ(map.ReadRegister(0x20), 0xCAFEu);
    EXPECT_EQ(log.reads.size(), 1u);

    map.SetValue(0x0, 9);
    EXPECT_TRUE(log.writes.empty());
    map.WriteRegister(0x0, 11);
    EXPECT_EQ(log.writes, std::vector<uint64_t>{0x0});
    EXPECT_EQ(map.GetValue(0x0), 11u);

    // Adding at an occupied address drops the old value and callbacks.
    map.AddRegister(0x0, REGISTER_ACCESS_RW, 0);
    map.WriteRegister(0x0, 12);
    EXPECT_EQ(log.writes.size(), 1u);
    // For a missing register the access rights and flags read as 0, while GetValue throws.
    EXPECT_EQ(map.GetAccess(0xC), 0u);
    EXPECT_EQ(map.GetFlags(0xC), 0u);
    EXPECT_THROW(map.GetValue(0xC), std::out_of_range);
}

TEST_F(RegisterMapTest, ByteAccessCopiesExactlyTheSizeAsked)
{
    // The lowest byte comes first in memory, so this value reads as 11 22 33 44.
    map.SetValue(0x8, 0x44332211);
    uint8_t bytes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    map.ReadBytes(0x8, bytes, 2);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0xEE) << "byte 3 of the caller's buffer is not touched";

    const uint8_t two[2] = {0xAA, 0xBB};
    // Bytes 11 22 become AA BB while 33 44 stay, which gives 0x4433BBAA. The partial write still
    // runs the callback once.
    map.WriteBytes(0x8, two, 2);
    EXPECT_EQ(map.GetValue(0x8), 0x4433BBAAu) << "the other bytes of the register keep their value";
    EXPECT_EQ(log.writes, std::vector<uint64_t>{0x8});

    EXPECT_THROW(map.ReadBytes(0x8, bytes, 0), invalid_parameter_exception);
    EXPECT_THROW(map.ReadBytes(0x8, nullptr, 2), invalid_parameter_exception);
    EXPECT_THROW(map.WriteBytes(0x8, nullptr, 3), invalid_parameter_exception);
    // Two bytes are accepted as part of a word, but 6 bytes are neither that nor whole words.
    EXPECT_THROW(map.ReadBytes(0x8, bytes, 6), invalid_address_exception);
}

// The size of a string register includes the terminating zero, so 64 bytes hold at most 63
// characters.
TEST(RegisterMapStringTest, StringTable)
{
    struct Case {
        const char* name;
        uint64_t size;
        std::string text;
        std::string stored;
    };
    const Case cases[] = {
        {"fits", 16, "hello", "hello"},
        {"cut to size - 1", 64, std::string(70, 'a'), std::string(63, 'a')},
        {"exactly size - 1", 8, "1234567", "1234567"},
        {"empty", 8, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRegisterMap map;
        // Sits directly behind the string and is added first, so an overrun by AddStringRegister
        // or by SetString would change its value.
        map.AddRegister(0x100 + c.size, REGISTER_ACCESS_RO, 0xDEADBEEF); // the register after the string
        map.AddStringRegister(0x100, REGISTER_ACCESS_RO, c.text.c_str(), c.size);
        EXPECT_EQ(map.GetString(0x100), c.stored);
        std::vector<uint8_t> bytes(c.size);
        map.Read(0x100, bytes.data(), c.size);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.data()), c.stored.size()), c.stored);
        for (size_t i = c.stored.size(); i < c.size; ++i)
            EXPECT_EQ(bytes[i], 0) << "byte " << i << " after the text is zero";

        // Replacing the text never reaches past the string register.
        map.SetString(0x100, std::string(200, 'b'));
        EXPECT_EQ(map.GetString(0x100), std::string(c.size - 1, 'b'));
        EXPECT_EQ(map.GetValue(0x100 + c.size), 0xDEADBEEFu);
        // A short text after a long one must not let the remaining b characters show through.
        map.SetString(0x100, "x");
        EXPECT_EQ(map.GetString(0x100), "x");
    }
}

TEST(RegisterMapStringTest, FiveCharactersTakeTwoWordsAndTheRestIsZero)
{
    CRegisterMap map;
    map.AddStringRegister(0x0, REGISTER_ACCESS_RO, "abcde", 16);
    // The first character takes the lowest byte: a is 0x61 and d is 0x64, so the word is
    // 0x64636261. The e is left alone in the second word as 0x65.
    EXPECT_EQ(map.GetValue(0x0), 0x64636261u);
    EXPECT_EQ(map.GetValue(0x4), 0x00000065u);
    EXPECT_EQ(map.GetValue(0x8), 0u);
    EXPECT_EQ(map.GetValue(0xC), 0u);
    // A string is addressed by its first register; 0x4 lies inside the string and does not name
    // it.
    EXPECT_THROW(map.SetString(0x4, "no string register starts here"), std::out_of_range);
}

TEST(RegisterMapWideTest, SixtyFourBitWordOrderAndBlocks)
{
    CRegisterMap map;
    // The last argument, true, puts the low word at the lower address. Reading the pair with false
    // takes that same word, 0x55667788, as the high half, so the halves come out swapped.
    map.AddRegister64(0x0, REGISTER_ACCESS_RO, 0x1122334455667788ULL, 0, true);
    EXPECT_EQ(map.GetValue64(0x0, true), 0x1122334455667788ULL);
    EXPECT_EQ(map.GetValue64(0x0, false), 0x5566778811223344ULL);
    EXPECT_EQ(map.GetValue(0x0), 0x55667788u) << "low word first at the lower address";
    map.SetValue64(0x0, 0xAABBCCDD00112233ULL, false);
    EXPECT_EQ(map.GetValue(0x0), 0xAABBCCDDu);

    const char text[] = "0123456789AB";
    // The length of 12 leaves out the terminating zero of the literal. The word at 0x104 holds the
    // characters 4567, with 0x34 lowest. A null source gives zeroed registers, and 6 bytes are
    // refused because they are not whole words.
    map.AddRegisterBlock(0x100, REGISTER_ACCESS_RO, text, 12);
    EXPECT_EQ(map.GetValue(0x104), 0x37363534u);
    map.AddRegisterBlock(0x200, REGISTER_ACCESS_RO, nullptr, 8);
    EXPECT_EQ(map.GetValue(0x204), 0u);
    EXPECT_THROW(map.AddRegisterBlock(0x300, REGISTER_ACCESS_RO, text, 6), invalid_address_exception);
}
