// The customer window's reference: a Qt program with no project code that
// builds the customer window's form from its .ui file (its grids plain
// QTableViews), shows it at 1280 x 720 and waits for its first painted
// frame, twice in one process: the first form of the process against the
// same form built again (VT_BENCH_WINDOW_FIRST: a plain window painted
// first). Rounds in fresh processes (bench/BenchRounds.h);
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
    // VT_BENCH_WINDOW_FIRST: a plain window of the same size shown and
    // painted before the clock, as the program's main window is before its
    // first customer window (Qt's own first use of fonts and style is then
    // outside both clocks).
    QWidget before;
    if (qEnvironmentVariableIsSet("VT_BENCH_WINDOW_FIRST")) {
        before.resize(1280, 720);
        before.show();
        vtbench::waitPainted(&before);
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    }
    const double first = vtbench::firstProfiled([] { return openForm(); });
    const double again = vtbench::secondProfiled([] { return openForm(); });
    vtbench::report("plain Qt: first customer form / the same form again", first, again, 1.5);
    return 0;
}
