/*
 * Supplies the string, string-list and exception types that the GenApi and CLProtocol interfaces
 * are written in. The strings are thin classes over the standard ones, so callers can mix them
 * with std::string. Errors are thrown as exceptions under one common root, which holds the
 * description and source position and hands them out as plain C strings.
 */
#pragma once

// Base types of the GenICam runtime stand-in: strings and the exception family that node-map users catch.

#include <qel/Export.h>

#include <exception>
#include <string>
#include <vector>

namespace GenICam {

// The runtime's string type; a std::string, so it converts both ways without copies of its own.
class gcstring : public std::string {
public:
    using std::string::string;
    gcstring() = default;
    // Inherited constructors leave out those taking a std::string itself, so both conversions are
    // spelled out. This one copies the characters; the next takes over the contents of a
    // temporary.
    gcstring(const std::string& s) : std::string(s) {}
    gcstring(std::string&& s) : std::string(std::move(s)) {}
};

class gcstring_vector : public std::vector<gcstring> {
public:
    using std::vector<gcstring>::vector;
};

// Root of every exception the runtime raises. GetDescription is the bare text; what() adds the source.
class QEL_EXPORT GenericException : public std::exception {
public:
    explicit GenericException(const char* description, const char* sourceFileName = nullptr,
                              unsigned int sourceLine = 0);
    GenericException(const char* description, const char* sourceFileName, unsigned int sourceLine,
                     const char* exceptionType);
    ~GenericException() override;

    // The pointer refers to the exception's own string, so copy the text if it must outlive the
    // exception object.
    const char* GetDescription() const noexcept { return m_description.c_str(); }
    const char* GetSourceFileName() const noexcept { return m_sourceFile.c_str(); }
    unsigned int GetSourceLine() const noexcept { return m_sourceLine; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_description;
    std::string m_sourceFile;
    unsigned int m_sourceLine = 0;
    std::string m_what;
};

// Each generated class passes its own name, through #Name, to the root as exceptionType. The
// destructor is only declared here, so a class added below also needs a destructor definition in a
// source file. The classes are siblings: a handler for TimeoutException does not catch
// AccessException, while one for GenericException catches both.
#define QEL_GENICAM_EXCEPTION(Name)                                                                                    \
    class QEL_EXPORT Name : public GenericException {                                                                  \
    public:                                                                                                            \
        explicit Name(const char* description, const char* sourceFileName = nullptr, unsigned int sourceLine = 0)      \
            : GenericException(description, sourceFileName, sourceLine, #Name)                                         \
        {                                                                                                              \
        }                                                                                                              \
        ~Name() override;                                                                                              \
    }

QEL_GENICAM_EXCEPTION(BadAllocException);
QEL_GENICAM_EXCEPTION(InvalidArgumentException);
QEL_GENICAM_EXCEPTION(OutOfRangeException);
QEL_GENICAM_EXCEPTION(PropertyException);
QEL_GENICAM_EXCEPTION(RuntimeException);
QEL_GENICAM_EXCEPTION(LogicalErrorException);
QEL_GENICAM_EXCEPTION(AccessException);
QEL_GENICAM_EXCEPTION(TimeoutException);
QEL_GENICAM_EXCEPTION(DynamicCastException);

#undef QEL_GENICAM_EXCEPTION

} // namespace GenICam

namespace GenApi {
using GenICam::gcstring;
using GenICam::gcstring_vector;
} // namespace GenApi
