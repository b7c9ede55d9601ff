#pragma once
// What the window benchmarks share: the server from the environment, a
// settings folder of their own, the bare query they compare with (run,
// fetched and every value read to text, as a grid fill would), the wait for
// a widget's next painted frame and the best of a few timings.
//
//   QTemporaryDir home;
//   vtbench::useOwnSettings(home);              // before the application object
//   QApplication app(argc, argv);
//   if (!vtbench::openBenchDatabase()) return 1;
//   vtbench::signIn(QStringLiteral("ADMIN"), QStringLiteral("系统管理员"));
//   const double bare = vtbench::best(3, [&] { return vtbench::bareQuery(sql, values, &rows); });
#include "client/core/LoginState.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace vtbench {

inline QString env(const char *name, const char *dflt)
{
    const QByteArray v = qgetenv(name);
    return QString::fromLocal8Bit(v.isEmpty() ? QByteArray(dflt) : v);
}

// Local files (grid layouts, settings) go to a folder thrown away at the end.
inline void useOwnSettings(const QTemporaryDir &home)
{
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
}

// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
inline vt::db::ConnectionParams benchParams()
{
    vt::db::ConnectionParams p;
    p.server = env("VT_TEST_PGHOST", "/tmp/vtdev/pg") + QLatin1Char(':') + env("VT_TEST_PGPORT", "5432");
    p.login = env("VT_TEST_PGUSER", "vantorra");
    p.database = env("VT_BENCH_DB", "demo");
    return p;
}

// The program's one connection to the bench database; false with a line on stderr.
inline bool openBenchDatabase()
{
    const vt::db::ConnectionParams p = benchParams();
    vt::core::DbConnection = std::make_unique<vt::db::Connection>();
    if (vt::core::Db().open(p))
        return true;
    std::fprintf(stderr, "cannot open %s\n", qPrintable(p.describe()));
    return false;
}

inline void signIn(const QString &user, const QString &name)
{
    vt::core::CurrentUserID = user;
    vt::core::CurrentUserName = name;
}

inline double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

inline volatile qsizetype textSink = 0;

// The reference of the fills: the statement through a forward-only
// QSqlQuery, every value read as text. Milliseconds; -1 when it failed.
inline double bareQuery(const QString &sql, const QVariantList &values, int *rows)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(vt::core::Db().database());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        std::fprintf(stderr, "query failed\n");
        return -1;
    }
    const int n = q.record().count();
    int count = 0;
    qsizetype chars = 0;
    while (q.next()) {
        for (int f = 0; f < n; ++f)
            chars += q.value(f).toString().size();
        ++count;
    }
    if (rows)
        *rows = count;
    textSink = chars;
    return msSince(t);
}

// Waits for the next painted frame of w (or of any of its children).
inline void waitPainted(QWidget *w, bool children = false)
{
    struct Watch : QObject {
        bool painted = false;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                painted = true;
            return false;
        }
    } watch;
    QList<QWidget *> watched{w};
    if (children)
        watched += w->findChildren<QWidget *>();
    for (QWidget *c : watched) {
        c->installEventFilter(&watch);
        c->update();
    }
    for (int i = 0; i < 1000 && !watch.painted; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    for (QWidget *c : watched)
        c->removeEventFilter(&watch);
}

// The smallest of n timings.
template <typename F>
double best(int n, F &&f)
{
    double b = 1e18;
    for (int i = 0; i < n; ++i)
        b = std::min(b, double(f()));
    return b;
}

} // namespace vtbench
