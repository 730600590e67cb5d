// The virtual reader's CSV push to the tool's port 1355: the fields the reader enables land, with their headings,
// in the dated file its CSVFileName names below the folder CSVSavePath names.
#include "CsvWindowFixture.h"

#include <vykreadersim/VirtualReader.h>

namespace fs = std::filesystem;
using namespace csvtest;

namespace {

class CsvVirtualReaderTest : public CsvWindowFixture {
protected:
    void setText(const char* name, const std::string& value)
    {
        ASSERT_TRUE(reader->setFeatureString(name, value)) << name;
    }
    std::unique_ptr<vykreadersim::VirtualReader> reader;
};

TEST_F(CsvVirtualReaderTest, EnabledFieldsLandInTheNamedFileDated)
{
    open();
    startServer();

    vykreadersim::ReaderConfig c;
    c.ip = "127.0.0.2";
    c.identity.serial = "VYKCSV000001";
    c.width = 320;
    c.height = 240;
    c.timeScale = 0.05;
    c.standalone = true;
    c.powerUp["InputTriggerMode"] = "Hold"; // idle until the input's edge
    reader = std::make_unique<vykreadersim::VirtualReader>(c);
    std::string error;
    ASSERT_TRUE(reader->start(&error)) << error;
    ASSERT_TRUE(reader->setFeatureEnum("InputTriggerSource", "IOTrigger"));
    setText("CSVFileName", "line&<V>");
    setText("CSVSavePath", "results");
    ASSERT_TRUE(reader->setFeatureInt("CSVFileNameEnableTimestamp", 1));
    for (const char* field : {"DetectionResultEnable", "CodeStringEnable", "CodeTypeEnable", "TriggerCountEnable"})
        ASSERT_TRUE(reader->setFeatureInt(field, 1)) << field;
    setText("CSVServerIP", "127.0.0.1");
    ASSERT_TRUE(reader->setFeatureInt("CSVEnable", 1));
    ASSERT_TRUE(waitForLog("There are new client connections.(VYKCSV000001)")) << logView().toStdString();
    EXPECT_TRUE(waitFor([&] { return cell(0, 0) == "127.0.0.2"; }));

    // One cycle reads three codes: a row for each. The quality grade is a field the reader always sends.
    reader->ioEdge(true);
    reader->ioEdge(false);
    const fs::path file = ownFolder("results/line&<V>_2026-03-05.csv");
    EXPECT_EQ(cell(0, 2).toStdString(), file.string());
    EXPECT_TRUE(waitForFile(file,
                            "\"DectionResult\",\"CodeString\",\"CodeType\",\"QualityGrade\",\"TriggerNumber\",\r\n"
                            "\"OK\",\"VYK-QR-0001\",\"QR Code\",\"A\",\"1\",\r\n"
                            "\"OK\",\"DM001000\",\"DataMatrix\",\"A\",\"1\",\r\n"
                            "\"OK\",\"C128-00042\",\"Code 128\",\"A\",\"1\",\r\n"))
        << fileText(file);
    reader->stop();
}

} // namespace
