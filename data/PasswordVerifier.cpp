#include "PasswordVerifier.h"

#include <QRandomGenerator>

#include <openssl/evp.h>

#include <future>
#include <mutex>

namespace {

// The one key derived ahead, with what it was derived from.
struct Ahead {
    QString password;
    QByteArray salt;
    int iterations = 0;
    QByteArray key;
};

std::mutex aheadMutex;
std::future<Ahead>& aheadSlot()
{
    static std::future<Ahead> slot;
    return slot;
}

// The key derived ahead when it was made from exactly these inputs; the slot is emptied either way.
QByteArray takeAhead(const QString& password, const QByteArray& salt, int iterations, qsizetype keyLength)
{
    std::lock_guard<std::mutex> lock(aheadMutex);
    std::future<Ahead>& slot = aheadSlot();
    if (!slot.valid())
        return QByteArray();
    Ahead ahead = slot.get();
    if (ahead.key.size() != keyLength || ahead.iterations != iterations || ahead.salt != salt
        || ahead.password != password)
        return QByteArray();
    return ahead.key;
}

} // namespace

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
    QByteArray candidate = takeAhead(password, salt, iterations, key.size());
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

void PasswordVerifier::deriveAhead(std::function<PasswordVerifier()> read, const QString& password)
{
    std::lock_guard<std::mutex> lock(aheadMutex);
    if (aheadSlot().valid())
        aheadSlot().wait();   // one at a time: the reader's connection has one name
    aheadSlot() = std::async(std::launch::async, [read = std::move(read), password] {
        const PasswordVerifier stored = read();
        Ahead ahead;
        if (!acceptsIterations(stored.iterations) || stored.key.isEmpty())
            return ahead;
        ahead.password = password;
        ahead.salt = stored.salt;
        ahead.iterations = stored.iterations;
        ahead.key = derive(password, stored.salt, stored.iterations, int(stored.key.size()));
        return ahead;
    });
}

void PasswordVerifier::waitForAhead()
{
    std::lock_guard<std::mutex> lock(aheadMutex);
    if (aheadSlot().valid())
        aheadSlot().wait();
}
