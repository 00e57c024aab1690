#pragma once

#include <QByteArray>
#include <QString>

// A salted key-derivation verifier of the database password (PBKDF2-HMAC-SHA256).
// The data file keeps only salt, iteration count and derived key, never the password.
// This is an access check, not encryption: whoever can read the file can read its data.
struct PasswordVerifier {
    QByteArray salt;
    int iterations = 0;
    QByteArray key;

    static constexpr int defaultIterations = 60000;

    static PasswordVerifier create(const QString& password, int iterations = defaultIterations);
    bool matches(const QString& password) const;

    static QByteArray derive(const QString& password, const QByteArray& salt, int iterations,
                             int keyLength);
};
