/*
 * Reads the program's settings from environment variables at each call, with built-in defaults
 * behind them.
 */
#include "Settings.h"

#include <QtGlobal>

namespace {
// The fallback serves only an unset variable; one set to empty text gives empty text.
QString fromEnvironment(const char* name, const QString& fallback)
{
    if (qEnvironmentVariableIsSet(name))
        return qEnvironmentVariable(name);
    return fallback;
}
}   // namespace

QString Settings::database()
{
    // Here an empty variable counts as unset, since a database name is needed.
    const QString database = qEnvironmentVariable("VELORA_DATABASE");
    return database.isEmpty() ? QStringLiteral("data.dat") : database;
}

QString Settings::databasePassword()
{
    return fromEnvironment("VELORA_DB_PASSWORD", QStringLiteral("ok-tava"));
}

QStringList Settings::webAddresses()
{
    static const char* const names[] = {"VELORA_LINK1", "VELORA_LINK2", "VELORA_LINK3", "VELORA_LINK4", "VELORA_LINK5"};
    static const char* const defaults[] = {"http://www.velora.com.tr", "www.turkiye.gov.tr", "www.tuik.gov.tr",
                                           "www.harita.gov.tr", "www.icisleri.gov.tr"};
    QStringList addresses;
    // Names and defaults pair by index, so both arrays and the bound must change together.
    for (int i = 0; i < 5; ++i)
        addresses << fromEnvironment(names[i], QString::fromLatin1(defaults[i]));
    return addresses;
}
