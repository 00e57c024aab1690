#include "Messages.h"

QString Jet::detail::unrecognized(const QString& path)
{
    return QStringLiteral("Unrecognized database format '%1'.").arg(path);
}

QString Jet::detail::accdb(const QString& path)
{
    return QStringLiteral("The file '%1' is an Access 2007 or later (ACCDB) database, which cannot be read here: "
                          "open it in Access and save it as an Access 2000 database (.mdb).")
        .arg(path);
}

QString Jet::detail::damaged(const QString& path, const QString& why)
{
    return QStringLiteral("The Jet file '%1' is damaged or truncated: %2.").arg(path, why);
}
