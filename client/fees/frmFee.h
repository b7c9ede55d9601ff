#pragma once
// "费用管理": the finance view of one job's fees, opened from the fee list
// of the main window. Audit and its cancel, delete with rate rows and
// write-offs, the invoice flag, totals per settlement unit, the profit in
// one currency, and stepping through the jobs of the main list.
#include "client/core/SavedReadBack.h"
#include "client/core/Opener.h"
#include "client/fees/FeeGridWindow.h"
#include "client/fees/FeeRecords.h"
#include "platform/decimal/Decimal.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class frmFee;
}

class QProgressDialog;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::fees {

// The main list's statement (without its order clause) and its values: the
// job header is read from it, restricted to one job.
struct FeeJobListStatement {
    QString sql;
    QVariantList values;
};

// The write-off history of a fee (built elsewhere; empty: not in this version).
inline core::Opener<void(QWidget *, const QString &feeNo)> OpenWriteOffHistory;

class frmFee : public FeeGridWindow {
    Q_OBJECT
public:
    explicit frmFee(QWidget *parent = nullptr);
    ~frmFee() override;

    Ui::frmFee *ui() const { return m_ui.get(); }
    spread::SpreadGrid *Grid1() const override;
    spread::SpreadGrid *Grid2() const override;
    spread::SpreadGrid *grdConsign() const;

    // Set by the opener before start().
    FeeJobListStatement STLSql;
    QString strYWLSH;
    bool bCK = false;
    QPointer<spread::SpreadGrid> grd; // the main list, stepped through
    int inlResultInvoice = 0;         // the invoice-fee selection's answer

    void start();
    void LoadJobAndFees();
    void cmnInitExpense() override;
    bool CmdLoad_Bus_Expense(const QString &job, const QString &direction, spread::SpreadGrid *grid);
    void ApplyRowRights(int direction, int row) override;
    void GridClick(int direction, int col, int row) override;

    // Audits one row: false (without a message) for a row passed over.
    bool AuditFeeRow(int direction, int row);
    void AuditOne(int direction);
    // Every row the user may audit, each checked as shown (changed or
    // deleted since: named and left out) before the question, then audited
    // with a progress dialog that can be cancelled between groups of rows;
    // says how many were audited.
    void AuditAll(int direction);
    QProgressDialog *auditProgress() const { return m_progress; }
    // Called after each group of rows audited (tests cancel through it).
    std::function<void(int done, int total)> onAuditProgress;
    void CancelFeeAudit(int direction);
    void DeleteSelectedFee(int direction);
    void UpdateJobFeeStatus();
    void ToggleInvoiceFlag();
    // The invoice-fee selection over the job's audited receivables.
    void SelectInvoiceFees();
    void ShowUnitTotals(int direction);
    // The profit in the chosen currency; false when a rate is missing.
    bool ShowProfitSummary();
    void Step(int step);

    void AddFee(int direction);
    void OpenFeeDialog(int direction);
    void WriteOffHistory(int direction);
    void OpenProfit();
    void HeaderSettings();
    void ListSettings(int direction);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The combined fee window differs in these.
    virtual bool isCombined() const { return false; }
    // The row's scoped right (edit, delete, audit, cancel audit).
    bool rowAllowed(int direction, int kind, int row) const;
    QString rowLetter(int direction, int kind, int row) const;
    // The rate from a currency to another valid today; nullopt when none.
    std::optional<Decimal> rateToday(const QString &from, const QString &to, db::DbError &error) const;
    void loadHeader(bool wholeList);
    int mainJobColumn() const;

    // The rows 审核应收/应付 would audit, in order, as the grid shows them.
    struct AuditRows {
        QStringList feeNos;
        QList<int> rows;
        QList<bool> unconfirmed; // not yet confirmed and still to be asked about
        int refused = 0;         // rows the user may not audit
        int declined = 0;        // rows refused at the press, said
        void drop(qsizetype at);
    };
    AuditRows gatherAuditRows(int direction) const;
    void refuseUnconfirmedAtThePress(AuditRows &rows);
    // False when the check could not be read (said); the fees left out are
    // named in *told for the press's one box.
    bool refuseFeesNoLongerShown(int direction, AuditRows &rows, QString *told);

    std::unique_ptr<Ui::frmFee> m_ui;
    int m_row = 0; // the current row of the main list
    QProgressDialog *m_progress = nullptr;
    // A command ends reading both fee lists back where they stood.
    core::SavedReadBack m_readBack{[this] { return readFeesBack(); }};
    bool readFeesBack();
};

// Opens the finance fee window of the main list's active job, modeless.
void ShowFinanceFees(QWidget *parent, spread::SpreadGrid *mainList, const FeeJobListStatement &statement, bool bCK);

} // namespace vt::fees
