/*
 * Owns one dlopen handle and turns the loader's error state into a stored message. load drops
 * whatever was held before, symbol looks names up in the current handle, and unload does the
 * closing for load, move assignment and the destructor. Addresses obtained from symbol lie inside
 * the library, so they must not be used once it is unloaded.
 */
#include "qelplatform/DynamicLibrary.h"

#include <dlfcn.h>
#include <utility>

namespace qelplatform {

DynamicLibrary::~DynamicLibrary()
{
    unload();
}

// Leaves the source with a null handle, so its destructor does not close the library a second
// time.
DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_path(std::move(other.m_path)),
      m_error(std::move(other.m_error))
{
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept
{
    if (this != &other) {
        unload();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_path = std::move(other.m_path);
        m_error = std::move(other.m_error);
    }
    return *this;
}

bool DynamicLibrary::load(const std::string& path)
{
    unload();
    m_path = path;
    m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* message = ::dlerror();
        m_error = message ? message : "dlopen failed";
        return false;
    }
    m_error.clear();
    return true;
}

void DynamicLibrary::unload()
{
    if (m_handle)
        ::dlclose(m_handle);
    m_handle = nullptr;
}

void* DynamicLibrary::symbol(const char* name)
{
    if (!m_handle || !name) {
        m_error = "library not loaded";
        return nullptr;
    }
    ::dlerror();
    // dlerror was called just before to clear any older message, so what it returns after a null
    // address belongs to this lookup.
    void* address = ::dlsym(m_handle, name);
    if (!address) {
        const char* message = ::dlerror();
        m_error = message ? message : std::string("symbol not found: ") + name;
    }
    return address;
}

} // namespace qelplatform
