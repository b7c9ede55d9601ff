#pragma once
// User passwords are kept as salted slow hashes of the trimmed, upper-cased
// password, so the check still ignores case and surrounding blanks.
#include <QString>

namespace vt::auth {

// The form that is hashed: trimmed and upper-cased.
QString canonicalPassword(const QString &typed);
// A new salted hash of the typed password; empty on failure.
QString hashPassword(const QString &typed);
// True when the typed password matches the stored value. A stored NULL never
// matches. A value kept in clear by older data still
// matches as before; needsRehash then tells the caller to store a hash.
bool verifyPassword(const QString &typed, const QString &stored, bool storedIsNull, bool *needsRehash = nullptr);
// A hash of no one's password: checked against for an unknown user, so that
// the answer takes as long as for a known one.
const QString &dummyHash();
// How many slow hash checks this process ran.
int slowCheckCount();

// Whether the hashing libraries (libsodium, libargon2, loaded at the first
// check or by preparePasswordChecks) could be had; without them nothing is
// hashed and no password matches.
bool passwordLibrariesLoaded();
// What a login says when they could not.
QString passwordLibrariesMissingText();

// Loads the hashing libraries, and maps and touches the memory of one hash
// check, on a thread of its own, so that the next check pays for neither;
// returns at once. The login window calls it while it waits for the user.
void preparePasswordChecks();
// Gives that memory back (after the login); later checks map their own.
void releasePreparedMemory();

} // namespace vt::auth
