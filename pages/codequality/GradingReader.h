#pragma once

#include "GradingCatalogue.h"

#include <lxviewercore/IDevice.h>

#include <QString>

// The code-quality page's reader access, through the core's device manager on the calling (GUI) thread. Reads
// start from a preset that a read delivering nothing leaves in place, so a refused read shows the preset; writes
// that the reader refuses are logged with the feature and the code.
namespace codequality {

int readInt(Device* device, const QString& name, int preset);
bool readBool(Device* device, const QString& name, bool preset);
float readFloat(Device* device, const QString& name, float preset);
// Whether the reader takes writes of the feature now (write only or read and write); a reader the core does not
// hold takes none.
bool isWritable(Device* device, const QString& name);

long writeInt(Device* device, const QString& name, int value);
long writeBool(Device* device, const QString& name, bool value);
long writeFloat(Device* device, const QString& name, float value);

// A threshold as the reader holds it; its default when the read delivers nothing.
float readThreshold(Device* device, const GradingParameter& parameter, const GradingLevel& level);

// Whether the reader holds every threshold of the standard at its default, in catalogue order, ending at the first
// that is not.
bool standardAtDefault(Device* device, GradingStandard standard);
// Writes every default threshold of the standard in catalogue order, on past refusals; true when all were taken.
bool writeStandardDefaults(Device* device, GradingStandard standard);

} // namespace codequality
