#include "platform/auth/PasswordHash.h"

#include "platform/dynlib/LazyLibrary.h"

#include <QAtomicInt>
#include <QByteArrayList>
#include <QRandomGenerator>

#include <argon2.h>
#include <sodium.h>
#include <sys/mman.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace vt::auth {
namespace {
// libsodium and libargon2 are taken when the login window warms up the
// password check (platform/dynlib), not at start-up; their headers still give
// the types and constants.
#define VT_SODIUM_FUNCTIONS(X)                                                                                         \
    X(sodium_init) X(sodium_base642bin) X(sodium_bin2base64) X(sodium_memzero) X(sodium_memcmp) X(randombytes_buf)   \
    X(crypto_pwhash_str_verify) X(crypto_generichash)
#define VT_ARGON2_FUNCTIONS(X) X(argon2_ctx)

struct SodiumApi {
    static constexpr const char *soname = VT_LIBSODIUM_SONAME;
    VT_SODIUM_FUNCTIONS(VT_DYNLIB_MEMBER)
    VT_DYNLIB_FILL(VT_SODIUM_FUNCTIONS)
};
struct Argon2Api {
    static constexpr const char *soname = VT_LIBARGON2_SONAME;
    VT_ARGON2_FUNCTIONS(VT_DYNLIB_MEMBER)
    VT_DYNLIB_FILL(VT_ARGON2_FUNCTIONS)
};
const SodiumApi &sodium() { return dynlib::loaded<SodiumApi>(); }
const Argon2Api &argon2() { return dynlib::loaded<Argon2Api>(); }

// Both libraries loaded and libsodium set up: nothing is hashed or checked
// otherwise, and no password matches.
bool librariesReady()
{
    static const bool ready = dynlib::loaded<SodiumApi>().usable && dynlib::loaded<Argon2Api>().usable
                              && sodium().sodium_init() >= 0;
    return ready;
}
bool isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

// The parameters of every new hash: argon2id, the interactive limits, one lane.
constexpr uint32_t newTimeCost = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr uint32_t newMemoryKiB = crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024;
constexpr size_t newSaltBytes = crypto_pwhash_SALTBYTES;
constexpr size_t newHashBytes = 32;

// The memory a hash works in. On the virtual machines the program runs on, a
// fresh page costs a fault of several microseconds: a 64 MB mapping faulted
// page by page took two thirds of a check. The work memory therefore asks for
// huge pages, and one area can be mapped and touched ahead of time
// (preparePasswordChecks) while the login window waits for the user.
struct WorkArea {
    std::mutex mutex;
    std::condition_variable warmed;
    uint8_t *memory = nullptr;
    size_t size = 0;
    bool warming = false;
    bool busy = false;
    bool releaseWhenFree = false;
};
WorkArea &workArea()
{
    // Never destroyed: the thread that touches it may still run at exit.
    static auto *area = new WorkArea;
    return *area;
}

uint8_t *mapWorkMemory(size_t bytes)
{
    void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    // Advice only: without huge pages the memory is merely slower to touch.
    madvise(p, bytes, MADV_HUGEPAGE);
    return static_cast<uint8_t *>(p);
}

int allocateWork(uint8_t **memory, size_t bytes)
{
    WorkArea &a = workArea();
    {
        std::unique_lock lock(a.mutex);
        // An area being touched is ready sooner than a fresh one would be.
        a.warmed.wait(lock, [&] { return !a.warming; });
        if (a.memory && !a.busy && bytes <= a.size) {
            a.busy = true;
            *memory = a.memory;
            return ARGON2_OK;
        }
    }
    *memory = mapWorkMemory(bytes);
    return *memory ? ARGON2_OK : ARGON2_MEMORY_ALLOCATION_ERROR;
}

// The hash has wiped the memory before it comes back here.
void freeWork(uint8_t *memory, size_t bytes)
{
    WorkArea &a = workArea();
    {
        std::lock_guard lock(a.mutex);
        if (memory == a.memory) {
            a.busy = false;
            if (!a.releaseWhenFree)
                return;
            bytes = a.size;
            a.memory = nullptr;
            a.size = 0;
            a.releaseWhenFree = false;
        }
    }
    munmap(memory, bytes);
}

// A stored hash in the usual text form: $argon2id$v=19$m=65536,t=2,p=1$salt$hash.
struct StoredHash {
    argon2_type type = Argon2_id;
    uint32_t version = ARGON2_VERSION_13;
    uint32_t memoryKiB = 0, timeCost = 0, lanes = 0;
    QByteArray salt, hash;
};

std::optional<QByteArray> fromBase64(const QByteArray &text, size_t minBytes, size_t maxBytes)
{
    QByteArray out(qsizetype(maxBytes), Qt::Uninitialized);
    size_t length = 0;
    const char *end = nullptr;
    if (sodium().sodium_base642bin(reinterpret_cast<unsigned char *>(out.data()), maxBytes, text.constData(),
                                   size_t(text.size()), nullptr, &length, &end,
                                   sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0
        || end != text.constData() + text.size() || length < minBytes)
        return std::nullopt;
    out.truncate(qsizetype(length));
    return out;
}

std::optional<uint32_t> parameter(const QByteArray &field, const char *name, uint32_t min, uint32_t max)
{
    const QByteArray prefix = QByteArray(name) + '=';
    if (!field.startsWith(prefix))
        return std::nullopt;
    bool ok = false;
    const uint value = field.mid(prefix.size()).toUInt(&ok);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return uint32_t(value);
}

// Only the forms this program and the hashing library write; anything else is
// left to the library's own check.
std::optional<StoredHash> parseStoredHash(const QByteArray &text)
{
    const QByteArrayList parts = text.split('$');
    if (parts.size() != 6 || !parts[0].isEmpty())
        return std::nullopt;
    StoredHash h;
    if (parts[1] == "argon2id")
        h.type = Argon2_id;
    else if (parts[1] == "argon2i")
        h.type = Argon2_i;
    else
        return std::nullopt;
    const auto version = parameter(parts[2], "v", ARGON2_VERSION_10, ARGON2_VERSION_13);
    if (!version || (*version != ARGON2_VERSION_10 && *version != ARGON2_VERSION_13))
        return std::nullopt;
    h.version = *version;
    const QByteArrayList costs = parts[3].split(',');
    if (costs.size() != 3)
        return std::nullopt;
    const auto m = parameter(costs[0], "m", 8, 1u << 21);
    const auto t = parameter(costs[1], "t", 1, 1u << 16);
    const auto p = parameter(costs[2], "p", 1, 16);
    if (!m || !t || !p || *m < 8 * *p)
        return std::nullopt;
    h.memoryKiB = *m;
    h.timeCost = *t;
    h.lanes = *p;
    const auto salt = fromBase64(parts[4], 8, 64);
    const auto hash = fromBase64(parts[5], 16, 64);
    if (!salt || !hash)
        return std::nullopt;
    h.salt = *salt;
    h.hash = *hash;
    return h;
}

// The raw hash of plain under h's parameters and salt, into out (sized by the caller).
bool computeHash(const StoredHash &h, QByteArray plain, QByteArray &out)
{
    argon2_context c{};
    c.out = reinterpret_cast<uint8_t *>(out.data());
    c.outlen = uint32_t(out.size());
    c.pwd = reinterpret_cast<uint8_t *>(plain.data());
    c.pwdlen = uint32_t(plain.size());
    QByteArray salt = h.salt;
    c.salt = reinterpret_cast<uint8_t *>(salt.data());
    c.saltlen = uint32_t(salt.size());
    c.t_cost = h.timeCost;
    c.m_cost = h.memoryKiB;
    c.lanes = h.lanes;
    c.threads = h.lanes;
    c.version = h.version;
    c.allocate_cbk = allocateWork;
    c.free_cbk = freeWork;
    c.flags = ARGON2_DEFAULT_FLAGS;
    const bool ok = argon2().argon2_ctx(&c, h.type) == ARGON2_OK;
    sodium().sodium_memzero(plain.data(), size_t(plain.size()));
    return ok;
}

bool checkHash(const QByteArray &stored, const QByteArray &plain)
{
    const std::optional<StoredHash> h = parseStoredHash(stored);
    if (!h)
        return sodium().crypto_pwhash_str_verify(stored.constData(), plain.constData(), quint64(plain.size())) == 0;
    QByteArray out(h->hash.size(), '\0');
    const bool match = computeHash(*h, plain, out)
                       && sodium().sodium_memcmp(out.constData(), h->hash.constData(), size_t(out.size())) == 0;
    sodium().sodium_memzero(out.data(), size_t(out.size()));
    return match;
}

QByteArray toBase64(const QByteArray &bytes)
{
    QByteArray text(qsizetype(sodium_base64_ENCODED_LEN(size_t(bytes.size()), sodium_base64_VARIANT_ORIGINAL_NO_PADDING)),
                    '\0');
    sodium().sodium_bin2base64(text.data(), size_t(text.size()),
                               reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()),
                               sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
    return QByteArray(text.constData()); // without the terminating zero
}
} // namespace

bool passwordLibrariesLoaded()
{
    return librariesReady();
}

QString passwordLibrariesMissingText()
{
    return QStringLiteral("无法载入密码校验所需的程序库（libsodium、libargon2），不能登录。");
}

QString canonicalPassword(const QString &typed)
{
    return typed.trimmed().toUpper();
}

QString hashPassword(const QString &typed)
{
    if (!librariesReady())
        return {};
    StoredHash h;
    h.type = Argon2_id;
    h.version = ARGON2_VERSION_13;
    h.memoryKiB = newMemoryKiB;
    h.timeCost = newTimeCost;
    h.lanes = 1;
    h.salt.resize(qsizetype(newSaltBytes));
    sodium().randombytes_buf(h.salt.data(), newSaltBytes);
    QByteArray out(qsizetype(newHashBytes), '\0');
    if (!computeHash(h, canonicalPassword(typed).toUtf8(), out))
        return {};
    const QByteArray text = "$argon2id$v=19$m=" + QByteArray::number(h.memoryKiB) + ",t=" + QByteArray::number(h.timeCost)
                            + ",p=" + QByteArray::number(h.lanes) + '$' + toBase64(h.salt) + '$' + toBase64(out);
    sodium().sodium_memzero(out.data(), size_t(out.size()));
    return QString::fromLatin1(text);
}

void preparePasswordChecks()
{
    WorkArea &a = workArea();
    {
        std::lock_guard lock(a.mutex);
        if (a.memory || a.warming)
            return;
        a.warming = true;
    }
    std::thread([] {
        // The libraries are loaded here too, off the window's thread.
        librariesReady();
        const size_t bytes = size_t(newMemoryKiB) * 1024;
        uint8_t *memory = mapWorkMemory(bytes);
        if (memory) {
            for (size_t i = 0; i < bytes; i += 4096)
                reinterpret_cast<volatile uint8_t *>(memory)[i] = 0;
        }
        WorkArea &area = workArea();
        {
            std::lock_guard lock(area.mutex);
            area.memory = memory;
            area.size = memory ? bytes : 0;
            area.warming = false;
        }
        area.warmed.notify_all();
    }).detach();
}

void releasePreparedMemory()
{
    WorkArea &a = workArea();
    uint8_t *memory = nullptr;
    size_t size = 0;
    {
        std::unique_lock lock(a.mutex);
        a.warmed.wait(lock, [&] { return !a.warming; });
        if (!a.memory)
            return;
        if (a.busy) {
            a.releaseWhenFree = true;
            return;
        }
        memory = std::exchange(a.memory, nullptr);
        size = std::exchange(a.size, 0);
    }
    munmap(memory, size);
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
    if (!librariesReady())
        return false;
    const QString canonical = canonicalPassword(typed);
    if (storedIsNull || !isHash(stored)) {
        // A value kept in clear (or none) is checked in the time of a hash
        // check, so the answer's time does not tell which accounts are old.
        const QByteArray plain = canonical.toUtf8();
        const QByteArray dummy = dummyHash().toLatin1();
        ++passwordSlowChecks;
        // Only the time matters; the dummy never matches.
        [[maybe_unused]] const bool spent = checkHash(dummy, plain);
        if (storedIsNull)
            return false;
        // Compared as digests of equal length, in constant time.
        unsigned char a[crypto_generichash_BYTES], b[crypto_generichash_BYTES];
        const QByteArray other = canonicalPassword(stored).toUtf8();
        sodium().crypto_generichash(a, sizeof a, reinterpret_cast<const unsigned char *>(plain.constData()),
                                    quint64(plain.size()), nullptr, 0);
        sodium().crypto_generichash(b, sizeof b, reinterpret_cast<const unsigned char *>(other.constData()),
                                    quint64(other.size()), nullptr, 0);
        const bool match = sodium().sodium_memcmp(a, b, sizeof a) == 0;
        if (match && needsRehash)
            *needsRehash = true;
        return match;
    }
    const QByteArray plain = canonical.toUtf8();
    const QByteArray hash = stored.trimmed().toLatin1();
    ++passwordSlowChecks;
    return checkHash(hash, plain);
}

} // namespace vt::auth
