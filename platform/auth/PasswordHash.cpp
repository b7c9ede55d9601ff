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
    if (storedIsNull)
        return false;
    const QString canonical = canonicalPassword(typed);
    if (!isHash(stored)) {
        const bool match = canonical == canonicalPassword(stored);
        if (match && needsRehash)
            *needsRehash = true;
        return match;
    }
    if (!sodiumReady())
        return false;
    const QByteArray plain = canonical.toUtf8();
    const QByteArray hash = stored.trimmed().toLatin1();
    ++passwordSlowChecks;
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(), quint64(plain.size())) == 0;
}

} // namespace vt::auth
