/*
 * Tests the helpers the GenTL modules build on: exceptions that carry an error code, text
 * formatting, copying of info values, the last-error record and a counting signal. Each test calls
 * its helper directly, without opening a library or a device. The info tests run the same size
 * rules through the throwing setters and through CopyInfoString, which returns a code instead. The
 * signal tests depend on order, since a kill stays in force until it is lifted.
 */
#include "GenTLException.h"
#include "InfoCopy.h"
#include "LastError.h"
#include "QueueSignal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

using namespace GenTL;

TEST(GenTLExceptionTest, EachClassCarriesItsCodeAndCopiesKeepIt)
{
    // The base class on its own reports 0, the same value as GC_ERR_SUCCESS; an error code has to
    // come from a derived class.
    EXPECT_EQ(gentl_exception("text").GetErrorCode(), 0);
    const invalid_handle_exception original("Invalid Handle");
    const invalid_handle_exception copy(original); // NOLINT(performance-unnecessary-copy-initialization)
    EXPECT_EQ(copy.GetErrorCode(), GC_ERR_INVALID_HANDLE);
    EXPECT_STREQ(copy.what(), "Invalid Handle");

    // The expected side holds plain numbers, so a changed constant fails here too. Two classes
    // share -1005.
    const std::pair<GC_ERROR, GC_ERROR> codes[] = {
        {implementation_exception("").GetErrorCode(), -1003},
        {resource_in_use_exception("").GetErrorCode(), -1004},
        {access_exception("").GetErrorCode(), -1005},
        {access_denied_exception("").GetErrorCode(), -1005},
        {invalid_id_exception("").GetErrorCode(), -1007},
        {no_data_exception("").GetErrorCode(), -1008},
        {invalid_parameter_exception("").GetErrorCode(), -1009},
        {timeout_exception("").GetErrorCode(), -1011},
        {invalid_buffer_size_exception("").GetErrorCode(), -1013},
        {not_available_exception("").GetErrorCode(), -1014},
        {invalid_address_exception("").GetErrorCode(), -1015},
        {buffer_too_small_exception("").GetErrorCode(), -1016},
        {invalid_index_exception("").GetErrorCode(), -1017},
        {busy_exception("").GetErrorCode(), -1022},
        {not_initialized_exception("").GetErrorCode(), -1002},
    };
    for (const auto& [code, expected] : codes)
        EXPECT_EQ(code, expected);
}

TEST(FormatStringTest, CutsAt255CharactersAndPrintsPointersOnce0x)
{
    const std::string longText(300, 'x');
    EXPECT_EQ(FormatString("%s", longText.c_str()).size(), 255u);
    // The 0x in the format is literal text, and glibc's %p prints a prefix of its own; passed
    // through unchanged, this would give 0x0x1234.
    EXPECT_EQ(FormatString("hEvent = 0x%p.", reinterpret_cast<void*>(0x1234)), "hEvent = 0x1234.");
    EXPECT_EQ(FormatString("Register %llX is not available.", 0x280ULL), "Register 280 is not available.");
}

TEST(InfoCopyTest, SizeQueryCopyAndTooSmall)
{
    // A null buffer asks for the size only: five letters plus the terminator make 6.
    INFO_DATATYPE type = 0;
    size_t size = 0;
    SetInfoString(nullptr, &size, &type, "hello");
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(type, INFO_DATATYPE_STRING);

    // Five bytes would hold the letters but not the terminator, so the copy is refused rather than
    // cut.
    char small[5];
    size = sizeof small;
    try {
        SetInfoString(small, &size, &type, "hello");
        FAIL() << "a short buffer must be refused";
    } catch (const buffer_too_small_exception& e) {
        EXPECT_STREQ(e.what(), "Prepared buffer is too small. Required: 6. Prepared: 5.");
    }

    // The filler makes a stray write visible: the value takes indexes 0 to 5, and index 6 must
    // still be 'z'.
    char big[64];
    std::memset(big, 'z', sizeof big);
    size = sizeof big;
    SetInfoString(big, &size, &type, "hello");
    EXPECT_EQ(size, 6u);
    EXPECT_STREQ(big, "hello");
    EXPECT_EQ(big[6], 'z') << "nothing past the value is written";

    // A buffer given with a size of 0 is refused; nothing is written into it.
    size = 0;
    big[0] = 'q';
    EXPECT_THROW(SetInfoString(big, &size, &type, "hello"), buffer_too_small_exception);
    EXPECT_EQ(big[0], 'q');

    int32_t value = 0;
    size = sizeof value;
    SetInfoInt32(&value, &size, nullptr, 42);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(size, 4u);

    // The size pointer is required even though the type pointer may be null, as in the call above.
    EXPECT_THROW(SetInfoInt32(&value, nullptr, &type, 1), invalid_parameter_exception);
    EXPECT_EQ(CopyInfoString(big, nullptr, &type, "x"), GC_ERR_INVALID_PARAMETER);
    size = 1;
    EXPECT_EQ(CopyInfoString(big, &size, &type, "xy"), GC_ERR_BUFFER_TOO_SMALL);
    // A size of 0 is fine with a null buffer, as that is a query; with a real buffer it is
    // refused.
    size = 0;
    EXPECT_EQ(CopyInfoString(nullptr, &size, &type, "xy"), GC_ERR_SUCCESS);
    EXPECT_EQ(size, 3u);
}

TEST(LastErrorTest, SuccessKeepsTheStoredErrorAndFailuresReplaceIt)
{
    RecordLastError(GC_ERR_NOT_INITIALIZED, "GC_ERR_NOT_INITIALIZED");
    RecordLastError(GC_ERR_SUCCESS, "GC_ERR_SUCCESS");
    GC_ERROR code = 0;
    std::string text;
    ASSERT_TRUE(GetLastErrorRecord(code, text));
    EXPECT_EQ(code, GC_ERR_NOT_INITIALIZED);
    EXPECT_EQ(text, "GC_ERR_NOT_INITIALIZED");
    RecordLastError(GC_ERR_INVALID_HANDLE, "Invalid Memory Buffer");
    ASSERT_TRUE(GetLastErrorRecord(code, text));
    EXPECT_EQ(code, GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(text, "Invalid Memory Buffer");
}

TEST(QueueSignalTest, PendingSignalsWinOverTheKillSwitch)
{
    CQueueSignal signal;
    EXPECT_FALSE(signal.WaitFor(0));
    signal.Post();
    EXPECT_TRUE(signal.WaitFor(0));
    EXPECT_EQ(signal.GetCount(), 0u);

    for (int i = 0; i < 3; ++i)
        signal.Post();
    // False switches the kill on and true lifts it. The three posts made before are still handed
    // out, and only the fourth wait fails.
    signal.SetKill(false);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(signal.Wait()) << "pending signal " << i;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(signal.Wait());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    signal.SetKill(true);
    for (int i = 0; i < 5; ++i)
        signal.Post();
    // Reset drops the five pending posts, so the wait after it runs into its timeout.
    signal.Reset();
    EXPECT_EQ(signal.GetCount(), 0u);
    EXPECT_FALSE(signal.WaitFor(10));
}

TEST(QueueSignalTest, KillEndsAWaitWithoutLimitAndATimeoutWaitsItsTime)
{
    CQueueSignal signal;
    auto waiter = std::async(std::launch::async, [&] { return signal.Wait(); });
    // Still blocked after 50 ms, so the false that follows comes from the kill.
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    signal.SetKill(false);
    EXPECT_FALSE(waiter.get());

    signal.SetKill(true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(signal.WaitFor(100));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}
