#pragma once

// The exceptions with which module operations report failure. Each class carries the GC_ERROR code that the
// exported function returns for it; the text is built with FormatString.

#include <gentl/GenTL.h>

#include <exception>
#include <string>

namespace GenTL {

// printf-style formatting cut to 255 characters, the form of every exception and error text of the modules.
// "0x%p" prints a pointer as 0x followed by its hexadecimal digits.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

class gentl_exception : public std::exception {
public:
    explicit gentl_exception(std::string message) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }
    GC_ERROR GetErrorCode() const noexcept { return m_code; }

protected:
    gentl_exception(std::string message, GC_ERROR code) : m_message(std::move(message)), m_code(code) {}

private:
    std::string m_message;
    GC_ERROR m_code = GC_ERR_SUCCESS;
};

#define QEL_GENTL_EXCEPTION(name, code)                                                                                \
    class name : public gentl_exception {                                                                              \
    public:                                                                                                            \
        explicit name(std::string message) : gentl_exception(std::move(message), code) {}                              \
    };

QEL_GENTL_EXCEPTION(implementation_exception, GC_ERR_NOT_IMPLEMENTED)
QEL_GENTL_EXCEPTION(invalid_parameter_exception, GC_ERR_INVALID_PARAMETER)
QEL_GENTL_EXCEPTION(buffer_too_small_exception, GC_ERR_BUFFER_TOO_SMALL)
QEL_GENTL_EXCEPTION(busy_exception, GC_ERR_BUSY)
QEL_GENTL_EXCEPTION(invalid_buffer_size_exception, GC_ERR_INVALID_BUFFER)
QEL_GENTL_EXCEPTION(invalid_handle_exception, GC_ERR_INVALID_HANDLE)
QEL_GENTL_EXCEPTION(invalid_index_exception, GC_ERR_INVALID_INDEX)
QEL_GENTL_EXCEPTION(no_data_exception, GC_ERR_NO_DATA)
QEL_GENTL_EXCEPTION(not_available_exception, GC_ERR_NOT_AVAILABLE)
QEL_GENTL_EXCEPTION(not_initialized_exception, GC_ERR_NOT_INITIALIZED)
QEL_GENTL_EXCEPTION(resource_in_use_exception, GC_ERR_RESOURCE_IN_USE)
QEL_GENTL_EXCEPTION(access_exception, GC_ERR_ACCESS_DENIED)
QEL_GENTL_EXCEPTION(invalid_id_exception, GC_ERR_INVALID_ID)
QEL_GENTL_EXCEPTION(timeout_exception, GC_ERR_TIMEOUT)
QEL_GENTL_EXCEPTION(invalid_address_exception, GC_ERR_INVALID_ADDRESS)
QEL_GENTL_EXCEPTION(access_denied_exception, GC_ERR_ACCESS_DENIED)

#undef QEL_GENTL_EXCEPTION

} // namespace GenTL
