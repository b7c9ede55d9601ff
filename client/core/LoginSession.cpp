/*
 * Keeps one session, built on first use, which login() and editLogin() both return.
 */
#include "client/core/LoginSession.h"

namespace vt::core {

namespace {
LoginSession &session()
{
    static LoginSession s;
    return s;
}
} // namespace

const LoginSession &login() { return session(); }
LoginSession &editLogin() { return session(); }

// The connection itself stays, so IsConnected() may still hold afterwards.
void LoginSession::clearAtExit()
{
    for (QString *s : {&connectionText, &sharedSqlText, &userId, &userName, &password, &dateFormat, &timeFormat,
                       &accountSetName, &accountSetFile})
        s->clear();
}

} // namespace vt::core
