#include "PasswordVerifier.h"

#include <QRandomGenerator>

// OpenSSL 3 marks its SHA256_* calls deprecated in favour of EVP, which has no way to keep a
// hash state for copying short of a whole context copy per use.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <cstring>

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

bool PasswordVerifier::matches(const QString& password, const QByteArray& derivedAhead) const
{
    if (!acceptsIterations(iterations) || key.isEmpty())
        return false;
    QByteArray candidate = derivedAhead;
    if (candidate.isEmpty())
        candidate = derive(password, salt, iterations, int(key.size()));
    if (candidate.size() != key.size())
        return false;
    // Compare in constant time.
    unsigned char diff = 0;
    for (int i = 0; i < key.size(); ++i)
        diff |= static_cast<unsigned char>(candidate[i] ^ key[i]);
    return diff == 0;
}

QByteArray PasswordVerifier::derive(const QString& password, const QByteArray& salt, int iterations, int keyLength)
{
    if (iterations <= 0 || keyLength <= 0)
        return QByteArray();
    // PBKDF2-HMAC-SHA256 (RFC 8018) with the HMAC keyed once: the hash states after the inner
    // and the outer key block are kept and copied for each iteration, so an iteration costs
    // two compressions of OpenSSL's SHA-256 and nothing else. Its EVP interface copies and
    // finishes whole HMAC contexts every time, more than twice as slow for the same bytes.
    const QByteArray secret = password.toUtf8();
    unsigned char key[SHA256_CBLOCK] = {};
    if (secret.size() > SHA256_CBLOCK)
        SHA256(reinterpret_cast<const unsigned char*>(secret.constData()), size_t(secret.size()), key);
    else
        memcpy(key, secret.constData(), size_t(secret.size()));
    unsigned char pad[SHA256_CBLOCK];
    SHA256_CTX inner, outer;
    for (int i = 0; i < SHA256_CBLOCK; ++i)
        pad[i] = key[i] ^ 0x36;
    SHA256_Init(&inner);
    SHA256_Update(&inner, pad, sizeof pad);
    for (int i = 0; i < SHA256_CBLOCK; ++i)
        pad[i] = key[i] ^ 0x5c;
    SHA256_Init(&outer);
    SHA256_Update(&outer, pad, sizeof pad);
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(pad, sizeof pad);

    QByteArray out(keyLength, '\0');
    unsigned char u[SHA256_DIGEST_LENGTH], t[SHA256_DIGEST_LENGTH];
    for (quint32 block = 1, done = 0; done < quint32(keyLength); ++block) {
        const unsigned char index[4] = {uchar(block >> 24), uchar(block >> 16), uchar(block >> 8), uchar(block)};
        SHA256_CTX c = inner;
        SHA256_Update(&c, salt.constData(), size_t(salt.size()));
        SHA256_Update(&c, index, sizeof index);
        SHA256_Final(u, &c);
        c = outer;
        SHA256_Update(&c, u, sizeof u);
        SHA256_Final(u, &c);
        memcpy(t, u, sizeof t);
        for (int i = 1; i < iterations; ++i) {
            c = inner;
            SHA256_Update(&c, u, sizeof u);
            SHA256_Final(u, &c);
            c = outer;
            SHA256_Update(&c, u, sizeof u);
            SHA256_Final(u, &c);
            for (size_t k = 0; k < sizeof t; ++k)
                t[k] ^= u[k];
        }
        const quint32 take = qMin(quint32(sizeof t), quint32(keyLength) - done);
        memcpy(out.data() + done, t, take);
        done += take;
        OPENSSL_cleanse(&c, sizeof c);
    }
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(t, sizeof t);
    return out;
}
