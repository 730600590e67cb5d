#ifndef QEL_SDK_H
#define QEL_SDK_H
/*
 * The object face of the camera SDK (QelCamBase), namespace QELSDK: camera, attribute and node handles over the
 * SDK's per-camera objects, the handle arrays, image and 3D value classes, texts and chunk bytes, and the callback
 * interfaces an application implements.
 *
 * Handles (QelCamera, Qel3DCamera, QelCameraAttribute, QelNode) point at objects the SDK keeps; copies refer to
 * the same object and destroying a handle leaves the object alone. QelImage, QelRangeImage and QelColorArray share
 * a reference-counted body between their copies. Texts, text lists, chunk bytes and Qel3DIntArray's deep copies
 * own their storage.
 */

#include <QelCamDefines.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#define QEL_SDK_API __attribute__((visibility("default")))

namespace GenApi {
class INodeMap;
} // namespace GenApi

namespace qelsdk {
class Img;
class RangeImage;
class ColorArray;
class LogicCamera;
class CameraAttribute;
class CameraNode;
struct HandleBinding;
} // namespace qelsdk

namespace QELSDK {

/* Enumerations (plain integers at the interface). ------------------------------------------------------------- */

// Element type of a range image value or an image channel.
enum QelDataType {
    QelDataType_UChar = 0,
    QelDataType_Char = 1,
    QelDataType_UShort = 2,
    QelDataType_Short = 3,
    QelDataType_Int = 4,
    QelDataType_Float = 5,
    QelDataType_Double = 6
};
enum QelImageType {
    QelImageType_UChar = 0,
    QelImageType_Char = 1,
    QelImageType_UShort = 2,
    QelImageType_Short = 3,
    QelImageType_Int = 4,
    QelImageType_Float = 5,
    QelImageType_Double = 6
};

enum QelGrabStrategy { QelGrabStrategy_OneByOne = 0, QelGrabStrategy_Latest = 1, QelGrabStrategy_Upcoming = 2 };

// Line-profile grab modes of a 3D camera.
enum Qel3DGrabType {
    Qel3DGrabType_None = 0,
    Qel3DGrabType_Image = 1,
    Qel3DGrabType_Contour = 2,
    Qel3DGrabType_BatchContour = 3
};

// The camera's transport: one QelCamTLType bit; 0 when unknown.
enum QelProtocolType {
    QelProtocolType_Unknown = 0,
    QelProtocolType_GigE = 1,
    QelProtocolType_Usb3 = 2,
    QelProtocolType_CL = 4,
    QelProtocolType_CXP = 8,
    QelProtocolType_IIDC = 0x10,
    QelProtocolType_UVC = 0x20,
    QelProtocolType_CLHS = 0x40,
    QelProtocolType_Ethernet = 0x80,
    QelProtocolType_PCI = 0x100,
    QelProtocolType_CLCamOnly = 0x8000 // a Camera Link camera reached through its serial port only
};

enum QelCameraStatus {
    QelCameraStatus_Available = 0,
    QelCameraStatus_Occupied = 1,    // open here or elsewhere, or busy
    QelCameraStatus_OtherSubnet = 2, // a GigE Vision camera outside its adapter's network segment
    QelCameraStatus_Unknown = 3
};

// The numbers of QelCamNodeType.
enum QelNodeType {
    QelNodeType_Unknown = 0,
    QelNodeType_Bool = 1,
    QelNodeType_Int = 2,
    QelNodeType_Float = 3,
    QelNodeType_Enum = 4,
    QelNodeType_Cmd = 5,
    QelNodeType_String = 6,
    QelNodeType_Category = 7,
    QelNodeType_Register = 8
};

// The node-map kinds of the flat API: Camera 0, Card 1, TL 2, IF 3, DS 4.
using ::QelXmlSource;

/* Texts, text lists and chunk bytes. -------------------------------------------------------------------------- */

// The body of the SDK's lists: a growable sequence of T.
template <class T> class QelCameraBaseDataTemplate1 {
public:
    virtual ~QelCameraBaseDataTemplate1() = default;
    std::vector<T> items;
};

// The body of a byte buffer: owned bytes and their count.
template <class T> class QelCameraBaseDataTemplate2 {
public:
    virtual ~QelCameraBaseDataTemplate2() { delete[] data; }
    T* data = nullptr;
    unsigned long long length = 0;
};

// A text. Texts taken in are read up to their first zero byte.
class QEL_SDK_API QelString {
public:
    QelString();
    // The length is not used: the whole zero-terminated text is copied; null gives the empty text.
    QelString(const char* text, unsigned int length = 0);
    QelString(const QelString& other);
    QelString& operator=(const QelString& other);
    QelString& operator=(QelString&& other);
    QelString& operator=(const char* text);
    QelString& operator=(char c);
    ~QelString();

    bool operator==(const QelString& other) const;
    bool operator!=(const QelString& other) const;
    QelString operator+(const QelString& other) const;
    QelString& operator+=(const QelString& other);

    void clear();
    // Valid until the text is next changed.
    const char* getStr() const;
    int length() const;
    void setStr(const char* text);

private:
    std::string* m_text;
};

class QEL_SDK_API QelStringArray {
public:
    QelStringArray();
    explicit QelStringArray(const QelString& text);
    QelStringArray(const QelStringArray& other);
    QelStringArray& operator=(const QelStringArray& other);
    ~QelStringArray();

    bool operator==(const QelStringArray& other) const;
    bool operator!=(const QelStringArray& other) const;
    // An index outside the list gives an empty text that belongs to no list.
    QelString& operator[](int index);
    QelString operator[](int index) const;
    QelStringArray operator+=(const QelStringArray& other);

    void push_back(const QelString& text);
    void push_back(const QelStringArray& other);
    bool insert(unsigned int index, const QelString& text);
    bool removeAt(unsigned int index);
    bool replace(unsigned int index, const QelString& text);
    bool select(unsigned int index, QelString* out) const;
    bool swap(unsigned int i, unsigned int j);
    void setSize(unsigned int size);
    void clear();
    int length() const;

private:
    QelCameraBaseDataTemplate1<QelString>* m_body;
};

// Bytes of a chunk.
class QEL_SDK_API QelChunkData {
public:
    QelChunkData();
    QelChunkData(const unsigned char* data, unsigned long long length);
    QelChunkData(const QelChunkData& other);
    QelChunkData& operator=(const QelChunkData& other);
    ~QelChunkData();

    // Equal lengths and equal bytes up to the first zero byte.
    bool operator==(const QelChunkData& other) const;
    bool operator!=(const QelChunkData& other) const;
    // An index outside the bytes gives a byte that belongs to no chunk.
    unsigned char& operator[](int index);
    unsigned char operator[](int index) const;

    unsigned char* getData() const;
    unsigned long long getLength() const;
    // Nothing for null bytes or a length of 0.
    void setData(unsigned long long length, const unsigned char* data);

private:
    QelCameraBaseDataTemplate2<unsigned char>* m_body;
};

/* Images, colours and 3D values. ------------------------------------------------------------------------------ */

// A copied 2D image; copies share the pixels until one takes new ones with CreateImage.
class QEL_SDK_API QelImage {
public:
    QelImage();
    QelImage(unsigned char* data, int step, int height, int width, int channels, QelImageType type);
    QelImage(const QelImage& other);
    QelImage& operator=(const QelImage& other);
    ~QelImage();

    QelImage ShallowCopy() const;
    QelImage DeepCopy() const;
    // A new body with a copy of step x height bytes; false, unchanged, for null data, a zero size or a type above 6.
    bool CreateImage(unsigned char* data, int step, int height, int width, int channels, QelImageType type);

    int Width() const;
    int Height() const;
    int Step() const;
    int Channels() const;
    QelImageType BitDepth() const;
    unsigned char* ImageData();
    // Saving is not provided: always false.
    bool SaveImage(const char* path, int format);
    bool SaveImage(const wchar_t* path, int format);

private:
    friend struct qelsdk::HandleBinding;
    qelsdk::Img* m_body;
};

// Four components: red, green, blue, alpha.
class QEL_SDK_API QelColor {
public:
    QelColor();
    QelColor(int red, int green, int blue, int alpha);
    QelColor(const QelColor& other);
    QelColor& operator=(const QelColor& other);
    ~QelColor();

    int red;
    int green;
    int blue;
    int alpha;
};

// One row or a grid of 1-, 3- or 4-channel colours, stored blue, green, red (alpha) per pixel.
class QEL_SDK_API QelColorArray {
public:
    QelColorArray();
    QelColorArray(void* data, int size, int channels);
    QelColorArray(void* data, int width, int height, int channels);
    QelColorArray(const QelColorArray& other);
    QelColorArray& operator=(const QelColorArray& other);
    ~QelColorArray();

    void Create(int size, int channels);
    void SetSize(int width, int height, int channels);
    bool CreateColorArray(void* data, int width, int height, int channels);
    bool SetValue(void* data, int channels, int firstRow, int lastRow);
    void Append(const QelColorArray& other);
    QelColor operator[](int index) const;
    void Select(int index, QelColor* color) const;
    void Replace(int index, QelColor& color);
    void SetColor(int value);
    void Clear();
    QelColorArray DeepCopy() const;

    unsigned char* Data() const;
    int Width() const;
    int Height() const;
    int Channel() const;
    int Length() const;

private:
    friend struct qelsdk::HandleBinding;
    qelsdk::ColorArray* m_body;
};

// A height map with its value range, axis scales and offsets and an optional colour plane; copies share it.
class QEL_SDK_API QelRangeImage {
public:
    QelRangeImage();
    QelRangeImage(void* data, int width, int height, int step, int type, double min, double max, double resolutionZ,
                  double offsetZ, double resolutionX, double offsetX, double resolutionY, double offsetY);
    QelRangeImage(const QelRangeImage& other);
    QelRangeImage& operator=(const QelRangeImage& other);
    ~QelRangeImage();

    bool CreateRangeImage(void* data, int width, int height, int step, int type, double min, double max,
                          double resolutionZ, double offsetZ, double resolutionX, double offsetX, double resolutionY,
                          double offsetY);
    void SetInfo(double resolutionZ, double offsetZ, double resolutionX, double offsetX, double resolutionY,
                 double offsetY);
    void SetSize(int width, int height, int type);
    bool SetValue(void* data, int type, double min, double max, int firstRow, int lastRow);
    void SetColorSize(int width, int height, int channels);
    bool SetColorValue(void* data, int ignored, int channels, int firstRow, int lastRow);
    void Clear();
    QelRangeImage DeepCopy() const;
    QelImage DeepCopyValues() const;
    QelColorArray DeepCopyColors() const;

    unsigned char* Data() const;
    unsigned char* ColorData() const;
    QelDataType DataType() const;
    int Width() const;
    int Height() const;
    double MinValue() const;
    double MaxValue() const;
    double ResolutionX() const;
    double ResolutionY() const;
    double ResolutionZ() const;
    double OffsetX() const;
    double OffsetY() const;
    double OffsetZ() const;
    double GetValue(int row, int column) const;
    QelColor GetColor(int row, int column) const;
    bool IsValidColor() const;
    // Writing range images to files is not provided: always false.
    bool Save(const char* path, int format);
    bool Save(const wchar_t* path, int format);

private:
    friend struct qelsdk::HandleBinding;
    qelsdk::RangeImage* m_body;
};

// A growable sequence of ints; copies share it until DeepCopy. Negative sizes raise std::length_error.
class QEL_SDK_API Qel3DIntArray {
public:
    Qel3DIntArray();
    Qel3DIntArray(int* data, int count);
    Qel3DIntArray(const Qel3DIntArray& other);
    Qel3DIntArray& operator=(const Qel3DIntArray& other);
    ~Qel3DIntArray();

    Qel3DIntArray DeepCopy() const;
    int Length() const;
    int* Data() const;
    // An index outside the array gives the calling thread's scratch integer, which belongs to no array.
    int& operator[](int index);
    int operator[](int index) const;
    bool IsValid(int index) const;
    void Append(const int& value);
    void Append(const Qel3DIntArray& other);
    void Insert(int position, int value);
    void Remove(int position);
    void Replace(int index, int value);
    void Select(int index, int* out) const;
    void Swap(int i, int j);
    void SetSize(int size);
    void Clear();

private:
    struct Holder;
    Holder* m_holder;
};

/* Camera, attribute and node handles. ------------------------------------------------------------------------- */

class QelCamera;
class Qel3DCamera;

// The 24-byte record of a raw grab: the consumer's image and, for 3D cameras, the mode switches at grab time.
struct RawImageRecord {
    void* image;
    int32_t scaler;
    bool enableExtraction;
    bool enableImage;
    bool enableCalibration;
    bool batchEnable;
    uint8_t reserved[8];
};
static_assert(sizeof(RawImageRecord) == 24, "RawImageRecord crosses the library boundary");

// Image callbacks, called on the camera's handler thread. A handler must not stop grabbing, close the camera or
// register a handler of its own camera (100100006).
class IImageHandler {
public:
    virtual void OnImage(QelCamera camera, QelImage& image, QelChunkData& chunk) = 0;
    virtual ~IImageHandler() = default;
};
// The handler owns the record and gives it back with ReleaseRawImage.
class IRawImageHandler {
public:
    virtual void OnRawImage(QelCamera camera, void* rawImage) = 0;
    virtual ~IRawImageHandler() = default;
};
class I3DRawImageHandler {
public:
    virtual void OnRawImage(Qel3DCamera camera, void* rawImage) = 0;
    virtual ~I3DRawImageHandler() = default;
};

// Camera events on the SDK's scan thread: 1 the camera arrived, 2 it is gone; the last two arguments are null and
// 0. A handler may register handlers itself.
class ICameraEventHandler {
public:
    virtual void OnCameraEvent(QelCamera camera, int event, void* reserved, int reserved2) = 0;
    virtual ~ICameraEventHandler() = default;
};
class I3DCameraEventHandler {
public:
    virtual void OnCameraEvent(Qel3DCamera camera, int event, void* reserved, int reserved2) = 0;
    virtual ~I3DCameraEventHandler() = default;
};

/*
 * Camera handles. An empty handle (default-constructed) answers every operation with 100100001, its queries with
 * false, 0 or null. Otherwise the result is the camera's: 0 or a status code; whatever fails inside the SDK comes
 * back as a code (100100010 for an exception), never as an exception.
 *
 * Stopping, closing and handler registration wait for the camera's handler thread: called from inside one of the
 * camera's own image handlers they answer 100100006 instead.
 */
class QelCameraAttribute;
class QelNode;
class QelNodeArray;

// A 2D camera kept by the SDK's camera manager.
class QEL_SDK_API QelCamera {
public:
    QelCamera();
    QelCamera(const QelCamera& other);
    QelCamera& operator=(const QelCamera& other);
    virtual ~QelCamera();

    // Opens the camera; a configuration file ("name=value" lines for the card node map, ';' starting a comment) is
    // applied after a successful open, its lines that cannot be applied passed over. A file that cannot be read
    // gives 100100034 and leaves the camera open.
    long Open(const char* configFile = nullptr);
    long Close();
    bool IsOpen();
    bool IsGrabbing();
    // count is the number of frames to acquire, as the consumer takes it. A registered handler starts with it.
    long StartGrab(QelGrabStrategy strategy, int count);
    long StopGrab();

    // One frame within the grab timeout, copied into image; chunk (may be null) receives the frame's first chunk.
    long GrabImage(QelImage* image, QelChunkData* chunk);
    // One frame as a RawImageRecord holding the consumer's image; give it back with ReleaseRawImage.
    long GetRawImage(void** rawImage);
    void ReleaseRawImage(void* rawImage);
    // One frame as the consumer's image itself; give it back with ReleaseIimage.
    long GetIimage(void** image);
    void ReleaseIimage(void* image);
    // The camera's one handler (any other kind is cleared; null clears all); a running handler thread stops and
    // the new one starts with the next successful StartGrab.
    long RegisterImageHandler(IImageHandler* handler);
    long RegisterRawImageHandler(IRawImageHandler* handler);

    long GetGrabBufferCount(unsigned int* count);
    long SetGrabBufferCount(unsigned int count);
    // Time limit of one grab in ms (5000 at first).
    long SetGrabTimeout(int milliseconds);
    long ClearPayloadBuffer();
    // The Camera Link identity texts: first into a buffer of 256 bytes, second into one of 64 (cut to fit, with
    // their terminator).
    long GetCLCameraParam(char* first, char* second);
    long SetCLCameraParam(const char* first, const char* second);

    // A node of the named feature in the camera's (remote device), card (local device), TL, IF or DS node map.
    // "ExposureTime", "Gain", "TriggerDelay" and "AcquisitionFrameRate" fall back to the names with "Abs" and
    // then "Raw" appended; the node keeps the name asked for.
    long GetRemoteNode(const char* name, QelNode* node);
    long GetDevNode(const char* name, QelNode* node);
    long GetTLNode(const char* name, QelNode* node);
    long GetIFNode(const char* name, QelNode* node);
    long GetDSNode(const char* name, QelNode* node);
    // The visible features of a node map, in its order (the array is emptied first).
    long GetRemoteNodes(QelNodeArray* nodes);
    long GetDevNodes(QelNodeArray* nodes);
    long GetTLNodes(QelNodeArray* nodes);
    long GetIFNodes(QelNodeArray* nodes);
    long GetDSNodes(QelNodeArray* nodes);

    // A new handle of the camera's device information; the caller deletes it. Null for an empty handle.
    QelCameraAttribute* Attribute();

private:
    friend struct qelsdk::HandleBinding;
    qelsdk::LogicCamera* m_camera;
};

// A 3D camera kept by the SDK's camera manager. The operations shared with QelCamera mean the same; the raw
// records carry the camera's 3D switches at grab time. Nodes are those of the camera's own node map.
class QEL_SDK_API Qel3DCamera {
public:
    Qel3DCamera();
    Qel3DCamera(const Qel3DCamera& other);
    Qel3DCamera& operator=(const Qel3DCamera& other);
    virtual ~Qel3DCamera();

    long Open();
    long Close();
    bool IsOpen();
    bool IsGrabbing();
    // Line-profile cameras: the mode switches of the type (1 image, 2 contour, 3 batch contour; others
    // 100100002), then grabbing and, for batches, the worker threads. Structured-light cameras: grabbing, then a
    // wait of up to 100 reads 10 ms apart for "RunningStatus" 1 (the type is not used). Other cameras 100100015.
    long StartGrab(Qel3DGrabType type);
    long StopGrab();
    // The type of the running grab; 0 while not grabbing.
    Qel3DGrabType GetGrabType();

    // Image mode: the 2D image, and from the frame's profile chunk the positions and one grey row.
    long GrabData(QelImage* image, Qel3DIntArray* heights, QelImage* intensity);
    // Contour mode: the heights, and for 32-bit depths one intensity row.
    long GrabContour(Qel3DIntArray* heights, QelImage* intensity);
    // Batch contour mode: the newest batch of the worker threads, waited for up to the grab timeout.
    long GrabBatchData(QelRangeImage* data, QelImage* intensity);

    long GetRawImage(void** rawImage);
    void ReleaseRawImage(void* rawImage);
    long GetIimage(void** image);
    void ReleaseIimage(void* image);
    long RegisterRawImageHandler(I3DRawImageHandler* handler);

    long GetGrabBufferCount(unsigned int* count);
    long SetGrabBufferCount(unsigned int count);
    long SetGrabTimeout(int milliseconds);
    long ClearPayloadBuffer();
    // Lines per batch of a line-profile camera: 1..65535, rounded up to a multiple of 100 (at most 65500).
    long GetBatchCount(int* count);
    long SetBatchCount(int count);
    // The depth width: 2 (or 3) for 16-bit depths, 4 for 32-bit ones; other values are ignored by the setter.
    long GetGrabDataAccuracy(QelDataType* accuracy);
    long SetGrabDataAccuracy(QelDataType accuracy);

    long GetNode(const char* name, QelNode* node);
    long GetNodes(QelNodeArray* nodes);

    QelCameraAttribute* Attribute();

private:
    friend struct qelsdk::HandleBinding;
    qelsdk::LogicCamera* m_camera;
};

// The identity and network data of one camera. Texts belong to the camera's device information and stay valid
// until a discovery brings it new information; an empty handle, a missing item or another transport than the one
// an accessor serves gives the empty text.
class QEL_SDK_API QelCameraAttribute {
public:
    QelCameraAttribute();
    QelCameraAttribute(const QelCameraAttribute& other);
    QelCameraAttribute& operator=(const QelCameraAttribute& other);
    virtual ~QelCameraAttribute();

    const char* CameraSerialNumber();
    const char* CameraManufactureName();
    const char* CameraModel();
    const char* CameraName();
    // GigE Vision and USB3 Vision.
    const char* CameraVersion();
    const char* UserdefName();
    // GigE Vision only.
    const char* CameraID();
    const char* CameraIp();
    const char* CameraMac();
    const char* CameraMask();
    const char* CameraGateway();
    const char* AdapterName();
    const char* AdapterIP();
    const char* AdapterMask();
    // USB3 Vision only.
    const char* DisplayName();
    const char* CameraGUID();
    unsigned char SpeedSupport();
    // Always the empty text.
    const char* FamilyName();
    const char* GenCPVersion();
    const char* U3VVersion();

    QelProtocolType ProtocolType();
    QelCameraStatus CameraStatus();
    // GigE Vision: the camera's and the adapter's address and mask parse, and both lie in one network.
    bool IsNetSegmentConsistent();
    // GigE Vision: forces the address onto the camera (found by its serial number). A null mask means the
    // adapter's, a null gateway the network's first host. False for other transports, texts that are not dotted
    // IPv4 addresses, or a camera that refused.
    bool SetCameraAddress(const char* ip, const char* mask, const char* gateway, bool flag);

private:
    friend struct qelsdk::HandleBinding;
    qelsdk::CameraAttribute* m_attribute;
};

// Reserved: no operation reads it.
class QEL_SDK_API QelCameraPrivate {
public:
    QelCameraPrivate();
    QelCameraPrivate(const QelCameraPrivate& other);
    QelCameraPrivate& operator=(const QelCameraPrivate& other);
    virtual ~QelCameraPrivate();

private:
    [[maybe_unused]] void* m_reserved;
};

// One feature of one node map of a camera. The node is found again by name at every access, so it works again after
// the camera is closed and reopened. An empty node answers 100100001; an operation its type does not serve
// 100100045; a null output 100100002.
class QEL_SDK_API QelNode {
public:
    QelNode();
    QelNode(const QelNode& other);
    QelNode& operator=(const QelNode& other);
    virtual ~QelNode();

    QelNodeType Type();
    // The name as asked for; valid while the SDK is loaded. The empty text for an empty node.
    const char* Name();

    long GetBool(bool* value);
    long SetBool(bool value);
    // Integer and Float nodes (a float truncated toward zero); min, max and increment may be null.
    long GetInt(int* value, int* min = nullptr, int* max = nullptr, int* increment = nullptr);
    long GetFloat(float* value, float* min = nullptr, float* max = nullptr, float* increment = nullptr);
    // Integer and Float nodes; SetInt on an Enumeration node selects by index as SetEnumIndex.
    long SetInt(int value);
    long SetFloat(float value);
    // Enumerations by the position among the entries the camera offers now (entries may be null).
    long GetEnumIndex(int* index, QelStringArray* entries = nullptr);
    long SetEnumIndex(int index);
    long GetEnumString(QelString* text, QelStringArray* entries = nullptr);
    long SetEnumString(const QelString& text);
    long GetString(QelString* text);
    // An empty text is refused (100100002).
    long SetString(const QelString& text);
    // The register's bytes as "0x" and two hexadecimal digits a byte.
    long GetRegister(QelString* text);
    long SetRegister(const QelString& text);
    // Waits (polling every 1 ms) up to timeoutMs for the command's last run to end, then executes it: -1 when the
    // wait ran out (executed all the same), else 0.
    long Execute(int timeoutMs);

private:
    friend struct qelsdk::HandleBinding;
    qelsdk::CameraNode* m_node;
};

// The handle arrays: an owned sequence of handles (destroying it leaves the cameras and nodes alone). Indices
// outside the array change nothing.
template <class T> class QEL_SDK_API QelCameraBaseArray {
public:
    QelCameraBaseArray();
    explicit QelCameraBaseArray(const T& item);
    QelCameraBaseArray(const QelCameraBaseArray& other);
    QelCameraBaseArray& operator=(const QelCameraBaseArray& other);
    ~QelCameraBaseArray();

    // True only for one and the same array.
    bool operator==(const QelCameraBaseArray& other) const;
    bool operator!=(const QelCameraBaseArray& other) const;
    // An index outside the array gives this array's spare handle, emptied at each such use.
    T& operator[](int index);
    T operator[](int index) const;

    void push_back(const T& item);
    void push_back(const QelCameraBaseArray& other);
    // Before element index (an index equal to the length does not append).
    bool insert(unsigned int index, const T& item);
    bool removeAt(unsigned int index);
    bool replace(unsigned int index, const T& item);
    bool select(unsigned int index, T* out) const;
    bool swap(unsigned int i, unsigned int j);
    // Surplus elements dropped from the end, new ones empty handles.
    void setSize(unsigned int size);
    void clear();
    int length() const;

protected:
    friend struct qelsdk::HandleBinding;
    QelCameraBaseDataTemplate1<T>* m_body;
};

class QEL_SDK_API QelCameraArray : public QelCameraBaseArray<QelCamera> {
public:
    using QelCameraBaseArray<QelCamera>::QelCameraBaseArray;
    // Appends the other's elements to this array and returns a copy of the result.
    QelCameraArray operator+=(const QelCameraArray& other) const;
};
class QEL_SDK_API Qel3DCameraArray : public QelCameraBaseArray<Qel3DCamera> {
public:
    using QelCameraBaseArray<Qel3DCamera>::QelCameraBaseArray;
    // A new array: this one's elements, then the other's.
    Qel3DCameraArray operator+(const Qel3DCameraArray& other) const;
};
class QEL_SDK_API QelNodeArray : public QelCameraBaseArray<QelNode> {
public:
    using QelCameraBaseArray<QelNode>::QelCameraBaseArray;
    QelNodeArray operator+(const QelNodeArray& other) const;
};

/* Free functions: the SDK, discovery and camera events. ------------------------------------------------------- */

// The GenApi node map of an open camera of that kind; null for a null or empty handle, a camera that is not open,
// a missing map and on any failure. Valid while the camera stays open.
QEL_SDK_API GenApi::INodeMap* Get2DCameraNodeMap(QelCamera* camera, QelXmlSource kind);
QEL_SDK_API GenApi::INodeMap* Get3DCameraNodeMap(Qel3DCamera* camera, QelXmlSource kind);

// Starts the GenTL consumer (loading the library does the same). After QelSDKUnInit cameras answer 100100012
// until a discovery finds them again; registered event handlers stay registered.
QEL_SDK_API long QelSDKInit();
QEL_SDK_API long QelSDKUnInit();
QEL_SDK_API QelString QelGetSDKVersion();

// The cameras a new scan of every transport finds, 2D and 3D respectively (the array is emptied first).
QEL_SDK_API long DiscoveryCameras(QelCameraArray* cameras);
QEL_SDK_API long Discovery3DCameras(Qel3DCameraArray* cameras);
// The cameras of the transports of the QelCamTLType mask, 2D and 3D alike.
QEL_SDK_API long DiscoveryCamerasByProtocolType(unsigned long tlMask, QelCameraArray* cameras);
// The camera of that serial number, known or found by one scan; 100100012 when none is, or it is of the other
// class (the handle is then left as it was).
QEL_SDK_API long DiscoveryCamera(const char* serial, QelCamera* camera);
QEL_SDK_API long Discovery3DCamera(const char* serial, Qel3DCamera* camera);
// Both classes at once; while both lists of the last scan have cameras, a call within 3000 ms of it is answered
// from them.
QEL_SDK_API long DiscoveryAllCameras(std::vector<QelCamera>* cameras2D, std::vector<Qel3DCamera>* cameras3D);
// The consumer's Camera Link protocol drivers and serial ports.
QEL_SDK_API QelStringArray GetCLCameraProtocols();
QEL_SDK_API QelStringArray GetCLCameraSerials();
// The handler of cameras that arrive (1) or go (2), scanned for about every 3 s while a handler is set; a new
// registration reports every camera present again. Null clears it.
QEL_SDK_API long RegisterCameraEventHandler(ICameraEventHandler* handler);
QEL_SDK_API long Register3DCameraEventHandler(I3DCameraEventHandler* handler);

} // namespace QELSDK

#endif /* QEL_SDK_H */
