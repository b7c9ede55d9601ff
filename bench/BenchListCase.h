#pragma once
// A list window against a plain statement: the window's own statement (taken
// from the connection's trace) timed against a join and aggregate written
// by hand over the tables that returns the same rows (checked, column by
// column under the window's captions, before anything is timed), both warm
// on a plain libpq connection, ours and the reference taking turns; and the
// window's first search in the process against the first search of
// bin/bench_listform, a plain Qt + libpq program started fresh with the same
// columns and rows (listSearch, bench/BenchKit.h). One case per process:
//
//   bench_lists <case>     rounds of one case in fresh processes
//   bench_lists            every case, each in rounds of its own
//
// Load the rows with bench/generate_office.sql (two copies of the demo
// account set at two scales give the growth). VT_BENCH_ROUNDS sets the
// rounds (default 3), VT_BENCH_PAIRS the timed pairs a round (default 3).
#include "bench/BenchKit.h"
#include "bench/BenchMainWindow.h"
#include "bench/BenchRounds.h"
#include "platform/spread/SpreadGrid.h"

#include <QRegularExpression>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace vtbench {

// One list window: how it is opened (the window handed back keeps what it
// needs alive), its grid and its search; the plain statement returning the
// same rows, its values bound.
struct ListCase {
    const char *key;
    const char *title;
    std::function<std::shared_ptr<QObject>(vt::spread::SpreadGrid *&grid, std::function<void()> &search)> open;
    QString reference;
    QVariantList values;
    // Further plain statements the reference runs after it, where the
    // window reads more than its list (their rows are not compared).
    QList<std::pair<QString, QVariantList>> alsoRead = {};
    // Every round also run with the local files an earlier process made
    // (bench/BenchRounds.h).
    bool localFilesToo = false;
};

// A statement's answer as text: captions and rows.
struct TextRows {
    QList<QByteArray> names;
    std::vector<QList<QByteArray>> rows;
    bool ok = false;
};

inline TextRows fetchText(PGconn *conn, const TracedStatement &s)
{
    TextRows out;
    std::vector<const char *> v;
    for (size_t k = 0; k < s.values.size(); ++k)
        v.push_back(s.nulls[k] ? nullptr : s.values[k].constData());
    PGresult *r = !s.name.isEmpty() ? PQexecPrepared(conn, s.name.constData(), int(v.size()), v.data(), nullptr, nullptr, 0)
                  : s.extended     ? PQexecParams(conn, s.text.constData(), int(v.size()), nullptr, v.data(), nullptr,
                                                  nullptr, 0)
                                   : PQexec(conn, s.text.constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s\n%s", s.text.left(300).constData(), PQresultErrorMessage(r));
        PQclear(r);
        return out;
    }
    for (int f = 0; f < PQnfields(r); ++f)
        out.names << QByteArray(PQfname(r, f)).toLower();
    out.rows.resize(size_t(PQntuples(r)));
    for (int row = 0; row < PQntuples(r); ++row)
        for (int f = 0; f < PQnfields(r); ++f)
            out.rows[size_t(row)] << QByteArray(PQgetvalue(r, row, f), PQgetlength(r, row, f));
    PQclear(r);
    out.ok = true;
    return out;
}

// A value as the comparison sees it: numbers by their value (12.5000 is
// 12.5), texts as they are.
inline QByteArray comparable(const QByteArray &v)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (!number.match(QString::fromLatin1(v)).hasMatch())
        return v;
    QByteArray t = v;
    if (t.contains('.')) {
        while (t.endsWith('0'))
            t.chop(1);
        if (t.endsWith('.'))
            t.chop(1);
    }
    return t == "-0" ? QByteArray("0") : t;
}

// Whether the window's rows are the reference's: every column of the
// reference found by its caption among the window's, the rows the same in
// any order; else the first difference on stderr.
inline bool sameRows(const TextRows &window, const TextRows &reference, const char *title)
{
    QList<int> at;
    for (const QByteArray &n : reference.names) {
        const int i = int(window.names.indexOf(n));
        if (i < 0) {
            std::fprintf(stderr, "%s: the window's statement has no column %s\n", title, n.constData());
            return false;
        }
        at << i;
    }
    if (window.rows.size() != reference.rows.size()) {
        std::fprintf(stderr, "%s: %zu rows against the reference's %zu\n", title, window.rows.size(),
                     reference.rows.size());
        return false;
    }
    const auto keyed = [&](const std::vector<QList<QByteArray>> &rows, bool project) {
        std::vector<QByteArray> out;
        out.reserve(rows.size());
        for (const auto &row : rows) {
            QByteArray line;
            for (qsizetype c = 0; c < at.size(); ++c)
                line += comparable(row.value(project ? at[c] : int(c))) + '\t';
            out.push_back(line);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<QByteArray> a = keyed(window.rows, true), b = keyed(reference.rows, false);
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            std::fprintf(stderr, "%s: rows differ\n  window:    %s\n  reference: %s\n", title, a[i].constData(),
                         b[i].constData());
            return false;
        }
    return true;
}

// The window's statement against the plain one: checked equal, then timed
// in pairs in the round's order. 0 when measured, 1 when a check failed.
inline int statementAgainstPlain(BareConnection &bare, const std::function<void()> &search, const ListCase &c)
{
    TracedAction action(bare);
    if (!action.learn(search, true)) {
        std::fprintf(stderr, "%s: the search sent no read\n", c.title);
        return 1;
    }
    // The list's rows: the read with the most of them.
    TextRows window;
    for (const TracedStatement &s : action.reads()) {
        TextRows r = fetchText(bare.handle(), s);
        if (r.ok && (!window.ok || r.rows.size() > window.rows.size()))
            window = std::move(r);
    }
    std::vector<TracedStatement> plain{plainStatement(c.reference, c.values)};
    const TextRows reference = fetchText(bare.handle(), plain.front());
    for (const auto &[sql, values] : c.alsoRead)
        plain.push_back(plainStatement(sql, values));
    if (!window.ok || !reference.ok || !sameRows(window, reference, c.title))
        return 1;
    if (roundNumber() == 0) {
        const QByteArray line = QByteArray(c.title) + ": " + QByteArray::number(qsizetype(reference.rows.size()))
                              + " rows, the same in the window's statement and the plain one";
        note(line.constData());
    }
    const int pairs = qEnvironmentVariableIsSet("VT_BENCH_PAIRS") ? qEnvironmentVariableIntValue("VT_BENCH_PAIRS") : 3;
    const QByteArray name = QByteArray(c.title) + ", " + QByteArray::number(qsizetype(reference.rows.size()))
                          + " rows: its statement / the plain join";
    for (int i = 0; i < pairs; ++i) {
        int failedOurs = 0, failedPlain = 0;
        const Measured m = oursAndReference([&] { return action.reference(&failedOurs); },
                                            [&] { return bare.run(plain, &failedPlain); });
        if (failedOurs || failedPlain) {
            std::fprintf(stderr, "%s: a statement failed\n", c.title);
            return 1;
        }
        report(name.constData(), m.ours, m.reference, 1.2);
    }
    return 0;
}

// One round of one case: the main window, the list window opened and shown,
// its first search and the later ones (listSearch), then its statement
// against the plain one.
inline int runListCase(const ListCase &c)
{
    BareConnection bare(benchConnInfo());
    if (!bare.ok()) {
        std::fprintf(stderr, "bare connection: %s\n", bare.error().constData());
        return 1;
    }
    MainWindowBeside mainWindow;
    vt::spread::SpreadGrid *grid = nullptr;
    std::function<void()> search;
    const std::shared_ptr<QObject> window = c.open(grid, search);
    if (!grid || !search)
        return 1;
    QWidget *shown = grid->window();
    shown->show();
    settle(shown);
    const int r = listSearch(bare, search, grid, 1, {c.title, "rows", "rows", "generate_office.sql"});
    if (r < 0)
        return 1;
    return r + statementAgainstPlain(bare, search, c);
}

// The program's main: with a case's key, its rounds (or, inside a round,
// the round itself); without, every case in turn.
inline int listCasesMain(int argc, char **argv, const std::vector<ListCase> &cases)
{
    const auto find = [&](const char *key) -> const ListCase * {
        for (const ListCase &c : cases)
            if (std::strcmp(c.key, key) == 0)
                return &c;
        return nullptr;
    };
    if (!isRound()) {
        if (argc >= 2) {
            if (!find(argv[1])) {
                std::fprintf(stderr, "no case %s\n", argv[1]);
                return 2;
            }
            return runRounds(argc, argv, 3, find(argv[1])->localFilesToo);
        }
        int failed = 0;
        for (const ListCase &c : cases) {
            std::printf("\n== %s (%s)\n", c.title, c.key);
            std::fflush(stdout);
            char *one[] = {argv[0], const_cast<char *>(c.key), nullptr};
            int n = 2;
            failed += runRounds(n, one, 3, c.localFilesToo) != 0;
        }
        return failed == 0 ? 0 : 5;
    }
    const ListCase *c = argc >= 2 ? find(argv[1]) : nullptr;
    if (!c)
        return 2;
    BenchApp app(argc, argv);
    if (!openAsAdmin())
        return 1;
    return runListCase(*c) == 0 ? 0 : 5;
}

} // namespace vtbench
