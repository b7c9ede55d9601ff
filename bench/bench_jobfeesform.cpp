// The job fee window's reference: a minimal Qt program, no code of the
// project, that builds the window's form from its .ui file (its three grids
// plain QTableViews), reads the three list statements the window sent (its
// receivable and payable fees and its bills) on a plain libpq connection,
// keeps their rows as texts, gives each list the window's captions and
// column widths, shows the form and waits for its first painted frame.
// The job fee bench writes the statements, captions, widths and window
// size into the file given as the first argument; this prints "first <ms>"
// (the first form of the process) and "again <ms>" (a second one).
// Beside this file: the project root is not on this program's include path,
// so that the form's grid header is the stand-in one.
#include "BenchBareGrid.h"
#include "BenchPlain.h"
#include "ui_frmFeeYw.h"

#include <QApplication>
#include <QDataStream>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>

namespace {

// What one list shows: its statement, captions and widths.
struct PlainList {
    vtbench::PlainStatements read;
    QStringList captions;
    QList<int> widths;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_jobfeesform <lists file> <conninfo>\n");
        return 2;
    }
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    QDataStream in(&f);
    QSize window;
    PlainList lists[3];
    in >> window;
    for (PlainList &l : lists)
        in >> l.read >> l.captions >> l.widths;
    if (in.status() != QDataStream::Ok)
        return 2;
    PGconn *conn = PQconnectdb(argv[2]);
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "bench_jobfeesform: %s", PQerrorMessage(conn));
        return 1;
    }
    // One open: the form built, the three lists read and filled, shown and
    // painted; ms, or -1 when a read failed.
    const auto open = [&] {
        QElapsedTimer t;
        t.start();
        QDialog form;
        Ui::frmFeeYw ui;
        ui.setupUi(&form);
        form.resize(window);
        QTableView *views[3] = {ui.Grid1, ui.Grid2, ui.grdAccount};
        vtbench::BareRows models[3];
        for (int i = 0; i < 3; ++i) {
            std::vector<QStringList> rows;
            const bool ok = vtbench::runPlain(conn, lists[i].read, "bench_jobfeesform", [&](const PGresult *r) {
                const int n = PQntuples(r), cols = PQnfields(r);
                rows.resize(size_t(n));
                for (int row = 0; row < n; ++row) {
                    QStringList &line = rows[size_t(row)];
                    line.reserve(cols);
                    for (int c = 0; c < cols; ++c)
                        line << QString::fromUtf8(PQgetvalue(r, row, c), PQgetlength(r, row, c));
                }
            });
            if (!ok)
                return -1.0;
            models[i].rows.swap(rows);
            models[i].headers = lists[i].captions;
            views[i]->setModel(&models[i]);
            for (int c = 0; c < lists[i].widths.size(); ++c) {
                if (lists[i].widths[c] == 0)
                    views[i]->setColumnHidden(c, true);
                else
                    views[i]->setColumnWidth(c, lists[i].widths[c]);
            }
        }
        if (!vtbench::waitPainted(&form, true, true))
            return -1.0;
        const double ms = double(t.nsecsElapsed()) / 1e6;
        for (QTableView *v : views)
            v->setModel(nullptr);
        return ms;
    };
    const double first = vtbench::firstProfiled(open);
    const double again = vtbench::secondProfiled(open);
    PQfinish(conn);
    if (first < 0 || again < 0)
        return 1;
    std::printf("first %.6f\nagain %.6f\n", first, again);
    return 0;
}
