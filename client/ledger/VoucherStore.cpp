#include "client/ledger/VoucherStore.h"

#include "client/core/LoginSession.h"
#include "client/core/Numbering.h"

#include <QSet>

namespace vt::ledger {

namespace {

// A column write that keeps the refusal's text for the caller.
bool voucherSet(core::Record &rec, int column, const QString &value, db::DbError &error)
{
    QString why;
    rec.DataError = [&why](const QString &, const QString &message) { why = message; };
    const bool ok = rec.setValue(column, value);
    rec.DataError = nullptr;
    if (!ok)
        error = {QStringLiteral("22000"), why.isEmpty() ? rec.table().columns[size_t(column)].caption : why};
    return ok;
}

bool voucherLineRecord(F_PZMX &rec, const VoucherLine &line, const QString &number, db::DbError &error)
{
    const bool debit = !line.debit.isZero();
    const QString amountDebit = line.debit.round(2, RoundingMode::HalfAwayFromZero).toString(2);
    const QString amountCredit = line.credit.round(2, RoundingMode::HalfAwayFromZero).toString(2);
    return voucherSet(rec, F_PZMX::PZBHCol, number, error) && voucherSet(rec, F_PZMX::ZYCol, line.zy, error)
        && voucherSet(rec, F_PZMX::KHDMCol, line.khdm, error) && voucherSet(rec, F_PZMX::KHMCCol, line.khmc, error)
        && voucherSet(rec, F_PZMX::JFKMDMCol, debit ? line.kmdm : QString(), error)
        && voucherSet(rec, F_PZMX::JFKMMCCol, debit ? line.kmmc : QString(), error)
        && voucherSet(rec, F_PZMX::JFJECol, debit ? amountDebit : QStringLiteral("0.00"), error)
        && voucherSet(rec, F_PZMX::DFKMDMCol, debit ? QString() : line.kmdm, error)
        && voucherSet(rec, F_PZMX::DFKMMCCol, debit ? QString() : line.kmmc, error)
        && voucherSet(rec, F_PZMX::DFJECol, debit ? QStringLiteral("0.00") : amountCredit, error)
        && voucherSet(rec, F_PZMX::ZTCol, QStringLiteral("0"), error);
}

db::DbError voucherDbError()
{
    return core::Db().lastError();
}

} // namespace

std::optional<Decimal> ParseVoucherAmount(const QString &text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return Decimal(0);
    auto d = Decimal::parse(t);
    if (!d)
        return std::nullopt;
    const Decimal r = d->round(2, RoundingMode::HalfAwayFromZero);
    if (!r.fitsColumn(19, 2))
        return std::nullopt;
    return r;
}

QString FormatVoucherTotal(const Decimal &amount)
{
    const QString plain = amount.round(2, RoundingMode::HalfAwayFromZero).toString(2);
    const bool negative = plain.startsWith(QLatin1Char('-'));
    QString digits = negative ? plain.mid(1) : plain;
    const int point = int(digits.indexOf(QLatin1Char('.')));
    QString whole = digits.left(point);
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + digits.mid(point);
}

VoucherSaveResult SaveVoucher(F_PZ &header, const std::vector<VoucherLine> &lines, const F_PZ *loadedHeader,
                              const core::RecordCollection<F_PZMX> &loadedLines, db::DbError &error)
{
    error = {};
    if (!core::IsConnected()) {
        error = {QStringLiteral("08003"), QStringLiteral("数据库连接未打开")};
        return VoucherSaveResult::Failed;
    }
    const bool isNew = header.PZBH().trimmed().isEmpty();
    Decimal debit, credit;
    for (const VoucherLine &l : lines) {
        debit += l.debit.round(2, RoundingMode::HalfAwayFromZero);
        credit += l.credit.round(2, RoundingMode::HalfAwayFromZero);
    }
    if (debit != credit) {
        error = {QStringLiteral("22000"), QStringLiteral("借贷金额不平衡，不能保存！")};
        return VoucherSaveResult::Failed;
    }

    F_PZ pz = header; // header changes only after the commit
    db::Transaction tx(core::Db());
    if (!tx.started()) {
        error = voucherDbError();
        return VoucherSaveResult::Failed;
    }
    // The stored voucher is locked against a save or state change from
    // another desk; its period and the new one against a closing.
    QStringList periods{pz.KJQ()};
    if (!isNew) {
        auto rs = core::Db().query(QStringLiteral("SELECT kjq, sh FROM f_pz WHERE pzbh = ? FOR UPDATE"), {pz.PZBH()});
        if (!rs) {
            error = voucherDbError();
            return VoucherSaveResult::Failed;
        }
        if (rs->recordCount() == 0) {
            error = {QStringLiteral("02000"), QStringLiteral("该凭证已经不存在！")};
            return VoucherSaveResult::Failed;
        }
        rs->moveFirst();
        if (rs->text(QStringLiteral("sh")).trimmed() == QLatin1String("1")) {
            error = {QStringLiteral("40001"), QStringLiteral("该凭证已经审核，不能进行修改")};
            return VoucherSaveResult::Failed;
        }
        periods << rs->text(QStringLiteral("kjq"));
    }
    for (const QString &p : periods) {
        const QVariant jz = core::Db().scalar(QStringLiteral("SELECT jz FROM f_kjq WHERE kjq = ? FOR SHARE"), {p});
        if (!jz.isValid() && core::Db().lastError().isError()) {
            error = voucherDbError();
            return VoucherSaveResult::Failed;
        }
        if (!jz.isValid()) {
            error = {QStringLiteral("23503"), QStringLiteral("会计期“%1”不存在！").arg(p)};
            return VoucherSaveResult::Failed;
        }
        if (jz.toInt() == 1) {
            error = {QStringLiteral("P0001"), QStringLiteral("该会计期已经结帐")};
            return VoucherSaveResult::Failed;
        }
    }

    if (!voucherSet(pz, F_PZ::JFHJCol, debit.toString(2), error)
        || !voucherSet(pz, F_PZ::DFHJCol, credit.toString(2), error))
        return VoucherSaveResult::Failed;

    if (isNew) {
        const QString number = core::GetVoucherNo(QStringLiteral("PZH"), QString(), pz.KJQ());
        if (number.isEmpty())
            return VoucherSaveResult::NumberFailed;
        if (!voucherSet(pz, F_PZ::PZBHCol, number, error))
            return VoucherSaveResult::Failed;
        if (!pz.Insert()) {
            error = pz.lastError();
            return VoucherSaveResult::Failed;
        }
    } else {
        const QVariant now = core::Db().scalar(QStringLiteral("SELECT to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS')"));
        if (!now.isValid()) {
            error = voucherDbError();
            return VoucherSaveResult::Failed;
        }
        if (!voucherSet(pz, F_PZ::XGSJCol, now.toString(), error))
            return VoucherSaveResult::Failed;
        F_PZ old = loadedHeader ? *loadedHeader : F_PZ();
        if (!loadedHeader) {
            old.dr = core::Record::ModeDefaults;
            old.setValue(F_PZ::PZBHCol, pz.PZBH());
            old.dr = core::Record::ModeNormal;
        }
        if (!old.ObjToDb(pz, loadedHeader ? &old : nullptr)) {
            error = pz.lastError();
            return VoucherSaveResult::Failed;
        }
    }

    QSet<QString> kept;
    for (const VoucherLine &l : lines) {
        F_PZMX rec;
        if (!voucherLineRecord(rec, l, pz.PZBH(), error))
            return VoucherSaveResult::Failed;
        if (l.bh.isEmpty() || isNew) {
            if (!rec.Insert()) {
                error = rec.lastError();
                return VoucherSaveResult::Failed;
            }
            continue;
        }
        kept.insert(l.bh);
        auto *old = const_cast<core::RecordCollection<F_PZMX> &>(loadedLines).item(l.bh);
        if (!old) {
            error = {QStringLiteral("02000"), QStringLiteral("凭证明细“%1”已经不存在！").arg(l.bh)};
            return VoucherSaveResult::Failed;
        }
        F_PZMX before = *old;
        rec.dr = core::Record::ModeDefaults;
        rec.setValue(F_PZMX::BHCol, l.bh);
        rec.dr = core::Record::ModeNormal;
        if (!before.ObjToDb(rec, &before)) {
            error = rec.lastError();
            return VoucherSaveResult::Failed;
        }
    }
    if (!isNew) {
        for (const F_PZMX &stored : loadedLines) {
            if (kept.contains(stored.BH()))
                continue;
            F_PZMX gone = stored;
            if (!gone.Delete()) {
                error = gone.lastError();
                return VoucherSaveResult::Failed;
            }
        }
    }
    if (!tx.commit()) {
        error = voucherDbError();
        return VoucherSaveResult::Failed;
    }
    header = pz;
    return VoucherSaveResult::Saved;
}

} // namespace vt::ledger
