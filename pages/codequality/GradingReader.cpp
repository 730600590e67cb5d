/*
 * Reads and writes a reader's features by name through the core's device manager, and builds the
 * check and the reset of a whole standard's thresholds on top of that. Writes go through one
 * helper that logs a non-zero result and hands it back, while reads return only a value. The two
 * whole-standard functions walk the catalogue and pick the entries of their standard. Nothing is
 * kept between calls, so each one asks the manager again.
 */
#include "GradingReader.h"

#include "GradingRules.h"

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/ILogger.h>

namespace codequality {

namespace {

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// Zero means taken and logs nothing. The code passes through unchanged, so a caller can still test
// it.
long logged(long code, const QString& name, const QString& value)
{
    if (code != 0)
        LxViewer::Singleton<LxViewer::ILogger>::getInstance()->warning(
            QStringLiteral("Code quality: the reader did not take %1 = %2, ret = %3").arg(name, value).arg(code), true);
    return code;
}

} // namespace

int readInt(Device* device, const QString& name, int preset)
{
    // The call fills in the range as well, which is dropped here.
    int value = preset, minimum = 0, maximum = 0, increment = 0;
    manager()->getParamInt(device, name, value, minimum, maximum, increment);
    return value;
}

bool readBool(Device* device, const QString& name, bool preset)
{
    bool value = preset;
    manager()->getParamBool(device, name, value);
    return value;
}

float readFloat(Device* device, const QString& name, float preset)
{
    float value = preset, minimum = 0, maximum = 0, increment = 0;
    manager()->getParamFloat(device, name, value, minimum, maximum, increment);
    return value;
}

bool isWritable(Device* device, const QString& name)
{
    const QelCamNodeAccessMode mode = manager()->getNodeAccessMode(device, name);
    return mode == QelCam_NodeAccessMode_WO || mode == QelCam_NodeAccessMode_RW;
}

long writeInt(Device* device, const QString& name, int value)
{
    return logged(manager()->setParamInt(device, name, value), name, QString::number(value));
}

long writeBool(Device* device, const QString& name, bool value)
{
    return logged(manager()->setParamBool(device, name, value), name,
                  value ? QStringLiteral("true") : QStringLiteral("false"));
}

long writeFloat(Device* device, const QString& name, float value)
{
    // The log shows six significant digits at most, so 0.1234567 appears as 0.123457; the reader
    // gets the full float.
    return logged(manager()->setParamFloat(device, name, value), name, QString::number(double(value)));
}

float readThreshold(Device* device, const GradingParameter& parameter, const GradingLevel& level)
{
    return readFloat(device, thresholdFeature(parameter, level), defaultAsFloat(level));
}

bool standardAtDefault(Device* device, GradingStandard standard)
{
    for (const GradingParameter& parameter : kGradingCatalogue) {
        if (parameter.standard != standard)
            continue;
        for (int i = 0; i < parameter.levelCount; ++i) {
            const GradingLevel& level = parameter.levels[static_cast<std::size_t>(i)];
            // A float widened to double rarely equals its decimal default: 0.7 comes back as about
            // 0.69999999, which the tolerance accepts.
            if (!isAtDefault(double(readThreshold(device, parameter, level)), level.defaultValue))
                return false;
        }
    }
    return true;
}

bool writeStandardDefaults(Device* device, GradingStandard standard)
{
    bool all = true;
    for (const GradingParameter& parameter : kGradingCatalogue) {
        if (parameter.standard != standard)
            continue;
        for (int i = 0; i < parameter.levelCount; ++i) {
            const GradingLevel& level = parameter.levels[static_cast<std::size_t>(i)];
            // The write stands left of &&, so it runs even after an earlier refusal has made the
            // result false.
            all = writeFloat(device, thresholdFeature(parameter, level), defaultAsFloat(level)) == 0 && all;
        }
    }
    return all;
}

} // namespace codequality
