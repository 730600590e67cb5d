#pragma once

#include <qel/Export.h>

#include <string>

namespace qelplatform {

// A shared library loaded at run time (in place of LoadLibrary / GetProcAddress / FreeLibrary).
class QEL_EXPORT DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;

    // Loads the library (RTLD_NOW | RTLD_LOCAL). False with the loader's message in error().
    bool load(const std::string& path);
    void unload();
    bool isLoaded() const { return m_handle != nullptr; }

    // Address of the symbol, or null (message in error()).
    void* symbol(const char* name);
    template <class Fn> Fn function(const char* name) { return reinterpret_cast<Fn>(symbol(name)); }

    const std::string& error() const { return m_error; }
    const std::string& path() const { return m_path; }

private:
    void* m_handle = nullptr;
    std::string m_path;
    std::string m_error;
};

} // namespace qelplatform
