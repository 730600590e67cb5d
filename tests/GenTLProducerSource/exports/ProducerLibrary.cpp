/*
 * Opens the producer with dlopen in the constructor, fills one function pointer per listed export
 * through dlsym, and closes it in the destructor.
 */
#include "ProducerLibrary.h"

#include <dlfcn.h>

namespace consumertest {

const std::vector<std::string>& ExportedNames()
{
// Each name becomes a string literal with a trailing comma, so the two extra names can follow the
// expansion directly.
#define QEL_CONSUMER_NAME(name) #name,
    static const std::vector<std::string> names = {QEL_CONSUMER_EXPORTS(QEL_CONSUMER_NAME) "SearchCamera",
                                                   "_Z10InitGevLibv"};
#undef QEL_CONSUMER_NAME
    return names;
}

ProducerLibrary::ProducerLibrary(const std::string& path)
{
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        // dlerror clears its message when read, so it is called once.
        const char* error = dlerror();
        m_error = error ? error : "dlopen failed";
        return;
    }
#define QEL_CONSUMER_BIND(name) name = reinterpret_cast<GenTL::P##name>(dlsym(m_handle, #name));
    QEL_CONSUMER_EXPORTS(QEL_CONSUMER_BIND)
#undef QEL_CONSUMER_BIND
}

ProducerLibrary::~ProducerLibrary()
{
    if (m_handle)
        dlclose(m_handle);
}

void* ProducerLibrary::symbol(const std::string& name) const
{
    return m_handle ? dlsym(m_handle, name.c_str()) : nullptr;
}

} // namespace consumertest
