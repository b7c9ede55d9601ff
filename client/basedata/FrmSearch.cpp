#include "client/basedata/FrmSearch.h"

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

bool jobSearchFilled(const QString &text)
{
    return !text.trimmed().isEmpty();
}

} // namespace

FrmSearch::FrmSearch(JobSearchCondition *target, QWidget *parent) : QDialog(parent), stgSearchCondiction(target)
{
    setObjectName(QStringLiteral("FrmSearch"));
    setWindowTitle(QStringLiteral("通用查询"));
    setModal(true);

    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    const auto check = [this](const char *name, const QString &caption) {
        auto *c = new QCheckBox(caption, this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    const auto button = [this](const char *name) {
        auto *b = new QPushButton(QStringLiteral("..."), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMaximumWidth(28);
        return b;
    };
    const auto combo = [this](const char *name, bool editable) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
        return c;
    };
    const auto date = [this](const char *name) {
        auto *d = new QDateEdit(this);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd")); // the suite's date form, whatever the locale
        return d;
    };

    txtYWLSH = edit("txtYWLSH");
    txtWTBH = edit("txtWTBH");
    TxtWTDWDM = edit("TxtWTDWDM");
    TxtWTDWMC = edit("TxtWTDWMC");
    Cmd21 = button("Cmd21");
    txtFPH = edit("txtFPH");
    txtBJBH = edit("txtBJBH");
    TxtCZY = edit("TxtCZY");
    cboXSY = combo("cboXSY", false);
    cboSC = combo("cboSC", false);
    Check5 = check("Check5", QStringLiteral("HK REF."));
    txtCKH = edit("txtCKH");
    ChkVIAHKG = check("ChkVIAHKG", QStringLiteral("VIA HKG"));
    ChkAir = check("ChkAir", QStringLiteral("Air"));
    ChkSea = check("ChkSea", QStringLiteral("Sea"));
    ChkTruck = check("ChkTruck", QStringLiteral("Truck"));
    ChkFreeH = check("ChkFreeH", QStringLiteral("Free.H"));
    ChkRO = check("ChkRO", QStringLiteral("R/O"));

    txtYWLSH1 = edit("txtYWLSH1");
    txtYWLSH2 = edit("txtYWLSH2");
    txtWTBH1 = edit("txtWTBH1");
    txtWTBH2 = edit("txtWTBH2");
    txtFPH1 = edit("txtFPH1");
    txtFPH2 = edit("txtFPH2");
    txtBJBH1 = edit("txtBJBH1");
    txtBJBH2 = edit("txtBJBH2");
    chkDate1 = check("chkDate1", QStringLiteral("报关时间"));
    chkDate2 = check("chkDate2", QStringLiteral("委托日期"));
    chkDate3 = check("chkDate3", QStringLiteral("开航日期"));
    chkDate4 = check("chkDate4", QStringLiteral("预计到达"));
    dtBGSJ1 = date("dtBGSJ1");
    dtBGSJ2 = date("dtBGSJ2");
    dtWTRQ1 = date("dtWTRQ1");
    dtWTRQ2 = date("dtWTRQ2");
    dtKHRQ1 = date("dtKHRQ1");
    dtKHRQ2 = date("dtKHRQ2");
    dtYJDDRQ1 = date("dtYJDDRQ1");
    dtYJDDRQ2 = date("dtYJDDRQ2");

    txtZYGDM = edit("txtZYGDM");
    txtZYGMC = edit("txtZYGMC");
    Cmd18 = button("Cmd18");
    txtZZGDM = edit("txtZZGDM");
    txtZZGMC = edit("txtZZGMC");
    Cmd19 = button("Cmd19");
    txtXHGDM = edit("txtXHGDM");
    txtXHGMC = edit("txtXHGMC");
    Cmd20 = button("Cmd20");
    TxtHKGSDM = edit("TxtHKGSDM");
    TxtHKGSMC = edit("TxtHKGSMC");
    Cmd17 = button("Cmd17");
    txtTCGSDM = edit("txtTCGSDM");
    txtTCGSMC = edit("txtTCGSMC");
    Command3 = button("Command3");
    txtCYDLDM = edit("txtCYDLDM");
    txtCYDLMC = edit("txtCYDLMC");
    Command12 = button("Command12");
    txtHB = edit("txtHB");
    cboYFTK = combo("cboYFTK", true);

    txtDLGSDM = edit("txtDLGSDM");
    txtDLGSMC = edit("txtDLGSMC");
    Command5 = button("Command5");
    txtCDGSDM = edit("txtCDGSDM");
    txtCDGSMC = edit("txtCDGSMC");
    Command6 = button("Command6");
    txtCKGSDM = edit("txtCKGSDM");
    txtCKGSMC = edit("txtCKGSMC");
    Command7 = button("Command7");
    txtBGGSDM = edit("txtBGGSDM");
    txtBGGSMC = edit("txtBGGSMC");
    Command8 = button("Command8");
    txtTHDZ = edit("txtTHDZ");
    txtMDDZ = edit("txtMDDZ");
    txtCKDZ = edit("txtCKDZ");
    txtBGBM = edit("txtBGBM");

    txtMAWB = edit("txtMAWB");
    txtHAWB = edit("txtHAWB");
    CboFHFS = combo("CboFHFS", true);
    TxtCZXX = edit("TxtCZXX");

    CmdOK = new QPushButton(QStringLiteral("&1、确认"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setDefault(true);
    CmdCancel = new QPushButton(QStringLiteral("&2、取消"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    CmdCancel->setAutoDefault(false);

    // Layout: one group per kind of criterion, label and field side by side.
    const auto group = [this](const QString &caption) {
        auto *g = new QGroupBox(caption, this);
        new QGridLayout(g);
        return g;
    };
    const auto addRow = [this](QGroupBox *g, const QString &label, std::initializer_list<QWidget *> widgets) {
        auto *grid = static_cast<QGridLayout *>(g->layout());
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(label, this), row, 0);
        auto *line = new QHBoxLayout;
        for (QWidget *w : widgets)
            line->addWidget(w);
        grid->addLayout(line, row, 1);
    };
    auto *job = group(QStringLiteral("委托信息"));
    addRow(job, QStringLiteral("工作号"), {txtYWLSH});
    addRow(job, QStringLiteral("委托编号"), {txtWTBH});
    addRow(job, QStringLiteral("委托单位"), {TxtWTDWDM, TxtWTDWMC, Cmd21});
    addRow(job, QStringLiteral("INVOICE"), {txtFPH});
    addRow(job, QStringLiteral("报价编号"), {txtBJBH});
    addRow(job, QStringLiteral("操作员"), {TxtCZY});
    addRow(job, QStringLiteral("销售员"), {cboXSY});
    addRow(job, QStringLiteral("作废与否"), {cboSC});
    addRow(job, QString(), {Check5, txtCKH});
    addRow(job, QString(), {ChkVIAHKG, ChkAir, ChkSea, ChkTruck, ChkFreeH, ChkRO});

    auto *ranges = group(QStringLiteral("区间"));
    addRow(ranges, QStringLiteral("工作号区间"), {txtYWLSH1, txtYWLSH2});
    addRow(ranges, QStringLiteral("委托编号"), {txtWTBH1, txtWTBH2});
    addRow(ranges, QStringLiteral("INVOICE"), {txtFPH1, txtFPH2});
    addRow(ranges, QStringLiteral("报价编号"), {txtBJBH1, txtBJBH2});
    addRow(ranges, QString(), {chkDate1, dtBGSJ1, dtBGSJ2});
    addRow(ranges, QString(), {chkDate2, dtWTRQ1, dtWTRQ2});
    addRow(ranges, QString(), {chkDate3, dtKHRQ1, dtKHRQ2});
    addRow(ranges, QString(), {chkDate4, dtYJDDRQ1, dtYJDDRQ2});

    auto *transport = group(QStringLiteral("运输信息"));
    addRow(transport, QStringLiteral("起运港"), {txtZYGDM, txtZYGMC, Cmd18});
    addRow(transport, QStringLiteral("中转港"), {txtZZGDM, txtZZGMC, Cmd19});
    addRow(transport, QStringLiteral("卸货港"), {txtXHGDM, txtXHGMC, Cmd20});
    addRow(transport, QStringLiteral("航空公司"), {TxtHKGSDM, TxtHKGSMC, Cmd17});
    addRow(transport, QStringLiteral("头程公司"), {txtTCGSDM, txtTCGSMC, Command3});
    addRow(transport, QStringLiteral("承运代理"), {txtCYDLDM, txtCYDLMC, Command12});
    addRow(transport, QStringLiteral("航班号"), {txtHB});
    addRow(transport, QStringLiteral("运费条款"), {cboYFTK});

    auto *service = group(QStringLiteral("服务信息"));
    addRow(service, QStringLiteral("代理"), {txtDLGSDM, txtDLGSMC, Command5});
    addRow(service, QStringLiteral("车队"), {txtCDGSDM, txtCDGSMC, Command6});
    addRow(service, QStringLiteral("仓库"), {txtCKGSDM, txtCKGSMC, Command7});
    addRow(service, QStringLiteral("报关行"), {txtBGGSDM, txtBGGSMC, Command8});
    addRow(service, QStringLiteral("提货地址"), {txtTHDZ});
    addRow(service, QStringLiteral("送货地址"), {txtMDDZ});
    addRow(service, QStringLiteral("仓库地址"), {txtCKDZ});
    addRow(service, QStringLiteral("报关编码"), {txtBGBM});

    auto *other = group(QStringLiteral("其它信息"));
    addRow(other, QStringLiteral("MAWB"), {txtMAWB});
    addRow(other, QStringLiteral("HAWB"), {txtHAWB});
    addRow(other, QStringLiteral("放货方式"), {CboFHFS});
    addRow(other, QStringLiteral("操作信息"), {TxtCZXX});

    auto *columns = new QGridLayout;
    columns->addWidget(job, 0, 0);
    columns->addWidget(ranges, 0, 1);
    columns->addWidget(transport, 1, 0);
    columns->addWidget(service, 1, 1);
    columns->addWidget(other, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCancel);
    // The criteria scroll when the screen is smaller than the window; the
    // buttons stay in sight.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("searchCriteria"));
    content->setLayout(columns);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("searchScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
    const QSize wanted = content->sizeHint() + QSize(40, 60);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableSize() - QSize(40, 80) : wanted;
    resize(std::min(wanted.width(), room.width()), std::min(wanted.height(), room.height()));

    connect(CmdOK, &QPushButton::clicked, this, [this] { confirm(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { cancel(); });

    // Load.
    const QDate today = core::IsConnected() ? core::GetToday() : QDate::currentDate();
    for (auto *d : {dtBGSJ1, dtBGSJ2, dtWTRQ1, dtWTRQ2, dtKHRQ1, dtKHRQ2, dtYJDDRQ1, dtYJDDRQ2})
        d->setDate(today);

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
    cboSC->setCurrentText(QStringLiteral("有效"));
}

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
    cboYFTK->setCurrentIndex(-1);

    rs = core::Db().query(QStringLiteral("SELECT codeid, codevalue FROM inf_standardcodedetail "
                                         "WHERE codetype = 'FHFS' AND yx = 1 ORDER BY codeid"));
    if (!rs)
        return failed();
    CboFHFS->addItem(QString());
    for (int r = 0; r < rs->recordCount(); ++r)
        CboFHFS->addItem(rs->at(r, 1).toString());
    CboFHFS->setCurrentIndex(0);

    rs = core::Db().query(QStringLiteral("SELECT userid, cname FROM inf_user WHERE issales = 1 AND nullity = 1 ORDER BY userid"));
    if (!rs)
        return failed();
    cboXSY->addItem(QString());
    for (int r = 0; r < rs->recordCount(); ++r)
        cboXSY->addItem(rs->at(r, 1).toString(), rs->at(r, 0));
}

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
    const auto range = [&c](const QString &column, const QLineEdit *from, const QLineEdit *to) {
        if (jobSearchFilled(from->text()) && jobSearchFilled(to->text())) {
            c.text += QStringLiteral(" and %1 >= ? and %1 <= ?").arg(column);
            c.values << from->text() << to->text();
        }
    };
    const auto dates = [&c](const QString &column, const QCheckBox *on, const QDateEdit *from, const QDateEdit *to) {
        if (on->isChecked()) {
            c.text += QStringLiteral(" and %1 >= ? and %1 <= ?").arg(column);
            c.values << from->date() << to->date();
        }
    };
    const auto flag = [&c](const QString &column, const QCheckBox *box) {
        if (box->isChecked())
            // A quoted literal suits both the number and the text flag columns.
            c.text += QStringLiteral(" and %1='1'").arg(column);
    };

    equal(QStringLiteral("A_WTJH2.WTDWDM"), TxtWTDWDM);
    like(QStringLiteral("A_WTJH2.YWLSH"), txtYWLSH);
    range(QStringLiteral("A_WTJH2.YWLSH"), txtYWLSH1, txtYWLSH2);
    like(QStringLiteral("A_WTJH2.WTBH"), txtWTBH);
    range(QStringLiteral("A_WTJH2.WTBH"), txtWTBH1, txtWTBH2);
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

void FrmSearch::confirm()
{
    if (stgSearchCondiction)
        *stgSearchCondiction = buildCondition();
    accept();
}

void FrmSearch::cancel()
{
    if (stgSearchCondiction)
        *stgSearchCondiction = JobSearchCondition::cancelled();
    reject();
}

} // namespace vt::basedata
