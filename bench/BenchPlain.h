#pragma once
// What every bench shares with the plain Qt reference programs (no project
// code here, so that a reference may include it): the statements a window
// sent, as a bench hands them over in a file, run on a plain libpq
// connection; the wait for a widget's next painted frame; the timed
// stretches a profiler collects.
#include <QApplication>
#include <QByteArray>
#include <QDataStream>
#include <QEvent>
#include <QList>
#include <QWidget>
#include <cstdio>
#include <libpq-fe.h>
#include <vector>

namespace vtbench {

struct PlainStatements {
    QList<QByteArray> texts;
    QList<QList<QByteArray>> values;
    QList<QList<bool>> nulls;
    QList<bool> extended; // sent with bound values
    QList<QByteArray> names; // the prepared statement's name; empty: sent whole
    QList<int> groups;       // statements sent in one round trip share it
};

inline QDataStream &operator<<(QDataStream &out, const PlainStatements &s)
{
    return out << s.texts << s.values << s.nulls << s.extended << s.names << s.groups;
}

inline QDataStream &operator>>(QDataStream &in, PlainStatements &s)
{
    return in >> s.texts >> s.values >> s.nulls >> s.extended >> s.names >> s.groups;
}

// Runs every statement, onResult(result) for each; false, with the server's
// message on stderr after `who`, when one failed.
template <typename F>
bool runPlain(PGconn *conn, const PlainStatements &s, const char *who, F &&onResult)
{
    for (qsizetype i = 0; i < s.texts.size(); ++i) {
        std::vector<const char *> v;
        for (qsizetype k = 0; k < s.values[i].size(); ++k)
            v.push_back(s.nulls[i][k] ? nullptr : s.values[i][k].constData());
        const QByteArray name = s.names.value(i);
        PGresult *r = !name.isEmpty() ? PQexecPrepared(conn, name.constData(), int(v.size()), v.data(), nullptr, nullptr, 0)
                      : s.extended[i] ? PQexecParams(conn, s.texts[i].constData(), int(v.size()), nullptr, v.data(),
                                                     nullptr, nullptr, 0)
                                      : PQexec(conn, s.texts[i].constData());
        if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK) {
            std::fprintf(stderr, "%s: %s", who, PQresultErrorMessage(r));
            PQclear(r);
            return false;
        }
        onResult(r);
        PQclear(r);
    }
    return true;
}

// Notes that a widget it filters was painted.
struct PaintWatch : QObject {
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Waits for the next painted frame of w (or of any of its children), w
// shown now or else updated; false when none came.
inline bool waitPainted(QWidget *w, bool children = false, bool show = false)
{
    PaintWatch watch;
    QList<QWidget *> watched{w};
    if (children)
        watched += w->findChildren<QWidget *>();
    for (QWidget *c : watched)
        c->installEventFilter(&watch);
    if (show)
        w->show();
    else
        for (QWidget *c : watched)
            c->update();
    for (int i = 0; i < 1000 && !watch.painted; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    for (QWidget *c : watched)
        c->removeEventFilter(&watch);
    return watch.painted;
}

// Two timed stretches of a bench, each in a function of its own so that a
// profiler can collect them alone and apart (valgrind --tool=callgrind
// --collect-atstart=no --toggle-collect='*firstProfiled*', or
// '*secondProfiled*'): a list's first search and the one after it, a job
// opened beside an open one and after a close. Each body writes its own
// mark first, and neither may be merged with another function, so that the
// compiler and the linker keep two functions at two addresses (`nm`).
inline volatile int profiledMark = 0;
template <typename F>
[[gnu::noinline, gnu::no_icf]] double firstProfiled(F &&timed)
{
    profiledMark = 1;
    return timed();
}
template <typename F>
[[gnu::noinline, gnu::no_icf]] double secondProfiled(F &&timed)
{
    profiledMark = 2;
    return timed();
}

} // namespace vtbench
