#include "platform/auth/PasswordHash.h"

#include <QAtomicInt>
#include <QRandomGenerator>

#include <sodium.h>

namespace vt::auth {
namespace {
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}
bool isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}
} // namespace

QString canonicalPassword(const QString &typed)
{
    return typed.trimmed().toUpper();
}

QString hashPassword(const QString &typed)
{
    if (!sodiumReady())
        return {};
    const QByteArray plain = canonicalPassword(typed).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, plain.constData(), quint64(plain.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

namespace {
QAtomicInt passwordSlowChecks;
} // namespace

const QString &dummyHash()
{
    static const QString hash = hashPassword(QStringLiteral("no-such-user-%1").arg(QRandomGenerator::system()->generate()));
    return hash;
}

int slowCheckCount()
{
    return passwordSlowChecks.loadRelaxed();
}

bool verifyPassword(const QString &typed, const QString &stored, bool storedIsNull, bool *needsRehash)
{
    if (needsRehash)
        *needsRehash = false;
    if (!sodiumReady())
        return false;
    const QString canonical = canonicalPassword(typed);
    if (storedIsNull || !isHash(stored)) {
        // A value kept in clear (or none) is checked in the time of a hash
        // check, so the answer's time does not tell which accounts are old.
        const QByteArray plain = canonical.toUtf8();
        const QByteArray dummy = dummyHash().toLatin1();
        ++passwordSlowChecks;
        // Only the time matters; the dummy never matches.
        [[maybe_unused]] const int spent =
            crypto_pwhash_str_verify(dummy.constData(), plain.constData(), quint64(plain.size()));
        if (storedIsNull)
            return false;
        // Compared as digests of equal length, in constant time.
        unsigned char a[crypto_generichash_BYTES], b[crypto_generichash_BYTES];
        const QByteArray other = canonicalPassword(stored).toUtf8();
        crypto_generichash(a, sizeof a, reinterpret_cast<const unsigned char *>(plain.constData()),
                           quint64(plain.size()), nullptr, 0);
        crypto_generichash(b, sizeof b, reinterpret_cast<const unsigned char *>(other.constData()),
                           quint64(other.size()), nullptr, 0);
        const bool match = sodium_memcmp(a, b, sizeof a) == 0;
        if (match && needsRehash)
            *needsRehash = true;
        return match;
    }
    const QByteArray plain = canonical.toUtf8();
    const QByteArray hash = stored.trimmed().toLatin1();
    ++passwordSlowChecks;
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(), quint64(plain.size())) == 0;
}

} // namespace vt::auth
