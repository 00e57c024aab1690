#pragma once

#include <QString>

// Qt's CUPS print engine sends a job when its painter ends and drops the answer; libcups
// keeps the status of the last request for the calling thread. This reads it, from the
// libcups that Qt's print plugin has loaded (nothing is loaded here).
namespace CupsStatus {

// The error text of the last CUPS request on this thread, or empty when it succeeded
// (or when libcups is not loaded at all).
QString lastError();

}   // namespace CupsStatus
