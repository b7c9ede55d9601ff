// The customer window's reference: a Qt program with no project code that
// builds the customer window's form from its .ui file (its grids plain
// QTableViews), shows it at 1280 x 720 and waits for its first painted
// frame, twice in one process: the first form of the process against the
// same form built again. Rounds in fresh processes (bench/BenchRounds.h);
// ours is the "first customer window" line of bench_customerlist.
#include "BenchPlain.h"
#include "BenchRounds.h"
#include "ui_FrmActor.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

namespace {

double openForm()
{
    QElapsedTimer t;
    t.start();
    QDialog d;
    Ui_FrmActor ui;
    ui.setupUi(&d);
    d.resize(1280, 720);
    d.show();
    vtbench::waitPainted(&d);
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (!vtbench::isRound())
        return vtbench::runRounds(argc, argv, 9);
    QApplication app(argc, argv);
    const double first = vtbench::firstProfiled([] { return openForm(); });
    const double again = vtbench::secondProfiled([] { return openForm(); });
    vtbench::report("plain Qt: first customer form / the same form again", first, again, 1.5);
    return 0;
}
