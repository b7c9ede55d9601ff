// The sea rate list over 50,000 rates: from the search to the first painted
// frame, against the bare query of the same rows (run, fetched and read to
// text) in the same run. Both ask for 32767 rows, the most the row-limit box
// holds. Load the rates first with bench/generate_searates.sql.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "client/grid/GridSelectList.h"
#include "client/rates/SeaRateStore.h"
#include "client/rates/frmseaPrice.h"
#include "platform/spread/SpreadGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <cstdio>

int main(int argc, char **argv)
{
    vtbench::BenchApp app(argc, argv);
    if (!vtbench::openAsAdmin())
        return 1;

    const int limit = 32767;
    vt::rates::frmseaPrice w;
    w.resize(1180, 660);
    w.show();
    w.Text1->setText(QString::number(limit));

    // The condition the query dialog gives with nothing filled: sea freight.
    vt::rates::RateCondition c;
    QString why;
    vt::rates::BuildSeaRateCondition({}, c, why);
    // The columns of the list's layout, as the window takes them.
    vt::grid::ListDefinition def = vt::rates::SeaRateListDefinition(limit, false, false);
    def.columns = vt::grid::BuildGridSelectColumns(w.g1(), def.objectName, nullptr);
    vt::grid::ListLoader loader(def);
    QString sql;
    QVariantList values;
    loader.buildStatement({QString(), QString(), {c.text, c.params}}, &sql, &values);

    int rows = 0;
    const double bare = vtbench::best(3, [&] { return vtbench::bareQuery(sql, values, &rows); });
    const double search = vtbench::best(3, [&] {
        QElapsedTimer t;
        t.start();
        w.Search({c.text, c.params});
        vtbench::waitPainted(w.g1()->viewport());
        return vtbench::msSince(t);
    });
    const int listRows = w.g1()->MaxRows();
    const qint64 live = vt::core::Db().scalar(QStringLiteral("SELECT count(*) FROM seae_dj WHERE sc = 0")).toLongLong();
    const bool same = vtbench::listLine(22, "sea rate list search", listRows, search, rows, bare, 1.5);
    std::printf("live sea rates in the table: %lld\n", live);
    return same ? 0 : 5;
}
