#include "client/core/LoginSession.h"
#include "platform/ui/Messages.h"

namespace vt::core {

namespace {
LoginSession &session()
{
    static LoginSession s;
    // The message layer tells a read that failed after the run's stored
    // save from a save that failed.
    [[maybe_unused]] static const bool told = (ui::setStandingCommit([] {
                                                   const auto &c = s.connection;
                                                   return c ? c->standingCommit() : quint64(0);
                                               }),
                                               true);
    return s;
}
} // namespace

const LoginSession &login() { return session(); }
LoginSession &editLogin() { return session(); }

void LoginSession::clearAtExit()
{
    for (QString *s : {&connectionText, &sharedSqlText, &userId, &userName, &password, &dateFormat, &timeFormat,
                       &accountSetName, &accountSetFile})
        s->clear();
}

} // namespace vt::core
