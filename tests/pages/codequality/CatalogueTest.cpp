// The grading catalogue against the rules it is built by (seven standard heads and 55 parameters, every feature name
// unique, five-level parameters with F equal to D in rows 1 to 5, defaults of two decimals within the popup's range)
// and against the virtual reader's description, the routing of a popup's hide by id, and the page's plain rules
// (at-default tolerance, select-all state, popup placement).
#include "GradingCatalogue.h"
#include "GradingRules.h"

#include <qeltest/InMemoryReader.h>
#include <vykreadersim/VirtualReader.h>

#include <QMap>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace codequality;

namespace {

// Node type of every feature of the virtual reader's GenICam description.
QMap<QString, QString> describedFeatures()
{
    QMap<QString, QString> types;
    QXmlStreamReader xml(QByteArray::fromStdString(vykreadersim::VirtualReader::genicamXml()));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.attributes().hasAttribute(QLatin1String("Name")))
            types.insert(xml.attributes().value(QLatin1String("Name")).toString(), xml.name().toString());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return types;
}

int countLevels(GradingStandard standard)
{
    int count = 0;
    for (const GradingParameter& p : kGradingCatalogue)
        count += p.standard == standard ? p.levelCount : 0;
    return count;
}

} // namespace

TEST(GradingCatalogue, HoldsSevenHeadsAndFiftyFiveParametersWithTheirFeatures)
{
    int heads = 0, parameters = 0, thresholds = 0;
    QSet<QString> names;
    for (const GradingParameter& p : kGradingCatalogue) {
        if (p.head) {
            ++heads;
            EXPECT_EQ(p.levelCount, 0) << p.id;
            EXPECT_TRUE(enableFeature(p).isEmpty()) << p.id;
            continue;
        }
        ++parameters;
        names.insert(enableFeature(p));
        for (int i = 0; i < p.levelCount; ++i) {
            names.insert(thresholdFeature(p, p.levels[i]));
            ++thresholds;
        }
    }
    EXPECT_EQ(heads, 7);
    EXPECT_EQ(parameters, 55);
    EXPECT_EQ(thresholds, 227);
    EXPECT_EQ(names.size(), 55 + 227) << "every feature name is unique";
    const std::pair<GradingStandard, int> perStandard[] = {
        {GradingStandard::Iso15416, 29},   {GradingStandard::QrIso15415, 46}, {GradingStandard::QrIso29158, 46},
        {GradingStandard::DmIso15415, 36}, {GradingStandard::DmIso29158, 36}, {GradingStandard::DmAs9132, 8},
        {GradingStandard::DmIso16022, 26}};
    for (const auto& [standard, count] : perStandard)
        EXPECT_EQ(countLevels(standard), count) << int(standard);
    for (int id : {1, 11, 21, 30, 33, 51, 56})
        EXPECT_TRUE(gradingParameter(id)->head) << id;
    EXPECT_EQ(gradingParameter(0), nullptr);
    EXPECT_EQ(gradingParameter(63), nullptr);
}

TEST(GradingCatalogue, DefaultsFollowTheirRegularities)
{
    int fiveLevel = 0;
    for (const GradingParameter& p : kGradingCatalogue) {
        if (p.levelCount == 5) {
            ++fiveLevel;
            EXPECT_EQ(p.levels[4].defaultValue, p.levels[3].defaultValue) << p.id << ": F equals D";
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(p.levels[i].row, i + 1) << p.id;
        }
        if (p.name && QLatin1String(p.name) == QLatin1String("Decode") && p.standard != GradingStandard::Iso15416) {
            ASSERT_EQ(p.levelCount, 1) << p.id;
            EXPECT_EQ(p.levels[0].letter, 'A');
            EXPECT_EQ(p.levels[0].defaultValue, 0.0);
        }
        for (int i = 0; i < p.levelCount; ++i) {
            // Two decimals within the popup's range, so that a spin box shows each default exactly.
            const double v = p.levels[i].defaultValue;
            EXPECT_TRUE(v >= 0 && v <= 99.99) << p.id;
            EXPECT_NEAR(v * 100, std::round(v * 100), 1e-9) << p.id;
        }
    }
    EXPECT_EQ(fiveLevel, 42);
    // Module Fill alone has a fail threshold of its own, in row 2.
    const GradingParameter& moduleFill = *gradingParameter(55);
    EXPECT_EQ(thresholdFeature(moduleFill, moduleFill.levels[1]), QStringLiteral("DMcodeQualityAS9132ModuleFillF"));
    EXPECT_EQ(moduleFill.levels[1].row, 2);
    EXPECT_EQ(moduleFill.levels[0].defaultValue, 0.6);
    EXPECT_EQ(moduleFill.levels[1].defaultValue, 1.05);
    EXPECT_EQ(enableFeature(*gradingParameter(60)), QStringLiteral("DMcodeQuality16022unusedErrCorrectionEnable"));
    EXPECT_EQ(gradingParameter(2)->levels[0].defaultValue, 3.45);
}

// The reader's description offers every feature of the catalogue and the standard choices with the node types the
// page reads them with, and a fresh reader holds every threshold at its default and every parameter switched on.
TEST(GradingCatalogue, MatchesTheVirtualReader)
{
    const QMap<QString, QString> described = describedFeatures();
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& fresh = readers.addReader();
    for (const GradingParameter& p : kGradingCatalogue) {
        if (p.head)
            continue;
        EXPECT_EQ(described.value(enableFeature(p)), QStringLiteral("Boolean")) << enableFeature(p).toStdString();
        EXPECT_EQ(fresh.value(enableFeature(p)), QVariant(true)) << enableFeature(p).toStdString();
        for (int i = 0; i < p.levelCount; ++i) {
            const QString name = thresholdFeature(p, p.levels[i]);
            EXPECT_EQ(described.value(name), QStringLiteral("Float")) << name.toStdString();
            EXPECT_TRUE(isAtDefault(fresh.value(name).toDouble(), p.levels[i].defaultValue)) << name.toStdString();
        }
    }
    for (const char* mode : {"BarcodeQualityEnableMode", "QRcodeQualityEnableMode", "DMcodeQualityEnableMode"})
        EXPECT_EQ(described.value(QLatin1String(mode)), QStringLiteral("Integer")) << mode;
    for (const char* standard : {"BarcodeEnable15416", "QREnable15415", "MQREnable15415", "QREnable29158",
                                 "MQREnable29158", "DataMatrixEnable15415", "DataMatrixEnable29158",
                                 "DataMatrixEnableAS9132", "DataMatrixEnable16022", "DataMatrixEnableSEMIT10"})
        EXPECT_EQ(described.value(QLatin1String(standard)), QStringLiteral("Boolean")) << standard;
}

// The popup's hide goes to the sub-page of the parameter: 1D 2-10, QR 12-20, 32, 34-43, Data Matrix 22-29, 31,
// 44-50, 52-55, 57-62; heads and every other number to nobody.
TEST(GradingCatalogue, RoutesEveryIdToTheSubPageOfItsParameter)
{
    const auto inRanges = [](int id, std::initializer_list<std::pair<int, int>> ranges) {
        for (const auto& [from, to] : ranges)
            if (id >= from && id <= to)
                return true;
        return false;
    };
    for (int id = -1; id <= 63; ++id) {
        CodeFamily expected = CodeFamily::None;
        if (inRanges(id, {{2, 10}}))
            expected = CodeFamily::OneD;
        else if (inRanges(id, {{12, 20}, {32, 32}, {34, 43}}))
            expected = CodeFamily::QrCode;
        else if (inRanges(id, {{22, 29}, {31, 31}, {44, 50}, {52, 55}, {57, 62}}))
            expected = CodeFamily::DataMatrix;
        EXPECT_EQ(ownerOf(id), expected) << id;
    }
}

TEST(GradingRules, ThresholdAtDefaultWithinTheTolerance)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value, defaultValue;
        bool at;
    } cases[] = {{double(0.7f), 0.7, true},   {0.70005, 0.7, true}, {0.69995, 0.7, true}, {0.7002, 0.7, false},
                 {0.6998, 0.7, false},        {0.00005, 0.0, true}, {0.001, 0.0, false},  {0.451, 0.45, false},
                 {double(1.05f), 1.05, true}, {nan, 0.7, false},    {inf, 0.7, false},    {-inf, 0.0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(isAtDefault(c.value, c.defaultValue), c.at) << c.value << " against " << c.defaultValue;
}

TEST(GradingRules, SelectAllFollowsTheBoxes)
{
    EXPECT_EQ(selectAllState(0, 9), Qt::Unchecked);
    EXPECT_EQ(selectAllState(1, 9), Qt::PartiallyChecked);
    EXPECT_EQ(selectAllState(8, 9), Qt::PartiallyChecked);
    EXPECT_EQ(selectAllState(9, 9), Qt::Checked);
}

// Beside the cursor, pulled up to end 50 pixels above the screen's bottom, and kept on the screen's free area.
TEST(GradingRules, PopupOpensBesideTheCursorAndStaysOnItsScreen)
{
    const QRect screen(0, 0, 800, 600); // bottom 599: the limit is 549
    const QSize popup(210, 200);
    const struct {
        const char* name;
        QPoint cursor;
        QRect available;
        QPoint expected;
    } cases[] = {
        {"far above the limit", {100, 100}, screen, {160, 80}},
        {"30 pixels above the limit", {100, 519}, screen, {160, 549 - 220}},
        {"just enough room below", {100, 349}, screen, {160, 329}},
        {"near the right edge", {700, 100}, screen, {590, 80}},
        {"near the top", {100, 5}, screen, {160, 0}},
        {"above a panel at the bottom", {100, 100}, QRect(0, 0, 800, 560), {160, 80}},
        {"on a second screen", {1700, 1000}, QRect(1600, 0, 1280, 1024), {1760, 753}},
    };
    for (const auto& c : cases) {
        const QRect geometry = c.available.left() == 1600 ? c.available : screen;
        EXPECT_EQ(popupPosition(c.cursor, popup, geometry, c.available), c.expected) << c.name;
    }
    // A screen lower than the popup keeps its top edge visible.
    EXPECT_EQ(popupPosition({100, 100}, popup, QRect(0, 0, 800, 150), QRect(0, 0, 800, 150)), QPoint(160, 0));
}

// The defaults of every parameter keep the grading order the popup enforces, and moving one level past a neighbour
// breaks it, whichever way the parameter runs.
TEST(GradingRules, ThresholdOrderFollowsTheDefaults)
{
    int pairs = 0;
    for (const GradingParameter& p : kGradingCatalogue) {
        std::array<double, 5> defaults{};
        for (int i = 0; i < p.levelCount; ++i)
            defaults[static_cast<std::size_t>(i)] = p.levels[static_cast<std::size_t>(i)].defaultValue;
        for (int i = 0; i < p.levelCount; ++i)
            EXPECT_EQ(checkThresholdOrder(p, defaults, i, defaults[static_cast<std::size_t>(i)]).relation,
                      ThresholdOrder::Fits)
                << p.id << " level " << i;
        for (int i = 0; i + 1 < p.levelCount; ++i) {
            const double upper = defaults[static_cast<std::size_t>(i)];
            const double lower = defaults[static_cast<std::size_t>(i + 1)];
            if (upper == lower)
                continue;
            ++pairs;
            // The worse level taken past the better one, and the better one past the worse.
            const ThresholdOrder past = checkThresholdOrder(p, defaults, i + 1, upper + (upper - lower));
            EXPECT_NE(past.relation, ThresholdOrder::Fits) << p.id << " level " << i + 1;
            EXPECT_EQ(past.neighbour, i) << p.id;
            const ThresholdOrder back = checkThresholdOrder(p, defaults, i, lower - (upper - lower));
            EXPECT_NE(back.relation, ThresholdOrder::Fits) << p.id << " level " << i;
            EXPECT_EQ(back.neighbour, i + 1) << p.id;
            // Equal to a neighbour whose default differs is refused too.
            EXPECT_NE(checkThresholdOrder(p, defaults, i + 1, upper).relation, ThresholdOrder::Fits) << p.id;
        }
    }
    EXPECT_GT(pairs, 100);

    // Neighbours with equal defaults may meet but not cross, in the parameter's direction.
    const struct {
        int id;
        int index;
        double value;
        ThresholdOrder::Relation relation;
    } cases[] = {
        {4, 4, 0.2, ThresholdOrder::Fits},      // Symbol Contrast F = D
        {4, 4, 0.1, ThresholdOrder::Fits},      // F under D
        {4, 4, 0.3, ThresholdOrder::NotAbove},  // F over D
        {4, 1, 0.9, ThresholdOrder::Below},     // B over A
        {10, 4, 0.35, ThresholdOrder::Fits},    // Defects (less is better): F over D
        {10, 4, 0.2, ThresholdOrder::NotBelow}, // F under D
        {10, 0, 0.25, ThresholdOrder::Below},   // A past B
        {5, 1, 0.6, ThresholdOrder::Fits},      // Minimal Reflectance: F (">") over A ("<=")
        {5, 1, 0.4, ThresholdOrder::NotBelow},
        {6, 1, 0.1, ThresholdOrder::Fits}, // Minimal Edge Contrast: F ("<") under A (">=")
        {6, 1, 0.2, ThresholdOrder::NotAbove},
        {55, 1, 0.5, ThresholdOrder::Above}, // Module Fill: fail threshold above the pass one
        {12, 0, 50, ThresholdOrder::Fits},   // a single level has no order
    };
    for (const auto& c : cases) {
        const GradingParameter& p = *gradingParameter(c.id);
        std::array<double, 5> defaults{};
        for (int i = 0; i < p.levelCount; ++i)
            defaults[static_cast<std::size_t>(i)] = p.levels[static_cast<std::size_t>(i)].defaultValue;
        EXPECT_EQ(checkThresholdOrder(p, defaults, c.index, c.value).relation, c.relation)
            << c.id << " level " << c.index << " = " << c.value;
    }
}
