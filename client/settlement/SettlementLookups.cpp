/*
 * Answers the finance windows' look-ups by reading through the record classes or by direct SQL,
 * and turns a failure into a message box and an empty, zero or false answer. The list fillers hand
 * a loader to fillCombo, which owns the widget work and the error box; a loader collects texts and
 * reports an error. Exchange rates come from ConversionFactor, through todaysRate for today and
 * SettleRateOrNone for a chosen day, whereas a fee's own rate is read from a view and divided by
 * its norm. Boxes hold display texts without ids, so a chosen text goes back through a Get...ID
 * routine.
 */
#include "client/settlement/SettlementLookups.h"

#include "client/basedata/Inf_CurrencyKind.h"
#include "client/basedata/Inf_StandardCodedetail.h"
#include "client/core/Conversion.h"
#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "client/core/inf_User.h"
#include "client/fees/FeeRecords.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QComboBox>

namespace vt::settlement {

using namespace core;

namespace {

// A plain box with the error's text: OK, no icon, the program's title.
void showLookupError(const QString &text)
{
    ui::showMessage(text, ui::Icon::None, ui::programTitle());
}

bool fillCombo(QComboBox *combo, const std::function<bool(QStringList &, QString &)> &load)
{
    // A missing combo answers false before the loader runs: no query is made and no message shown.
    if (!combo)
        return false;
    // The user's selection goes with the old items; a caller that wants it kept must remember the
    // text and set it again afterwards.
    combo->clear();
    QStringList items;
    QString error;
    const bool ok = load(items, error);
    combo->addItems(items);
    if (!ok) {
        showLookupError(error);
        return false;
    }
    return true;
}

QString recordError(const Record &r)
{
    // A load may fail without leaving a message; a closed connection is then given as the reason,
    // so the box is never blank.
    return r.lastError().message.isEmpty() ? QStringLiteral("数据库连接未打开") : r.lastError().message;
}

// Today's conversion as the database converts with it, never rounded:
// money converted by it is the database's figure to the cent. nullopt when
// none holds, after the look-up's own error (when it failed) is shown.
std::optional<Decimal> todaysRate(const QString &from, const QString &to)
{
    db::DbError error;
    const auto factor = ConversionFactor(from, to, GetToday(), error);
    // Without a connection the error is swallowed here and the caller sees just nullopt, the same
    // answer as for a pair with no rate.
    if (error.isError() && IsConnected())
        showLookupError(error.message);
    if (!factor)
        return std::nullopt;
    return factor->normalized();
}

} // namespace

// The code is also the shown text, so both directions hand the argument back unchecked; an unknown
// currency passes through unchanged.
QString GetCurrID(const QString &text) { return text; }
QString GetCurrName(const QString &code) { return code; }

bool FillCurrencyCbo(QComboBox *combo)
{
    return fillCombo(combo, [](QStringList &items, QString &error) {
        basedata::Inf_CurrencyKind loader;
        basedata::Inf_CurrencyKind::Collection coll;
        if (!loader.getInf_CurrencyKind(coll)) {
            // The text has to be taken now: the loader that holds the error is gone once the
            // lambda returns.
            error = recordError(loader);
            return false;
        }
        for (const auto &c : coll)
            items << c.CurID();
        return true;
    });
}

bool FillStdCodeCbo(QComboBox *combo, const QString &codeType)
{
    // Capturing codeType by reference works because fillCombo runs the loader before it returns; a
    // loader kept for later would need a copy.
    return fillCombo(combo, [&codeType](QStringList &items, QString &error) {
        basedata::Inf_StandardCodedetail loader;
        basedata::Inf_StandardCodedetail::Collection coll;
        if (!loader.GetInf_StandardCodedetail(coll, codeType)) {
            error = recordError(loader);
            return false;
        }
        for (const auto &c : coll)
            items << c.CodeValue();
        return true;
    });
}

QString GetStdCodeID(const QString &codeType, const QString &text)
{
    // An empty text is answered without a look-up. Blanks are not trimmed, so a text of spaces
    // still goes to the look-up.
    if (text.isEmpty())
        return {};
    return basedata::Inf_StandardCodedetail::cmnGetID(codeType, text);
}

QString GetStdCodeValue(const QString &codeId)
{
    if (codeId.isEmpty())
        return {};
    return basedata::Inf_StandardCodedetail::cmnGetCodeValue(codeId);
}

bool SetPackKindCellCombo(spread::SpreadGrid *grid, int col, int row)
{
    if (!grid || row <= 0 || col <= 0)
        return false;
    basedata::Inf_StandardCodedetail loader;
    basedata::Inf_StandardCodedetail::Collection coll;
    // The codes are read before the grid is touched, so a failed read leaves the cell as it was.
    if (!loader.GetInf_StandardCodedetail(coll, QStringLiteral("PackKind"))) {
        showLookupError(recordError(loader));
        return false;
    }
    QStringList items;
    for (const auto &c : coll)
        items << c.CodeValue();
    // The grid's own row and column move to this cell and are not put back; a caller working with
    // them must set them again.
    grid->setRow(row);
    grid->setCol(col);
    grid->setCellType(col, row, spread::CellType::Edit);
    grid->setCellType(col, row, spread::CellType::ComboBox);
    grid->setCellComboItems(col, row, items);
    return true;
}

namespace {

QString expenseTypeLookup(const std::function<QString(const fees::Info_ExpenseType &, QString *)> &look)
{
    // A fresh record for each look-up, so the error read below can come from this call alone.
    fees::Info_ExpenseType t;
    QString duplicate;
    const QString v = look(t, &duplicate);
    // Tested before the record's error: once a duplicate is reported, the value found is dropped
    // and the warning is the one message shown.
    if (!duplicate.isEmpty()) {
        ui::showMessage(duplicate, ui::Icon::Warning, QStringLiteral("提示"));
        return {};
    }
    if (t.lastError().isError()) {
        showLookupError(t.lastError().message);
        return {};
    }
    return v;
}

} // namespace

bool FillExpenseTypeCbo(QComboBox *combo)
{
    return fillCombo(combo, [](QStringList &items, QString &error) {
        fees::Info_ExpenseType loader;
        fees::Info_ExpenseType::Collection coll;
        if (!loader.GetInfo_ExpenseType(coll)) {
            error = recordError(loader);
            return false;
        }
        // Names go in without their ids; GetExpenseTypeID turns a chosen name back into one.
        for (const auto &t : coll)
            items << t.CName();
        return true;
    });
}

QString GetExpenseTypeID(const QString &name)
{
    if (name.isEmpty())
        return {};
    return expenseTypeLookup([&name](const fees::Info_ExpenseType &t, QString *d) { return t.cmnGetID(name, d); });
}

QString GetExpenseTypeCode(const QString &id)
{
    if (id.isEmpty())
        return {};
    return expenseTypeLookup(
        [&id](const fees::Info_ExpenseType &t, QString *d) { return t.cmnGetExpenseTypeCode(id, d); });
}

bool FillUserCbo(QComboBox *combo)
{
    return fillCombo(combo, [](QStringList &items, QString &error) {
        inf_User loader;
        RecordCollection<inf_User> coll;
        if (!loader.GetSalesmen(coll)) {
            error = recordError(loader);
            return false;
        }
        for (const auto &u : coll)
            items << u.CName();
        return true;
    });
}

void FillAccountTypeCbo(QComboBox *combo)
{
    if (!combo)
        return;
    combo->clear();
    combo->addItems({QStringLiteral("我方应收"), QStringLiteral("我方应付")});
    combo->setCurrentText(QStringLiteral("我方应收"));
}

bool FillPeriodUnitCbo(QComboBox *combo)
{
    // This loader cannot fail, so false from here means that no combo was given.
    return fillCombo(combo, [](QStringList &items, QString &) {
        items << QStringLiteral("月") << QStringLiteral("周") << QStringLiteral("天");
        return true;
    });
}

bool FillReleaseTypeCbo(QComboBox *combo)
{
    return fillCombo(combo, [](QStringList &items, QString &) {
        items << QStringLiteral("MBL") << QStringLiteral("SEAWAY BILL") << QStringLiteral("电放")
              << QStringLiteral("HBL电放");
        return true;
    });
}

QString GetActorEnglishName(const QString &code)
{
    if (code.isEmpty())
        return {};
    if (!IsConnected())
        return {};
    const auto rs = Db().query(QStringLiteral("SELECT ywqc FROM d_khzb WHERE khbm = ? ORDER BY ywqc"), {code});
    if (!rs) {
        showLookupError(Db().lastError().message);
        return {};
    }
    if (rs->recordCount() == 0) {
        ui::showMessage(QStringLiteral("已经不存在该客户,其名字为") + code + QStringLiteral("!请正确维护客户资料!"),
                        ui::Icon::Warning, QStringLiteral("提示"));
        return {};
    }
    // A warning, not a refusal: the first name in ywqc order is still returned. With "ABC" and
    // "XYZ" stored under one code, the answer is "ABC".
    if (rs->recordCount() > 1)
        ui::showMessage(QStringLiteral("存在客户名称重复的项目,其名字为") + code + QStringLiteral("!请正确维护客户资料!"),
                        ui::Icon::Warning, QStringLiteral("提示"));
    return rs->text(QStringLiteral("ywqc"));
}

QString GetActorCredit(const QString &actorId)
{
    if (!IsConnected())
        return {};
    const auto rs = Db().query(QStringLiteral("SELECT credit FROM vw_credit WHERE actorid = ? LIMIT 1"), {actorId});
    if (!rs) {
        showLookupError(Db().lastError().message);
        return {};
    }
    // A party without a credit row gives an empty text and no message, unlike GetActorEnglishName,
    // which warns.
    return rs->eof() ? QString() : rs->text(QStringLiteral("credit"));
}

Decimal GetExchangeRate(const QString &from, const QString &to)
{
    // Zero stands for "no rate", so a caller must test for it before dividing, and before
    // multiplying, which would turn the amount into 0.
    return todaysRate(from, to).value_or(Decimal());
}

Decimal GetExchangeRateChecked(const QString &from, const QString &to)
{
    // A look-up that failed while connected has shown its own error box by now; the warning below
    // then follows as a second box, since todaysRate answers nullopt in both cases.
    if (const auto rate = todaysRate(from, to))
        return *rate;
    ui::showMessage(QStringLiteral("汇率设置错误，不存在") + to + QStringLiteral("和") + from + QStringLiteral("的换算！"),
                    ui::Icon::Warning, QStringLiteral("提示"));
    return Decimal();
}

std::optional<Decimal> SettleRateOrNone(const QString &from, const QString &to, const QDate &day, bool *failed)
{
    // The database's own conversion, the one its bill lines are filled with.
    db::DbError error;
    const auto factor = ConversionFactor(from, to, day, error);
    // Written on success too, so a flag left true by an earlier call is reset. Nothing is shown
    // here: telling the user is left to the caller.
    if (failed)
        *failed = error.isError();
    return factor;
}

Decimal GetExpenseRateRatio(const QString &feeId, const QString &from, const QString &to)
{
    if (!IsConnected())
        return Decimal();
    const auto rs = Db().query(QStringLiteral("SELECT rateofexchange, norm FROM vw_expensechgrate "
                                              "WHERE ycur = ? AND scur = ? AND expenseid = ? AND delflag = 0 LIMIT 1"),
                               {from, to, feeId});
    if (!rs) {
        showLookupError(Db().lastError().message);
        return Decimal();
    }
    if (rs->eof())
        return Decimal();
    const auto rate = Decimal::fromVariant(rs->value(QStringLiteral("rateofexchange")));
    const auto norm = Decimal::fromVariant(rs->value(QStringLiteral("norm")));
    // A norm of 0 would make the division below impossible; it counts as no rate, as does a figure
    // that does not read as a decimal.
    if (!rate || !norm || norm->isZero())
        return Decimal();
    // The stored rate applies to norm units of the source currency: 712 with a norm of 100 gives
    // 7.12 for one unit. An endless quotient stops at ten decimals, so 1 over 3 gives
    // 0.3333333333.
    const auto q = rate->divide(*norm, kQuotientScale, RoundingMode::HalfAwayFromZero);
    return q ? q->normalized() : Decimal();
}

QString FormatMoney(const Decimal &value)
{
    // 2.345 becomes "2.35" and -2.345 becomes "-2.35".
    return value.toString(2, RoundingMode::HalfAwayFromZero);
}

QString MoneyText(const Decimal &value)
{
    // Trailing zeros must go before the scale is judged: 12.5000 has scale 1 and shows as "12.50",
    // while 12.3450 has scale 3 and shows as "12.345".
    const Decimal n = value.normalized();
    return n.scale() <= 2 ? FormatMoney(n) : n.toString();
}

} // namespace vt::settlement
