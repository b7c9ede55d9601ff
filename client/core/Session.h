#pragma once
// Opening and ending a run: the connection of the account set in use, the
// user check, and the orderly end of the program.
#include <QString>
#include <functional>

namespace vt::core {

// Opens the session's connection from its four account-set values and fixes the finance
// parameters. False when the connection could not be opened; errorText then
// holds the reason. upgradeSaid gets what an upgrade made on the way said
// for the administrator (empty when none ran or its files said nothing).
bool ConnectDatabase(QString *errorText = nullptr, QString *upgradeSaid = nullptr);

// True when the session's userId names a live user whose password matches
// its password; sets its userName. errorText gets the text of an error
// that stopped the check (after its own message was shown).
// meanwhile, when given, runs on the calling thread while the password hash
// is checked on a thread of its own, whether or not the user exists (so the
// answer's time tells nothing); it may read but must neither write nor
// show anything: the session gets the user only after the check passed.
bool CheckLoginUser(QString *errorText = nullptr, const std::function<void()> &meanwhile = {});

// Closes the connection, unloads every window, clears the login session and
// ends the run.
void ExitProgram();
// What ends the run after ExitProgram has cleaned up (tests replace it).
using ExitHandler = std::function<void()>;
ExitHandler setExitHandler(ExitHandler handler);

} // namespace vt::core
