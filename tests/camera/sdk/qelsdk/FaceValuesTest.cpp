// A program linked with the SDK library alone, as outside programs are: every member of the camera, 3D camera, node
// and attribute handles answers an empty handle without touching anything, the free functions refuse null
// arguments, and the image and value classes keep their promises across the library's boundary.

#include <QelSDK.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace QELSDK;

// Checks the answers of the SDK's handles and value classes where no camera is needed. The first
// three tests put named calls into tables of this type and run them in a loop, so a failure prints
// which call it was. Output variables start with recognisable values and are inspected after the
// loop, which shows whether a refused call wrote to them. The last test keeps a table of promises,
// each a small function that builds its own objects and returns whether the promise held.
struct Call {
    const char* name;
    std::function<long()> call;
};

TEST(FaceEmptyHandles, EveryCameraOperationAnswersIncorrectInitialization)
{
    // Neither handle is ever bound to a camera, which is the state under test.
    QelCamera c;
    Qel3DCamera d;
    QelImage image;
    QelChunkData chunk;
    QelRangeImage range;
    Qel3DIntArray heights;
    QelNode node;
    QelNodeArray nodes;
    QelDataType accuracy = QelDataType_Int;
    // Non-null on purpose: an empty handle must leave the pointer alone, whereas a bound but
    // closed camera sets it to null.
    void* raw = &c;
    // The sevens, like the texts below, are arbitrary marks that a stray write would replace.
    unsigned int count = 7;
    int lines = 7;
    char first[256] = "untouched", second[64] = "untouched";
    // The lambdas capture by reference and run only in the loop below. Some calls pass arguments
    // that would be refused in their own right, such as a timeout of 0 or null pointers; they must
    // still answer 100100001, so the handle is checked before the arguments.
    const Call calls[] = {
        {"Open", [&] { return c.Open("no.cfg"); }},
        {"Close", [&] { return c.Close(); }},
        {"StartGrab", [&] { return c.StartGrab(QelGrabStrategy_OneByOne, 0); }},
        {"StopGrab", [&] { return c.StopGrab(); }},
        {"GrabImage", [&] { return c.GrabImage(&image, &chunk); }},
        {"GetRawImage", [&] { return c.GetRawImage(&raw); }},
        {"GetIimage", [&] { return c.GetIimage(&raw); }},
        {"RegisterImageHandler", [&] { return c.RegisterImageHandler(nullptr); }},
        {"RegisterRawImageHandler", [&] { return c.RegisterRawImageHandler(nullptr); }},
        {"GetGrabBufferCount", [&] { return c.GetGrabBufferCount(&count); }},
        {"SetGrabBufferCount", [&] { return c.SetGrabBufferCount(4); }},
        {"SetGrabTimeout", [&] { return c.SetGrabTimeout(0); }},
        {"ClearPayloadBuffer", [&] { return c.ClearPayloadBuffer(); }},
        {"GetCLCameraParam", [&] { return c.GetCLCameraParam(first, second); }},
        {"SetCLCameraParam", [&] { return c.SetCLCameraParam("a", "b"); }},
        {"GetRemoteNode", [&] { return c.GetRemoteNode("Width", &node); }},
        {"GetDevNode", [&] { return c.GetDevNode("Width", &node); }},
        {"GetTLNode", [&] { return c.GetTLNode("Width", &node); }},
        {"GetIFNode", [&] { return c.GetIFNode("Width", &node); }},
        {"GetDSNode", [&] { return c.GetDSNode(nullptr, nullptr); }},
        {"GetRemoteNodes", [&] { return c.GetRemoteNodes(&nodes); }},
        {"GetDevNodes", [&] { return c.GetDevNodes(&nodes); }},
        {"GetTLNodes", [&] { return c.GetTLNodes(&nodes); }},
        {"GetIFNodes", [&] { return c.GetIFNodes(&nodes); }},
        {"GetDSNodes", [&] { return c.GetDSNodes(nullptr); }},
        {"3D Open", [&] { return d.Open(); }},
        {"3D Close", [&] { return d.Close(); }},
        {"3D StartGrab", [&] { return d.StartGrab(Qel3DGrabType_Contour); }},
        {"3D StopGrab", [&] { return d.StopGrab(); }},
        {"3D GrabData", [&] { return d.GrabData(&image, &heights, &image); }},
        {"3D GrabContour", [&] { return d.GrabContour(&heights, &image); }},
        {"3D GrabBatchData", [&] { return d.GrabBatchData(&range, &image); }},
        {"3D GetRawImage", [&] { return d.GetRawImage(&raw); }},
        {"3D GetIimage", [&] { return d.GetIimage(&raw); }},
        {"3D RegisterRawImageHandler", [&] { return d.RegisterRawImageHandler(nullptr); }},
        {"3D GetGrabBufferCount", [&] { return d.GetGrabBufferCount(&count); }},
        {"3D SetGrabBufferCount", [&] { return d.SetGrabBufferCount(4); }},
        {"3D SetGrabTimeout", [&] { return d.SetGrabTimeout(100); }},
        {"3D ClearPayloadBuffer", [&] { return d.ClearPayloadBuffer(); }},
        {"3D GetBatchCount", [&] { return d.GetBatchCount(&lines); }},
        {"3D SetBatchCount", [&] { return d.SetBatchCount(150); }},
        {"3D GetGrabDataAccuracy", [&] { return d.GetGrabDataAccuracy(&accuracy); }},
        {"3D SetGrabDataAccuracy", [&] { return d.SetGrabDataAccuracy(QelDataType_UShort); }},
        {"3D GetNode", [&] { return d.GetNode("Width", &node); }},
        {"3D GetNodes", [&] { return d.GetNodes(&nodes); }},
    };
    // The loop variable hides the camera of the same name, but the lambdas captured the camera and
    // still use it.
    for (const Call& c : calls)
        EXPECT_EQ(c.call(), 100100001) << c.name;
    // Nothing was touched.
    EXPECT_EQ(raw, &c);
    // Two getters were given this variable, one for each camera class, and neither may have
    // written to it.
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(lines, 7);
    EXPECT_EQ(accuracy, QelDataType_Int);
    EXPECT_STREQ(first, "untouched");
    EXPECT_EQ(image.ImageData(), nullptr);
    EXPECT_EQ(node.Type(), QelNodeType_Unknown);

    // These return nothing, so the check is simply that the program gets past them.
    c.ReleaseRawImage(nullptr);
    c.ReleaseIimage(nullptr);
    d.ReleaseRawImage(nullptr);
    d.ReleaseIimage(nullptr);
    EXPECT_FALSE(c.IsOpen());
    EXPECT_FALSE(c.IsGrabbing());
    EXPECT_FALSE(d.IsOpen());
    EXPECT_FALSE(d.IsGrabbing());
    EXPECT_EQ(d.GetGrabType(), Qel3DGrabType_None);
    // Null and not an empty attribute object, so callers must test the pointer before they use it.
    EXPECT_EQ(c.Attribute(), nullptr);
    EXPECT_EQ(d.Attribute(), nullptr);
    EXPECT_EQ(Get2DCameraNodeMap(&c, QelCam_DeviceXml_Camera), nullptr);
    // A null camera pointer and an empty handle give the same answer, in both camera classes.
    EXPECT_EQ(Get2DCameraNodeMap(nullptr, QelCam_DeviceXml_Camera), nullptr);
    EXPECT_EQ(Get3DCameraNodeMap(&d, QelCam_DeviceXml_DS), nullptr);
    EXPECT_EQ(Get3DCameraNodeMap(nullptr, QelCam_DeviceXml_Camera), nullptr);

    // Copies of an empty handle are empty too.
    QelCamera copy(c);
    // Exercises copy construction and assignment of this class from outside the library, so a
    // missing symbol would already stop the program from linking.
    QelCameraPrivate reserved, other(reserved);
    reserved = other;
    EXPECT_EQ(copy.Open(), 100100001);
}

TEST(FaceEmptyHandles, NodesAndAttributesAnswerTheirDefaults)
{
    QelNode n;
    // Starts as true, because a getter that wrote a default false would otherwise go unnoticed.
    bool flag = true;
    int value = 7;
    float real = 7;
    QelString text("kept");
    // Holds one entry from the start, so both emptying the array and adding to it would change the
    // length checked below.
    QelStringArray entries(QelString("kept"));
    const Call calls[] = {
        {"GetBool", [&] { return n.GetBool(&flag); }},
        {"SetBool", [&] { return n.SetBool(true); }},
        {"GetInt", [&] { return n.GetInt(&value, &value, &value, &value); }},
        {"GetFloat", [&] { return n.GetFloat(&real); }},
        {"SetInt", [&] { return n.SetInt(1); }},
        {"SetFloat", [&] { return n.SetFloat(1); }},
        {"GetEnumIndex", [&] { return n.GetEnumIndex(&value, &entries); }},
        {"SetEnumIndex", [&] { return n.SetEnumIndex(0); }},
        {"GetEnumString", [&] { return n.GetEnumString(&text, &entries); }},
        {"SetEnumString", [&] { return n.SetEnumString(QelString("On")); }},
        {"GetString", [&] { return n.GetString(&text); }},
        {"SetString", [&] { return n.SetString(QelString("x")); }},
        {"GetRegister", [&] { return n.GetRegister(&text); }},
        {"SetRegister", [&] { return n.SetRegister(QelString("0x01")); }},
        {"Execute", [&] { return n.Execute(0); }},
    };
    for (const Call& c : calls)
        EXPECT_EQ(c.call(), 100100001) << c.name;
    EXPECT_TRUE(flag);
    EXPECT_EQ(value, 7);
    EXPECT_STREQ(text.getStr(), "kept");
    EXPECT_EQ(entries.length(), 1);
    EXPECT_EQ(n.Type(), QelNodeType_Unknown);
    EXPECT_STREQ(n.Name(), "");

    // Made directly and not obtained from a camera, since an empty camera handle gives no
    // attribute object at all.
    QelCameraAttribute a;
    using Text = const char* (QelCameraAttribute::*)();
    // The members share one signature, so a table of pointers to them can be walked in a single
    // loop.
    const Text texts[] = {&QelCameraAttribute::CameraSerialNumber, &QelCameraAttribute::CameraManufactureName,
                          &QelCameraAttribute::CameraModel,        &QelCameraAttribute::CameraName,
                          &QelCameraAttribute::CameraVersion,      &QelCameraAttribute::UserdefName,
                          &QelCameraAttribute::CameraID,           &QelCameraAttribute::CameraIp,
                          &QelCameraAttribute::CameraMac,          &QelCameraAttribute::CameraMask,
                          &QelCameraAttribute::CameraGateway,      &QelCameraAttribute::AdapterName,
                          &QelCameraAttribute::AdapterIP,          &QelCameraAttribute::AdapterMask,
                          &QelCameraAttribute::DisplayName,        &QelCameraAttribute::CameraGUID,
                          &QelCameraAttribute::FamilyName,         &QelCameraAttribute::GenCPVersion,
                          &QelCameraAttribute::U3VVersion};
    for (Text t : texts) {
        const char* result = (a.*t)();
        // Asserted first, because callers build strings straight from these results, and a null
        // there would be undefined behaviour.
        ASSERT_NE(result, nullptr);
        EXPECT_STREQ(result, "");
    }
    EXPECT_EQ(a.SpeedSupport(), 0);
    EXPECT_EQ(a.ProtocolType(), QelProtocolType_Unknown);
    EXPECT_EQ(a.CameraStatus(), QelCameraStatus_Unknown);
    EXPECT_FALSE(a.IsNetSegmentConsistent());
    // The address itself is well formed, so the refusal comes from the attribute having no camera
    // behind it.
    EXPECT_FALSE(a.SetCameraAddress("10.0.0.2", nullptr, nullptr, false));
}

TEST(FaceFreeFunctions, NullArgumentsAndFixedAnswers)
{
    QelCamera camera;
    Qel3DCamera camera3D;
    QelCameraArray cameras;
    std::vector<QelCamera> list2D;
    std::vector<Qel3DCamera> list3D;
    // Each row makes one argument null and keeps the others usable, so the answer can be put down
    // to that argument. The combined search needs both of its lists: either one missing is enough
    // for 100100002.
    const Call calls[] = {
        {"DiscoveryCameras", [&] { return DiscoveryCameras(nullptr); }},
        {"Discovery3DCameras", [&] { return Discovery3DCameras(nullptr); }},
        {"DiscoveryCamerasByProtocolType", [&] { return DiscoveryCamerasByProtocolType(1, nullptr); }},
        {"DiscoveryCamera serial", [&] { return DiscoveryCamera(nullptr, &camera); }},
        {"DiscoveryCamera handle", [&] { return DiscoveryCamera("VYK", nullptr); }},
        {"Discovery3DCamera serial", [&] { return Discovery3DCamera(nullptr, &camera3D); }},
        {"Discovery3DCamera handle", [&] { return Discovery3DCamera("VYK", nullptr); }},
        {"DiscoveryAllCameras 2D", [&] { return DiscoveryAllCameras(nullptr, &list3D); }},
        {"DiscoveryAllCameras 3D", [&] { return DiscoveryAllCameras(&list2D, nullptr); }},
    };
    for (const Call& c : calls)
        EXPECT_EQ(c.call(), 100100002) << c.name;
    // The version text is a single space and not an empty string, so a caller cannot test for
    // emptiness here.
    EXPECT_STREQ(QelGetSDKVersion().getStr(), " ");
    // Registering nothing starts nothing.
    EXPECT_EQ(RegisterCameraEventHandler(nullptr), 0);
    EXPECT_EQ(Register3DCameraEventHandler(nullptr), 0);
}

// The edge cases of the image and value classes, each row one promise.
TEST(FaceValues, ImagesRangeImagesAndColourArrays)
{
    // Each byte holds its own index, so a value read back tells which offset it came from: 50 can
    // only be the byte at offset 50.
    unsigned char pixels[100];
    for (int i = 0; i < 100; ++i)
        pixels[i] = static_cast<unsigned char>(i);
    // The order in memory is blue, green, red, so this pixel has red 30.
    const unsigned char bgr[3] = {10, 20, 30};
    // Each function sets up its own objects, and the rows do not depend on one another. The
    // promise is the text printed when one fails.
    const struct {
        const char* promise;
        std::function<bool()> holds;
    } rows[] = {
        {"a zero step is refused and the image stays",
         [&] {
             QelImage image(pixels, 10, 10, 10, 1, QelImageType_UChar);
             // The last pixel of the 10 by 10 image is at 9 * 10 + 9 = 99, so the old size and the
             // old contents are both still there after the refusal.
             return !image.CreateImage(pixels, 0, 10, 10, 1, QelImageType_UChar) && image.Step() == 10 &&
                    image.ImageData()[99] == 99;
         }},
        {"type 7 is refused",
         [&] { return !QelImage().CreateImage(pixels, 10, 10, 10, 1, static_cast<QelImageType>(7)); }},
        {"CreateImage gives a new body, the copy keeps the old pixels",
         [&] {
             QelImage a(pixels, 10, 10, 10, 1, QelImageType_UChar);
             QelImage b = a;
             // The new image has 10 rows of 5 bytes from offset 50 and so ends exactly at the
             // buffer's 100 bytes. The copy must still show the step of 10 and the first byte 0 of
             // the old body.
             return a.CreateImage(pixels + 50, 5, 10, 5, 1, QelImageType_UChar) && b.Step() == 10 &&
                    b.ImageData()[0] == 0 && a.ImageData()[0] == 50;
         }},
        {"range images share their body, a deep copy does not",
         [&] {
             QelRangeImage a, b, c;
             a.SetSize(4, 2, QelDataType_UShort);
             b = a;
             c = a.DeepCopy();
             // Changed after both copies were made: the plain copy sees 0.5 through the shared
             // body, while the deep copy keeps the 1.0 it had when it was taken.
             a.SetInfo(0.5, 0, 1, 0, 1, 0);
             return b.ResolutionZ() == 0.5 && c.ResolutionZ() == 1.0;
         }},
        {"16-bit values of 4 x 2 give a one-channel image of step 8",
         [&] {
             QelRangeImage a;
             a.SetSize(4, 2, QelDataType_UShort);
             QelImage values = a.DeepCopyValues();
             // Four values of two bytes make a row of 8 bytes. BitDepth is compared with a type
             // value, as it does not count bits.
             return values.Step() == 8 && values.Height() == 2 && values.Width() == 4 && values.Channels() == 1 &&
                    values.BitDepth() == QelImageType_UShort;
         }},
        {"SetValue refuses another type, lowers the minimum, keeps it for a negative one",
         [&] {
             // The range starts with a minimum of 10 and a maximum of 20, and the steps build on
             // each other: the wrong type is refused, then 5 lowers the minimum, and then -1
             // leaves it at 5. In another order the expected values would differ.
             QelRangeImage a(pixels, 4, 2, 8, QelDataType_UShort, 10, 20, 1, 0, 1, 0, 1, 0);
             const bool refused = !a.SetValue(pixels, QelDataType_Int, 5, 20, 0, 0);
             const bool lowered = a.SetValue(pixels, QelDataType_UShort, 5, 20, 0, 0) && a.MinValue() == 5;
             const bool kept = a.SetValue(pixels, QelDataType_UShort, -1, 20, 0, 0) && a.MinValue() == 5;
             return refused && lowered && kept;
         }},
        {"values outside read 0",
         [&] {
             QelRangeImage a(pixels, 4, 2, 8, QelDataType_UShort, 0, 0, 1, 0, 1, 0, 1, 0);
             // Two rows allow the row numbers 0 and 1, so -1 and 2 are outside. The last value,
             // row 1 and column 3, lies at 1 * 8 + 3 * 2 = 14, where the bytes are 14 and 15 and
             // so not zero.
             return a.GetValue(-1, 0) == 0 && a.GetValue(2, 0) == 0 && a.GetValue(1, 3) != 0;
         }},
        {"three channels read red from the third byte; Replace clamps",
         [&] {
             QelColorArray colours(const_cast<unsigned char*>(bgr), 1, 3);
             // Copied out before Replace runs, so it keeps the original 30, 20 and 10. With three
             // channels there is no stored alpha, and it reads as 255.
             const QelColor c = colours[0];
             QelColor odd(300, -5, 7, 0);
             colours.Replace(0, odd);
             const unsigned char* d = colours.Data();
             // The red of 300 is cut to 255 and the green of -5 to 0, while the blue of 7 fits.
             // Stored blue first, that gives the bytes 7, 0, 255.
             return c.red == 30 && c.green == 20 && c.blue == 10 && c.alpha == 255 && d[0] == 7 && d[1] == 0 &&
                    d[2] == 255;
         }},
        {"two channels are not allowed; a new row holds the fill pattern",
         [&] {
             QelColorArray refused, made;
             refused.Create(2, 2);
             made.Create(2, 3);
             // Two colours of three channels take 6 bytes, so the four-byte pattern appears once
             // in full and then half again.
             const unsigned char fill[6] = {0x0D, 0xF0, 0xAD, 0xBA, 0x0D, 0xF0};
             return refused.Length() == 0 && made.Length() == 2 && std::memcmp(made.Data(), fill, 6) == 0;
         }},
        {"two rows appended to one row change nothing",
         [&] {
             QelColorArray row(const_cast<unsigned char*>(bgr), 1, 3);
             QelColorArray grid;
             // One colour wide and two rows high: the width fits the row it is appended to, but
             // the number of rows does not.
             grid.SetSize(1, 2, 3);
             row.Append(grid);
             return row.Length() == 1 && row.Height() == 1;
         }},
        {"a last row at the height is refused",
         [&] {
             QelColorArray grid;
             grid.SetSize(2, 2, 3);
             // With a height of 2 the rows are 0 and 1. A last row of 2 is therefore one too far,
             // while 1 is accepted.
             return !grid.SetValue(pixels, 3, 0, 2) && grid.SetValue(pixels, 3, 0, 1);
         }},
        {"nothing is saved",
         [&] {
             QelImage image(pixels, 10, 10, 10, 1, QelImageType_UChar);
             QelRangeImage range;
             // The narrow and the wide form of the file name are both tried, on an image that does
             // hold pixels, so the refusal is not due to missing data.
             return !image.SaveImage("/tmp/never.png", 0) && !image.SaveImage(L"/tmp/never.png", 0) &&
                    !range.Save("/tmp/never.tif", 0);
         }},
    };
    for (const auto& row : rows)
        EXPECT_TRUE(row.holds()) << row.promise;
}

} // namespace
