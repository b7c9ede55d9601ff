#pragma once

#include "client/core/LoginSession.h"
#include "platform/ui/Messages.h"

namespace vt::core {

// The message layer tells a read that failed after the press's stored save
// from a save that failed, by the run's connection. Called where that
// connection is made; the record layer itself stays free of the UI.
inline void TellMessagesOfStandingCommits()
{
    ui::setStandingCommit([] {
        const auto &c = login().connection;
        return c ? c->standingCommit() : quint64(0);
    });
    // A commit whose answer is lost is known by the press it came in.
    db::Connection::setWorkMark([] { return ui::pressNumber(); });
}

} // namespace vt::core
