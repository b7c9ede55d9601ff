#pragma once
// A login whose server goes away in the middle of a test.
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <memory>

namespace vt::test {

// The login's connection moved to a fresh database of its own for one
// test (its rights read while the server is there); drop() takes the
// database away as a stopped server would be; the login's own connection
// comes back at the end.
class LostServer {
public:
    LostServer() : m_kept(std::move(core::editLogin().connection))
    {
        m_params = test::freshDatabase(QStringLiteral("_lost"));
        core::editLogin().connection = std::make_unique<db::Connection>();
        m_ok = !m_params.server.isEmpty() && core::login().connection->open(m_params);
        core::ResetRightsCache();
        core::HasCmdRight(QStringLiteral("00020005"), QStringLiteral("B"));
    }
    ~LostServer() { core::editLogin().connection = std::move(m_kept); }
    bool ok() const { return m_ok; }
    bool drop()
    {
        db::Connection admin;
        return admin.open(test::serverParams())
            && admin.execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(m_params.database));
    }

private:
    std::unique_ptr<db::Connection> m_kept;
    db::ConnectionParams m_params;
    bool m_ok = false;
};

} // namespace vt::test
