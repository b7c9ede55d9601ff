/*
 * Runs the window that edits currencies and their dated exchange rates side by side and moves the
 * base-currency flag from one currency to another. Edits stay pending in the two bound grids until
 * a commit writes them, and rateCheckPeriod is hooked in to judge a rate row before it is written.
 * Toolbar presses pass one gate for rights and for an unsettled earlier write, then go to the add,
 * delete or commit step, and the focused grid decides which table an add or delete concerns.
 * Writes report to the shared m_stored, whose read-back, readStored, refreshes the grids and
 * refills the base-currency chooser.
 */
#include "client/basedata/frmExchangeRate.h"
#include "client/core/CommandKeys.h"
#include "client/core/BusyCursor.h"
#include "client/core/Numbers.h"
#include "platform/decimal/Decimal.h"

#include "client/basedata/BaseDataFrame.h"
#include "client/basedata/EditorRecords.h"
#include "client/basedata/Inf_CurrencyKind.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace vt::basedata {

namespace {

const QString kRateModule = QStringLiteral("00040045");
// ERID is selected although no grid column shows it: rateCheckPeriod needs it to leave a changed
// row out of its own overlap search.
const QString kRates = QStringLiteral("SELECT ERID, YCur, SCur, Norm, RateofExchange, InureDate, LapseDate "
                                      "FROM Inf_ExchangeRate ORDER BY ERID");
const QString kCurrencies = QStringLiteral("SELECT CurID, CName, EName, StandardCur FROM Inf_CurrencyKind ORDER BY CurID");

// Only "0" reads as not the base; every other value, a blank included, shows as 是. The grid
// display, the chooser's preselection and the delete guard in dropRow share this reading, so they
// agree on which currency is the base.
QString currencyFlagText(const QString &v) { return v == u"0" ? QStringLiteral("否") : QStringLiteral("是"); }

// A rate's period may not end before it starts nor overlap another period
// of its currency pair: the rate look-ups would have two rows to pick from.
// A period without a start or an end is open on that side, as the look-ups
// read it.
bool rateCheckPeriod(const core::Record &rate)
{
    // An empty rate (or base) would be a row the conversion picks for its
    // days and converts nothing with.
    for (int c : {int(Inf_ExchangeRate::RateofExchangeCol), int(Inf_ExchangeRate::NormCol)}) {
        // Blank text, text that is no number, zero and negative values are all refused here. The
        // caption in the message comes from the column table, so one text serves both the rate and
        // its base amount.
        const auto v = Decimal::parse(rate.value(c).trimmed());
        if (!v || v->sign() <= 0) {
            ui::showMessage(QString::fromUtf8(Inf_ExchangeRate::Columns[c].caption) + QStringLiteral("必须是大于0的数字！"),
                            ui::Icon::Warning, ui::kDefaultTitle);
            return false;
        }
    }
    const QDate inure = core::ParseDate(rate.value(Inf_ExchangeRate::InureDateCol));
    const QDate lapse = core::ParseDate(rate.value(Inf_ExchangeRate::LapseDateCol));
    // A period of a single day, with start and end equal, passes. The order is checked only when
    // both dates are present, since an open side cannot be out of order.
    if (inure.isValid() && lapse.isValid() && lapse < inure) {
        ui::showMessage(QStringLiteral("失效日期不能早于生效日期！"), ui::Icon::Warning, ui::kDefaultTitle);
        return false;
    }
    const QString erid = rate.value(Inf_ExchangeRate::ERIDCol);
    // A missing date is bound as a null of date type, which the coalesce calls in the query turn
    // into an infinite bound.
    const auto day = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()); };
    // Two periods overlap when each starts no later than the other ends, and both end days count.
    // With a stored period of 1 to 31 January, a new one starting on 31 January is refused and one
    // starting on 1 February passes. The new end is compared with stored starts and the new start
    // with stored ends, so lapse is bound before inure. The ERID condition keeps a changed rate
    // from clashing with its own stored row.
    const auto rs = core::Db().query(
        QStringLiteral("SELECT inuredate, lapsedate FROM inf_exchangerate WHERE ycur = ? AND scur = ? "
                       "AND erid::text <> ? AND coalesce(inuredate, '-infinity'::date) <= coalesce(?::date, 'infinity'::date) "
                       "AND coalesce(lapsedate, 'infinity'::date) >= coalesce(?::date, '-infinity'::date) "
                       "ORDER BY inuredate NULLS FIRST LIMIT 1"),
        {rate.value(Inf_ExchangeRate::YCurCol), rate.value(Inf_ExchangeRate::SCurCol), erid, day(lapse), day(inure)});
    // A failed query refuses the rate as well: without an answer an overlap cannot be ruled out.
    if (!rs) {
        ShowBaseDataError(core::Db().lastError().message);
        return false;
    }
    if (rs->recordCount() == 0)
        return true;
    // A null bound of the clashing period is shown as 不限, so an open side is not an empty gap in
    // the message.
    const auto shown = [](const QVariant &v) {
        return v.isNull() ? QStringLiteral("不限") : v.toDate().toString(Qt::ISODate);
    };
    ui::showMessage(QStringLiteral("源币种%1到宿币种%2的汇率有效期与已有的 %3 至 %4 重叠，请修改生效日期或失效日期！")
                        .arg(rate.value(Inf_ExchangeRate::YCurCol), rate.value(Inf_ExchangeRate::SCurCol),
                             shown(rs->value(0)), shown(rs->value(1))),
                    ui::Icon::Warning, ui::kDefaultTitle);
    return false;
}

} // namespace

// Every return after the transaction has started, except the last, leaves it uncommitted. A base
// flag cleared in the first pass therefore comes back if setting the new one fails.
bool SwitchBaseCurrency(const QString &curID)
{
    if (!core::IsConnected())
        return false;
    db::Transaction t(core::Db());
    if (!t.started()) {
        ShowBaseDataError(core::Db().lastError().message);
        return false;
    }
    // The currencies are loaded inside the transaction rather than taken from the grid, so the
    // flags compared below are the ones in the table.
    Inf_CurrencyKind loader;
    Inf_CurrencyKind::Collection all;
    if (!loader.getInf_CurrencyKind(all))
        return false;
    if (!all.contains(curID)) {
        ui::showMessage(QStringLiteral("币种（%1）不存在！").arg(curID), ui::Icon::Warning, ui::kDefaultTitle);
        return false;
    }
    // Clear first, then set: the table holds at most one flag at any time.
    for (int pass = 0; pass < 2; ++pass) {
        for (Inf_CurrencyKind &c : all) {
            const bool chosen = c.CurID().compare(curID, Qt::CaseInsensitive) == 0;
            const QString want = chosen ? QStringLiteral("1") : QStringLiteral("0");
            // Pass 0 handles every currency but the chosen one, pass 1 only the chosen one, and
            // rows that already hold the wanted flag are not written. With CNY at "1" and USD
            // chosen, pass 0 writes CNY as "0" and pass 1 writes USD as "1". If USD is already the
            // only base, nothing is written and the empty transaction commits.
            if ((pass == 0) == chosen || c.StandardCur() == want)
                continue;
            // The copy must be taken before the flag changes, because the write is given both the
            // old and the new state of the row.
            Inf_CurrencyKind before = c;
            c.setStandardCur(want);
            if (!before.ObjToDb(c, &before)) {
                ReportRecordFailure(before);
                return false; // the transaction rolls back
            }
        }
    }
    if (!t.commit()) {
        ShowBaseDataError(core::Db().lastError().message);
        return false;
    }
    return true;
}

frmExchangeRate::frmExchangeRate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExchangeRate"));
    setWindowTitle(QStringLiteral("币种/汇率"));
    Toolbar1 = new BaseDataToolbar(this);

    fraCur = new QGroupBox(QStringLiteral("币种"), this);
    fraCur->setObjectName(QStringLiteral("fraCur"));
    DataGrid2 = new spread::SpreadGrid(fraCur);
    DataGrid2->setObjectName(QStringLiteral("DataGrid2"));
    Frame2 = new QGroupBox(fraCur);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Label1 = new QLabel(QStringLiteral("本位币设置:"), Frame2);
    Label1->setObjectName(QStringLiteral("Label1"));
    cboStandardCur = new StandardCurCombo(Frame2);
    cboStandardCur->setObjectName(QStringLiteral("cboStandardCur"));
    cboStandardCur->setMinimumWidth(200);
    // Each item carries a long run of blanks before its code, so the width follows a fixed length
    // of 20 characters instead of the contents.
    cboStandardCur->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboStandardCur->setMinimumContentsLength(20);
    Toolbar2 = new QToolBar(Frame2);
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    QAction *save = Toolbar2->addAction(QStringLiteral("确定"));
    save->setObjectName(QStringLiteral("Save"));
    core::AddToolLetter(this, save, 'O');
    auto *fh = new QHBoxLayout(Frame2);
    fh->addWidget(Label1);
    fh->addWidget(cboStandardCur, 1);
    fh->addWidget(Toolbar2);
    auto *cv = new QVBoxLayout(fraCur);
    cv->addWidget(DataGrid2, 1);
    cv->addWidget(Frame2);

    fraUnder = new QGroupBox(QStringLiteral("汇率"), this);
    fraUnder->setObjectName(QStringLiteral("fraUnder"));
    DataGrid1 = new spread::SpreadGrid(fraUnder);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    auto *uv = new QVBoxLayout(fraUnder);
    uv->addWidget(DataGrid1);

    auto *body = new QHBoxLayout;
    body->addWidget(fraCur, 2);
    body->addWidget(fraUnder, 3);
    auto *v = new QVBoxLayout(this);
    v->setMenuBar(Toolbar1);
    v->addLayout(body, 1);
    resize(1100, 560);

    Adodc2 = new BoundGrid(DataGrid2, recordKindOf<Inf_CurrencyKind>(), QStringLiteral("frmExchangeRate_DataGrid2"), this);
    Adodc2->setRightsModule(kRateModule);
    Adodc2->setColumns({{QStringLiteral("CurID"), QStringLiteral("代码"), 8},
                        {QStringLiteral("CName"), QStringLiteral("中文名"), 12},
                        {QStringLiteral("EName"), QStringLiteral("英文名"), 12},
                        {QStringLiteral("StandardCur"), QStringLiteral("本位币"), 6, true}});
    Adodc2->setDisplay(QStringLiteral("StandardCur"), currencyFlagText);
    Adodc1 = new BoundGrid(DataGrid1, recordKindOf<Inf_ExchangeRate>(), QStringLiteral("frmExchangeRate_DataGrid1"), this);
    Adodc1->setRightsModule(kRateModule);
    AskBeforeClosingWithPending(this, {Adodc1, Adodc2});
    // The check needs only the values about to be written, so the second record is ignored.
    Adodc1->beforeWrite = [](core::Record &rate, const core::Record *) { return rateCheckPeriod(rate); };
    // Rows written in place end where the window's other writes do.
    Adodc2->endWritesOn(&m_stored, QStringLiteral("币种"));
    Adodc1->endWritesOn(&m_stored, QStringLiteral("汇率"));
    Adodc1->setColumns({{QStringLiteral("YCur"), QStringLiteral("源币种"), 8},
                        {QStringLiteral("SCur"), QStringLiteral("宿币种"), 8},
                        {QStringLiteral("Norm"), QStringLiteral("基数"), 7},
                        {QStringLiteral("RateofExchange"), QStringLiteral("比率"), 12},
                        {QStringLiteral("InureDate"), QStringLiteral("生效日期"), 11},
                        {QStringLiteral("LapseDate"), QStringLiteral("失效日期"), 11}});

    connect(Toolbar1, &BaseDataToolbar::ButtonClick, this, &frmExchangeRate::XComplexDataConsumer_ButtonClick);
    AnswerCommonButtons(Toolbar1, this, {Adodc2, Adodc1},
                        QStringLiteral("币种/汇率：登记币种和本位币，以及各币种按期间的汇率；费用、发票和结算按这里的汇率折算本位币。"));
    connect(Toolbar2, &QToolBar::actionTriggered, this, [this] { setBaseCurrency(); });
    // Currencies added or changed in the grid since the last fill appear as soon as the list is
    // opened.
    cboStandardCur->beforePopup = [this] { fillStandardCur(); };
    load();
}

void frmExchangeRate::showEvent(QShowEvent *event)
{
    Toolbar1->showOnly({QStringLiteral("List"), QStringLiteral("line1"), QStringLiteral("YNew"), QStringLiteral("tDrop"),
                        QStringLiteral("CmdOk"), QStringLiteral("line3"), QStringLiteral("tExp"),
                        QStringLiteral("line4"), QStringLiteral("tHelp"), QStringLiteral("tQuit")});
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

// Reads rates first, then currencies, and stops at the first failure, so one message names one
// cause. On failure both groups are disabled but the window stays open, and the clerk has to enter
// it again.
bool frmExchangeRate::load()
{
    core::BusyCursor busy;
    Adodc1->setRecordSource(kRates);
    Adodc2->setRecordSource(kCurrencies);
    QString error;
    if (!core::IsConnected())
        error = QStringLiteral("数据库连接未打开");
    else if (!Adodc1->refresh())
        error = Adodc1->lastError();
    else if (!Adodc2->refresh())
        error = Adodc2->lastError();
    if (!error.isEmpty()) {
        fraCur->setEnabled(false);
        fraUnder->setEnabled(false);
        ui::showMessage(error + QStringLiteral("\r窗口初始化失败，请重新进入！"), ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    fillStandardCur();
    return true;
}

// Undoes the layout built in fillStandardCur. For "USD" the last ten characters are seven blanks
// and the code, and trimming leaves "USD".
QString frmExchangeRate::codeOfItem(const QString &item) { return item.right(10).trimmed(); }

// Rebuilding the list also resets the choice to the flagged currency, so a selection not yet
// confirmed is dropped. Grid rows count from 1.
void frmExchangeRate::fillStandardCur()
{
    cboStandardCur->clear();
    for (int r = 1; r <= Adodc2->rowCount(); ++r) {
        const core::Record *c = Adodc2->record(r);
        // The 100 blanks push the code out of sight behind the names while keeping it in the item
        // text, where codeOfItem finds it.
        cboStandardCur->addItem(c->value(Inf_CurrencyKind::CNameCol) + QLatin1Char('(') + c->value(Inf_CurrencyKind::ENameCol)
                                + QLatin1Char(')') + QString(100, QLatin1Char(' ')) + c->value(Inf_CurrencyKind::CurIDCol));
        if (currencyFlagText(c->value(Inf_CurrencyKind::StandardCurCol)) == u"是")
            cboStandardCur->setCurrentIndex(cboStandardCur->count() - 1);
    }
}

void frmExchangeRate::setBaseCurrency()
{
    if (cboStandardCur->currentText().isEmpty())
        return;
    if (!core::HasCmdRight(kRateModule, QStringLiteral("N"))) {
        core::ShowNoRight();
        return;
    }
    // Pending currency rows are written first because SwitchBaseCurrency works on the table: a
    // currency only typed into the grid would not be found there. If that write is refused, the
    // base stays as it is.
    if (!m_stored.readyToWrite() || !Adodc2->writePending())
        return;
    const QString chosen = codeOfItem(cboStandardCur->currentText());
    const QString saved = QStringLiteral("本位币 %1 ").arg(chosen);
    // Stored: both lists and the chooser as stored, or said as stored when
    // they cannot be read. Not stored: the chooser shows the base as listed.
    if (SwitchBaseCurrency(chosen))
        m_stored.afterWrite(saved);
    else if (!m_stored.heldUnknown(saved))
        fillStandardCur();
}

// An open cell editor is a child of the grid and counts as the grid. Focus anywhere else, the
// chooser included, makes addRow and dropRow act on the rates.
bool frmExchangeRate::currencyHasFocus() const
{
    const QWidget *f = focusWidget();
    return f && (f == DataGrid2 || DataGrid2->isAncestorOf(f));
}

void frmExchangeRate::XComplexDataConsumer_ButtonClick(const QString &key)
{
    // These three keys can write, so they alone need the right and a settled earlier write;
    // closing is not held up by either.
    const bool guarded = key == u"YNew" || key == u"tDrop" || key == u"CmdOk";
    if (guarded && !core::HasCmdRight(kRateModule, QStringLiteral("N"))) {
        core::ShowNoRight();
        return;
    }
    // While a delete's outcome or its read-back is pending, a press first
    // learns what is stored and writes nothing.
    if (guarded && !m_stored.readyToWrite())
        return;
    if (key == u"YNew")
        addRow();
    else if (key == u"tDrop")
        dropRow();
    else if (key == u"CmdOk")
        commit();
    else if (key == u"tQuit")
        close();
}

void frmExchangeRate::addRow()
{
    if (currencyHasFocus()) {
        // A new currency starts without the base flag; the flag is moved by setBaseCurrency, which
        // clears the old one too.
        Adodc2->addRow({{QStringLiteral("StandardCur"), QStringLiteral("0")}});
        return;
    }
    // The number is fetched before the row is added, and without one no row appears.
    const QString id = Inf_ExchangeRate::NextERID();
    if (id.isEmpty())
        return;
    // The client's day: valid today and tomorrow.
    const QDate today = QDate::currentDate();
    Adodc1->addRow({{QStringLiteral("ERID"), id},
                    {QStringLiteral("Norm"), QStringLiteral("100")},
                    {QStringLiteral("InureDate"), today.toString(QStringLiteral("yyyy-MM-dd"))},
                    {QStringLiteral("LapseDate"), today.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))}});
}

void frmExchangeRate::dropRow()
{
    if (currencyHasFocus()) {
        const int row = Adodc2->currentRow();
        if (!Adodc2->hasRecordSource() || row == 0)
            return;
        const core::Record *c = Adodc2->record(row);
        // Deleting the base would leave no currency flagged, so another one has to be made the
        // base first.
        if (currencyFlagText(c->value(Inf_CurrencyKind::StandardCurCol)) == u"是") {
            ui::showMessage(QStringLiteral("要删除本位币需先设置别的币种做为本位币！"), ui::Icon::Warning, ui::kDefaultTitle);
            return;
        }
        if (!Adodc2->mayDeleteRow(row))
            return;
        if (!ui::askYesNo(QStringLiteral("删除币种（") + c->value(Inf_CurrencyKind::CurIDCol)
                          + c->value(Inf_CurrencyKind::CNameCol) + QStringLiteral("）？")))
            return;
        // Against the currency as listed: one another desk has just made the
        // base currency is refused, naming the flag.
        const QString saved = QStringLiteral("删除币种 %1 ").arg(c->value(Inf_CurrencyKind::CurIDCol).trimmed());
        if (Adodc2->deleteRow(row, [](core::Record &old) { return DeleteLoadedBaseDataRow(old); }))
            m_stored.afterWrite(saved);
        else
            m_stored.heldUnknown(saved);
        fillStandardCur();
        return;
    }
    const int row = Adodc1->currentRow();
    if (!Adodc1->hasRecordSource() || row == 0)
        return;
    const core::Record *r = Adodc1->record(row);
    if (!Adodc1->mayDeleteRow(row))
        return;
    if (!ui::askYesNo(QStringLiteral("删除汇率（源：") + r->value(Inf_ExchangeRate::YCurCol) + QStringLiteral("  宿：")
                      + r->value(Inf_ExchangeRate::SCurCol) + QStringLiteral("）？")))
        return;
    // The text is put together before the delete, while the record r points to is still listed.
    const QString saved = QStringLiteral("删除汇率 %1→%2 ").arg(r->value(Inf_ExchangeRate::YCurCol).trimmed(),
                                                             r->value(Inf_ExchangeRate::SCurCol).trimmed());
    if (Adodc1->deleteRow(row, [](core::Record &old) { return DeleteLoadedBaseDataRow(old); }))
        m_stored.afterWrite(saved);
    else
        m_stored.heldUnknown(saved);
}

// Returns false at the first list that cannot be read, which tells m_stored that the read-back did
// not succeed; the chooser is then left as it was.
bool frmExchangeRate::readStored()
{
    // Rows the clerk is still editing stay as typed (a read-back writes
    // nothing); the rest are read as stored.
    for (BoundGrid *g : {Adodc2, Adodc1}) {
        if (g->hasPending())
            continue;
        if (!g->refresh()) {
            ShowBaseDataError(g->lastError());
            return false;
        }
    }
    fillStandardCur();
    return true;
}

void frmExchangeRate::commit()
{
    // The rows changed here are written, then both lists are read as
    // stored; a refused row has shown its own message, an unknown outcome
    // is held.
    bool wrote = false;
    // Rates go before currencies and a refusal ends the run at once, so a refused rate leaves the
    // currency edits pending.
    for (BoundGrid *g : {Adodc1, Adodc2}) {
        if (!g->hasRecordSource() || !g->hasPending())
            continue;
        if (!g->writePending())
            return;
        wrote = true;
    }
    // With nothing pending in either grid, the button simply reads both lists again.
    if (wrote)
        m_stored.afterWrite(QStringLiteral("币种/汇率的修改"));
    else
        readStored();
}

} // namespace vt::basedata
