/*
 * Looks up entries of the constant grading table by id, maps them to their sub-page and builds
 * feature names from their stems.
 */
#include "GradingCatalogue.h"

namespace codequality {

const GradingParameter* gradingParameter(int id)
{
    if (id < kFirstGradingId || id > kLastGradingId)
        return nullptr;
    // Entry N - 1 holds id N, which the header's static_assert enforces, so id 62 reads index 61.
    return &kGradingCatalogue[static_cast<std::size_t>(id - 1)];
}

CodeFamily familyOf(GradingStandard standard)
{
    switch (standard) {
    case GradingStandard::Iso15416:
        return CodeFamily::OneD;
    case GradingStandard::QrIso15415:
    case GradingStandard::QrIso29158:
        return CodeFamily::QrCode;
    case GradingStandard::DmIso15415:
    case GradingStandard::DmIso29158:
    case GradingStandard::DmAs9132:
    case GradingStandard::DmIso16022:
        return CodeFamily::DataMatrix;
    case GradingStandard::None:
        break;
    }
    return CodeFamily::None;
}

CodeFamily ownerOf(int id)
{
    const GradingParameter* parameter = gradingParameter(id);
    // Heads have a standard too, so they must be excluded explicitly.
    return parameter && !parameter->head ? familyOf(parameter->standard) : CodeFamily::None;
}

QString enableFeature(const GradingParameter& parameter)
{
    return parameter.stem ? QLatin1String(parameter.stem) + QLatin1String("Enable") : QString();
}

QString thresholdFeature(const GradingParameter& parameter, const GradingLevel& level)
{
    // Stem plus letter, such as "DMcodeQualityAS9132QuietZoneP"; a head has no stem and gives a
    // null string.
    return parameter.stem ? QLatin1String(parameter.stem) + QLatin1Char(level.letter) : QString();
}

} // namespace codequality
