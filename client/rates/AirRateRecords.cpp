/*
 * Computes authorised prices, reads typed amounts, and loads, saves and soft-deletes air rates,
 * with the ratio tables behind their prices. NewSave and ModifySave put the server's time and the
 * signed-in clerk on the record before they write; SoftDelete stamps the user it is given. The
 * record members leave a failure in lastError, the two free look-ups in their error argument.
 * ModifySave opens no transaction and relies on its caller's to hold the row lock, while
 * SoftDelete opens one itself.
 */
#include "client/rates/AirRateRecords.h"

#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"

namespace vt::rates {

VT_REGISTER_RECORD_TABLE(clsE_DJ)
VT_REGISTER_RECORD_TABLE(E_SQJLR)
VT_REGISTER_RECORD_TABLE(E_BJLR)

namespace {

const QString kNoConnection = QStringLiteral("数据库连接未打开");

db::DbError rateDbError() { return core::Db().lastError(); }

} // namespace

// A rate of 12.35 at ratio 110 with correction 0.5 gives 1358.5, then 13.585, then 14.085, which
// is kept as 14.09. A rate of zero returns before the correction is added, so an unpriced break
// does not end up with the correction as its price.
Decimal ComputeAuthorisedPrice(const Decimal &rate, const Decimal &ratio, const Decimal &correction)
{
    const Decimal r = rate.round(4, RoundingMode::HalfEven);
    if (r.isZero())
        return Decimal::fromMantissa(0, 2);
    // Worked exactly, then kept to cents as money is shown.
    const Decimal p1 = r * ratio.round(4, RoundingMode::HalfEven);
    // The product has at most eight decimals and the division by 100 adds two, so twelve places
    // lose nothing and the price is rounded once, at the end.
    const Decimal p2 = *p1.divide(Decimal(100), 12, RoundingMode::HalfEven);
    return (p2 + correction.round(4, RoundingMode::HalfEven)).round(2, RoundingMode::HalfAwayFromZero);
}

std::optional<Decimal> ParseRateAmount(const QString &text)
{
    auto d = Decimal::parse(text.trimmed());
    if (!d)
        return std::nullopt;
    // Rounding comes before the size check because it can add a digit: 99999999999999.99995
    // becomes 100000000000000.0000, which no longer fits.
    const Decimal r = d->round(4, RoundingMode::HalfEven);
    if (!r.fitsColumn(18, 4))
        return std::nullopt;
    return r;
}

// ---- clsE_DJ

const core::TableDef &clsE_DJ::Table()
{
    // Built on the first call and shared by every rate afterwards. The soft-delete pair names the
    // marking column and the value that means deleted.
    static const core::TableDef def("E_DJ", Columns, core::SoftDelete{"YX", "0"});
    return def;
}

clsE_DJ::clsE_DJ() : Record(Table()) {}

// The column is found by name because the table's column order differs from the order of the
// breaks. Break 2 has stem C0, so the three look-ups search for C0, C0BB and C0SQJ. The index is
// not checked and must be 0 to 7.
int clsE_DJ::rateColumn(int brk) { return Table().indexOf(QLatin1String(kWeightBreaks[size_t(brk)].stem)); }
int clsE_DJ::currencyColumn(int brk)
{
    return Table().indexOf(QLatin1String(kWeightBreaks[size_t(brk)].stem) + QStringLiteral("BB"));
}
int clsE_DJ::authorisedColumn(int brk)
{
    return Table().indexOf(QLatin1String(kWeightBreaks[size_t(brk)].stem) + QStringLiteral("SQJ"));
}

bool clsE_DJ::stampServerTime()
{
    const QString now = core::ServerNowText();
    if (now.isEmpty())
        return failWithDbError();
    // The record's mode is switched just for this one write and then put back, so the caller's
    // mode survives.
    const qint16 mode = dr;
    dr = ModeDefaults;
    setValue(XGSJCol, now);
    dr = mode;
    return true;
}

bool clsE_DJ::stampSaver()
{
    // The save's declared stamps, written with it whatever the loaded copy
    // holds: the clerk who saves is named even where he was named before
    // another desk's save.
    if (!stampServerTime())
        return false;
    const qint16 mode = dr;
    dr = ModeDefaults;
    // XGSJ is read back from the record here, so stampServerTime has to run first.
    const bool ok = setSaveStamps({{QStringLiteral("XGSJ"), XGSJ()}, {QStringLiteral("XGRXM"), core::login().userName}});
    dr = mode;
    return ok;
}

bool clsE_DJ::NewSave()
{
    if (!core::IsConnected()) {
        setError(QStringLiteral("08003"), kNoConnection);
        return false;
    }
    if (BH().trimmed().isEmpty()) {
        setError(QStringLiteral("23502"), QStringLiteral("底价编号为空，不能保存！"));
        return false;
    }
    // A failed stamp stops the insert, and the reason is already in lastError.
    return stampSaver() && insertObject(*this);
}

bool clsE_DJ::ModifySave()
{
    if (!core::IsConnected()) {
        setError(QStringLiteral("08003"), kNoConnection);
        return false;
    }
    // FOR UPDATE locks the row until the surrounding transaction ends, so it cannot be deleted
    // between this check and the update. SaveRateEntry supplies that transaction.
    const QVariant live =
        core::Db().scalar(QStringLiteral("SELECT yx FROM e_dj WHERE bh = ? FOR UPDATE"), {BH()});
    // An invalid value means either no such row or a failed query; the connection's last error
    // tells them apart.
    if (!live.isValid()) {
        if (core::Db().lastError().isError())
            return failWithDbError();
        setError(QStringLiteral("02000"), QStringLiteral("运价“%1”已经不存在！").arg(BH()));
        return false;
    }
    if (live.toInt() != 1) {
        setError(QStringLiteral("02000"), QStringLiteral("运价“%1”已经删除！").arg(BH()));
        return false;
    }
    // Untouched (its stamps aside): nothing is written, not even the time.
    if (isLoadedRow() && WritesOnlyStamps()) {
        clearError();
        return true;
    }
    if (!stampSaver())
        return false;
    // A rate as loaded writes what this desk changed, and only while the row
    // still holds what it loaded: another desk's change is never put back.
    if (isLoadedRow())
        return Record::ObjToDb(*this);
    // A record that was not loaded has no earlier values to compare with, so an otherwise blank
    // record carrying the number stands in to name the row.
    clsE_DJ old;
    old.dr = ModeDefaults;
    old.setValue(BHCol, BH());
    old.dr = ModeNormal;
    if (!old.updateObject(*this, nullptr)) {
        // The failure is recorded on the helper record and must be copied here, where the caller
        // looks for it.
        setError(old.lastError().code, old.lastError().message);
        return false;
    }
    clearError();
    return true;
}

bool clsE_DJ::FindRecord(const QString &FindDataID)
{
    clearError();
    if (FindDataID.trimmed().isEmpty())
        return false;
    // Reading into a separate collection keeps this object's values intact when the query fails or
    // finds nothing.
    core::RecordCollection<clsE_DJ> coll;
    if (!loadInto(coll, selectWhere({{BHCol, FindDataID}})))
        return false;
    if (coll.isEmpty())
        return false;
    *this = coll[0];
    return true;
}

bool clsE_DJ::SoftDelete(const QString &userName)
{
    if (!core::IsConnected()) {
        setError(QStringLiteral("08003"), kNoConnection);
        return false;
    }
    // The number as stored, a blank it ends in included.
    const QString bh = BH();
    db::Transaction tx(core::Db());
    if (!tx.started())
        return failWithDbError();
    clsE_DJ stored;
    // FindRecord is also false when the read itself failed, so the error is checked before the
    // rate is reported as missing or already deleted.
    if (!stored.FindRecord(bh) || stored.YX() != QLatin1String("1")) {
        if (stored.lastError().isError()) {
            setError(stored.lastError().code, stored.lastError().message);
            return false;
        }
        setError(QStringLiteral("02000"), QStringLiteral("运价“%1”已经不存在或已经删除！").arg(bh.trimmed()));
        return false;
    }
    // The stamps go on a copy, leaving the stored values as the baseline for the update.
    clsE_DJ changed = stored;
    if (!changed.stampServerTime() || !changed.setXGRXM(userName)) {
        setError(changed.lastError().code, changed.lastError().message);
        return false;
    }
    // The stamps are written first, then the deletion mark. Both belong to one transaction, so the
    // mark is not committed without the user and time.
    if (!stored.updateObject(changed, &stored) || !stored.DeleteByID({bh})) {
        setError(stored.lastError().code, stored.lastError().message);
        return false;
    }
    if (!tx.commit())
        return failWithDbError();
    clearError();
    return true;
}

// ---- E_SQJLR

const core::TableDef &E_SQJLR::Table()
{
    static const core::TableDef def("E_SQJLR", Columns);
    return def;
}

E_SQJLR::E_SQJLR() : Record(Table()) {}

bool E_SQJLR::Insert() { return insertObject(*this); }

bool E_SQJLR::GetAll(core::RecordCollection<E_SQJLR> &coll)
{
    core::SqlStatement st = selectWhere({});
    st.text += QStringLiteral(" ORDER BY XSYDJ");
    return loadInto(coll, st);
}

// ---- E_BJLR

const core::TableDef &E_BJLR::Table()
{
    static const core::TableDef def("E_BJLR", Columns);
    return def;
}

E_BJLR::E_BJLR() : Record(Table()) {}

bool E_BJLR::GetAll(core::RecordCollection<E_BJLR> &coll)
{
    core::SqlStatement st = selectWhere({});
    st.text += QStringLiteral(" ORDER BY KHDJ");
    return loadInto(coll, st);
}

// ---- read-only look-ups

bool ReadRatioDefaults(RatioDefaults &defaults, db::DbError &error)
{
    error = {};
    // Resetting first is what makes an empty table succeed with 100 and 0.
    defaults = {};
    if (!core::IsConnected()) {
        error = {QStringLiteral("08003"), kNoConnection};
        return false;
    }
    auto rs = core::Db().query(QStringLiteral("SELECT mlbl, mlxzz FROM e_yjml ORDER BY id LIMIT 1"));
    if (!rs) {
        error = rateDbError();
        return false;
    }
    if (rs->recordCount() == 0)
        return true;
    rs->moveFirst();
    // An unreadable ratio falls back to 100, which leaves prices unchanged; LookupSalesmanRatio
    // falls back to 0, which leaves just the correction.
    defaults.ratio = Decimal::parse(rs->text(QStringLiteral("mlbl"))).value_or(Decimal(100));
    defaults.correction = Decimal::parse(rs->text(QStringLiteral("mlxzz"))).value_or(Decimal(0));
    return true;
}

bool LookupSalesmanRatio(const QString &salesman, bool &found, Decimal &ratio, Decimal &correction,
                         db::DbError &error)
{
    found = false;
    error = {};
    if (!core::IsConnected()) {
        error = {QStringLiteral("08003"), kNoConnection};
        return false;
    }
    // Where several users share the name, the lowest user id whose grade has a ratio row wins. An
    // unknown name gives no row either, so it also returns true with found false, and ratio and
    // correction keep the caller's values.
    auto rs = core::Db().query(QStringLiteral("SELECT b.xqjbl, b.xqjzz FROM inf_user a "
                                              "JOIN e_sqjlr b ON b.xsydj = a.xsydj WHERE a.cname = ? "
                                              "ORDER BY a.userid LIMIT 1"),
                               {salesman});
    if (!rs) {
        error = rateDbError();
        return false;
    }
    if (rs->recordCount() == 0)
        return true;
    rs->moveFirst();
    found = true;
    ratio = Decimal::parse(rs->text(QStringLiteral("xqjbl"))).value_or(Decimal(0));
    correction = Decimal::parse(rs->text(QStringLiteral("xqjzz"))).value_or(Decimal(0));
    return true;
}

} // namespace vt::rates
