#include "client/basedata/FrmActor.h"
#include "ui_FrmActor.h"

#include "client/basedata/CustomerCommon.h"
#include "client/basedata/CustomerRecords.h"
#include "client/basedata/FrmBZ.h"
#include "client/basedata/FrmKHLL.h"
#include "client/basedata/Inf_CoRelation.h"
#include "client/core/AmountWords.h"
#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/PopupMenu.h"
#include "client/core/Rights.h"
#include "client/core/TextUtils.h"
#include "client/grid/ListLoader.h"
#include "client/grid/frmSearchSmall.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QPalette>

namespace vt::basedata {

namespace {

// The columns of D_KHZB the window shows, and the control of each.
struct ActorField {
    const char *column;
    const char *control;
};
constexpr ActorField kActorFields[] = {
    {"zwqc", "txtZWQC"},         {"zwjc", "TxtZWJC"},         {"ywqc", "txtYWQC"},
    {"ywjc", "txtYWJC"},         {"yzbm", "txtYZBM"},         {"dhhm", "txtDHHM"},
    {"czhm", "txtCZHM"},         {"dzyj", "txtDZYJ"},         {"dzmc", "txtDZMC"},
    {"wz", "txtWZ"},             {"fjsm", "txtFJSM"},         {"shry", "txtSHRY"},
    {"shrq", "TxtSHSJ"},         {"skrqlx", "CboSKRQLX"},     {"skrqhy", "CboSKRQHY"},
    {"skrq", "CboSKRQ"},         {"skrqdw", "CboSKRQDW"},     {"skxyje", "CboSKXYJE"},
    {"skxyjedw", "CboSKXYJEDW"}, {"fkrqlx", "CboFKRQLX"},     {"fkrqhy", "CboFKRQHY"},
    {"fkrq", "CboFKRQ"},         {"fkrqdw", "CboFKRQDW"},     {"fkxyje", "CboFKXYJE"},
    {"fkxyjedw", "CboFKXYJEDW"}, {"wbfkr", "txtWBFKR"},       {"rmbfkr", "txtRMBFKR"},
    {"swdjhm", "txtSWDJHM"},     {"qyxzdm", "txtQYXZDM"},     {"jsbz", "txtJSBZ"},
    {"qk", "ChkQK"},             {"yj", "ChkYJ"},             {"sq", "TxtSQ"},
    {"khdj", "ComboKHDJ"},       {"khfx", "TxtKHFX"},         {"chkwtkh", "ChkWTKH"},
    {"chkcywtkh", "ChkCYWTKH"},  {"chkwtdw", "ChkWTDW"},      {"chkshr", "ChkSHR"},
    {"chkhkgs", "ChkHKGS"},      {"chkhwdl", "ChkHWDL"},      {"chkqt", "ChkQT"},
    {"chkcydl", "ChkCYDL"},      {"chkck", "ChkCK"},          {"chkcd", "ChkCD"},
    {"chkbgh", "ChkBGH"},        {"chkfhr", "ChkFHR"},
};

QString actorSelect()
{
    QStringList cols{QStringLiteral("khbm"), QStringLiteral("sh")};
    for (const ActorField &f : kActorFields) {
        const QString c = QString::fromLatin1(f.column);
        cols << (c == u"shrq" ? QStringLiteral("to_char(shrq, 'YYYY-MM-DD HH24:MI:SS') AS shrq") : c);
    }
    return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM d_khzb ");
}

const QColor kRefusedRow(255, 192, 192);

// A grid's data rows, columns first..last, as text.
QList<QStringList> gridRows(spread::SpreadGrid *grid, int first, int last)
{
    QList<QStringList> rows;
    for (int r = 1; r <= grid->MaxRows(); ++r) {
        QStringList row;
        for (int c = first; c <= last; ++c)
            row << grid->GetText(c, r);
        rows << row;
    }
    return rows;
}

// The numbered detail table of each detail grid: 0 accounts, 1 bill
// addresses, 2 contacts.
std::unique_ptr<CustomerDetailRow> detailTable(int index)
{
    switch (index) {
    case 0:
        return std::make_unique<CustomerAccount>();
    case 1:
        return std::make_unique<CustomerBillAddress>();
    default:
        return std::make_unique<CustomerContact>();
    }
}

} // namespace

FrmActor::FrmActor(QWidget *parent) : QDialog(parent), ui(new Ui::FrmActor)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setupControls();
    applyRights();
    for (const ActorField &f : kActorFields) {
        QWidget *control = findChild<QWidget *>(QString::fromLatin1(f.control));
        const QString column = QString::fromLatin1(f.column);
        core::MapKind kind = core::MapKind::Text;
        if (qobject_cast<QCheckBox *>(control))
            kind = core::MapKind::Check;
        else if (qobject_cast<QComboBox *>(control))
            kind = core::MapKind::Combo;
        // The audit is written by its command only.
        const bool audit = column == u"shry" || column == u"shrq";
        m_mapper.addMapping(control, &m_customer, column, kind,
                            audit ? core::MapUse::FillOnly : core::MapUse::FillAndWrite);
    }
    m_mapper.showErrorsOf(m_customer);
}

FrmActor::~FrmActor() { delete ui; }

void FrmActor::setupControls()
{
    QPalette yellow = ui->TxtKHBM->palette();
    yellow.setColor(QPalette::Base, QColor(255, 255, 0));
    ui->TxtKHBM->setPalette(yellow);
    for (QComboBox *c : {ui->CboSKRQDW, ui->CboFKRQDW})
        c->addItems({QString(), QStringLiteral("月"), QStringLiteral("周"), QStringLiteral("天")});
    for (QComboBox *c : {ui->CboSKRQHY, ui->CboFKRQHY})
        c->addItems({QString(), QStringLiteral("大于"), QStringLiteral("小于")});
    const auto codes = [](const QString &type) {
        QStringList items{QString()};
        if (auto rs = core::Db().query(QStringLiteral("SELECT codevalue FROM inf_standardcodedetail WHERE yx = 1 "
                                                      "AND codetype = ? ORDER BY appendvalue"),
                                       {type})) {
            for (rs->moveFirst(); !rs->eof(); rs->moveNext())
                items << rs->text(QStringLiteral("codevalue"));
        }
        return items;
    };
    ui->ComboKHDJ->addItems(codes(QStringLiteral("KHDJ")));
    const QStringList terms = codes(QStringLiteral("PayTermType"));
    ui->CboSKRQLX->addItems(terms);
    ui->CboFKRQLX->addItems(terms);
    // The credit currencies offer the currencies on file.
    QStringList currencies{QString()};
    if (auto rs = core::Db().query(QStringLiteral("SELECT curid FROM inf_currencykind ORDER BY curid"))) {
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            currencies << rs->text(QStringLiteral("curid"));
    }
    ui->CboSKXYJEDW->addItems(currencies);
    ui->CboFKXYJEDW->addItems(currencies);

    using core::KeyFilter;
    KeyFilter::install(ui->TxtKHBM, 0, 50, -1, 1);
    for (QLineEdit *e : {ui->txtZWQC, ui->txtYWQC, ui->TxtZWJC, ui->txtYWJC, ui->txtWZ, ui->txtDZMC})
        KeyFilter::install(e, 0, 200, -1, 1);
    KeyFilter::install(ui->txtYZBM, 0, 30, -1, 1);
    for (QLineEdit *e : {ui->txtDHHM, ui->txtCZHM, ui->txtDZYJ, ui->txtWBFKR, ui->txtRMBFKR, ui->txtSWDJHM,
                         ui->txtQYXZDM, ui->txtJSBZ})
        KeyFilter::install(e, 0, 50, -1, 1);
    for (QLineEdit *e : {ui->CboSKRQ, ui->CboFKRQ})
        KeyFilter::install(e, 1, 8, -1, 1);
    for (QLineEdit *e : {ui->CboSKXYJE, ui->CboFKXYJE})
        KeyFilter::install(e, 4, 50, -1, 1);

    layoutDetailGrid(ui->fpSpread1, {QStringLiteral("序号"), QStringLiteral("帐号"), QStringLiteral("帐号抬头"),
                                     QStringLiteral("开户银行"), QStringLiteral("币别"), QStringLiteral("备注")},
                     {6, 20, 30, 20, 10, 20}, {1});
    layoutDetailGrid(ui->fpSpread2, {QStringLiteral("序号"), QStringLiteral("提单地址信息")}, {6, 80}, {1});
    ui->fpSpread2->setColLocked(2, true); // edited in the remark window
    layoutDetailGrid(ui->fpSpread3, {QStringLiteral("序号"), QStringLiteral("联系人类型"), QStringLiteral("联系人姓名"),
                                     QStringLiteral("联系人称谓"), QStringLiteral("联系人电话"),
                                     QStringLiteral("联系人MSN或QQ"), QStringLiteral("备注")},
                     {6, 15, 15, 15, 15, 20, 20}, {1});
    layoutDetailGrid(ui->grdCoRela, {QStringLiteral("编码"), QStringLiteral("合作伙伴ID"), QStringLiteral("中文名称"),
                                     QStringLiteral("英文名"), QStringLiteral("备注"), QStringLiteral("合作类型")},
                     {10, 10, 30, 20, 19, 20}, {1, 2});
    for (int c : {3, 4, 5, 6})
        ui->grdCoRela->setColLocked(c, true); // filled by the lookup and the remark window
    layoutDetailGrid(ui->Sp5, {QStringLiteral("航区名称"), QStringLiteral("航区名称")}, {20, 20}, {1});
    layoutDetailGrid(ui->Sp6, {QStringLiteral("港口代码"), QStringLiteral("港口名称")}, {10, 20});
    ui->Sp6->setColLocked(1, true);
    ui->Sp6->setColLocked(2, true);
    layoutDetailGrid(ui->Sp7, {QStringLiteral("选择"), QStringLiteral("用户名"), QStringLiteral("用户名称")},
                     {10, 20, 20});
    ui->Sp7->setColCellType(1, spread::CellType::CheckBox);
    ui->Sp7->setColAlignment(1, spread::HAlign::Center);
    ui->Sp7->setColLocked(2, true);
    ui->Sp7->setColLocked(3, true);
    ui->Sp7->model()->setHeaderData(0, Qt::Vertical, QStringLiteral("序号"));
    ui->Sp5->setDataField(1, QStringLiteral("航区名称"));
    ui->Sp5->setDataField(2, QStringLiteral("航区名称"));
    ui->Sp6->setDataField(1, QStringLiteral("港口代码"));
    ui->Sp6->setDataField(2, QStringLiteral("港口名称"));

    for (spread::SpreadGrid *g : {ui->fpSpread1, ui->fpSpread2, ui->fpSpread3, ui->Sp5, ui->Sp6, ui->grdCoRela}) {
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this, [this, g] { contextMenu(g); });
    }
    connect(ui->fpSpread2, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.column() + 1 == 2)
            editAddress(i.row() + 1);
    });
    connect(ui->grdCoRela, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &i) { partnerCellClicked(i.column() + 1, i.row() + 1); });
    connect(ui->Sp5, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) { chooseArea(i.row() + 1); });
    connect(ui->Sp5, &spread::SpreadGrid::HeaderClick, this, [this] { chooseArea(0); });
    connect(ui->Sp5, &spread::SpreadGrid::Change, this, [this](int col, int row) {
        if (col == 2)
            renameArea(row);
    });
    connect(ui->Sp6, &QAbstractItemView::clicked, this, [this] {
        if (m_area.isEmpty())
            showCustomerNote(QStringLiteral("请选择航区！"));
    });

    connect(ui->TxtKHBM, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_loading && !IsNew && !text.isEmpty())
            LoadCustomerRecord(text);
    });
    connect(ui->txtZWQC, &QLineEdit::editingFinished, this, [this] { proposeCode(ui->txtZWQC->text()); });
    connect(ui->txtYWQC, &QLineEdit::editingFinished, this, [this] { proposeCode(ui->txtYWQC->text()); });
    connect(ui->SSTab1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 6 && !ui->ChkWTDW->isChecked()) {
            ui->SSTab1->setCurrentIndex(m_previousTab);
            return;
        }
        m_previousTab = index;
    });
    connect(ui->Cmd1, &QPushButton::clicked, this, [this] {
        QString t = ui->txtFJSM->text();
        if (FrmBZ::edit(t, this))
            ui->txtFJSM->setText(t);
    });
    connect(ui->Cmd2, &QPushButton::clicked, this, [this] {
        QString t = ui->txtJSBZ->text();
        if (FrmBZ::edit(t, this))
            ui->txtJSBZ->setText(t);
    });
    connect(ui->Cd1, &QPushButton::clicked, this, [this] {
        for (int r = 1; r <= ui->Sp7->MaxRows(); ++r)
            ui->Sp7->SetText(1, r, QStringLiteral("1"));
    });
    connect(ui->Cd2, &QPushButton::clicked, this, [this] {
        for (int r = 1; r <= ui->Sp7->MaxRows(); ++r)
            ui->Sp7->SetText(1, r, ui->Sp7->GetText(1, r) == u"1" ? QStringLiteral("0") : QStringLiteral("1"));
    });
    connect(ui->CmdNew, &QPushButton::clicked, this, &FrmActor::NewCustomer);
    connect(ui->CmdOk, &QPushButton::clicked, this, &FrmActor::SaveCustomer);
    connect(ui->CmdDel, &QPushButton::clicked, this, &FrmActor::VoidCustomer);
    connect(ui->CmdSH, &QPushButton::clicked, this, &FrmActor::AuditCustomer);
    connect(ui->CmdPre, &QPushButton::clicked, this, &FrmActor::MoveToPreviousCustomer);
    connect(ui->CmdNext, &QPushButton::clicked, this, &FrmActor::MoveToNextCustomer);
    connect(ui->CmdExit, &QPushButton::clicked, this, &FrmActor::close);
    for (QPushButton *b : {ui->CmdNew, ui->CmdDel, ui->CmdOk, ui->CmdSH, ui->CmdPre, ui->CmdNext, ui->CmdExit,
                           ui->Cmd1, ui->Cmd2, ui->Cd1, ui->Cd2})
        b->setAutoDefault(false);
    showAudit(false);
}

void FrmActor::applyRights()
{
    const bool n = core::HasCmdRight(kCustomerModule, QStringLiteral("N"));
    ui->CmdNew->setEnabled(n);
    ui->CmdOk->setEnabled(n);
    ui->CmdDel->setEnabled(core::HasCmdRight(kCustomerModule, QStringLiteral("D")));
    ui->CmdSH->setEnabled(core::HasCmdRight(kCustomerModule, QStringLiteral("Z")));
    const bool b = core::HasCmdRight(kCustomerModule, QStringLiteral("B"));
    ui->Cd1->setEnabled(b);
    ui->Cd2->setEnabled(b);
    ui->Sp7->setColLocked(1, !b);
}

void FrmActor::start()
{
    // The grant grid lists every live user, ticked for none.
    fillDetailGrid(ui->Sp7,
                   QStringLiteral("SELECT u.userid, u.cname, FALSE FROM inf_user u WHERE u.nullity = 1 "
                                  "ORDER BY u.depid, u.userid"),
                   {}, {2, 3, 1});
    if (IsNew)
        NewCustomer();
    else
        setCode(SKHBM);
}

void FrmActor::setCode(const QString &code)
{
    if (ui->TxtKHBM->text() == code && !code.isEmpty() && !IsNew)
        LoadCustomerRecord(code); // the same text raises no change
    else
        ui->TxtKHBM->setText(code);
}

void FrmActor::showAudit(bool shown)
{
    for (QWidget *w : std::initializer_list<QWidget *>{ui->LabelSH, ui->lblSHRY, ui->lblSHSJ, ui->txtSHRY, ui->TxtSHSJ})
        w->setVisible(shown);
}

void FrmActor::clearWindow()
{
    m_loading = true;
    showAudit(false);
    for (const ActorField &f : kActorFields) {
        QWidget *w = findChild<QWidget *>(QString::fromLatin1(f.control));
        if (w && !qobject_cast<QCheckBox *>(w))
            setControlText(w, QString());
    }
    ui->TxtKHBM->clear();
    for (QLineEdit *e : {ui->CboSKRQ, ui->CboSKXYJE, ui->CboFKRQ, ui->CboFKXYJE})
        e->setText(QStringLiteral("0"));
    for (spread::SpreadGrid *g : {ui->fpSpread1, ui->fpSpread2, ui->fpSpread3, ui->Sp5, ui->Sp6, ui->grdCoRela})
        g->setMaxRows(0);
    for (int r = 1; r <= ui->Sp7->MaxRows(); ++r)
        ui->Sp7->SetText(1, r, QStringLiteral("0"));
    m_area.clear();
    ui->LHQ->setText(QStringLiteral("当前航区："));
    m_loading = false;
}

void FrmActor::NewCustomer()
{
    clearWindow();
    IsNew = true;
}

void FrmActor::LoadCustomerRecord(const QString &code)
{
    auto rs = core::Db().query(actorSelect() + QStringLiteral("WHERE khbm = ? AND sc = 0"), {code});
    if (!rs) {
        showCustomerError(core::Db().lastError().message);
        return;
    }
    if (rs->recordCount() > 0) {
        rs->moveFirst();
        m_customer.Db2Obj(*rs);
        m_loaded = true;
        // A stored choice no longer in a list is still shown.
        for (const ActorField &f : kActorFields) {
            auto *c = findChild<QComboBox *>(QString::fromLatin1(f.control));
            const QString v = m_customer.value(QString::fromLatin1(f.column));
            if (c && !v.isEmpty() && c->findText(v) < 0)
                c->addItem(v);
        }
        m_loading = true;
        m_mapper.fillControls();
        // Credit amounts as typed: no trailing zeros.
        for (QLineEdit *e : {ui->CboSKXYJE, ui->CboFKXYJE})
            e->setText(plainNumberText(e->text()));
        m_loading = false;
        m_mapper.markClean();
        showAudit(rs->text(QStringLiteral("sh")) == u"1");
    }
    loadDetails(code);
}

void FrmActor::loadDetails(const QString &code)
{
    fillDetailGrid(ui->fpSpread1,
                   QStringLiteral("SELECT xh, zh, zhtt, khyh, bb, bz FROM d_jsdwxx WHERE khbm = ? ORDER BY xh, id"),
                   {code}, {1, 2, 3, 4, 5, 6});
    fillDetailGrid(ui->fpSpread2, QStringLiteral("SELECT xh, tddzxx FROM d_khtdxx WHERE khbm = ? ORDER BY xh, id"),
                   {code}, {1, 2});
    fillDetailGrid(ui->fpSpread3,
                   QStringLiteral("SELECT xh, lxrlx, lxrxm, lxrcw, lxrdh, msnorqq, bz FROM d_dwlxr WHERE khbm = ? "
                                  "ORDER BY xh, id"),
                   {code}, {1, 2, 3, 4, 5, 6, 7});
    fillDetailGrid(ui->Sp7,
                   QStringLiteral("SELECT u.userid, u.cname, EXISTS (SELECT 1 FROM d_sqkh s WHERE s.khbm = ? "
                                  "AND s.yhdm = trim(u.userid)) FROM inf_user u WHERE u.nullity = 1 "
                                  "ORDER BY u.depid, u.userid"),
                   {code}, {2, 3, 1});
    int count = 0;
    CmdLoad_Inf_CoRelation(code, count, ui->grdCoRela);
    m_area.clear();
    ui->LHQ->setText(QStringLiteral("当前航区："));
    LoadRoutePorts(QString());
    LoadRouteAreas();
}

bool FrmActor::CmdLoad_Inf_CoRelation(const QString &code, int &count, spread::SpreadGrid *grid)
{
    count = 0;
    if (code.isEmpty())
        return false;
    // The partner's names and the relation's name beside each live relation.
    grid::ListDefinition def;
    def.columns = {{QStringLiteral("r.ActorID"), QString()},
                   {QStringLiteral("r.CoperatorID"), QString()},
                   {QStringLiteral("(SELECT k.zwqc FROM d_khzb k WHERE k.khbm = r.CoperatorID LIMIT 1)"), QString()},
                   {QStringLiteral("(SELECT k.ywqc FROM d_khzb k WHERE k.khbm = r.CoperatorID LIMIT 1)"), QString()},
                   {QStringLiteral("r.TYRemark"), QString()},
                   {QStringLiteral("(SELECT d.CodeValue FROM Inf_StandardCodeDetail d WHERE d.CodeType = 'CustRelateType' "
                                   "AND d.CodeID = CASE WHEN btrim(r.CoperatorType) ~ '^[0-9]{1,18}$' "
                                   "THEN btrim(r.CoperatorType)::bigint END ORDER BY d.CodeID LIMIT 1)"),
                    QString()}};
    def.from = QStringLiteral(" FROM Inf_CoRelation r");
    def.fixed = {QStringLiteral(" WHERE r.ActorID = ? AND r.DelFlag = 0"), {code}};
    def.intoGridColumns = true;
    def.fieldColumns = {1, 2, 3, 4, 5, 6};
    def.activateFirstRow = false;
    grid::ListLoader loader(def);
    if (!loader.load(grid, {}))
        return false;
    count = loader.rowsLoaded();
    return true;
}

void FrmActor::LoadRouteAreas()
{
    fillDetailGrid(ui->Sp5, QStringLiteral("SELECT hqmc, hqmc FROM a_hqmc WHERE khbm = ? ORDER BY hqmc"),
                   {ui->TxtKHBM->text()}, {1, 2});
}

void FrmActor::LoadRoutePorts(const QString &area)
{
    if (area.isEmpty())
        fillDetailGrid(ui->Sp6, QStringLiteral("SELECT gkdm, gkmc FROM a_hqgk WHERE khbm = ? ORDER BY hq, gkdm"),
                       {ui->TxtKHBM->text()}, {1, 2});
    else
        fillDetailGrid(ui->Sp6,
                       QStringLiteral("SELECT gkdm, gkmc FROM a_hqgk WHERE hq = ? AND khbm = ? ORDER BY hq, gkdm"),
                       {area, ui->TxtKHBM->text()}, {1, 2});
}

void FrmActor::proposeCode(const QString &name)
{
    if (!ui->TxtKHBM->text().isEmpty() || name.isEmpty())
        return;
    const QString initials = core::GetPinyinInitials(name);
    ui->TxtKHBM->setText(initials.isEmpty() ? name : initials);
}

bool FrmActor::hasUnsavedChanges() { return m_loaded && m_mapper.isDirty(); }

bool FrmActor::SaveCustomer()
{
    const QString code = ui->TxtKHBM->text().trimmed();
    if (code.isEmpty()) {
        showCustomerNote(QStringLiteral("客户编码不能为空！"));
        return false;
    }
    // The partner rows are checked before anything is written, so a refused
    // row costs nothing that was stored.
    std::vector<Inf_CoRelation> partners;
    bool refused = false;
    for (int r = 1; r <= ui->grdCoRela->MaxRows(); ++r) {
        Inf_CoRelation rel;
        rel.bDirty = false;
        rel.setActorID(code);
        rel.setCoperatorID(ui->grdCoRela->GetText(2, r));
        rel.setCoperatorType(core::GetStandardCodeID(QStringLiteral("CustRelateType"), ui->grdCoRela->GetText(6, r)));
        rel.setTYRemark(ui->grdCoRela->GetText(5, r));
        rel.setDelFlag(QStringLiteral("0"));
        if (rel.bDirty) {
            ui->grdCoRela->setBlockBackColor(1, r, ui->grdCoRela->MaxCols(), r, kRefusedRow);
            refused = true;
        }
        partners.push_back(rel);
    }
    if (refused) {
        vt::ui::showMessage(QStringLiteral("联系信息保存失败！"), vt::ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }

    // The form's values are checked before anything is written; a new
    // customer takes every box, a loaded one the boxes edited.
    if ((IsNew || m_loaded) && !m_mapper.writeBack(IsNew))
        return false; // the refusal is shown at its box
    db::Connection &c = core::Db();
    QString error;
    // Keeps the first failure: the record's text, else the fallback.
    const auto failed = [&error](const core::Record &r, const QString &fallback = QString()) {
        if (error.isEmpty())
            error = r.lastError().message.isEmpty() ? fallback : r.lastError().message;
        if (error.isEmpty())
            error = QStringLiteral("客户资料无法保存。");
    };
    {
        db::Transaction tx(c);
        if (!tx.started())
            error = c.lastError().message;
        CustomerState state;
        if (error.isEmpty() && IsNew) {
            if (!state.Create(code)) {
                failed(state);
            } else {
                auto rs = c.query(actorSelect() + QStringLiteral("WHERE khbm = ?"), {code});
                if (!rs || rs->recordCount() == 0) {
                    error = c.lastError().message;
                } else {
                    rs->moveFirst();
                    m_customer.Db2Obj(*rs);
                    // Checked above: the boxes go into the new row as typed.
                    if (!m_mapper.writeBack(true)) {
                        error = QStringLiteral("客户资料无法保存。");
                    } else {
                        // An unticked box over a flag never set is no change.
                        for (const ActorField &f : kActorFields) {
                            const QString col = QString::fromLatin1(f.column);
                            if (findChild<QCheckBox *>(QString::fromLatin1(f.control)) && m_customer.value(col) == u"0")
                                m_customer.setValue(col, QString());
                        }
                    }
                }
            }
        }
        // The boxes belong to the row loaded: a code typed over it that is
        // not on file is not that row's to take the edits.
        if (error.isEmpty() && !IsNew && m_loaded
            && m_customer.value(Customer::KHBMCol).compare(code, Qt::CaseInsensitive) != 0)
            error = QStringLiteral("该客户资料已不存在！");
        if (error.isEmpty() && (IsNew || m_loaded) && !m_customer.SaveEdits())
            failed(m_customer);
        const QString upper = code.toUpper();
        const std::pair<spread::SpreadGrid *, int> details[] = {
            {ui->fpSpread1, 6}, {ui->fpSpread2, 2}, {ui->fpSpread3, 7}};
        for (int i = 0; i < 3 && error.isEmpty(); ++i) {
            const auto table = detailTable(i);
            if (!table->Rewrite(upper, gridRows(details[i].first, 2, details[i].second)))
                failed(*table);
        }
        if (error.isEmpty()) {
            QStringList users;
            for (int r = 1; r <= ui->Sp7->MaxRows(); ++r) {
                if (ui->Sp7->GetText(1, r) == u"1")
                    users << ui->Sp7->GetText(2, r).trimmed().toUpper();
            }
            CustomerGrant grants;
            if (!grants.Rewrite(upper, users))
                failed(grants);
        }
        if (error.isEmpty()) {
            Inf_CoRelation all;
            if (!all.DeleteByID(code))
                failed(all);
        }
        for (Inf_CoRelation &rel : partners) {
            if (!error.isEmpty())
                break;
            if (!rel.ObjToDb())
                failed(rel, QStringLiteral("联系信息保存失败！"));
        }
        if (error.isEmpty() && !tx.commit())
            error = c.lastError().message;
    }
    if (!error.isEmpty()) {
        showCustomerError(error);
        return false;
    }
    m_mapper.markClean();
    m_loaded = true;
    IsNew = false;
    SKHBM = code;
    for (spread::SpreadGrid *g : {ui->fpSpread1, ui->fpSpread2, ui->fpSpread3}) {
        for (int r = 1; r <= g->MaxRows(); ++r)
            g->SetText(1, r, QString::number(r));
    }
    for (int r = 1; r <= ui->grdCoRela->MaxRows(); ++r) {
        ui->grdCoRela->SetText(1, r, code);
        ui->grdCoRela->setBlockBackColor(1, r, ui->grdCoRela->MaxCols(), r, palette().color(QPalette::Base));
    }
    if (SDFrm)
        SDFrm->CboKHLX_Click();
    ui::showMessage(QStringLiteral("该客户资料保存成功，请继续操作……"), ui::Icon::Information, QString());
    return true;
}

void FrmActor::VoidCustomer()
{
    if (IsNew) {
        showCustomerNote(QStringLiteral("请保存该客户资料后，再进行作废操作！"));
        return;
    }
    const QString code = ui->TxtKHBM->text().trimmed();
    if (code.isEmpty()) {
        showCustomerNote(QStringLiteral("客户编码不能为空！"));
        return;
    }
    if (!askCustomer(QStringLiteral("确实要作废该客户资料吗？")))
        return;
    CustomerState state;
    if (!state.SetVoided(code, true)) {
        showCustomerError(state.lastError().message);
        return;
    }
    clearWindow();
    // The voided row is no longer this window's to save.
    m_loaded = false;
    if (SDFrm)
        SDFrm->CboKHLX_Click();
    showCustomerNote(QStringLiteral("该客户资料已经作废，请继续操作……"));
}

void FrmActor::AuditCustomer()
{
    if (IsNew) {
        showCustomerNote(QStringLiteral("请保存该客户资料后，再进行审核操作！"));
        return;
    }
    const QString code = ui->TxtKHBM->text().trimmed();
    if (code.isEmpty()) {
        showCustomerNote(QStringLiteral("客户编码不能为空！"));
        return;
    }
    if (!askCustomer(QStringLiteral("确实要审核该客户资料，将其转换为有效客户吗？")))
        return;
    CustomerState state;
    QString when;
    if (!state.Audit(code, core::login().userName, when)) {
        showCustomerError(state.lastError().message);
        return;
    }
    m_loading = true;
    ui->txtSHRY->setText(core::login().userName);
    ui->TxtSHSJ->setText(when);
    m_loading = false;
    showAudit(true);
    // The audit boxes only show the stored audit: no save writes them.
    m_mapper.showValues(&m_customer, {{QStringLiteral("SHRY"), core::login().userName}, {QStringLiteral("SHRQ"), when}},
                        true);
    if (SDFrm)
        SDFrm->CboKHLX_Click();
    showCustomerNote(QStringLiteral("该客户资料已经审核，请继续操作……"));
}

void FrmActor::moveInList(bool forward)
{
    if (IsNew || !ADORST)
        return;
    db::Recordset &rs = *ADORST;
    if (!stepCustomerList(rs, forward))
        return;
    const QString code = rs.text(QStringLiteral("客户编码"));
    setCode(code);
    SKHBM = code;
}

void FrmActor::MoveToPreviousCustomer() { moveInList(false); }
void FrmActor::MoveToNextCustomer() { moveInList(true); }

void FrmActor::contextMenu(spread::SpreadGrid *grid)
{
    if (grid == ui->Sp6 && m_area.isEmpty()) {
        showCustomerNote(QStringLiteral("请选择航区！"));
        return;
    }
    core::cPopupMenu menu;
    if (grid == ui->grdCoRela) {
        partnerRowMenu(menu.Popup({QStringLiteral("增行"), QStringLiteral("删行")}));
        return;
    }
    const int choice = menu.Popup(core::kRowMenuCaptions);
    if (grid == ui->Sp5)
        areaRowMenu(choice);
    else if (grid == ui->Sp6)
        portRowMenu(choice);
    else
        detailRowMenu(grid, choice);
}

void FrmActor::detailRowMenu(spread::SpreadGrid *grid, int choice)
{
    if (choice == 1) {
        grid->setMaxRows(grid->MaxRows() + 1);
        grid->setActiveCell(2, grid->MaxRows());
        return;
    }
    const int row = grid->ActiveRow();
    if (choice != 3 || row < 1 || row > grid->MaxRows())
        return;
    const int index = grid == ui->fpSpread1 ? 0 : grid == ui->fpSpread2 ? 1 : 2;
    const int xh = grid->GetText(1, row).toInt();
    const auto table = detailTable(index);
    if (!table->RemoveRow(ui->TxtKHBM->text(), xh)) {
        showCustomerError(table->lastError().message, vt::ui::kDefaultTitle);
        return;
    }
    grid->deleteRows(row);
}

void FrmActor::areaRowMenu(int choice)
{
    if (choice == 1) {
        if (IsNew) {
            showCustomerNote(QStringLiteral("请保存该客户的设置！"));
            return;
        }
        ui->Sp5->setMaxRows(ui->Sp5->MaxRows() + 1);
        ui->Sp5->setActiveCell(2, ui->Sp5->MaxRows());
        return;
    }
    const int row = ui->Sp5->ActiveRow();
    if (choice != 3 || row < 1 || row > ui->Sp5->MaxRows())
        return;
    const QString stored = ui->Sp5->GetText(1, row);
    RouteArea area;
    if (!stored.isEmpty() && !area.Remove(ui->TxtKHBM->text(), stored)) {
        showCustomerError(area.lastError().message, vt::ui::kDefaultTitle);
        return;
    }
    ui->Sp5->deleteRows(row);
}

void FrmActor::renameArea(int row)
{
    if (m_loading || row < 1 || row > ui->Sp5->MaxRows())
        return;
    const QString code = ui->TxtKHBM->text();
    const QString stored = ui->Sp5->GetText(1, row);
    const QString name = ui->Sp5->GetText(2, row).trimmed().toUpper();
    // An unchanged or empty name stores nothing; a renamed area takes its
    // ports along.
    if (name.isEmpty() || name.compare(stored, Qt::CaseInsensitive) == 0)
        return;
    db::Connection &c = core::Db();
    RouteArea area;
    QString error;
    {
        db::Transaction tx(c);
        if (!tx.started())
            error = c.lastError().message;
        else if (!(stored.isEmpty() ? area.Add(code.toUpper(), name) : area.Rename(code, stored, name)))
            error = area.lastError().message;
        else if (!tx.commit())
            error = c.lastError().message;
    }
    if (!error.isEmpty()) {
        showCustomerError(error);
        return;
    }
    m_loading = true;
    ui->Sp5->SetText(1, row, name);
    ui->Sp5->SetText(2, row, name);
    m_loading = false;
    if (m_area.compare(stored, Qt::CaseInsensitive) == 0 && !stored.isEmpty())
        chooseArea(row);
}

void FrmActor::chooseArea(int row)
{
    m_area = ui->Sp5->GetText(2, row);
    ui->LHQ->setText(QStringLiteral("当前航区：") + m_area);
    if (!m_area.isEmpty())
        LoadRoutePorts(m_area);
}

void FrmActor::portRowMenu(int choice)
{
    if (m_area.isEmpty()) {
        showCustomerNote(QStringLiteral("请选择航区！"));
        return;
    }
    const QString code = ui->TxtKHBM->text();
    if (choice == 1) {
        if (IsNew) {
            showCustomerNote(QStringLiteral("请保存该客户的设置！"));
            return;
        }
        const int row = ui->Sp6->MaxRows() + 1;
        ui->Sp6->setMaxRows(row);
        core::editPicked().code.clear();
        core::editPicked().text.clear();
        grid::frmSearchSmall dlg(grid::frmSearchSmall::Port, this);
        if (!dlg.loadFailed())
            vt::ui::runModal(dlg);
        const QString port = core::picked().code;
        const QString name = core::picked().text;
        core::editPicked().code.clear();
        core::editPicked().text.clear();
        if (port.isEmpty()) {
            ui->Sp6->deleteRows(row);
            return;
        }
        db::Connection &c = core::Db();
        RoutePort ports;
        QString error;
        {
            db::Transaction tx(c);
            if (!tx.started())
                error = c.lastError().message;
            else if (!ports.Put(code, m_area, port, name))
                error = ports.lastError().message;
            else if (!tx.commit())
                error = c.lastError().message;
        }
        if (!error.isEmpty()) {
            ui->Sp6->deleteRows(row);
            showCustomerError(error, vt::ui::kDefaultTitle);
            return;
        }
        ui->Sp6->SetText(1, row, port);
        ui->Sp6->SetText(2, row, name);
        return;
    }
    const int row = ui->Sp6->ActiveRow();
    if (choice != 3 || row < 1 || row > ui->Sp6->MaxRows())
        return;
    RoutePort ports;
    if (!ports.Remove(code, m_area, ui->Sp6->GetText(1, row))) {
        showCustomerError(ports.lastError().message, vt::ui::kDefaultTitle);
        return;
    }
    ui->Sp6->deleteRows(row);
}

void FrmActor::partnerRowMenu(int choice)
{
    spread::SpreadGrid *g = ui->grdCoRela;
    if (choice == 1) {
        if (g->MaxRows() > 0 && g->GetText(2, g->MaxRows()).isEmpty())
            return;
        g->setMaxRows(g->MaxRows() + 1);
        g->SetText(6, g->MaxRows(), QStringLiteral("收货人"));
        return;
    }
    const int row = g->ActiveRow();
    if (choice != 2 || SKHBM.isEmpty() || row < 1 || row > g->MaxRows())
        return;
    Inf_CoRelation rel;
    const QString partner = g->GetText(2, row);
    if (rel.ChkWhetherCanDel(rel) && !partner.isEmpty() && !rel.DeleteByID(SKHBM, partner))
        showCustomerError(rel.lastError().message);
    g->deleteRows(row);
}

void FrmActor::partnerCellClicked(int col, int row)
{
    spread::SpreadGrid *g = ui->grdCoRela;
    if (row < 1 || row > g->MaxRows())
        return;
    if (col == 3) {
        core::editPicked().record = {};
        grid::frmSearchSmall dlg(grid::frmSearchSmall::Customer, this);
        if (!dlg.loadFailed())
            vt::ui::runModal(dlg);
        if (core::picked().record.IsPicked) {
            g->SetText(2, row, core::picked().record.Code);
            g->SetText(4, row, core::picked().record.EName);
            g->SetText(3, row, core::picked().record.CName);
        }
    } else if (col == 5) {
        QString t = g->GetText(5, row);
        if (FrmBZ::edit(t, this))
            g->SetText(5, row, t);
    }
}

void FrmActor::editAddress(int row)
{
    if (row < 1 || row > ui->fpSpread2->MaxRows())
        return;
    QString t = ui->fpSpread2->GetText(2, row);
    if (FrmBZ::edit(t, this))
        ui->fpSpread2->SetText(2, row, t);
}

void FrmActor::reject() { close(); }

void FrmActor::closeEvent(QCloseEvent *event)
{
    // A save that failed keeps the window and what was typed.
    if (hasUnsavedChanges() && !mayCloseAfterSaving([this] { return SaveCustomer(); })) {
        event->ignore();
        return;
    }
    SKHBM.clear();
    IsNew = false;
    ADORST.reset();
    event->accept();
    QDialog::done(QDialog::Accepted);
}

} // namespace vt::basedata
