// The job window's reference: a minimal Qt program, no code of the project,
// that builds the job window's form from its .ui file (the grid a plain
// QTableView), reads the statements an open sent on a plain libpq
// connection, sets every value read into the form's line edits, shows the
// form and waits for its first painted frame. Timed as the program's opens
// are: beside a form that stays open, then after it was closed. The job
// window bench writes the statements and the window's size into the file
// given as the first argument (with the statements the program's driver
// prepared, prepared here the same way first); this prints the medians of
// the opens, "beside" and "after", and "beside-ahead" and "after-ahead" with
// the form built before the clock starts, as the program builds its next
// job window ahead (the same work ahead: built, sized and polished).
// Beside this file: the project root is not on this program's include path,
// so that the form's grid header is the stand-in one.
#include "BenchPlain.h"
#include "ui_FrmConsign.h"

#include <QApplication>
#include <QDataStream>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_jobform <statements file> <conninfo> [opens]\n");
        return 2;
    }
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    QDataStream in(&f);
    vtbench::PlainStatements reads;
    QSize window;
    QList<QByteArray> prepares; // the statements the program's driver prepared, run by name
    in >> reads >> window >> prepares;
    if (in.status() != QDataStream::Ok || reads.texts.isEmpty())
        return 2;
    const int opens = argc > 3 ? std::max(1, atoi(argv[3])) : 5;
    PGconn *conn = PQconnectdb(argv[2]);
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "bench_jobform: %s", PQerrorMessage(conn));
        return 1;
    }
    for (const QByteArray &prepare : prepares)
        PQclear(PQexec(conn, prepare.constData()));
    // Every value the statements read, as text; false when one failed.
    const auto read = [&](std::vector<QString> &got) {
        return vtbench::runPlain(conn, reads, "bench_jobform", [&](const PGresult *r) {
            for (int row = 0; row < PQntuples(r); ++row)
                for (int c = 0; c < PQnfields(r); ++c)
                    got.push_back(QString::fromUtf8(PQgetvalue(r, row, c), PQgetlength(r, row, c)));
        });
    };
    // The form as the program builds its next window ahead: set up,
    // sized and polished (style and fonts resolved for it and its
    // children); the layout is left to the show, as the program leaves it.
    const auto build = [&] {
        auto form = std::make_unique<QDialog>();
        Ui::FrmConsign ui;
        ui.setupUi(form.get());
        form->resize(window);
        form->ensurePolished();
        return form;
    };
    // One open: read, the form built (or taken as built ahead), the values
    // set, shown and painted.
    const auto open = [&](std::unique_ptr<QDialog> &form, double *ms, bool builtAhead = false) {
        if (builtAhead)
            form = build();
        QElapsedTimer t;
        t.start();
        std::vector<QString> got;
        if (!read(got))
            return false;
        if (!builtAhead)
            form = build();
        const QList<QLineEdit *> boxes = form->findChildren<QLineEdit *>();
        for (size_t i = 0; i < got.size() && !boxes.isEmpty(); ++i)
            boxes[qsizetype(i % size_t(boxes.size()))]->setText(got[i]);
        const bool painted = vtbench::waitPainted(form.get(), false, true);
        if (ms)
            *ms = double(t.nsecsElapsed()) / 1e6;
        return painted;
    };
    const auto close = [](std::unique_ptr<QDialog> &form) {
        form.reset();
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    };
    std::vector<double> beside, after, besideAhead, afterAhead;
    std::unique_ptr<QDialog> kept, next;
    // The connection and the form warm, as the program's are by then.
    if (!open(next, nullptr))
        return 1;
    close(next);
    for (int i = 0; i < opens; ++i) {
        double ms = 0;
        if (!open(kept, nullptr) || !open(next, &ms))
            return 1;
        beside.push_back(ms);
        close(next);
        close(kept);
        if (!open(next, &ms))
            return 1;
        after.push_back(ms);
        close(next);
        // The same with the form built before the clock starts, as the
        // program builds its next job window ahead.
        if (!open(kept, nullptr) || !open(next, &ms, true))
            return 1;
        besideAhead.push_back(ms);
        close(next);
        close(kept);
        if (!open(next, &ms, true))
            return 1;
        afterAhead.push_back(ms);
        close(next);
    }
    PQfinish(conn);
    std::printf("beside %.6f\nafter %.6f\nbeside-ahead %.6f\nafter-ahead %.6f\n", median(beside), median(after),
                median(besideAhead), median(afterAhead));
    return 0;
}
