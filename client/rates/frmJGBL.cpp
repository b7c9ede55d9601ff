#include "client/rates/frmJGBL.h"

#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/grid/ListLoader.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vt::rates {

namespace {


void jgblError(const QString &text) { ui::showMessage(text, ui::Icon::Critical, ui::kDefaultTitle); }

// A ratio or correction cell: empty is refused, as is text that is no number.
bool jgblAmount(const QString &text, const QString &what, const QString &grade, std::optional<Decimal> &value,
                bool allowEmpty, QString &why)
{
    value.reset();
    if (text.trimmed().isEmpty()) {
        if (allowEmpty)
            return true;
        why = QStringLiteral("等级“%1”的%2不能为空！").arg(grade, what);
        return false;
    }
    value = ParseRateAmount(text);
    if (!value) {
        why = QStringLiteral("等级“%1”的%2“%3”不是有效的数值！").arg(grade, what, text);
        return false;
    }
    return true;
}

} // namespace

frmJGBL::frmJGBL(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmJGBL"));
    setWindowTitle(QStringLiteral("比例设置"));
    auto *layout = new QVBoxLayout(this);
    TabStrip1 = new QTabWidget(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    Grid1 = new spread::SpreadGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid2 = new spread::SpreadGrid(this);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    TabStrip1->addTab(Grid1, QStringLiteral("授权价修订值"));
    TabStrip1->addTab(Grid2, QStringLiteral("报价修订值"));
    layout->addWidget(TabStrip1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdExit = new QPushButton(QStringLiteral("退出(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);

    setupGrid(Grid1, {QStringLiteral("销售员等级"), QStringLiteral("授权价比例"), QStringLiteral("授权价修正值")});
    setupGrid(Grid2, {QStringLiteral("客户等级"), QStringLiteral("报价比例(%)"), QStringLiteral("报价修正值")});
    // The ratios define the floor prices of every rate: only who may enter
    // rates may change them.
    cmdSave->setEnabled(core::HasCmdRight(kRateModule, QStringLiteral("N")));
    connect(cmdSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 420);
    Data_Load();
    m_stored.follow(this, {{QStringLiteral("e_sqjlr")}, {QStringLiteral("e_bjlr")}, {QStringLiteral("inf_standardcodedetail")}});
}

void frmJGBL::setupGrid(spread::SpreadGrid *g, const QStringList &captions)
{
    g->setMaxCols(ColCount);
    g->setMaxRows(0);
    for (int c = 1; c <= ColCount; ++c) {
        g->SetText(c, 0, captions[c - 1]);
        g->setDataField(c, captions[c - 1]);
        g->setColWidth(c, 18);
    }
    g->setColLocked(ColGrade, true);
    g->setColAlignment(ColRatio, spread::HAlign::Right);
    g->setColAlignment(ColCorrection, spread::HAlign::Right);
}

bool frmJGBL::Data_Load()
{
    if (!core::IsConnected())
        return false;
    // Every sales grade, with its ratios where it has them.
    grid::ListDefinition sales;
    sales.notFollowed = QStringLiteral("the clerk types into these rows and the window saves them together: a row read again under him would lose his typing");
    sales.columns = {{QStringLiteral("btrim(a.codevalue)"), QStringLiteral("销售员等级")},
                     {QStringLiteral("trim_scale(b.xqjbl)::text"), QStringLiteral("授权价比例")},
                     {QStringLiteral("trim_scale(b.xqjzz)::text"), QStringLiteral("授权价修正值")}};
    sales.from = QStringLiteral(" FROM inf_standardcodedetail a LEFT JOIN e_sqjlr b ON a.codevalue = b.xsydj");
    sales.fixed = {QStringLiteral(" WHERE a.codetype = 'SaleGrade'"), {}};
    sales.orderBy = grid::OrderByCaseless({QStringLiteral("a.appendvalue"), QStringLiteral("a.codevalue")});
    sales.intoGridColumns = true;
    sales.fieldColumns = {ColGrade, ColRatio, ColCorrection};
    sales.activateFirstRow = false;
    sales.errorTitle = QStringLiteral("提示");
    if (!grid::ListLoader(sales).load(Grid1, {}))
        return false;
    // The rows as loaded: what a save is checked against.
    E_SQJLR salesLoader;
    if (!salesLoader.GetAll(m_salesGrades)) {
        ui::showMessage(salesLoader.lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    // Every customer grade, with its ratios where it has a row: a grade
    // without one is shown empty and gets its row at the save that gives it
    // a value. Opening writes nothing.
    grid::ListDefinition customers;
    customers.notFollowed = QStringLiteral("the clerk types into these rows and the window saves them together: a row read again under him would lose his typing");
    customers.columns = {{QStringLiteral("btrim(a.codevalue)"), QStringLiteral("客户等级")},
                         {QStringLiteral("trim_scale(b.bjbl)::text"), QStringLiteral("报价比例(%)")},
                         {QStringLiteral("trim_scale(b.bjxzz)::text"), QStringLiteral("报价修正值")}};
    customers.from = QStringLiteral(" FROM (SELECT codevalue, min(appendvalue) AS appendvalue FROM inf_standardcodedetail "
                                    "WHERE codetype = 'KHDJ' AND btrim(coalesce(codevalue, '')) <> '' GROUP BY codevalue) a "
                                    "LEFT JOIN e_bjlr b ON b.khdj = a.codevalue");
    customers.orderBy = grid::OrderByCaseless({QStringLiteral("a.appendvalue"), QStringLiteral("a.codevalue")});
    customers.intoGridColumns = true;
    customers.fieldColumns = {ColGrade, ColRatio, ColCorrection};
    customers.activateFirstRow = false;
    customers.errorTitle = QStringLiteral("提示");
    if (!grid::ListLoader(customers).load(Grid2, {}))
        return false;
    E_BJLR loader;
    if (!loader.GetAll(m_customerGrades)) {
        ui::showMessage(loader.lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    return true;
}

bool frmJGBL::Save()
{
    if (!core::CheckCmdRight(kRateModule, QStringLiteral("N")) || !m_stored.readyToWrite())
        return false;
    // Every cell is checked before anything is written; a grade whose
    // cells show what was loaded is not written.
    std::vector<std::pair<E_SQJLR, const E_SQJLR *>> salesman; // loaded null: a new row
    QString why;
    for (int r = 1; r <= Grid1->MaxRows(); ++r) {
        const QString grade = Grid1->GetText(ColGrade, r).trimmed();
        const E_SQJLR *loaded = m_salesGrades.item(grade);
        if (!loaded && Grid1->GetText(ColRatio, r).trimmed().isEmpty()
            && Grid1->GetText(ColCorrection, r).trimmed().isEmpty())
            continue;
        std::optional<Decimal> ratio, correction;
        if (!jgblAmount(Grid1->GetText(ColRatio, r), QStringLiteral("授权价比例"), grade, ratio, false, why)
            || !jgblAmount(Grid1->GetText(ColCorrection, r), QStringLiteral("授权价修正值"), grade, correction, false,
                           why)) {
            TabStrip1->setCurrentWidget(Grid1);
            Grid1->setActiveCell(ColRatio, r);
            jgblError(why);
            return false;
        }
        if (loaded && loaded->XQJBLValue() == ratio && loaded->XQJZZValue() == correction)
            continue;
        E_SQJLR rec = loaded ? *loaded : E_SQJLR();
        if (!loaded)
            rec.setXSYDJ(grade);
        rec.setXQJBL(ratio);
        rec.setXQJZZ(correction);
        salesman.emplace_back(rec, loaded);
    }
    std::vector<std::pair<E_BJLR, const E_BJLR *>> customer; // loaded null: a new row
    for (int r = 1; r <= Grid2->MaxRows(); ++r) {
        const QString grade = Grid2->GetText(ColGrade, r).trimmed();
        const E_BJLR *loaded = m_customerGrades.item(grade);
        std::optional<Decimal> ratio, correction;
        if (!jgblAmount(Grid2->GetText(ColRatio, r), QStringLiteral("报价比例"), grade, ratio, true, why)
            || !jgblAmount(Grid2->GetText(ColCorrection, r), QStringLiteral("报价修正值"), grade, correction, true,
                           why)) {
            TabStrip1->setCurrentWidget(Grid2);
            Grid2->setActiveCell(ColRatio, r);
            jgblError(why);
            return false;
        }
        // A grade without a row and without values reads as 100 and 0
        // already: nothing to write.
        if (!loaded && !ratio && !correction)
            continue;
        if (loaded && loaded->BJBLValue() == ratio && loaded->BJXZZValue() == correction)
            continue;
        E_BJLR rec = loaded ? *loaded : E_BJLR();
        if (!loaded)
            rec.setKHDJ(grade);
        rec.setBJBL(ratio);
        rec.setBJXZZ(correction);
        customer.emplace_back(rec, loaded);
    }

    db::Transaction tx(core::Db());
    if (!tx.started()) {
        jgblError(core::Db().lastError().message);
        return false;
    }
    // A changed grade against its row as loaded (refused where another desk
    // changed or removed it), a new one inserted (refused where another desk
    // added it meanwhile).
    for (auto &[rec, loaded] : salesman) {
        if (!(loaded ? rec.ObjToDb(rec, loaded) : rec.ObjToDb(rec))) {
            TabStrip1->setCurrentWidget(Grid1);
            jgblError(QStringLiteral("等级“%1”：").arg(rec.XSYDJ()) + rec.lastError().message);
            return false;
        }
    }
    for (auto &[rec, loaded] : customer) {
        if (!(loaded ? rec.ObjToDb(rec, loaded) : rec.ObjToDb(rec))) {
            TabStrip1->setCurrentWidget(Grid2);
            jgblError(QStringLiteral("等级“%1”：").arg(rec.KHDJ()) + rec.lastError().message);
            return false;
        }
    }
    if (!tx.commit()) {
        // Whether it stands is not known: said alone, and both grids are
        // read back once the server tells.
        if (!m_stored.outcomeUnknown(QStringLiteral("授权价比例")))
            jgblError(core::Db().lastError().message);
        return false;
    }
    // The saved values are what the next save compares against.
    m_stored.afterSave(QStringLiteral("保存成功！"), QStringLiteral("授权价比例"));
    return true;
}

} // namespace vt::rates
