#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// Every grading parameter of the code-quality page, numbered by its GradingParameterId (1 to 62): the popup, the
// three grading sub-pages and the routing of the popup's hide all take feature names, levels, defaults and popup
// rows from this one table.
namespace codequality {

// The sub-page a parameter belongs to.
enum class CodeFamily { None, OneD, QrCode, DataMatrix };

// The standards that have grading parameters; each has one panel on its sub-page.
enum class GradingStandard { None, Iso15416, QrIso15415, QrIso29158, DmIso15415, DmIso29158, DmAs9132, DmIso16022 };

// One grade threshold of a parameter: a float feature named stem + letter.
struct GradingLevel {
    char letter = 0;
    double defaultValue = 0;          // the decimal; the reader gets the nearest float
    int row = 0;                      // the popup row (1 to 5) that shows it
    const char* label = nullptr;      // the row's level text (translated in the popup's context)
    const char* comparator = nullptr; // the row's comparison sign (shown as it stands)
};

struct GradingParameter {
    int id = 0;
    GradingStandard standard = GradingStandard::None;
    bool head = false;          // heads a standard's panel: no features of its own
    const char* name = nullptr; // the row's text on its sub-page
    const char* stem = nullptr; // null for a head
    int levelCount = 0;
    std::array<GradingLevel, 5> levels{};
};

constexpr int kFirstGradingId = 1;
constexpr int kLastGradingId = 62;

namespace detail {

// Source texts of the popup's level labels; the popup translates them in its own context.
inline constexpr const char* kLevel[] = {
    QT_TRANSLATE_NOOP("ScoreWidget", "Level A"), QT_TRANSLATE_NOOP("ScoreWidget", "Level B"),
    QT_TRANSLATE_NOOP("ScoreWidget", "Level C"), QT_TRANSLATE_NOOP("ScoreWidget", "Level D"),
    QT_TRANSLATE_NOOP("ScoreWidget", "Level F")};
inline constexpr const char* kAbsoluteLevel[] = {
    QT_TRANSLATE_NOOP("ScoreWidget", "|Level A|"), QT_TRANSLATE_NOOP("ScoreWidget", "|Level B|"),
    QT_TRANSLATE_NOOP("ScoreWidget", "|Level C|"), QT_TRANSLATE_NOOP("ScoreWidget", "|Level D|"),
    QT_TRANSLATE_NOOP("ScoreWidget", "|Level F|")};

// How the popup shows the five levels A, B, C, D, F: a grade at least (Rising), at most (Falling) or at most in
// absolute value (Absolute) its threshold.
enum class Rows { Rising, Falling, Absolute };

struct Five {
    double a, b, c, d, f;
};

constexpr GradingParameter head(int id, GradingStandard standard)
{
    GradingParameter p;
    p.id = id;
    p.standard = standard;
    p.head = true;
    return p;
}

constexpr GradingParameter enableOnly(int id, GradingStandard standard, const char* name, const char* stem)
{
    GradingParameter p;
    p.id = id;
    p.standard = standard;
    p.name = name;
    p.stem = stem;
    return p;
}

constexpr GradingParameter twoLevels(int id, GradingStandard standard, const char* name, const char* stem,
                                     GradingLevel first, GradingLevel second)
{
    GradingParameter p = enableOnly(id, standard, name, stem);
    p.levelCount = 2;
    p.levels[0] = first;
    p.levels[1] = second;
    return p;
}

// A Decode parameter of a 2D standard: level A alone, at least 0.
constexpr GradingParameter decode(int id, GradingStandard standard, const char* stem)
{
    GradingParameter p = enableOnly(id, standard, "Decode", stem);
    p.levelCount = 1;
    p.levels[0] = {'A', 0.0, 1, kLevel[0], ">="};
    return p;
}

constexpr GradingParameter fiveLevels(int id, GradingStandard standard, const char* name, const char* stem, Five v,
                                      Rows rows = Rows::Rising)
{
    GradingParameter p = enableOnly(id, standard, name, stem);
    const double values[] = {v.a, v.b, v.c, v.d, v.f};
    const char letters[] = {'A', 'B', 'C', 'D', 'F'};
    p.levelCount = 5;
    for (int i = 0; i < 5; ++i) {
        const bool last = i == 4;
        const char* comparator = rows == Rows::Rising ? (last ? "<" : ">=") : (last ? ">" : "<=");
        p.levels[i] = {letters[i], values[i], i + 1, rows == Rows::Absolute ? kAbsoluteLevel[i] : kLevel[i],
                       comparator};
    }
    return p;
}

constexpr GradingLevel rowA(char letter, double value, const char* comparator)
{
    return {letter, value, 1, kLevel[0], comparator};
}
constexpr GradingLevel rowF(double value, const char* comparator)
{
    return {'F', value, 5, kLevel[4], comparator};
}

// Default sets shared by several parameters.
inline constexpr Five kSymbolContrast{0.7, 0.55, 0.4, 0.2, 0.2};
inline constexpr Five kModulation2D{0.62, 0.5, 0.37, 0.25, 0.25};
inline constexpr Five kPatternDamage{0.8, 0.6, 0.4, 0.2, 0.2};
inline constexpr Five kAxialNonuniformity{0.06, 0.08, 0.1, 0.12, 0.12};
inline constexpr Five kGridNonuniformity{0.38, 0.5, 0.63, 0.75, 0.75};
inline constexpr Five kCellContrast{0.3, 0.25, 0.2, 0.15, 0.15};
inline constexpr Five kPrintGrowth{0.5, 0.7, 0.85, 1.0, 1.0};

using S = GradingStandard;
inline constexpr Rows kFalling = Rows::Falling;

} // namespace detail

// The catalogue, entry N - 1 for id N.
inline constexpr std::array<GradingParameter, 62> kGradingCatalogue = {{
    // 1D codes, ISO/IEC 15416
    detail::head(1, detail::S::Iso15416),
    detail::fiveLevels(2, detail::S::Iso15416, "Decode", "BarcodeQuality15416Decode", {3.45, 2.45, 1.45, 0.45, 0.45}),
    detail::enableOnly(3, detail::S::Iso15416, "Edge Determination", "BarcodeQuality15416EdgeDetermination"),
    detail::fiveLevels(4, detail::S::Iso15416, "Symbol Contrast", "BarcodeQuality15416SymbolContrast",
                       detail::kSymbolContrast),
    detail::twoLevels(5, detail::S::Iso15416, "Minimal Reflectance", "BarcodeQuality15416MinimalReflectance",
                      detail::rowA('A', 0.5, "<="), detail::rowF(0.5, ">")),
    detail::twoLevels(6, detail::S::Iso15416, "Minimal Edge Contrast", "BarcodeQuality15416MinimalEdgeContrast",
                      detail::rowA('A', 0.15, ">="), detail::rowF(0.15, "<")),
    detail::fiveLevels(7, detail::S::Iso15416, "Modulation", "BarcodeQuality15416Modulation",
                       {0.7, 0.6, 0.5, 0.4, 0.4}),
    detail::enableOnly(8, detail::S::Iso15416, "QuietZone", "BarcodeQuality15416QuietZone"),
    detail::fiveLevels(9, detail::S::Iso15416, "Decodability", "BarcodeQuality15416Decodability",
                       detail::kModulation2D),
    detail::fiveLevels(10, detail::S::Iso15416, "Defects", "BarcodeQuality15416Defects", {0.15, 0.2, 0.25, 0.3, 0.3},
                       detail::kFalling),
    // QR codes, ISO/IEC 15415 (with 32 below)
    detail::head(11, detail::S::QrIso15415),
    detail::decode(12, detail::S::QrIso15415, "QRcodeQuality15415Decode"),
    detail::fiveLevels(13, detail::S::QrIso15415, "Symbol Contrast", "QRcodeQuality15415SymbolContrast",
                       detail::kSymbolContrast),
    detail::fiveLevels(14, detail::S::QrIso15415, "Modulation", "QRcodeQuality15415Modulation", detail::kModulation2D),
    detail::fiveLevels(15, detail::S::QrIso15415, "Fixed Pattern Damage", "QRcodeQuality15415FixedPatternDamage",
                       detail::kPatternDamage),
    detail::fiveLevels(16, detail::S::QrIso15415, "Reflectance Margin", "QRcodeQuality15415ReflectanceMargin",
                       detail::kModulation2D),
    detail::fiveLevels(17, detail::S::QrIso15415, "Unused Error Correction", "QRcodeQuality15415unusedErrCorrection",
                       detail::kModulation2D),
    detail::fiveLevels(18, detail::S::QrIso15415, "Axial Nonuniformity", "QRcodeQuality15415AxialNonuniformity",
                       detail::kAxialNonuniformity, detail::kFalling),
    detail::fiveLevels(19, detail::S::QrIso15415, "Grid Nonuniformity", "QRcodeQuality15415GridNonuniformity",
                       detail::kGridNonuniformity, detail::kFalling),
    detail::fiveLevels(20, detail::S::QrIso15415, "Format Information Damage",
                       "QRcodeQuality15415FormatInformationDamage", detail::kPatternDamage),
    // Data Matrix, ISO/IEC 15415
    detail::head(21, detail::S::DmIso15415),
    detail::decode(22, detail::S::DmIso15415, "DMcodeQuality15415Decode"),
    detail::fiveLevels(23, detail::S::DmIso15415, "Symbol Contrast", "DMcodeQuality15415SymbolContrast",
                       detail::kSymbolContrast),
    detail::fiveLevels(24, detail::S::DmIso15415, "Modulation", "DMcodeQuality15415Modulation", detail::kModulation2D),
    detail::fiveLevels(25, detail::S::DmIso15415, "Fixed Pattern Damage", "DMcodeQuality15415FixedPatternDamage",
                       detail::kPatternDamage),
    detail::fiveLevels(26, detail::S::DmIso15415, "Reflectance Margin", "DMcodeQuality15415ReflectanceMargin",
                       detail::kModulation2D),
    detail::fiveLevels(27, detail::S::DmIso15415, "Unused Error Correction", "DMcodeQuality15415unusedErrCorrection",
                       detail::kModulation2D),
    detail::fiveLevels(28, detail::S::DmIso15415, "Axial Nonuniformity", "DMcodeQuality15415AxialNonuniformity",
                       detail::kAxialNonuniformity, detail::kFalling),
    detail::fiveLevels(29, detail::S::DmIso15415, "Grid Nonuniformity", "DMcodeQuality15415GridNonuniformity",
                       detail::kGridNonuniformity, detail::kFalling),
    // Data Matrix, ISO/IEC TR 29158 (with 44 to 50 below)
    detail::head(30, detail::S::DmIso29158),
    detail::decode(31, detail::S::DmIso29158, "DMcodeQuality29158Decode"),
    // QR codes, ISO/IEC 15415
    detail::fiveLevels(32, detail::S::QrIso15415, "Version Information Damage",
                       "QRcodeQuality15415VersionInformationDamage", detail::kPatternDamage),
    // QR codes, ISO/IEC TR 29158
    detail::head(33, detail::S::QrIso29158),
    detail::decode(34, detail::S::QrIso29158, "QRcodeQuality29158Decode"),
    detail::fiveLevels(35, detail::S::QrIso29158, "Cell Contrast", "QRcodeQuality29158CellContrast",
                       detail::kCellContrast),
    detail::fiveLevels(36, detail::S::QrIso29158, "Cell Modulation", "QRcodeQuality29158CellModulation",
                       detail::kModulation2D),
    detail::fiveLevels(37, detail::S::QrIso29158, "Fixed Pattern Damage", "QRcodeQuality29158FixedPatternDamage",
                       detail::kPatternDamage),
    detail::fiveLevels(38, detail::S::QrIso29158, "Reflectance Margin", "QRcodeQuality29158ReflectanceMargin",
                       detail::kModulation2D),
    detail::fiveLevels(39, detail::S::QrIso29158, "Unused Error Correction", "QRcodeQuality29158unusedErrCorrection",
                       detail::kModulation2D),
    detail::fiveLevels(40, detail::S::QrIso29158, "Axial Nonuniformity", "QRcodeQuality29158AxialNonuniformity",
                       detail::kAxialNonuniformity, detail::kFalling),
    detail::fiveLevels(41, detail::S::QrIso29158, "Grid Nonuniformity", "QRcodeQuality29158GridNonuniformity",
                       detail::kGridNonuniformity, detail::kFalling),
    detail::fiveLevels(42, detail::S::QrIso29158, "Format Information Damage",
                       "QRcodeQuality29158FormatInformationDamage", detail::kPatternDamage),
    detail::fiveLevels(43, detail::S::QrIso29158, "Version Information Damage",
                       "QRcodeQuality29158VersionInformationDamage", detail::kPatternDamage),
    // Data Matrix, ISO/IEC TR 29158
    detail::fiveLevels(44, detail::S::DmIso29158, "Cell Contrast", "DMcodeQuality29158CellContrast",
                       detail::kCellContrast),
    detail::fiveLevels(45, detail::S::DmIso29158, "Cell Modulation", "DMcodeQuality29158CellModulation",
                       detail::kModulation2D),
    detail::fiveLevels(46, detail::S::DmIso29158, "Fixed Pattern Damage", "DMcodeQuality29158FixedPatternDamage",
                       detail::kPatternDamage),
    detail::fiveLevels(47, detail::S::DmIso29158, "Reflectance Margin", "DMcodeQuality29158ReflectanceMargin",
                       detail::kModulation2D),
    detail::fiveLevels(48, detail::S::DmIso29158, "Unused Error Correction", "DMcodeQuality29158unusedErrCorrection",
                       detail::kModulation2D),
    detail::fiveLevels(49, detail::S::DmIso29158, "Axial Nonuniformity", "DMcodeQuality29158AxialNonuniformity",
                       detail::kAxialNonuniformity, detail::kFalling),
    detail::fiveLevels(50, detail::S::DmIso29158, "Grid Nonuniformity", "DMcodeQuality29158GridNonuniformity",
                       detail::kGridNonuniformity, detail::kFalling),
    // Data Matrix, SAE AS 9132: pass (P, shown as level A) and fail thresholds
    detail::head(51, detail::S::DmAs9132),
    detail::twoLevels(52, detail::S::DmAs9132, "QuietZone", "DMcodeQualityAS9132QuietZone", detail::rowA('P', 1, "<"),
                      detail::rowF(1, ">=")),
    detail::twoLevels(53, detail::S::DmAs9132, "Symbol Contrast", "DMcodeQualityAS9132SymbolContrast",
                      detail::rowA('P', 0.2, ">"), detail::rowF(0.2, "<=")),
    detail::twoLevels(54, detail::S::DmAs9132, "Angular Distortion", "DMcodeQualityAS9132AngularDistortion",
                      detail::rowA('P', 7, "<="), detail::rowF(7, ">")),
    // Module Fill keeps its fail threshold in row 2, under a second "Level A".
    detail::twoLevels(55, detail::S::DmAs9132, "Module Fill", "DMcodeQualityAS9132ModuleFill",
                      detail::rowA('P', 0.6, ">="), {'F', 1.05, 2, detail::kLevel[0], "<="}),
    // Data Matrix, ISO/IEC 16022
    detail::head(56, detail::S::DmIso16022),
    detail::decode(57, detail::S::DmIso16022, "DMcodeQuality16022Decode"),
    detail::fiveLevels(58, detail::S::DmIso16022, "Symbol Contrast", "DMcodeQuality16022SymbolContrast",
                       detail::kSymbolContrast),
    detail::fiveLevels(59, detail::S::DmIso16022, "Axial Nonuniformity", "DMcodeQuality16022AxialNonuniformity",
                       detail::kAxialNonuniformity, detail::kFalling),
    detail::fiveLevels(60, detail::S::DmIso16022, "Unused Error Correction", "DMcodeQuality16022unusedErrCorrection",
                       detail::kModulation2D),
    detail::fiveLevels(61, detail::S::DmIso16022, "Print Growth Horizontal", "DMcodeQuality16022PrintGrowthHorizontal",
                       detail::kPrintGrowth, detail::Rows::Absolute),
    detail::fiveLevels(62, detail::S::DmIso16022, "Print Growth Vertical", "DMcodeQuality16022PrintGrowthVertical",
                       detail::kPrintGrowth, detail::Rows::Absolute),
}};

static_assert(
    [] {
        for (std::size_t i = 0; i < kGradingCatalogue.size(); ++i)
            if (kGradingCatalogue[i].id != int(i) + 1)
                return false;
        return true;
    }(),
    "the catalogue lists every id at its place");

// The entry of an id; null outside 1 to 62.
const GradingParameter* gradingParameter(int id);
// The sub-page that owns a parameter; None for a panel head and for any number that names no parameter.
CodeFamily ownerOf(int id);
CodeFamily familyOf(GradingStandard standard);

QString enableFeature(const GradingParameter& parameter);
QString thresholdFeature(const GradingParameter& parameter, const GradingLevel& level);
// What the reader gets: the float nearest to the decimal.
inline float defaultAsFloat(const GradingLevel& level)
{
    return static_cast<float>(level.defaultValue);
}

} // namespace codequality
