/*
 * Collects the criteria of a job search and turns them into a piece of SQL with its bound values.
 * The constructor copies the form's widgets into members, sets the start values and fills the
 * lists; buildCondition later reads the same members. The result goes into the JobSearchCondition
 * the caller passed in, written just before the dialog closes. Each part begins with " and ", so
 * the text has to follow an existing WHERE condition, in a statement that includes the tables
 * A_WTJH2, A_FWXX, A_QTXX and A_GZZB.
 */
#include "client/basedata/FrmSearch.h"
#include "ui_FrmSearch.h"

#include "client/basedata/ActorBinders.h"
#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "platform/ui/Messages.h"
#include "platform/db/LikePattern.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::basedata {

namespace {

// Text of blanks counts as empty. The check trims a copy only, so a filled box goes into the
// condition exactly as typed.
bool jobSearchFilled(const QString &text)
{
    return !text.trimmed().isEmpty();
}

} // namespace

// The target is kept as a plain pointer and written on OK or Cancel, so it has to outlive the
// dialog. It may be null; the buttons then just close the window.
FrmSearch::FrmSearch(JobSearchCondition *target, QWidget *parent) : QDialog(parent), stgSearchCondiction(target)
{
    // The form object is local and holds pointers only. setupUi makes the widgets children of the
    // dialog, so the members copied below stay valid after form is gone.
    Ui::FrmSearch form;
    form.setupUi(this);
    txtYWLSH = form.txtYWLSH;
    txtWTBH = form.txtWTBH;
    TxtWTDWDM = form.TxtWTDWDM;
    TxtWTDWMC = form.TxtWTDWMC;
    Cmd21 = form.Cmd21;
    txtFPH = form.txtFPH;
    txtBJBH = form.txtBJBH;
    TxtCZY = form.TxtCZY;
    cboXSY = form.cboXSY;
    cboSC = form.cboSC;
    Check5 = form.Check5;
    txtCKH = form.txtCKH;
    ChkVIAHKG = form.ChkVIAHKG;
    ChkAir = form.ChkAir;
    ChkSea = form.ChkSea;
    ChkTruck = form.ChkTruck;
    ChkFreeH = form.ChkFreeH;
    ChkRO = form.ChkRO;
    txtYWLSH1 = form.txtYWLSH1;
    txtYWLSH2 = form.txtYWLSH2;
    txtWTBH1 = form.txtWTBH1;
    txtWTBH2 = form.txtWTBH2;
    txtFPH1 = form.txtFPH1;
    txtFPH2 = form.txtFPH2;
    txtBJBH1 = form.txtBJBH1;
    txtBJBH2 = form.txtBJBH2;
    chkDate1 = form.chkDate1;
    dtBGSJ1 = form.dtBGSJ1;
    dtBGSJ2 = form.dtBGSJ2;
    chkDate2 = form.chkDate2;
    dtWTRQ1 = form.dtWTRQ1;
    dtWTRQ2 = form.dtWTRQ2;
    chkDate3 = form.chkDate3;
    dtKHRQ1 = form.dtKHRQ1;
    dtKHRQ2 = form.dtKHRQ2;
    chkDate4 = form.chkDate4;
    dtYJDDRQ1 = form.dtYJDDRQ1;
    dtYJDDRQ2 = form.dtYJDDRQ2;
    txtZYGDM = form.txtZYGDM;
    txtZYGMC = form.txtZYGMC;
    Cmd18 = form.Cmd18;
    txtZZGDM = form.txtZZGDM;
    txtZZGMC = form.txtZZGMC;
    Cmd19 = form.Cmd19;
    txtXHGDM = form.txtXHGDM;
    txtXHGMC = form.txtXHGMC;
    Cmd20 = form.Cmd20;
    TxtHKGSDM = form.TxtHKGSDM;
    TxtHKGSMC = form.TxtHKGSMC;
    Cmd17 = form.Cmd17;
    txtTCGSDM = form.txtTCGSDM;
    txtTCGSMC = form.txtTCGSMC;
    Command3 = form.Command3;
    txtCYDLDM = form.txtCYDLDM;
    txtCYDLMC = form.txtCYDLMC;
    Command12 = form.Command12;
    txtHB = form.txtHB;
    cboYFTK = form.cboYFTK;
    txtDLGSDM = form.txtDLGSDM;
    txtDLGSMC = form.txtDLGSMC;
    Command5 = form.Command5;
    txtCDGSDM = form.txtCDGSDM;
    txtCDGSMC = form.txtCDGSMC;
    Command6 = form.Command6;
    txtCKGSDM = form.txtCKGSDM;
    txtCKGSMC = form.txtCKGSMC;
    Command7 = form.Command7;
    txtBGGSDM = form.txtBGGSDM;
    txtBGGSMC = form.txtBGGSMC;
    Command8 = form.Command8;
    txtTHDZ = form.txtTHDZ;
    txtMDDZ = form.txtMDDZ;
    txtCKDZ = form.txtCKDZ;
    txtBGBM = form.txtBGBM;
    txtMAWB = form.txtMAWB;
    txtHAWB = form.txtHAWB;
    CboFHFS = form.CboFHFS;
    TxtCZXX = form.TxtCZXX;
    CmdOK = form.CmdOK;
    CmdCancel = form.CmdCancel;
    // The criteria scroll when the screen is smaller than the window; the
    // buttons stay in sight.
    QWidget *content = form.searchCriteria;
    // The window takes the size its content wants, cut to the free screen area. Content of 1160 x
    // 900 wants 1200 x 960; with 1366 x 728 available the room is 1326 x 648, so the window
    // becomes 1200 x 648. Without a screen the wanted size is used.
    const QSize wanted = content->sizeHint() + QSize(40, 60);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableSize() - QSize(40, 80) : wanted;
    resize(std::min(wanted.width(), room.width()), std::min(wanted.height(), room.height()));

    connect(CmdOK, &QPushButton::clicked, this, [this] { confirm(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { cancel(); });

    // Load.
    const QDate today = core::IsConnected() ? core::GetToday() : QDate::currentDate();
    // All eight dates start at today, but they don't limit the search until the check box of their
    // pair is ticked.
    for (auto *d : {dtBGSJ1, dtBGSJ2, dtWTRQ1, dtWTRQ2, dtKHRQ1, dtKHRQ2, dtYJDDRQ1, dtYJDDRQ2})
        d->setDate(today);

    // Ties a code box to its name box and browse button; kind is passed on as the binder's
    // strType.
    struct Binding { QLineEdit *code; QLineEdit *name; QPushButton *browse; int kind; };
    const Binding bindings[] = {
        {TxtWTDWDM, TxtWTDWMC, Cmd21, 1},    {TxtHKGSDM, TxtHKGSMC, Cmd17, 1},    {txtTCGSDM, txtTCGSMC, Command3, 1},
        {txtCYDLDM, txtCYDLMC, Command12, 1}, {txtDLGSDM, txtDLGSMC, Command5, 1},  {txtCDGSDM, txtCDGSMC, Command6, 1},
        {txtCKGSDM, txtCKGSMC, Command7, 1}, {txtBGGSDM, txtBGGSMC, Command8, 1}, {txtZYGDM, txtZYGMC, Cmd18, 0},
        {txtZZGDM, txtZZGMC, Cmd19, 0},      {txtXHGDM, txtXHGMC, Cmd20, 0}};
    for (const Binding &b : bindings) {
        auto *binder = new clsActorOperatorNew(this);
        binder->bind(b.code, b.name, b.browse);
        binder->strType = b.kind;
        binders << binder;
    }

    fillLists();
    cboSC->addItems({QStringLiteral("全部"), QStringLiteral("有效"), QStringLiteral("删除")});
    // Searches are limited to this choice by default, so even an untouched form yields the
    // condition on A_GZZB.SC.
    cboSC->setCurrentText(QStringLiteral("有效"));
}

// Fills the three lists in turn. The first failing query shows its error and ends the method, so
// the lists after it stay empty; without a connection none is filled and no message appears.
void FrmSearch::fillLists()
{
    if (!core::IsConnected())
        return;
    const auto failed = [] {
        ui::showMessage(core::Db().lastError().message + QStringLiteral(",数据错误发生在控件初始化!"), ui::Icon::Critical,
                        QStringLiteral("提示"));
    };
    auto rs = core::Db().query(QStringLiteral("SELECT codevalue, codeid FROM inf_standardcodedetail "
                                              "WHERE codetype = 'TransExpenseItem' AND yx = 1 ORDER BY codeid"));
    if (!rs)
        return failed();
    for (int r = 0; r < rs->recordCount(); ++r)
        cboYFTK->addItem(rs->at(r, 0).toString());
    // QComboBox selects the first entry by itself once items are added. Resetting to -1 leaves the
    // text empty, so no condition arises unless the user chooses an entry.
    cboYFTK->setCurrentIndex(-1);

    rs = core::Db().query(QStringLiteral("SELECT codeid, codevalue FROM inf_standardcodedetail "
                                         "WHERE codetype = 'FHFS' AND yx = 1 ORDER BY codeid"));
    if (!rs)
        return failed();
    // The empty entry at the top is the start value and also lets the user take a choice back.
    CboFHFS->addItem(QString());
    // This statement selects the code first, so the text to show is in column 1, unlike the query
    // above where it is in column 0.
    for (int r = 0; r < rs->recordCount(); ++r)
        CboFHFS->addItem(rs->at(r, 1).toString());
    CboFHFS->setCurrentIndex(0);

    rs = core::Db().query(QStringLiteral("SELECT userid, cname FROM inf_user WHERE issales = 1 AND nullity = 1 ORDER BY userid"));
    if (!rs)
        return failed();
    cboXSY->addItem(QString());
    // The name is shown, and the user id is stored with the entry as its item data.
    for (int r = 0; r < rs->recordCount(); ++r)
        cboXSY->addItem(rs->at(r, 1).toString(), rs->at(r, 0));
}

// Small helpers each append their SQL and the matching values in one go. The values are bound by
// position, so a new criterion has to add both at the same point, or the later values slip to the
// wrong question mark.
JobSearchCondition FrmSearch::buildCondition() const
{
    JobSearchCondition c;
    const auto equal = [&c](const QString &column, const QLineEdit *box) {
        if (jobSearchFilled(box->text())) {
            c.text += QStringLiteral(" and %1 = ?").arg(column);
            c.values << box->text();
        }
    };
    const auto like = [&c](const QString &column, const QLineEdit *box) {
        if (jobSearchFilled(box->text())) {
            c.text += QStringLiteral(" and %1 LIKE ?").arg(column);
            c.values << db::likeContains(box->text());
        }
    };
    // Counts only when both ends are filled; a single end adds nothing. Both ends are included,
    // and arg() puts the column in both places of the text.
    const auto range = [&c](const QString &column, const QLineEdit *from, const QLineEdit *to) {
        if (jobSearchFilled(from->text()) && jobSearchFilled(to->text())) {
            c.text += QStringLiteral(" and %1 >= ? and %1 <= ?").arg(column);
            c.values << from->text() << to->text();
        }
    };
    // The check box alone switches the range on, as the date boxes always hold a date. Both days
    // are included, so the start values select today alone.
    const auto dates = [&c](const QString &column, const QCheckBox *on, const QDateEdit *from, const QDateEdit *to) {
        if (on->isChecked()) {
            c.text += QStringLiteral(" and %1 >= ? and %1 <= ?").arg(column);
            c.values << from->date() << to->date();
        }
    };
    // An unticked box adds nothing and does not exclude flagged jobs. Ticked boxes are joined with
    // AND, so Air and Sea together find jobs that carry both flags.
    const auto flag = [&c](const QString &column, const QCheckBox *box) {
        if (box->isChecked())
            // A quoted literal suits both the number and the text flag columns.
            c.text += QStringLiteral(" and %1='1'").arg(column);
    };

    equal(QStringLiteral("A_WTJH2.WTDWDM"), TxtWTDWDM);
    // The pattern box and the range boxes of the same column work independently; when both are
    // filled, a job has to meet both.
    like(QStringLiteral("A_WTJH2.YWLSH"), txtYWLSH);
    range(QStringLiteral("A_WTJH2.YWLSH"), txtYWLSH1, txtYWLSH2);
    like(QStringLiteral("A_WTJH2.WTBH"), txtWTBH);
    range(QStringLiteral("A_WTJH2.WTBH"), txtWTBH1, txtWTBH2);
    // The tick decides whether this column is searched at all. With text it is a pattern search;
    // with a blank box it finds jobs that have some value there, as <> '' rejects both empty text
    // and NULL. Without the tick, text in the box is ignored.
    if (Check5->isChecked()) {
        if (jobSearchFilled(txtCKH->text()))
            like(QStringLiteral("A_WTJH2.CKH"), txtCKH);
        else
            c.text += QStringLiteral(" and A_WTJH2.CKH <> ''");
    }
    like(QStringLiteral("A_WTJH2.FPH"), txtFPH);
    range(QStringLiteral("A_WTJH2.FPH"), txtFPH1, txtFPH2);
    equal(QStringLiteral("A_WTJH2.CZY"), TxtCZY);
    like(QStringLiteral("A_WTJH2.BJBH"), txtBJBH);
    range(QStringLiteral("A_WTJH2.BJBH"), txtBJBH1, txtBJBH2);
    equal(QStringLiteral("A_WTJH2.HKGSDM"), TxtHKGSDM);
    equal(QStringLiteral("A_WTJH2.CYDLDM"), txtCYDLDM);
    // Compared with the text shown in the list, not with the codeid behind it. The same holds for
    // CboFHFS further down.
    if (jobSearchFilled(cboYFTK->currentText())) {
        c.text += QStringLiteral(" and A_WTJH2.YFTK = ?");
        c.values << cboYFTK->currentText();
    }
    equal(QStringLiteral("A_WTJH2.TCGSDM"), txtTCGSDM);
    equal(QStringLiteral("A_WTJH2.ZYGDM"), txtZYGDM);
    equal(QStringLiteral("A_WTJH2.ZZGDM"), txtZZGDM);
    equal(QStringLiteral("A_WTJH2.XHGDM"), txtXHGDM);
    equal(QStringLiteral("A_WTJH2.HB"), txtHB);
    equal(QStringLiteral("A_FWXX.DLGSDM"), txtDLGSDM);
    equal(QStringLiteral("A_FWXX.CDGSDM"), txtCDGSDM);
    equal(QStringLiteral("A_FWXX.CKGSDM"), txtCKGSDM);
    equal(QStringLiteral("A_FWXX.BGGSDM"), txtBGGSDM);
    like(QStringLiteral("A_FWXX.THDZ"), txtTHDZ);
    like(QStringLiteral("A_FWXX.MDDZ"), txtMDDZ);
    like(QStringLiteral("A_FWXX.CKDZ"), txtCKDZ);
    like(QStringLiteral("A_FWXX.BGBM"), txtBGBM);
    like(QStringLiteral("A_QTXX.MAWB"), txtMAWB);
    if (jobSearchFilled(CboFHFS->currentText())) {
        c.text += QStringLiteral(" and A_WTJH2.FHFS = ?");
        c.values << CboFHFS->currentText();
    }
    like(QStringLiteral("A_QTXX.HAWB"), txtHAWB);
    like(QStringLiteral("A_QTXX.CZXX"), TxtCZXX);
    dates(QStringLiteral("A_FWXX.BGSJ"), chkDate1, dtBGSJ1, dtBGSJ2);
    dates(QStringLiteral("A_WTJH2.WTRQ"), chkDate2, dtWTRQ1, dtWTRQ2);
    dates(QStringLiteral("A_WTJH2.KHRQ"), chkDate3, dtKHRQ1, dtKHRQ2);
    dates(QStringLiteral("A_WTJH2.YJDDRQ"), chkDate4, dtYJDDRQ1, dtYJDDRQ2);
    // The third choice, "全部", adds no condition, so jobs of either state are found.
    if (cboSC->currentText() == QStringLiteral("有效"))
        c.text += QStringLiteral(" and A_GZZB.SC='0' ");
    else if (cboSC->currentText() == QStringLiteral("删除"))
        c.text += QStringLiteral(" and A_GZZB.SC='1' ");
    flag(QStringLiteral("A_WTJH2.VIAHKG"), ChkVIAHKG);
    flag(QStringLiteral("A_WTJH2.Air"), ChkAir);
    flag(QStringLiteral("A_WTJH2.Sea"), ChkSea);
    flag(QStringLiteral("A_WTJH2.Truck"), ChkTruck);
    flag(QStringLiteral("A_WTJH2.FreeH"), ChkFreeH);
    flag(QStringLiteral("A_WTJH2.RO"), ChkRO);
    return c;
}

// The condition is written before accept(), so the caller finds it ready when the modal call
// returns.
void FrmSearch::confirm()
{
    if (stgSearchCondiction)
        *stgSearchCondiction = buildCondition();
    accept();
}

// The target gets the cancelled() value whatever the boxes hold, replacing any condition the
// caller had in it before.
void FrmSearch::cancel()
{
    if (stgSearchCondiction)
        *stgSearchCondiction = JobSearchCondition::cancelled();
    reject();
}

} // namespace vt::basedata
