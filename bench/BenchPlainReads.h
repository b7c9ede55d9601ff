#pragma once
// What the benches' plain Qt reference programs share (no project code):
// the statements a window sent, as a bench hands them over in a file, run
// on a plain libpq connection, and the wait for a widget's next painted
// frame.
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
};

inline QDataStream &operator<<(QDataStream &out, const PlainStatements &s)
{
    return out << s.texts << s.values << s.nulls << s.extended;
}

inline QDataStream &operator>>(QDataStream &in, PlainStatements &s)
{
    return in >> s.texts >> s.values >> s.nulls >> s.extended;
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
        PGresult *r = s.extended[i] ? PQexecParams(conn, s.texts[i].constData(), int(v.size()), nullptr, v.data(),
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

// Waits for the next painted frame of w (shown, or updated now); false
// when none came.
inline bool waitPaintedPlain(QWidget *w, bool show = false)
{
    struct Painted : QObject {
        bool painted = false;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                painted = true;
            return false;
        }
    } p;
    w->installEventFilter(&p);
    if (show)
        w->show();
    else
        w->update();
    for (int i = 0; i < 1000 && !p.painted; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    w->removeEventFilter(&p);
    return p.painted;
}

} // namespace vtbench
