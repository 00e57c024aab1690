#pragma once

#include <QString>

// The words the Jet reader refuses a file with, wherever it finds the fault.
namespace Jet::detail {

QString unrecognized(const QString& path);
QString accdb(const QString& path);
QString damaged(const QString& path, const QString& why);

}   // namespace Jet::detail
