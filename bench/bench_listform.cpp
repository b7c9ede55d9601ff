// The reference of a list's first search: a minimal Qt program, no code of
// the project, that shows a window of the list window's size with a plain
// QTableView where its grid sits (the same columns, captions, widths, row
// height and font), and times from the search to the first painted frame:
// the list's statements read on a plain libpq connection, the rows kept as
// QStrings (bench/BenchBareGrid.h), the view painted; then the same search
// again. The list bench writes what to show into the file given as the
// first argument (bench/BenchKit.h, writeListFormLayout) and starts this program
// fresh; it prints "first <ms>" and "second <ms>".
#include "bench/BenchBareGrid.h"
#include "bench/BenchPlain.h"

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <cstdio>
#include <libpq-fe.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_listform <layout file> <conninfo>\n");
        return 2;
    }
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    QDataStream in(&f);
    vtbench::PlainStatements reads;
    QStringList captions;
    QList<int> widths;
    QSize window;
    QRect gridAt;
    QString font;
    int rowHeight = 0, rowHeaderWidth = 0;
    in >> reads >> captions >> widths >> window >> gridAt >> font >> rowHeight
        >> rowHeaderWidth;
    if (in.status() != QDataStream::Ok || reads.texts.isEmpty())
        return 2;
    PGconn *conn = PQconnectdb(argv[2]);
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "bench_listform: %s", PQerrorMessage(conn));
        return 1;
    }

    QWidget form;
    form.resize(window);
    QTableView view(&form);
    view.setGeometry(gridAt);
    QFont gridFont;
    if (gridFont.fromString(font))
        view.setFont(gridFont);
    vtbench::BareRows model;
    model.headers = captions;
    view.setModel(&model);
    view.verticalHeader()->setDefaultSectionSize(rowHeight);
    view.verticalHeader()->setVisible(rowHeaderWidth > 0);
    for (int c = 0; c < widths.size(); ++c)
        view.setColumnWidth(c, widths[c]);
    // The statements read, the list's rows (the read with the most of them)
    // kept as texts; false when a read failed.
    const auto read = [&](std::vector<QStringList> &shown) {
        return vtbench::runPlain(conn, reads, "bench_listform", [&](const PGresult *r) {
            // The list's rows: the read with the most of them.
            const int rows = PQntuples(r), cols = PQnfields(r);
            if (size_t(rows) < shown.size() || rows == 0)
                return;
            std::vector<QStringList> rowsRead(static_cast<size_t>(rows));
            for (int row = 0; row < rows; ++row) {
                QStringList &line = rowsRead[size_t(row)];
                line.reserve(cols);
                for (int c = 0; c < cols; ++c)
                    line << QString::fromUtf8(PQgetvalue(r, row, c), PQgetlength(r, row, c));
            }
            shown.swap(rowsRead);
        });
    };
    // The connection warm, as the list's own is by the time of its first
    // search (the main window's lists, the column settings): the statements
    // read once before the window is shown.
    {
        std::vector<QStringList> warm;
        if (!read(warm))
            return 1;
    }
    vtbench::waitPainted(&form, false, true);
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();

    const auto search = [&] {
        QElapsedTimer t;
        t.start();
        std::vector<QStringList> shown;
        if (!read(shown))
            return -1.0;
        model.reset([&](vtbench::BareRows &m) { m.rows.swap(shown); });
        vtbench::waitPainted(view.viewport());
        return double(t.nsecsElapsed()) / 1e6;
    };
    const double first = vtbench::firstProfiled(search);
    const double second = vtbench::secondProfiled(search);
    PQfinish(conn);
    if (first < 0 || second < 0)
        return 1;
    std::printf("first %.6f\nsecond %.6f\n", first, second);
    return 0;
}
