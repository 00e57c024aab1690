/*
 * Captures an error's text and the module offset of the code that constructed it.
 */
#include "AppError.h"

#include <dlfcn.h>

// Must stay out of line: inlined, it would record the return address of its caller's own caller.
__attribute__((noinline)) AppError::AppError(QString message, QString className)
    : m_message(std::move(message)), m_className(std::move(className)), m_utf8(m_message.toUtf8())
{
    void* site = __builtin_return_address(0);
    Dl_info info;
    if (dladdr(site, &info) && info.dli_fbase)
        m_address = quintptr(site) - quintptr(info.dli_fbase);
    else
        m_address = quintptr(site);
}
