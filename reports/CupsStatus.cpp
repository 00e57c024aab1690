/*
 * Looks up two libcups functions in the copy already in the process and returns the error text
 * when the last status is a failure.
 */
#include "CupsStatus.h"

#include <dlfcn.h>

QString CupsStatus::lastError()
{
    void* cups = dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!cups)
        return QString();
    using Status = int (*)();
    using Text = const char* (*)();
    auto status = reinterpret_cast<Status>(dlsym(cups, "cupsLastError"));
    auto text = reinterpret_cast<Text>(dlsym(cups, "cupsLastErrorString"));
    QString message;
    // IPP status codes below 0x0400 are successes (successful-ok and its variants).
    constexpr int firstError = 0x0400;
    if (status && text && status() >= firstError)
        message = QString::fromUtf8(text());
    // Gives back the reference dlopen took; the text is already copied into message.
    dlclose(cups);
    return message;
}
