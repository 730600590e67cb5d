// The reader's GenICam description, checked with an independent GenICam engine (aravis): every feature of the
// table is a node of its type with its entries, and values written through the engine read back, from the
// device and through the engine, for the zipped and the plain description.

#include "FeatureDefs.h"
#include "vykreadersim/VirtualReader.h"

#include <arv.h>
#include <gtest/gtest.h>

#include <memory>

using namespace vykreadersim;

namespace {

// Gives back the one reference the pointer holds; the object itself goes when its last reference
// does.
struct GObjectDeleter {
    void operator()(void* p) const { g_object_unref(p); }
};
// Meant for objects whose constructor hands the caller a reference. Nodes from arv_gc_get_node()
// belong to the ArvGc and stay plain pointers: unreferencing them here would release them twice.
template <class T> using GPtr = std::unique_ptr<T, GObjectDeleter>;

// Asks aravis whether the node offers what the table's type promises. Several of these types are
// interfaces in aravis, so different node classes can pass for one type. The switch has no
// default, which lets the compiler point out a type added later; a value outside the enumeration
// gives false.
bool hasType(ArvGcNode* node, FeatureType type)
{
    switch (type) {
    case FeatureType::Integer:
        return ARV_IS_GC_INTEGER(node);
    case FeatureType::Float:
        return ARV_IS_GC_FLOAT(node);
    case FeatureType::Boolean:
        return ARV_IS_GC_BOOLEAN(node);
    case FeatureType::Enumeration:
        return ARV_IS_GC_ENUMERATION(node);
    case FeatureType::String:
        return ARV_IS_GC_STRING(node);
    case FeatureType::Command:
        return ARV_IS_GC_COMMAND(node);
    case FeatureType::Register:
        return ARV_IS_GC_REGISTER_NODE(node);
    }
    return false;
}

// Walks the category tree depth first and gathers the names of the leaves, not those of the
// categories. The set counts a feature once even when several categories list it.
void collect(ArvGc* gc, ArvGcNode* node, std::set<std::string>& out)
{
    if (!ARV_IS_GC_CATEGORY(node)) {
        out.insert(arv_gc_feature_node_get_name(ARV_GC_FEATURE_NODE(node)));
        return;
    }
    for (const GSList* f = arv_gc_category_get_features(ARV_GC_CATEGORY(node)); f; f = f->next)
        collect(gc, arv_gc_get_node(gc, static_cast<const char*>(f->data)), out);
}

// Compares table and description in both directions: the loop finds each table row among the
// nodes, and the final count rules out reachable features the table lacks.
TEST(GenicamDescription, EveryTableFeatureIsANodeOfItsTypeUnderRoot)
{
    const std::string xml = VirtualReader::genicamXml();
    // Without a device behind it the engine knows the structure only; no register can be read, so
    // the checks below keep to names, types and entries.
    GPtr<ArvGc> gc(arv_gc_new(nullptr, xml.data(), xml.size()));
    ASSERT_TRUE(gc);
    std::set<std::string> reachable;
    collect(gc.get(), arv_gc_get_node(gc.get(), "Root"), reachable);
    for (std::size_t i = 0; i < kFeatureCount; ++i) {
        const FeatureDef& f = kFeatures[i];
        ArvGcNode* node = arv_gc_get_node(gc.get(), f.name);
        ASSERT_NE(node, nullptr) << f.name;
        EXPECT_TRUE(hasType(node, f.type)) << f.name << " is a " << G_OBJECT_TYPE_NAME(node);
        EXPECT_TRUE(reachable.count(f.name)) << f.name << " is in no category";
        if (f.type != FeatureType::Enumeration)
            continue;
        // Every entry, offered now or not (whether an entry is available is the device's answer, and there is
        // no device here).
        std::set<std::string> described, table;
        // Comparing whole sets catches an entry missing from the description as well as one the
        // table does not have.
        for (const GSList* it = arv_gc_enumeration_get_entries(ARV_GC_ENUMERATION(node)); it; it = it->next)
            described.insert(arv_gc_feature_node_get_name(ARV_GC_FEATURE_NODE(it->data)));
        for (uint32_t e = 0; e < f.entryCount; ++e)
            table.insert(f.entries[e].name);
        EXPECT_EQ(described, table) << f.name;
    }
    // The loop has shown that each table name is reachable. With distinct names in the table, an
    // equal count therefore means that nothing else hangs under Root.
    EXPECT_EQ(reachable.size(), kFeatureCount);
    // Families of the table are spelled out member by member.
    EXPECT_NE(arv_gc_get_node(gc.get(), "ParamGroupResult8"), nullptr);
    // The family's pattern name must not itself appear as a node.
    EXPECT_EQ(arv_gc_get_node(gc.get(), "ParamGroupResult{N}"), nullptr);
}

// The parameter selects which form of the description the reader names in its first URL, so the
// same writes and reads run once with each.
class DeviceThroughAravis : public ::testing::TestWithParam<XmlUrl> {};

TEST_P(DeviceThroughAravis, ValuesReadBackAsWritten)
{
    ReaderConfig c;
    c.ip = "127.0.0.2";
    c.firstUrl = GetParam();
    // Declared before the device, so it is destroyed after it: aravis lets go of the device while
    // the reader is still running.
    VirtualReader reader(c);
    std::string why;
    ASSERT_TRUE(reader.start(&why)) << why;

    GError* error = nullptr;
    GPtr<GInetAddress> local(g_inet_address_new_from_string("127.0.0.1"));
    GPtr<GInetAddress> remote(g_inet_address_new_from_string("127.0.0.2"));
    GPtr<ArvDevice> device(arv_gv_device_new(local.get(), remote.get(), &error));
    ASSERT_TRUE(device) << (error ? error->message : "");
    // The reader accepts writes from the host that holds control, so this comes before the first
    // write.
    ASSERT_TRUE(arv_gv_device_take_control(ARV_GV_DEVICE(device.get()), &error)) << error->message;
    ArvDevice* d = device.get();
    // Checks the call just made and clears its error. GLib calls expect an empty error on entry,
    // so one left in place would disturb the calls that follow and blame the wrong feature.
    auto ok = [&](const char* what) {
        EXPECT_EQ(error, nullptr) << what << ": " << (error ? error->message : "");
        g_clear_error(&error);
    };

    arv_device_set_integer_feature_value(d, "OCRCompareScores", 42, &error);
    ok("OCRCompareScores");
    EXPECT_EQ(arv_device_get_integer_feature_value(d, "OCRCompareScores", &error), 42);
    ok("OCRCompareScores read");
    arv_device_set_float_feature_value(d, "Gain", 6.5, &error);
    ok("Gain");
    // 6.5 has an exact binary form, so writing and reading it loses nothing and strict comparison
    // is fine here and on the device below.
    EXPECT_DOUBLE_EQ(arv_device_get_float_feature_value(d, "Gain", &error), 6.5);
    ok("Gain read");
    arv_device_set_boolean_feature_value(d, "RunOnConnect", TRUE, &error);
    ok("RunOnConnect");
    EXPECT_TRUE(arv_device_get_boolean_feature_value(d, "RunOnConnect", &error));
    ok("RunOnConnect read");
    arv_device_set_boolean_feature_value(d, "EditFormat_03_Visible", TRUE, &error); // "Format 3" exists from now
    ok("EditFormat_03_Visible");
    arv_device_set_string_feature_value(d, "TcpServer2OutputFormat", "Format 3", &error);
    ok("TcpServer2OutputFormat");
    EXPECT_STREQ(arv_device_get_string_feature_value(d, "TcpServer2OutputFormat", &error), "Format 3");
    ok("TcpServer2OutputFormat read");
    arv_device_set_string_feature_value(d, "PMName", "Mixed lot 5", &error);
    ok("PMName");
    EXPECT_STREQ(arv_device_get_string_feature_value(d, "PMName", &error), "Mixed lot 5");
    ok("PMName read");
    // It cannot be read back through the engine, so only the device's own value further down
    // confirms this write.
    arv_device_set_integer_feature_value(d, "ResetDateTime", 1735689600, &error); // 64-bit, write-only
    ok("ResetDateTime");
    EXPECT_STREQ(arv_device_get_string_feature_value(d, "LensType", &error), "Liquid");
    ok("LensType read");

    // The device holds what the engine wrote.
    int64_t i = 0;
    double f = 0;
    std::string s;
    // These reads go straight to the reader object in this process. A value that aravis merely
    // kept in its own cache would pass the checks above but fail here.
    EXPECT_TRUE(reader.featureInt("OCRCompareScores", i) && i == 42);
    EXPECT_TRUE(reader.featureFloat("Gain", f) && f == 6.5);
    // The device reports a Boolean as an integer, 1 for true.
    EXPECT_TRUE(reader.featureInt("RunOnConnect", i) && i == 1);
    EXPECT_TRUE(reader.featureEnum("TcpServer2OutputFormat", s) && s == "Format 3");
    EXPECT_TRUE(reader.featureString("PMName", s) && s == "Mixed lot 5");
    EXPECT_TRUE(reader.featureInt("ResetDateTime", i) && i == 1735689600);

    // Range and access are enforced by the device too, not only by the engine's checks.
    arv_device_set_integer_feature_value(d, "Width", 640, &error);
    // The error is expected here and has to be cleared, or the next ok() would report it against
    // AcquisitionStart.
    EXPECT_NE(error, nullptr);
    g_clear_error(&error);

    arv_device_execute_command(d, "AcquisitionStart", &error);
    ok("AcquisitionStart");
    EXPECT_TRUE(reader.acquiring());
    arv_device_execute_command(d, "AcquisitionStop", &error);
    ok("AcquisitionStop");
    EXPECT_FALSE(reader.acquiring());
    // The sum is 1,315,484 bytes. It holds for this configuration, which sets only the address and
    // the first URL, so a change to the reader's defaults or to its payload layout has to be
    // followed here.
    EXPECT_EQ(arv_device_get_integer_feature_value(d, "PayloadSize", &error),
              1280 * 1024 + 256 + 8 + 8 + 4 + 8 * 560 + 8);
    ok("PayloadSize");
}

// The lambda supplies the last part of the test's name, which googletest requires to be unique and
// free of special characters, as in Url/DeviceThroughAravis.ValuesReadBackAsWritten/Zipped.
INSTANTIATE_TEST_SUITE_P(Url, DeviceThroughAravis, ::testing::Values(XmlUrl::Zipped, XmlUrl::Plain),
                         [](const auto& info) { return info.param == XmlUrl::Zipped ? "Zipped" : "Plain"; });

} // namespace
