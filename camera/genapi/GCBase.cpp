/*
 * Composes the text of the GenICam exceptions and holds their destructors, along with the function
 * that reports the use of a null node pointer.
 */
#include <genapi/GCBase.h>
#include <genapi/Pointer.h>

namespace GenICam {

GenericException::GenericException(const char* description, const char* sourceFileName, unsigned int sourceLine)
    : GenericException(description, sourceFileName, sourceLine, "GenericException")
{
}

GenericException::GenericException(const char* description, const char* sourceFileName, unsigned int sourceLine,
                                   const char* exceptionType)
    : m_description(description ? description : ""), m_sourceFile(sourceFileName ? sourceFileName : ""),
      m_sourceLine(sourceLine)
{
    m_what = m_description;
    if (!m_sourceFile.empty())
        m_what += " : " + std::string(exceptionType) + " thrown (file '" + m_sourceFile + "', line " +
                  std::to_string(m_sourceLine) + ")";
}

GenericException::~GenericException() = default;
BadAllocException::~BadAllocException() = default;
InvalidArgumentException::~InvalidArgumentException() = default;
OutOfRangeException::~OutOfRangeException() = default;
PropertyException::~PropertyException() = default;
RuntimeException::~RuntimeException() = default;
LogicalErrorException::~LogicalErrorException() = default;
AccessException::~AccessException() = default;
TimeoutException::~TimeoutException() = default;
DynamicCastException::~DynamicCastException() = default;

} // namespace GenICam

namespace GenApi {

// The line reported is the one in this function, not the place where the pointer was used.
void throwNullPointerDereferenced()
{
    throw GenICam::LogicalErrorException("NULL pointer dereferenced", "Pointer", __LINE__);
}

} // namespace GenApi
