// Pictures of the air quotation list, editor, item chooser, cross-tab, job
// picker and the import's choice between two lines over the demo database, for a person to look at; not a test
// CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/quoteshots
#include "client/core/LoginSession.h"
#include "client/fees/QuotationLinePicker.h"
#include "client/fees/frmFeeYw.h"
#include "client/rates/QuotationDialogs.h"
#include "client/rates/frmBJD.h"
#include "client/rates/frmBJLB.h"
#include "client/rates/frmConsignSearch.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "tests/support/DemoShots.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

using namespace vt;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!test::openDemoForShots())
        return 1;
    const QString demo = QStringLiteral("BJ25010001");

    rates::frmBJLB list;
    test::saveWindowShot(list, QStringLiteral("frmbjlb.png"));

    rates::frmBJD editor;
    editor.IsNew = false;
    editor.MBJBH = demo;
    editor.Data_Load();
    editor.resize(1280, 720);
    test::saveWindowShot(editor, QStringLiteral("frmbjd.png"));

    rates::FrmBJDXM items;
    items.XBJBH = demo;
    items.Data_Load();
    test::saveWindowShot(items, QStringLiteral("frmbjdxm.png"));

    rates::FRMBJXM cross;
    cross.MBJBH = demo;
    cross.BuildCrossTab();
    test::saveWindowShot(cross, QStringLiteral("frmbjxm.png"));

    rates::frmConsignSearch picker;
    picker.stlBJBH = demo;
    picker.Data_Load();
    test::saveWindowShot(picker, QStringLiteral("frmconsignsearch.png"));

    // The import's choice when two lines of the quotation could carry a
    // shipment that names no port of discharge.
    fees::QuotationLinePicker choice(
        QStringLiteral("工作号“AE26110006”没有卸货港，报价单“BJ25010001”有2条运价可以导入，一票只导入一笔运费，请选择其中一条。"),
        demo, {QStringLiteral("DJ25010001"), QStringLiteral("DJ25010002")});
    choice.resize(1280, 720);
    test::saveWindowShot(choice, QStringLiteral("quotationlinepicker.png"));
    // Should the import ask, the first line is taken.
    const ui::ModalHook modal = ui::setModalHook([](QDialog &d) {
        if (auto *picker = qobject_cast<fees::QuotationLinePicker *>(&d))
            return picker->chosen().isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted);
        return int(QDialog::Rejected);
    });

    // The linked demo job's fees after the quotation's import (answered Yes;
    // the messages go to the terminal).
    const ui::MessageSink before = ui::setMessageSink([](const ui::Message &m) {
        std::fprintf(stderr, "%s\n", qPrintable(m.text));
        return m.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
    });
    fees::editFeeAccount().context.ConsignCode = QStringLiteral("AE26110006");
    fees::frmFeeYw fees;
    fees.start();
    fees.ImportQuotation();
    ui::setMessageSink(before);
    test::saveWindowShot(fees, QStringLiteral("frmfeeyw-import.png"));

    // Imported again: the question on the freight fee that stands, as the
    // clerk sees it over the job's fees (the whole screen), then cancelled.
    fees.show();
    const ui::MessageSink asking = ui::setMessageSink([](const ui::Message &m) {
        if (m.buttons != ui::Buttons::YesNoCancel) {
            std::fprintf(stderr, "%s\n", qPrintable(m.text));
            return m.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
        }
        QTimer::singleShot(600, [] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            test::saveScreenShot(QStringLiteral("import-freight-question.png"));
            if (box)
                box->button(QMessageBox::Cancel)->click();
        });
        const ui::MessageSink self = ui::setMessageSink({});
        const ui::Answer a = ui::showMessage(m);
        ui::setMessageSink(self);
        return a;
    });
    fees.ImportQuotation();
    ui::setMessageSink(asking);
    ui::setModalHook(modal);
    return 0;
}
