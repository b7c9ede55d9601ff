#pragma once
// Opening and ending a run: the connection of the account set in use, the
// user check, and the orderly end of the program.
#include <QString>
#include <functional>

namespace vt::core {

// Opens the session's connection from its four account-set values and fixes the finance
// parameters. False when the connection could not be opened; errorText then
// holds the reason.
bool ConnectDatabase(QString *errorText = nullptr);

// True when the session's userId names a live user whose password matches
// its password; sets its userName. errorText gets the text of an error
// that stopped the check (after its own message was shown).
bool CheckLoginUser(QString *errorText = nullptr);

// Closes the connection, unloads every window, clears the login session and
// ends the run.
void ExitProgram();
// What ends the run after ExitProgram has cleaned up (tests replace it).
using ExitHandler = std::function<void()>;
ExitHandler setExitHandler(ExitHandler handler);

} // namespace vt::core
