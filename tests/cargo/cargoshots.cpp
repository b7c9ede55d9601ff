// Pictures of the consolidation windows over the demo database for a person
// to look at; not a test CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/cargoshots
#include "tests/support/DemoShots.h"
#include "client/cargo/FrmBoxNoCheck.h"
#include "client/cargo/FrmConTainerNEW.h"
#include "client/cargo/FrmPB.h"
#include "client/cargo/frmSeaContainerUp.h"
#include "client/core/LoginSession.h"
#include "platform/spread/SpreadGrid.h"

#include <QTimer>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace vt;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!test::openDemoForShots())
        return 1;
    {
        cargo::FrmPB w;
        if (QTreeWidgetItem *pb = w.consolidationNode(QStringLiteral("PB2611001"))) {
            w.ConTreeView->setCurrentItem(pb);
            w.nodeClicked(pb);
        }
        test::saveWindowShot(w, QStringLiteral("consolidation.png"));
    }
    {
        // As the consolidation window hands them over: read through.
        auto rs = cargo::LoadContainers(QStringLiteral("PB2611001"), nullptr);
        if (rs)
            rs->move(rs->recordCount());
        cargo::FrmConTainerNEW plan;
        plan.STO = true;
        plan.XJobCode = QStringLiteral("PB2611001");
        plan.SCode = QStringLiteral("CL26110001");
        plan.XReader = rs;
        test::saveWindowShot(plan, QStringLiteral("loadplan.png"));
    }
    {
        cargo::frmSeaContainerUp w;
        w.mstrID = QStringLiteral("ME26110009");
        test::saveWindowShot(w, QStringLiteral("stuffing.png"));
    }
    {
        cargo::FrmBoxNoCheck w;
        w.SCode = QStringLiteral("ABCD1234567");
        w.show();
        w.Check();
        for (int i = 0; i < 100 && w.Timer1->isActive(); ++i)
            QTest::qWait(25);
        test::saveWindowShot(w, QStringLiteral("boxcheck.png"));
    }
    {
        // A member put back on the list: its row at the top (writes the database).
        cargo::FrmPB w;
        QTreeWidgetItem *pb = w.consolidationNode(QStringLiteral("PB2611001"));
        if (pb && pb->childCount() > 0) {
            w.ConTreeView->setCurrentItem(pb->child(pb->childCount() - 1));
            w.dropMemberOnList();
        }
        test::saveWindowShot(w, QStringLiteral("consolidation-member-back.png"));
    }
    return 0;
}
