// Opens a job of the 100,000-job demo load in the job window, from the
// list's double click to the filled window, against the bare queries of the
// same rows (the five job rows, the code lists and the salesmen) in the
// same run. Load the jobs first with bench/generate_jobs.sql.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "client/core/LoginState.h"
#include "client/jobs/FrmConsign.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

QString jobBenchEnv(const char *name, const char *dflt)
{
    const QByteArray v = qgetenv(name);
    return QString::fromLocal8Bit(v.isEmpty() ? QByteArray(dflt) : v);
}

volatile qsizetype jobBenchSink = 0;

// The statements the opening reads, run bare and read to text.
double jobBenchBare(const QString &job)
{
    const QStringList tables = {QStringLiteral("A_GZZB"), QStringLiteral("A_FWXX"), QStringLiteral("A_QTXX"),
                                QStringLiteral("A_WTJH2"), QStringLiteral("A_FYXX2")};
    QElapsedTimer t;
    t.start();
    qsizetype chars = 0;
    const auto run = [&chars](const QString &sql, const QVariantList &values) {
        QSqlQuery q(vt::core::Db().database());
        q.setForwardOnly(true);
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec())
            return;
        const int n = q.record().count();
        while (q.next())
            for (int f = 0; f < n; ++f)
                chars += q.value(f).toString().size();
    };
    for (const char *type : {"PackKind", "TransExpenseItem", "BargainMode", "TranItem"})
        run(QStringLiteral("SELECT CodeValue FROM Inf_StandardCodeDetail WHERE CodeType=? AND YX=1"),
            {QString::fromLatin1(type)});
    run(QStringLiteral("SELECT cname FROM inf_user WHERE issales = 1"), {});
    for (const QString &table : tables)
        run(QStringLiteral("SELECT * FROM %1 WHERE YWLSH=?").arg(table), {job});
    jobBenchSink = chars;
    return double(t.nsecsElapsed()) / 1e6;
}

double jobBenchMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    vt::db::ConnectionParams p;
    p.server = jobBenchEnv("VT_TEST_PGHOST", "/tmp/vtdev/pg") + QLatin1Char(':') + jobBenchEnv("VT_TEST_PGPORT", "5432");
    p.login = jobBenchEnv("VT_TEST_PGUSER", "vantorra");
    p.database = jobBenchEnv("VT_BENCH_DB", "demo");
    vt::core::DbConnection = std::make_unique<vt::db::Connection>();
    if (!vt::core::Db().open(p)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(p.describe()));
        return 1;
    }
    vt::core::CurrentUserID = QStringLiteral("ADMIN");
    vt::core::CurrentUserName = QStringLiteral("系统管理员");
    vt::core::AccountSetName = QStringLiteral("演示帐套");

    vt::mainwindow::MDIFrmMain main;
    main.show();
    main.selectTreeNode(QStringLiteral("C1101")); // the sea-export list
    vt::spread::SpreadGrid *grid = main.Grid();
    if (grid->MaxRows() < 100) {
        std::fprintf(stderr, "the sea-export list has %d rows: load bench/generate_jobs.sql first\n", grid->MaxRows());
        return 1;
    }
    // The window is shown and closed at once; the time runs from the
    // double click to the shown, filled window.
    QElapsedTimer clock;
    double opened = 0;
    QString shownJob;
    vt::ui::setModalHook([&](QDialog &d) {
        d.show();
        QApplication::processEvents();
        opened = double(clock.nsecsElapsed()) / 1e6;
        if (auto *box = d.findChild<QLineEdit *>(QStringLiteral("txtYWLSH")))
            shownJob = box->text();
        d.hide();
        return 0;
    });
    const int jobCol = grid->columnOfField(QStringLiteral("工作号"));
    std::vector<double> ours, bare;
    const int runs = 21;
    for (int i = 0; i < runs; ++i) {
        const int row = 1 + (i * 37) % grid->MaxRows();
        const QString job = grid->GetText(jobCol, row);
        clock.start();
        main.gridDoubleClick(1, row);
        if (shownJob != job) {
            std::fprintf(stderr, "row %d: window shows %s, list %s\n", row, qPrintable(shownJob), qPrintable(job));
            return 1;
        }
        ours.push_back(opened);
        bare.push_back(jobBenchBare(job));
    }
    const double o = jobBenchMedian(ours), b = jobBenchMedian(bare);
    std::printf("open job window (median of %d)   window %7.1f ms   bare queries %7.1f ms   ratio %.2f (goal <= 3)   "
                "%s the 100 ms a user notices\n",
                runs, o, b, b > 0 ? o / b : 0.0, o < 100 ? "under" : "OVER");
    return 0;
}
