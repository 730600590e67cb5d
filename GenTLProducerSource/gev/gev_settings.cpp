/*
 * Reads and writes integer settings as decimal text in one section of a profile file, and creates
 * the folders for settings and logs. The paths are relative, so the current directory decides
 * which files are touched.
 */
#include "gev/gev_settings.h"

#include "qelplatform/PrivateProfile.h"

#include <string>
#include <sys/stat.h>

int GEVReadSettingInt(const char* file, const char* key, int defaultValue, bool writeBack)
{
    const int value = qelplatform::GetPrivateProfileInt(GEV_SETTINGS_SECTION, key, defaultValue, file);
    // Equality covers both a missing key and one that already holds the default; with a default of
    // 50, a stored 20 stays untouched.
    if (writeBack && value == defaultValue) {
        const std::string text = std::to_string(defaultValue);
        qelplatform::WritePrivateProfileString(GEV_SETTINGS_SECTION, key, text.c_str(), file);
    }
    return value;
}

int GEVReadDriverSetting(const char* key, int defaultValue, bool writeBack)
{
    return GEVReadSettingInt(GEV_DRIVER_SET_INI, key, defaultValue, writeBack);
}

void GEVWriteDriverSetting(const char* key, int value)
{
    const std::string text = std::to_string(value);
    qelplatform::WritePrivateProfileString(GEV_SETTINGS_SECTION, key, text.c_str(), GEV_DRIVER_SET_INI);
}

void GEVCreateProducerFolders()
{
    // Parents come before children because mkdir creates one level per call.
    for (const char* dir : {"./SystemLog", "./SystemLog/DrvLog", GEV_LOG_DIR_GEVCTI, GEV_LOG_DIR_CORVIDLIB, "./System",
                            "./System/Config"})
        ::mkdir(dir, 0755);
}

bool GEVLogFolderExists()
{
    struct stat st {};
    return ::stat("./SystemLog/DrvLog", &st) == 0 && S_ISDIR(st.st_mode);
}
