#pragma once
// The conditions of the fee list windows, built from the boxes the user
// filled: fixed SQL fragments with "?" placeholders and their values. A
// column name comes only from the window's code, never from the user.
#include "client/core/ComboFillers.h"
#include "client/grid/ListLoader.h"

#include <QDate>
#include <QString>

namespace vt::fees {

class FeeListFilter {
public:
    // column LIKE '%text%' (the text's wildcards match themselves).
    void contains(const char *column, const QString &text);
    // column = value.
    void equals(const char *column, const QString &value);
    // from <= column <= to, only when both are filled.
    void between(const char *column, const QString &from, const QString &to);
    // column >= / <= an amount; a bound that is no number adds nothing.
    void amountFrom(const char *column, const QString &text);
    void amountTo(const char *column, const QString &text);
    // The days from .. to, both whole: from <= column < the day after to.
    void days(const char *column, const QDate &from, const QDate &to);
    // A fixed condition without values (" AND ..." added in front).
    void raw(const QString &condition);
    // operator = the login of the user with this display name, when one is
    // given. A read that failed is shown there; failed() then stops the
    // search, so one press gives one message.
    void operatorNamed(const QString &name);
    bool failed() const { return m_failed; }

    const grid::ListFilter &filter() const { return m_filter; }

private:
    grid::ListFilter m_filter;
    bool m_failed = false;
};

// The conditions of a fee query form's boxes (the fee search and the fee
// list query share them): ranges only with both bounds, freight types or
// the typed fee type, amounts while ticked, entry days while ticked.
template <class Form>
FeeListFilter FeeConditionsOf(const Form *u)
{
    FeeListFilter f;
    f.between("consigncode", u->TxtConsignCode1->text(), u->TxtConsignCode2->text());
    f.contains("consigncode", u->txtConsignCode->text());
    if (!u->txtBalanceUnitID->text().trimmed().isEmpty())
        f.equals("balanceunitid", u->txtBalanceUnitID->text());
    f.contains("accountid", u->txtAccountID->text());
    f.between("accountid", u->txtAccountID1->text(), u->txtAccountID2->text());
    f.contains("invoicenumber", u->txtInvoiceNumber->text());
    f.between("invoicenumber", u->txtInvoiceNumber1->text(), u->txtInvoiceNumber2->text());
    // Freight types are those under "31".
    if (u->Option2->isChecked())
        f.raw(QStringLiteral("expensetypeid LIKE '31%'"));
    else if (!u->txtExpenseTypeID->text().trimmed().isEmpty())
        f.equals("expensetypeid", u->txtExpenseTypeID->text());
    if (!u->cboExpenseCurrID->currentText().trimmed().isEmpty())
        f.equals("expensecurrid", u->cboExpenseCurrID->currentText());
    f.operatorNamed(u->cboOperator->currentText());
    if (u->Check2->isChecked()) {
        f.amountFrom("expensesum", u->txtExpenseSum1->text());
        f.amountTo("expensesum", u->txtExpenseSum2->text());
    }
    if (u->chkDate->isChecked())
        f.days("operatedate", u->dtOperateDate1->date(), u->dtOperateDate2->date());
    if (u->CboSZ->currentText() == u"应收")
        f.raw(QStringLiteral("binorout = 0"));
    else if (u->CboSZ->currentText() == u"应付")
        f.raw(QStringLiteral("binorout = 1"));
    return f;
}


} // namespace vt::fees
