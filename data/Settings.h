#pragma once

#include <QString>
#include <QStringList>

// The program's settings: the database, the data file's password and the five web addresses of the
// link labels. Each is read from the environment, with a built-in default.
namespace Settings {

// VELORA_DATABASE: the data file's path (default "data.dat" in the working directory) or a
// postgresql://USER@HOST[:PORT]/DBNAME[?sslmode=...] server address.
QString database();

// VELORA_DB_PASSWORD, default "ok-tava". Never log or show it.
QString databasePassword();

// VELORA_LINK1 .. VELORA_LINK5: the author's address (title bar) and the four
// addresses of the left strip, in that order.
QStringList webAddresses();

}   // namespace Settings
