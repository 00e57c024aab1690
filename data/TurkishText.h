#pragma once

#include <QString>

// Letter comparison the way a Turkish reader expects it: İ/i and I/ı are case pairs of
// their own, and the alphabet runs a b c ç d e f g ğ h ı i j k l m n o ö p r s ş t u ü v y z.
// QString::toLower() would turn "İ" into "i" plus a combining dot, so folding is ours.
namespace TurkishText {

QString fold(const QString& text);   // Turkish lower case
bool equals(const QString& a, const QString& b, bool ignoreCase);
bool startsWith(const QString& text, const QString& prefix, bool ignoreCase);
int compare(const QString& a, const QString& b);   // collation order: <0, 0, >0

}   // namespace TurkishText
