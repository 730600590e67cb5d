#pragma once

// The SDK log as a program linked with QelCam sees it: the file the library writes (its settings file beside this
// program turns it on), moved to a temporary file and read line by line as calls add to it.

#include <QelCam.h>
#include <qeltest/TempDir.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace capitest {

class SdkLogFile {
private:
    SdkLogFile()
    {
        // The file the settings start: "<program folder>/log/<program>_<pid>_QelCamSDK.log".
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
        m_initial = program.parent_path() / "log" /
                    (program.stem().string() + "_" + std::to_string(getpid()) + "_QelCamSDK.log");
        m_active = std::filesystem::exists(m_initial) && QelCam_SetSDKLogPath(m_path.c_str()) == 0;
        Take();
    }

public:
    ~SdkLogFile()
    {
        std::error_code ignored;
        std::filesystem::remove(m_initial, ignored);
    }
    SdkLogFile(const SdkLogFile&) = delete;
    SdkLogFile& operator=(const SdkLogFile&) = delete;

    // One per process: the log moves once.
    static SdkLogFile& Instance()
    {
        static SdkLogFile log;
        return log;
    }

    // False when the library writes no log (its settings file is missing).
    bool Active() const { return m_active; }

    // The lines written since the last call, each as its priority and message (the time stamp left out).
    std::vector<std::string> Take()
    {
        std::vector<std::string> lines;
        std::ifstream file(m_path);
        file.seekg(m_read);
        std::string line;
        while (std::getline(file, line)) {
            if (file.eof())
                break; // a line still being written
            m_read += static_cast<std::streamoff>(line.size() + 1);
            const size_t afterStamp = line.find(": ");
            lines.push_back(afterStamp == std::string::npos ? line : line.substr(afterStamp + 2));
        }
        return lines;
    }

private:
    qeltest::TempDir m_dir{"capilog"};
    std::filesystem::path m_path = m_dir / "sdk.log";
    std::filesystem::path m_initial;
    std::streamoff m_read = 0;
    bool m_active = false;
};

} // namespace capitest
