#pragma once

#include <QByteArray>
#include <QString>

// A salted key-derivation verifier of the database password (PBKDF2-HMAC-SHA256 over OpenSSL's SHA-256).
// The data file keeps only salt, iteration count and derived key, never the password.
// This is an access check, not encryption: whoever can read the file can read its data.
struct PasswordVerifier {
    QByteArray salt;
    int iterations = 0;
    QByteArray key;

    static constexpr int defaultIterations = 60000;
    // The counts a file may claim: what velora-db create writes, with room. A file claiming
    // more would make every start wait for seconds before anything could refuse it.
    static constexpr int minIterations = 100;
    static constexpr int maxIterations = 10 * defaultIterations;
    static bool acceptsIterations(int iterations) { return iterations >= minIterations && iterations <= maxIterations; }

    static PasswordVerifier create(const QString& password, int iterations = defaultIterations);
    // Derives the candidate key, or takes `derivedAhead` when it is not empty: the key derived
    // ahead for the same salt, count, length and password (StartupReadAhead::takeKey).
    bool matches(const QString& password, const QByteArray& derivedAhead = QByteArray()) const;

    static QByteArray derive(const QString& password, const QByteArray& salt, int iterations, int keyLength);
};
