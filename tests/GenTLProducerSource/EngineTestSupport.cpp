/*
 * Enters a temporary directory first, so the producer's folders are created inside it.
 */
#include "EngineTestSupport.h"

#include "gev/gev_settings.h"

namespace enginetest {

WorkDir::WorkDir() : m_dir("gevtest"), m_cwd(m_dir.path())
{
    GEVCreateProducerFolders();
}

} // namespace enginetest
