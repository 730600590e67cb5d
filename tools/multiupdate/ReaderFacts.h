#pragma once

#include <QString>

// What the upgrade checks read from a reader's own files. Each parser takes the file's text as the reader gave it
// and fails closed: text it cannot read yields the empty or zero value that the checks refuse.
namespace multiupdate {

struct MachineConfiguration {
    bool parsed = false;
    QString projectName; // ConfigurationInfo/project_name@value
    QString cpu;         // ConfigurationInfo/cpu@value
};
MachineConfiguration parseMachineConfiguration(const QString& xml);

// One image size member of factoryConfiguration.json.
struct ImageSizeMember {
    bool present = false;
    QString text;       // a text member as it stands; a number as its whole value in decimal (0 when not whole)
    int wholeValue = 0; // the member as a whole JSON number, else 0
};
struct FactoryConfiguration {
    ImageSizeMember height; // "ImageHigh"
    ImageSizeMember width;  // "ImageWidth"
};
FactoryConfiguration parseFactoryConfiguration(const QString& json);

// The root file system's size as the eMMC command leaves it: a decimal number, white space around it ignored; 0
// when the text is not a number.
float parseEmmcSize(const QString& text);

// A kernel version line names a real-time kernel when it holds both "-rt" and "RT".
bool isRealtimeKernel(const QString& versionLine);

} // namespace multiupdate
