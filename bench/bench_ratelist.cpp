// The air rate list over 50,000 rates: from the search command to the first
// painted frame, against the bare query of the same rows (run, fetched and
// read to text) in the same run. The list shows at most 32767 rows (its
// row-limit box holds a 16-bit number), so both ask for that many. Load the
// rates first with bench/generate_rates.sql.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "client/rates/RateSearchFrame.h"
#include "client/rates/frmPrice.h"
#include "platform/spread/SpreadGrid.h"
#include "ui_frmPrice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    vtbench::BenchApp app(argc, argv);
    if (!vtbench::openAsAdmin())
        return 1;

    const int limit = 32767;
    vt::rates::frmPrice w;
    w.resize(1180, 660);
    w.show();
    w.form()->Text1->setText(QString::number(limit));

    // The statement the search runs, with the frame's conditions as set.
    vt::rates::RateCondition c;
    QString why;
    vt::rates::BuildRateListCondition(w.searchFrame()->fields(), c, why);
    vt::grid::ListLoader loader(vt::rates::RateListDefinition(limit));
    QString sql;
    QVariantList values;
    loader.buildStatement({QString(), QString(), {c.text, c.params}}, &sql, &values);

    int rows = 0;
    const double bare = vtbench::best(3, [&] { return vtbench::bareQuery(sql, values, &rows); });
    const double search = vtbench::best(3, [&] {
        QElapsedTimer t;
        t.start();
        w.CmdFind();
        vtbench::waitPainted(w.g1()->viewport());
        return vtbench::msSince(t);
    });
    const int listRows = w.g1()->MaxRows();
    const qint64 live = vt::core::Db().scalar(QStringLiteral("SELECT count(*) FROM e_dj WHERE yx = 1")).toLongLong();
    const bool same = vtbench::listLine(22, "rate list search", listRows, search, rows, bare, 1.5);
    std::printf("live rates in the table: %lld\n", live);
    return same ? 0 : 5;
}
