#include "PasswordVerifier.h"

#include <QRandomGenerator>

#include <openssl/evp.h>

PasswordVerifier PasswordVerifier::create(const QString& password, int iterations)
{
    PasswordVerifier v;
    v.salt.resize(16);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(v.salt.data()),
                                         reinterpret_cast<quint32*>(v.salt.data() + v.salt.size()));
    v.iterations = iterations;
    v.key = derive(password, v.salt, iterations, 32);
    return v;
}

bool PasswordVerifier::matches(const QString& password) const
{
    if (!acceptsIterations(iterations) || key.isEmpty())
        return false;
    const QByteArray candidate = derive(password, salt, iterations, int(key.size()));
    if (candidate.size() != key.size())
        return false;
    // Compare in constant time.
    unsigned char diff = 0;
    for (int i = 0; i < key.size(); ++i)
        diff |= static_cast<unsigned char>(candidate[i] ^ key[i]);
    return diff == 0;
}

QByteArray PasswordVerifier::derive(const QString& password, const QByteArray& salt, int iterations,
                                    int keyLength)
{
    // OpenSSL keeps the keyed inner and outer hash states across the iterations instead of
    // keying the HMAC anew for each one: the same bytes, several times faster.
    const QByteArray secret = password.toUtf8();
    QByteArray out(keyLength, '\0');
    if (iterations <= 0 || keyLength <= 0
        || PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                             reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), iterations,
                             EVP_sha256(), keyLength, reinterpret_cast<unsigned char*>(out.data())) != 1)
        return QByteArray();
    return out;
}
