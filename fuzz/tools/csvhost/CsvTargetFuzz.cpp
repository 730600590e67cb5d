// The folder and names a reader asks for (folder, file name and serial, NUL-separated) against the rules on where
// its rows may go: whatever it sends, the target lies in the root or the fallback folder, at most eight plain levels
// deep, under one plain, visible file name.
#include "CsvPathPolicy.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const QString kRoot = QStringLiteral("/data/csv");
const QString kFallback = QStringLiteral("/home/line/CsvResults");

void check(bool holds)
{
    if (!holds)
        std::abort();
}

bool plainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains('/') &&
           !name.contains(QChar(0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string parts[3];
    size_t at = 0;
    for (std::string& part : parts) {
        const size_t end = std::min(input.find('\0', at), input.size());
        part = at < input.size() ? input.substr(at, end - at) : std::string();
        at = end + 1;
    }
    CsvClientConfig record;
    record.csvParameter.csvFilePath = QString::fromUtf8(parts[0].data(), static_cast<int>(parts[0].size()));
    record.csvParameter.csvFileName = QString::fromUtf8(parts[1].data(), static_cast<int>(parts[1].size()));
    record.SN = QString::fromUtf8(parts[2].data(), static_cast<int>(parts[2].size()));
    record.csvParameter.Isdate = size % 2 == 1;

    const csvhost::CsvTarget target = csvhost::csvTarget(record, kRoot, kFallback, QDate(2026, 3, 5));
    check(target.base == kRoot || target.base == kFallback);
    check(target.base == kRoot || target.folder.isEmpty());
    check(target.folder.size() <= csvhost::kMaxFolderDepth);
    for (const QString& level : target.folder)
        check(plainName(level));
    check(plainName(target.fileName) && target.fileName.endsWith(QLatin1String(".csv")) &&
          target.fileName != QLatin1String(".csv"));
    QString path = target.base;
    for (const QString& level : target.folder)
        path += '/' + level;
    check(target.filePath == path + '/' + target.fileName);
    if (record.csvParameter.csvFilePath.toUtf8().size() > csvhost::kMaxFolderBytes)
        check(target.refused && target.tooDeep);
    return 0;
}
