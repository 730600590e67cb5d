// The library functions and the library-state checks of the export frame.
#include "AttachedThread.h"
#include "ExportsFixture.h"

#include "TL.h"

#include <cstring>

namespace exportstest {
namespace {

// The fixture leaves the library closed at the start, so a test can call exports before
// initialisation and has to call GCInitLib itself.
class LibraryFunctionsTest : public ::testing::Test {
protected:
    // The result is ignored because a test may already have closed the library, in which case this
    // call answers GC_ERR_NOT_INITIALIZED. Without it, a library left open would make the next
    // GCInitLib in the process answer GC_ERR_RESOURCE_IN_USE.
    void TearDown() override { GCCloseLib(); }
};

TEST_F(LibraryFunctionsTest, EveryStateCheckRefusesBeforeInitialisationAndRecordsIt)
{
    // The lambdas below capture these locals by reference, which lets calls with different
    // signatures share one loop.
    GC_ERROR code = 0;
    size_t size = 4;
    uint32_t count = 0;
    TL_HANDLE system = nullptr;
    INFO_DATATYPE type = 0;
    char buffer[16];
    const struct {
        const char* name;
        std::function<GC_ERROR()> call;
    } calls[] = {
        {"GCGetInfo", [&] { return GCGetInfo(TL_INFO_ID, &type, buffer, &size); }},
        {"GCGetLastError", [&] { return GCGetLastError(&code, buffer, &size); }},
        {"TLOpen", [&] { return TLOpen(&system); }},
        {"GCReadPort", [&] { return GCReadPort(nullptr, 0, buffer, &size); }},
        {"GCWritePort", [&] { return GCWritePort(nullptr, 0, buffer, &size); }},
        {"IFGetNumDevices", [&] { return IFGetNumDevices(nullptr, &count); }},
        {"IFClose", [&] { return IFClose(nullptr); }},
        {"EventGetData", [&] { return EventGetData(nullptr, buffer, &size, 0); }},
        {"EventKill", [&] { return EventKill(nullptr); }},
        {"DevClose", [&] { return DevClose(nullptr); }},
    };
    // Most handles here are null, yet the expected answer is GC_ERR_NOT_INITIALIZED, so the state
    // check has to come before any look at handles.
    for (const auto& call : calls)
        EXPECT_EQ(call.call(), GC_ERR_NOT_INITIALIZED) << call.name;

    // GCGetLastError is itself refused while the library is closed, so the record can be read only
    // after initialising. GCInitLib must therefore keep the earlier record.
    ASSERT_EQ(GCInitLib(), GC_ERR_SUCCESS);
    const LastError error = ReadLastError();
    EXPECT_EQ(error.code, GC_ERR_NOT_INITIALIZED);
    EXPECT_EQ(error.text, "GC_ERR_NOT_INITIALIZED");
}

TEST_F(LibraryFunctionsTest, ParentOfAStreamBeforeInitialisationIsAHandleFailure)
{
    DEV_HANDLE device = nullptr;
    // The returned code and the recorded one differ here: the caller gets GC_ERR_INVALID_HANDLE,
    // while the record names the missing initialisation.
    EXPECT_EQ(DSGetParentDev(nullptr, &device), GC_ERR_INVALID_HANDLE);
    ASSERT_EQ(GCInitLib(), GC_ERR_SUCCESS);
    EXPECT_EQ(ReadLastError().text, "GC_ERR_NOT_INITIALIZED");
}

TEST_F(LibraryFunctionsTest, MultiPartQueriesAreRefusedInAnyStateWithTheirText)
{
    uint32_t parts = 0;
    // The library is still closed and the handles are null, but neither decides the answer.
    EXPECT_EQ(DSGetNumBufferParts(nullptr, nullptr, &parts), GC_ERR_NOT_IMPLEMENTED);
    ASSERT_EQ(GCInitLib(), GC_ERR_SUCCESS);
    LastError error = ReadLastError();
    EXPECT_EQ(error.code, GC_ERR_NOT_IMPLEMENTED);
    EXPECT_EQ(error.text, "DSGetNumBufferParts: this transport layer implementation does not support multi-part "
                          "payloads.");
    EXPECT_EQ(DSGetBufferPartInfoStacked(nullptr, nullptr, nullptr, 0), GC_ERR_NOT_IMPLEMENTED);
    // rfind with position 0 finds a match only at the start, so this is a prefix test. The stacked
    // call records its text under the name of the unstacked one.
    EXPECT_EQ(ReadLastError().text.rfind("DSGetBufferPartInfo:", 0), 0u);
    EXPECT_EQ(DSGetBufferPartInfo(nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr), GC_ERR_NOT_IMPLEMENTED);
}

TEST_F(LibraryFunctionsTest, ASecondInitialisationIsInUseAndTheLibraryOpensAgainAfterClosing)
{
    // Whether the refusal is recorded depends on the threads that ever called in; a consumer that loads the
    // producer afresh checks that.
    ASSERT_EQ(GCInitLib(), GC_ERR_SUCCESS);
    EXPECT_EQ(GCInitLib(), GC_ERR_RESOURCE_IN_USE);
    // One close is enough after two GCInitLib calls, because the refused one is not counted; the
    // next close already finds the library closed.
    EXPECT_EQ(GCCloseLib(), GC_ERR_SUCCESS);
    EXPECT_EQ(GCCloseLib(), GC_ERR_NOT_INITIALIZED);
    EXPECT_EQ(GCInitLib(), GC_ERR_SUCCESS);
}

void CallIn()
{
    GCGetInfo(TL_INFO_ID, nullptr, nullptr, nullptr);
}

TEST_F(LibraryFunctionsTest, ASecondInitialisationWithSeveralThreadsLeavesTheErrorToTheNextFailedRead)
{
    // Both threads are set up before GCInitLib, because the way a refused second initialisation is
    // recorded depends on the threads that called in.
    AttachedThread first(CallIn);
    AttachedThread second(CallIn);
    ASSERT_EQ(GCInitLib(), GC_ERR_SUCCESS);
    MarkLastError();
    EXPECT_EQ(GCInitLib(), GC_ERR_RESOURCE_IN_USE);

    // The size query still sees the marker: six characters and the terminator make 7. The code
    // starts at 1 so that the 0 written by the query shows.
    GC_ERROR code = 1;
    size_t size = 0;
    EXPECT_EQ(GCGetLastError(&code, nullptr, &size), GC_ERR_SUCCESS);
    EXPECT_EQ(size, std::strlen("marker") + 1);
    EXPECT_EQ(code, 0);

    // Two bytes cannot hold the pending text, so the read fails. Only after this failed read does
    // the record show the refused initialisation instead of the marker.
    char small[2];
    size = sizeof small;
    EXPECT_EQ(GCGetLastError(&code, small, &size), GC_ERR_BUFFER_TOO_SMALL);
    const LastError error = ReadLastError();
    EXPECT_EQ(error.code, GC_ERR_RESOURCE_IN_USE);
    EXPECT_EQ(error.text, "GC_ERR_RESOURCE_IN_USE");
}

TEST_F(LibraryFunctionsTest, LastErrorSizeQueriesCopyNothing)
{
    ASSERT_EQ(GCInitLib(), GC_ERR_SUCCESS);
    MarkLastError();
    GC_ERROR code = 1;
    char text[16] = "untouched";
    // A size of 0 makes this a size query even though the buffer pointer is not null.
    size_t size = 0;
    EXPECT_EQ(GCGetLastError(&code, text, &size), GC_ERR_SUCCESS);
    EXPECT_EQ(size, 7u);
    EXPECT_STREQ(text, "untouched");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(GCGetLastError(nullptr, text, &size), GC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(GCGetLastError(&code, text, nullptr), GC_ERR_INVALID_PARAMETER);
    // Exactly 7 bytes is the smallest size that fits "marker". That the text and -4242 are still
    // there shows that neither the query nor the two refused reads replaced the record.
    size = 7;
    EXPECT_EQ(GCGetLastError(&code, text, &size), GC_ERR_SUCCESS);
    EXPECT_STREQ(text, "marker");
    EXPECT_EQ(code, -4242);
}

// The test picks the field to compare by the type, so a row has to fill the one that belongs to
// its type.
struct InfoCase {
    TL_INFO_CMD command;
    INFO_DATATYPE type;
    std::string text; // for strings; empty: compare the number
    uint32_t number;
};

TEST_F(LibraryFunctionsTest, TransportLayerInformationAnswersEveryCommand)
{
    ASSERT_EQ(GCInitLib(), GC_ERR_SUCCESS);
    const std::string path = CTL::ModulePath();
    // With no slash in the path, rfind gives npos, and adding 1 wraps to 0, so the whole path is
    // the name.
    const std::string name = path.substr(path.rfind('/') + 1);
    const InfoCase cases[] = {
        {TL_INFO_ID, INFO_DATATYPE_STRING, name, 0},
        {TL_INFO_MODEL, INFO_DATATYPE_STRING, "GEVTLT4R", 0},
        {TL_INFO_TLTYPE, INFO_DATATYPE_STRING, "GEV", 0},
        {TL_INFO_NAME, INFO_DATATYPE_STRING, name, 0},
        {TL_INFO_PATHNAME, INFO_DATATYPE_STRING, path, 0},
        {TL_INFO_DISPLAYNAME, INFO_DATATYPE_STRING, "T4R GEV TL Interface Debug", 0},
        {TL_INFO_CHAR_ENCODING, INFO_DATATYPE_INT32, "", 0},
        {TL_INFO_GENTL_VER_MAJOR, INFO_DATATYPE_UINT32, "", 1},
        {TL_INFO_GENTL_VER_MINOR, INFO_DATATYPE_UINT32, "", 6},
    };
    for (const InfoCase& c : cases) {
        INFO_DATATYPE type = -1;
        size_t size = 0;
        ASSERT_EQ(GCGetInfo(c.command, &type, nullptr, &size), GC_ERR_SUCCESS) << c.command;
        EXPECT_EQ(type, c.type) << c.command;
        // The buffer is exactly as long as the first call reported, so the second call also proves
        // that the reported size suffices.
        std::vector<char> buffer(size);
        ASSERT_EQ(GCGetInfo(c.command, &type, buffer.data(), &size), GC_ERR_SUCCESS) << c.command;
        if (c.type == INFO_DATATYPE_STRING) {
            // The size counts the terminator: "GEV" is reported as 4.
            EXPECT_EQ(size, c.text.size() + 1) << c.command;
            EXPECT_EQ(std::string(buffer.data()), c.text) << c.command;
        } else {
            // This has to stop the test on a mismatch, since the memcpy below reads 4 bytes from a
            // buffer of the reported size.
            ASSERT_EQ(size, 4u) << c.command;
            uint32_t value;
            std::memcpy(&value, buffer.data(), 4);
            EXPECT_EQ(value, c.number) << c.command;
        }
    }
    for (TL_INFO_CMD command : {TL_INFO_VENDOR, TL_INFO_VERSION}) {
        char text[64];
        size_t size = sizeof text;
        INFO_DATATYPE type;
        EXPECT_EQ(GCGetInfo(command, &type, text, &size), GC_ERR_SUCCESS);
        // An empty text would still report 1 for its terminator, so more than 1 means there is
        // content.
        EXPECT_GT(size, 1u);
    }
}

TEST_F(LibraryFunctionsTest, TransportLayerInformationRefusalsLeaveTheLastError)
{
    ASSERT_EQ(GCInitLib(), GC_ERR_SUCCESS);
    MarkLastError();
    INFO_DATATYPE type = 0;
    char two[2];
    size_t size = sizeof two;
    EXPECT_EQ(GCGetInfo(TL_INFO_GENTL_VER_MAJOR, &type, two, &size), GC_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(GCGetInfo(TL_INFO_ID, &type, two, nullptr), GC_ERR_INVALID_PARAMETER);
    // Size 0 with a buffer is refused here, whereas GCGetLastError takes the same combination as a
    // size query.
    size = 0;
    EXPECT_EQ(GCGetInfo(TL_INFO_ID, &type, two, &size), GC_ERR_INVALID_PARAMETER);
    size = sizeof two;
    EXPECT_EQ(GCGetInfo(TL_INFO_ID, nullptr, two, &size), GC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(GCGetInfo(11, &type, two, &size), GC_ERR_NOT_IMPLEMENTED);
    EXPECT_EQ(GCGetInfo(static_cast<TL_INFO_CMD>(0xFFFFFFFF), &type, two, &size), GC_ERR_NOT_IMPLEMENTED);
    EXPECT_EQ(ReadLastError().text, "marker");
}

} // namespace
} // namespace exportstest
