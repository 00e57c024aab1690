#include "PasswordVerifier.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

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
    if (iterations <= 0 || key.isEmpty() || iterations > 10000000)
        return false;
    const QByteArray candidate = derive(password, salt, iterations, int(key.size()));
    // Compare in constant time.
    unsigned char diff = 0;
    for (int i = 0; i < key.size(); ++i)
        diff |= static_cast<unsigned char>(candidate[i] ^ key[i]);
    return diff == 0;
}

QByteArray PasswordVerifier::derive(const QString& password, const QByteArray& salt, int iterations,
                                    int keyLength)
{
    const QByteArray secret = password.toUtf8();
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, secret);
    QByteArray out;
    for (quint32 block = 1; out.size() < keyLength; ++block) {
        mac.reset();
        mac.addData(salt);
        const char counter[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        mac.addData(counter, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (int j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        out += t;
    }
    out.truncate(keyLength);
    return out;
}
