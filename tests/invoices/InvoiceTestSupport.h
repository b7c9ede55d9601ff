#pragma once
// The small fixture of the invoice tests: the fee fixture's two jobs and
// rates, and receivable and payable fees in yuan and dollars.
#include "client/core/DbRoutines.h"
#include "client/invoices/InvoiceRoutines.h"
#include "tests/fees/FeeTestSupport.h"

namespace vt::test {

// A saved fee of the job: currency, amount, rate to CNY, receivable (0) or payable (1).
inline bool invoiceFee(const QString &id, const QString &job, const QString &currency, const QString &sum,
                       const QString &rate, int inOut = 0)
{
    fees::bus_expense f = newFee(id, job, currency, sum);
    f.setRate(rate);
    f.setbInOrOut(QString::number(inOut));
    if (!f.ObjToDb(f)) {
        qWarning() << f.lastError().message;
        return false;
    }
    return true;
}

// A document as the window would save it: number, party and fees.
inline invoices::InvoiceSaveResult saveDocument(const QString &number, const QStringList &fees,
                                                const QString &aid = QString())
{
    invoices::bus_Invoice h;
    h.setInvoiceID(number);
    h.setPayCoNo(QStringLiteral("上海远航国际贸易有限公司"));
    h.setOperType(QStringLiteral("INVOICE"));
    h.setInvoiceRemark(QStringLiteral("J1"));
    h.setDelFlag(QStringLiteral("0"));
    h.setbCancel(QStringLiteral("0"));
    invoices::bus_InvoiceExpesneCal cal;
    cal.setInvoiceID(number);
    cal.setCargoDesc(QStringLiteral("GARMENTS"));
    cal.setDelFlag(QStringLiteral("0"));
    // The block the window computes from the fees, in the currency it proposes.
    std::vector<invoices::FeeLine> lines;
    db::DbError error;
    invoices::ReadBlockLines(invoices::BlockRule::Invoice, fees, lines, error);
    const QDate today = core::GetToday();
    QString currency = invoices::DefaultInvoiceCurrency(fees, error);
    if (currency.isEmpty())
        currency = QStringLiteral("CNY");
    h.setInvoiceCurrType(currency);
    invoices::FillBlockFigures(cal, lines, invoices::ConvertBlock(invoices::BlockRule::Invoice, lines, currency, today), currency);
    return invoices::SaveInvoiceDocument(h, nullptr, cal, nullptr, fees, aid, invoices::BlockRule::Invoice, today);
}

} // namespace vt::test
