// The virtual reader's CSV push to the tool's port 1355: the fields the reader enables land, with their headings,
// in the dated file its CSVFileName names below the folder CSVSavePath names, and as the reader's fields change
// every row stays under the header of its own fields.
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

    // One cycle reads three codes: a row for each. The quality grade is a field the reader sends unless it is
    // switched off; with no grading standard switched on its cells stay empty.
    reader->ioEdge(true);
    reader->ioEdge(false);
    const fs::path file = ownFolder("results/line&<V>_2026-03-05.csv");
    EXPECT_EQ(cell(0, 2).toStdString(), file.string());
    EXPECT_TRUE(waitForFile(file,
                            "\"DectionResult\",\"CodeString\",\"CodeType\",\"QualityGrade\",\"TriggerNumber\",\r\n"
                            "\"OK\",\"VYK-QR-0001\",\"QR Code\",\"\",\"1\",\r\n"
                            "\"OK\",\"DM001000\",\"DataMatrix\",\"\",\"1\",\r\n"
                            "\"OK\",\"C128-00042\",\"Code 128\",\"\",\"1\",\r\n"))
        << fileText(file);
    reader->stop();
}

TEST_F(CsvVirtualReaderTest, EveryRowStandsUnderTheHeaderOfItsFieldsAsTheReaderChangesThem)
{
    open();
    startServer();
    vykreadersim::ReaderConfig c;
    c.ip = "127.0.0.3";
    c.identity.serial = "VYKCSV000002";
    c.width = 320;
    c.height = 240;
    c.timeScale = 0.05;
    c.standalone = true;
    c.powerUp["InputTriggerMode"] = "Hold";
    reader = std::make_unique<vykreadersim::VirtualReader>(c);
    std::string error;
    ASSERT_TRUE(reader->start(&error)) << error;
    ASSERT_TRUE(reader->setFeatureEnum("InputTriggerSource", "IOTrigger"));
    setText("CSVFileName", "lineA");
    setText("CSVSavePath", "fields");
    setText("CSVServerIP", "127.0.0.1");
    const QString registered = "There are new client connections.(VYKCSV000002)";
    auto registrations = [&] { return logView().count(registered); };
    auto cycle = [&] {
        reader->ioEdge(true);
        reader->ioEdge(false);
    };
    // The reader's own choice of fields: the code text and its grade, none graded while no standard is switched on.
    ASSERT_TRUE(reader->setFeatureInt("CSVEnable", 1));
    ASSERT_TRUE(waitFor([&] { return registrations() == 1; })) << logView().toStdString();
    cycle();
    const fs::path file = ownFolder("fields/lineA.csv");
    std::string text = "\"CodeString\",\"QualityGrade\",\r\n\"VYK-QR-0001\",\"\",\r\n\"DM001000\",\"\",\r\n"
                       "\"C128-00042\",\"\",\r\n";
    ASSERT_TRUE(waitForFile(file, text)) << fileText(file);

    // More fields ticked, and QR and Data Matrix codes graded: the next rows stand under a header of their own.
    for (const char* standard : {"QREnable15415", "DataMatrixEnable15415"})
        ASSERT_TRUE(reader->setFeatureInt(standard, 1)) << standard;
    for (const char* field : {"CodeTypeEnable", "TriggerCountEnable"})
        ASSERT_TRUE(reader->setFeatureInt(field, 1)) << field;
    ASSERT_TRUE(waitFor([&] { return registrations() == 3; })) << "one csvInfo for each field";
    cycle();
    const std::string header = "\"CodeString\",\"CodeType\",\"QualityGrade\",\"TriggerNumber\",\r\n";
    text += header + "\"VYK-QR-0002\",\"QR Code\",\"A\",\"2\",\r\n\"DM001001\",\"DataMatrix\",\"A\",\"2\",\r\n";
    ASSERT_TRUE(waitForFile(file, text)) << fileText(file);

    // Off and on again with the same fields: the rows still stand under their header, which is not repeated.
    const int before = registrations();
    ASSERT_TRUE(reader->setFeatureInt("CSVEnable", 0));
    ASSERT_TRUE(waitForLog("Client disconnects.(VYKCSV000002)"));
    ASSERT_TRUE(reader->setFeatureInt("CSVEnable", 1));
    ASSERT_TRUE(waitFor([&] { return registrations() > before; }));
    cycle();
    text += "\"DM001002\",\"DataMatrix\",\"C\",\"3\",\r\n\"C128-00044\",\"Code 128\",\"\",\"3\",\r\n";
    ASSERT_TRUE(waitForFile(file, text)) << fileText(file);

    // Another file name reaches the tool before the next rows: they begin a file of their own.
    const int named = registrations();
    setText("CSVFileName", "lineB");
    ASSERT_TRUE(waitFor([&] { return registrations() > named; }));
    cycle(); // reads nothing
    const fs::path second = ownFolder("fields/lineB.csv");
    EXPECT_TRUE(waitForFile(second, header + "\"\",\"\",\"\",\"4\",\r\n")) << fileText(second);
    EXPECT_EQ(fileText(file), text);
    reader->stop();
}

} // namespace
