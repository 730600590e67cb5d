// The reader's stores as a host drives them through the producer: projects (selector, create, copy, rename, switch,
// save, delete, the unsaved-parameters flag, the bounded count, switch commands) with values following the project
// in use, and the code, OCR and image ROI stores with their text forms ("--" fields, the "M" modify form), the draw
// index, clears, a full store and refused texts.

#include "SessionFixture.h"

using namespace simtest;
using namespace vykreadersim;
using namespace GenApi;

namespace {

using ReaderStores = SessionTest;

TEST_F(ReaderStores, ValuesFollowTheProjectInUse)
{
    EXPECT_EQ(session.getInt("PMQuantity"), 1);
    EXPECT_EQ(session.getInt("PMCurrentIndex"), 1);
    EXPECT_EQ(session.getString("PMName"), "Project1");
    const int64_t factoryExposure = session.getInt("ExposureTime");
    ASSERT_TRUE(session.setInt("ExposureTime", 1500));
    ASSERT_TRUE(session.execute("PMSave"));
    EXPECT_FALSE(session.getBool("PMModified"));

    // A second project from the factory values, in use at once (what the first had not saved is gone), renamed,
    // changed and saved.
    ASSERT_TRUE(session.setInt("ExposureTime", 2222));
    ASSERT_TRUE(session.execute("PMCreate"));
    EXPECT_EQ(session.getInt("PMQuantity"), 2);
    EXPECT_EQ(session.getInt("PMCurrentIndex"), 2);
    EXPECT_EQ(session.getInt("PMEditIndex"), 2);
    EXPECT_EQ(session.getString("PMName"), "Project2");
    EXPECT_FALSE(session.getBool("PMModified"));
    EXPECT_EQ(session.getInt("ExposureTime"), factoryExposure);
    ASSERT_TRUE(session.setString("PMName", "Line B"));
    ASSERT_TRUE(session.setInt("ExposureTime", 4321));
    ASSERT_TRUE(session.setBool("CODE39", true));
    EXPECT_TRUE(session.getBool("PMModified"));
    ASSERT_TRUE(session.execute("PMSave"));
    EXPECT_FALSE(session.getBool("PMModified"));
    EXPECT_GT(session.getInt("PMUpdateTime"), 1600000000);

    struct Step {
        int64_t project;
        int64_t exposure;
        bool code39;
    } steps[] = {{1, 1500, false}, {2, 4321, true}, {1, 1500, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.project);
        ASSERT_TRUE(session.setInt("PMEditIndex", s.project));
        ASSERT_TRUE(session.execute("PMChange"));
        EXPECT_EQ(session.getInt("PMCurrentIndex"), s.project);
        EXPECT_EQ(session.getInt("ExposureTime"), s.exposure);
        EXPECT_EQ(session.getBool("CODE39"), s.code39);
    }

    // Unsaved changes go with a switch; save-and-change keeps them.
    ASSERT_TRUE(session.setInt("ExposureTime", 777));
    ASSERT_TRUE(session.setInt("PMEditIndex", 2));
    ASSERT_TRUE(session.execute("PMSaveAndChange"));
    ASSERT_TRUE(session.setInt("PMEditIndex", 1));
    ASSERT_TRUE(session.execute("PMChange"));
    EXPECT_EQ(session.getInt("ExposureTime"), 777);
}

// A reader set up with its own power-up values: a new project starts from them, not from the description's.
class ReaderStoresOfAPreset : public SessionTest {
protected:
    void Configure(vykreadersim::ReaderConfig& c) override { c.powerUp["ExposureTime"] = "3333"; }
};

TEST_F(ReaderStoresOfAPreset, ANewProjectStartsFromThePowerUpValues)
{
    EXPECT_EQ(session.getInt("ExposureTime"), 3333);
    ASSERT_TRUE(session.setInt("ExposureTime", 1500));
    ASSERT_TRUE(session.execute("PMCreate"));
    EXPECT_EQ(session.getInt("PMCurrentIndex"), 2);
    EXPECT_EQ(session.getInt("ExposureTime"), 3333);
    ASSERT_TRUE(session.setInt("PMEditIndex", 1));
    ASSERT_TRUE(session.execute("PMChange"));
    EXPECT_EQ(session.getInt("ExposureTime"), 3333) << "the change that was never saved is gone";
}

TEST_F(ReaderStores, ProjectStoreRefusesWhatItCannotKeep)
{
    std::string why;
    // An index beyond the store, a name that a file could not carry or another project has.
    EXPECT_FALSE(session.setInt("PMEditIndex", 2, &why));
    EXPECT_EQ(session.getInt("PMEditIndex"), 1);
    EXPECT_FALSE(session.setString("PMName", "a/b"));
    EXPECT_FALSE(session.setString("PMName", ""));
    EXPECT_EQ(session.getString("PMName"), "Project1");
    ASSERT_TRUE(session.setString("PMCopy", "Project1 copy"));
    EXPECT_FALSE(session.setString("PMCopy", "Project1 copy")); // taken
    EXPECT_EQ(session.getInt("PMQuantity"), 2);
    ASSERT_TRUE(session.setInt("PMEditIndex", 2));
    EXPECT_FALSE(session.setString("PMName", "Project1"));
    // The project in use is not deleted.
    ASSERT_TRUE(session.setInt("PMEditIndex", 1));
    EXPECT_FALSE(session.execute("PMDeleteCurrent"));
    // A bounded store: full at thirty-two.
    constexpr int64_t full = 32;
    while (session.getInt("PMQuantity") < full)
        ASSERT_TRUE(session.execute("PMCreate"));
    EXPECT_EQ(session.getInt("PMCurrentIndex"), full) << "each new project is the one in use";
    EXPECT_FALSE(session.execute("PMCreate"));
    EXPECT_EQ(session.getInt("PMCurrentIndex"), full) << "a refused one switches nothing";
    EXPECT_FALSE(session.setString("PMCopy", "one too many"));
    EXPECT_EQ(session.getInt("PMQuantity"), full);
    // Marked projects go, the one in use stays.
    for (int64_t i : {1, 3, 4}) {
        ASSERT_TRUE(session.setInt("PMEditIndex", i));
        ASSERT_TRUE(session.setBool("PMSelectedStatus", true));
    }
    ASSERT_TRUE(session.setInt("PMEditIndex", 1));
    ASSERT_TRUE(session.execute("PMChange"));
    ASSERT_TRUE(session.execute("PMDeleteAll"));
    EXPECT_EQ(session.getInt("PMQuantity"), full - 2);
    EXPECT_EQ(session.getInt("PMCurrentIndex"), 1);
    ASSERT_TRUE(session.setInt("PMEditIndex", 2));
    ASSERT_TRUE(session.execute("PMDeleteCurrent"));
    EXPECT_EQ(session.getInt("PMQuantity"), full - 3);
    ASSERT_TRUE(session.execute("PMCreate"));
    EXPECT_EQ(session.getInt("PMCurrentIndex"), full - 2);
}

TEST_F(ReaderStores, SwitchCommandsFollowTheirFormat)
{
    struct Case {
        const char* format;
        const char* written;
        const char* stored; // nullptr: refused
    } cases[] = {{"Strings", "Start01", "Start01"},
                 {"Strings", "with blank", nullptr},
                 {"Strings", "ABCDEFGHIJKLMNOPQ", nullptr},
                 {"HEX", "ABC", "AB0C"},
                 {"HEX", "0a1B", "0a1B"},
                 {"HEX", "XYZ", nullptr}};
    ASSERT_TRUE(session.setBool("PMCommandEnable", true));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.written);
        ASSERT_TRUE(session.setEnum("PMCommandFormat", c.format));
        const std::string before = session.getString("PMCommand");
        EXPECT_EQ(session.setString("PMCommand", c.written), c.stored != nullptr);
        EXPECT_EQ(session.getString("PMCommand"), c.stored ? c.stored : before);
    }
    EXPECT_TRUE(session.getBool("PMCommandEnable"));
}

TEST_F(ReaderStores, CodeRoiSequence)
{
    // The factory ROI covers the image.
    EXPECT_EQ(session.getInt("ROIValidCount"), 1);
    EXPECT_EQ(session.getString("ROIPosition"), "0.00-0.00-320.00-240.00");
    EXPECT_EQ(session.getInt("ROIDrawIndex"), 2);

    // Adds take the draw number; it moves to the lowest free slot. A negative field follows its separator ("--").
    ASSERT_TRUE(session.setString("ROIPosition", "10.00--5.00-100.00-50.00"));
    EXPECT_EQ(session.getInt("ROIDrawIndex"), 3);
    ASSERT_TRUE(session.setString("ROIPosition", "-20.5-30.25-60.00-90.00"));
    EXPECT_EQ(session.getInt("ROIValidCount"), 3);
    EXPECT_EQ(session.getString("ROIInUseIndexs").substr(0, 4), "1110");
    ASSERT_TRUE(session.setInt("ROICurrentIndex", 2));
    EXPECT_EQ(session.getString("ROIPosition"), "10.00--5.00-100.00-50.00");
    ASSERT_TRUE(session.setInt("ROICurrentIndex", 3));
    EXPECT_EQ(session.getString("ROIPosition"), "-20.50-30.25-60.00-90.00");

    // "M": new geometry for the current ROI; an "M" for a free slot is refused.
    ASSERT_TRUE(session.setString("ROIPosition", "M1.00-2.00-3.00-4.00"));
    EXPECT_EQ(session.getString("ROIPosition"), "1.00-2.00-3.00-4.00");
    EXPECT_EQ(session.getInt("ROIValidCount"), 3);

    // Clearing the current ROI frees its slot for the next add.
    ASSERT_TRUE(session.setInt("ROICurrentIndex", 2));
    ASSERT_TRUE(session.execute("ROIClearCurrent"));
    EXPECT_EQ(session.getString("ROIInUseIndexs").substr(0, 4), "1010");
    EXPECT_EQ(session.getInt("ROIDrawIndex"), 2);
    EXPECT_EQ(session.getString("ROIPosition"), "");
    EXPECT_FALSE(session.setString("ROIPosition", "M1.00-2.00-3.00-4.00"));

    // A draw number the host chose that is taken is refused; so is every text that is not a ROI.
    ASSERT_TRUE(session.setInt("ROIDrawIndex", 1));
    EXPECT_FALSE(session.setString("ROIPosition", "1.00-1.00-9.00-9.00"));
    ASSERT_TRUE(session.setInt("ROIDrawIndex", 2));
    for (const char* bad : {"10-20-30", "1.00-2.00-3.00-4.00-5.00", "a-b-c-d", "10.00-20.00-5.00-40.00", "1e3-0-5-5",
                            " 1-2-3-4", "1,5-2-3-4", "1--2--3--4-", "M", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(session.setString("ROIPosition", bad));
    }
    EXPECT_EQ(session.getInt("ROIValidCount"), 2);

    // A full store refuses the next add and changes nothing; clearing all empties it.
    ASSERT_TRUE(session.execute("ROIClearAll"));
    EXPECT_EQ(session.getInt("ROIValidCount"), 0);
    const int64_t slots = session.getInt("ROIMaxNum");
    for (int64_t i = 0; i < slots; ++i)
        ASSERT_TRUE(session.setString("ROIPosition", "0.00-0.00-8.00-8.00")) << i;
    EXPECT_EQ(session.getInt("ROIValidCount"), slots);
    EXPECT_FALSE(session.setString("ROIPosition", "0.00-0.00-8.00-8.00"));
    EXPECT_EQ(session.getInt("ROIValidCount"), slots);
    EXPECT_TRUE(session.getBool("PMModified"));
}

TEST_F(ReaderStores, OcrAndImageRois)
{
    EXPECT_EQ(session.access("OCRROIPosition"), NA); // OCR off
    ASSERT_TRUE(session.setBool("OCR", true));
    EXPECT_EQ(session.getInt("OCRROIMaxNum"), 5);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(session.setString("OCRROIPosition", "100.00-50.00-80.00-20.00--15.50")) << i;
    EXPECT_EQ(session.getString("OCRROIInUseIndexs"), "11111");
    EXPECT_FALSE(session.setString("OCRROIPosition", "100.00-50.00-80.00-20.00-0.00"));
    EXPECT_FALSE(session.setString("OCRROIPosition", "1.00-2.00-3.00-4.00")); // four fields: not the rotated form
    ASSERT_TRUE(session.setInt("OCRROICurrentIndex", 4));
    ASSERT_TRUE(session.setString("OCRROIPosition", "M10.00-20.00-30.00-40.00-90.00"));
    EXPECT_EQ(session.getString("OCRROIPosition"), "10.00-20.00-30.00-40.00-90.00");
    ASSERT_TRUE(session.execute("OCRROIClearCurrent"));
    EXPECT_EQ(session.getString("OCRROIInUseIndexs"), "11101");
    EXPECT_EQ(session.getInt("OCRROIDrawIndex"), 4);
    ASSERT_TRUE(session.execute("OCRROIClearAll"));
    EXPECT_EQ(session.getInt("OCRROIValidCount"), 0);

    // The image ROI: its position exists while it is on, in the rectangle form only.
    EXPECT_EQ(session.access("ImageROIPosition"), NA);
    ASSERT_TRUE(session.setBool("EnableImageROI", true));
    ASSERT_TRUE(session.setString("ImageROIPosition", "5.5-6.25-300-200"));
    EXPECT_EQ(session.getString("ImageROIPosition"), "5.50-6.25-300.00-200.00");
    EXPECT_FALSE(session.setString("ImageROIPosition", "M5.00-6.00-300.00-200.00"));
    EXPECT_FALSE(session.setString("ImageROIPosition", "300-200-5-6"));
}

TEST_F(ReaderStores, RoisTravelWithTheProject)
{
    ASSERT_TRUE(session.setString("ROIPosition", "10.00-10.00-50.00-50.00"));
    ASSERT_TRUE(session.execute("PMSave"));
    ASSERT_TRUE(session.execute("PMCreate"));
    ASSERT_TRUE(session.setInt("PMEditIndex", 2));
    ASSERT_TRUE(session.execute("PMChange"));
    EXPECT_EQ(session.getInt("ROIValidCount"), 1); // the factory ROI
    ASSERT_TRUE(session.setInt("PMEditIndex", 1));
    ASSERT_TRUE(session.execute("PMChange"));
    EXPECT_EQ(session.getInt("ROIValidCount"), 2);
    ASSERT_TRUE(session.setInt("ROICurrentIndex", 2));
    EXPECT_EQ(session.getString("ROIPosition"), "10.00-10.00-50.00-50.00");
}

} // namespace
