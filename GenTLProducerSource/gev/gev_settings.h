#pragma once

// The producer's two settings files, relative to the process's current directory, section "Set".
constexpr const char* GEV_DRIVER_SET_INI = "./System/Config/VykDriverSet.ini";
constexpr const char* GEV_DRV_LOG_ENABLE_INI = "./VykDrvLogEnable.ini";
constexpr const char* GEV_SETTINGS_SECTION = "Set";

// Log folders below the current directory.
constexpr const char* GEV_LOG_DIR_GEVCTI = "./SystemLog/DrvLog/GEVCti";
constexpr const char* GEV_LOG_DIR_CORVIDLIB = "./SystemLog/DrvLog/CorvidLib";

// Reads an integer key of VykDriverSet.ini the way the private-profile functions read it. With `writeBack`,
// a value equal to the default is written back as decimal text (so a missing key is added with its default).
int GEVReadDriverSetting(const char* key, int defaultValue, bool writeBack);
// Writes a key of VykDriverSet.ini as decimal text; failures (no folder, no right) are ignored.
void GEVWriteDriverSetting(const char* key, int value);
// The same for any settings file.
int GEVReadSettingInt(const char* file, const char* key, int defaultValue, bool writeBack);

// Creates SystemLog, SystemLog/DrvLog, SystemLog/DrvLog/GEVCti, SystemLog/DrvLog/CorvidLib, System and
// System/Config below the current directory where missing; failures are ignored.
void GEVCreateProducerFolders();
// True when SystemLog/DrvLog exists below the current directory.
bool GEVLogFolderExists();
