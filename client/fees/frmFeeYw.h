#pragma once
// The job fee window: the receivable and payable fees of one job with their
// row scopes by rights, business confirmation, delete, the fee entry
// dialog, the profit window and the job's bills; opened by ShowJobFees.
#include "client/core/OnePress.h"
#include "client/core/Opener.h"
#include "client/core/SavedReadBack.h"
#include "client/fees/FeeGridWindow.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace Ui {
class frmFeeYw;
}

namespace vt::spread {
class SpreadGrid;
}

namespace vt::fees {

// The job, settlement party and bill that the fee and bill windows hand to
// each other; empty at start, overwritten field by field.
struct FeeAccountContextData {
    QString ConsignCode;
    QString BalanceUnitID;
    QString BalanceUnitName;
    QString AccountID;
};
// The hand-off between the fee and bill windows: the window or command that
// opens the next window fills it (the fee window, the bill pickers, the bill
// commands); the window opened reads it through feeAccount().
struct FeeAccountHandoff {
    FeeAccountContextData context;
    // Read by the bill editor when it opens: 1 a new bill, else open AccountID.
    int mode = 0;
};
// The hand-off, for reading.
const FeeAccountHandoff &feeAccount();
// The hand-off, for the window or command that opens the next window.
FeeAccountHandoff &editFeeAccount();

// The bill windows the window's bill commands open; the main window fills
// them (the settlement area stands above this one).
struct FeeWindowLinks {
    core::Opener<void(QWidget *parent, const QString &job)> newBill;
    core::Opener<void(QWidget *parent, const QString &job, const QString &accountId)> openBill;
    // The bill void (fees released, one transaction, its own messages) and
    // the customer confirmation, ended through the window's read-back of its
    // bills; a refusal is said, and the window then reads its bills again.
    // The question is asked once the bill is checked as shown.
    core::Opener<core::PressResult(const core::ShownRow &bill, core::SavedReadBack &back, const std::function<bool()> &ask)>
        voidBill;
    core::Opener<core::PressResult(const core::ShownRow &bill, bool confirmed, core::SavedReadBack &back,
                                   const std::function<bool()> &ask)>
        confirmBill;
};
FeeWindowLinks &feeWindowLinks();

// The fee rights module and the module of the window's bill commands.
inline const QString kFeeModule = QStringLiteral("00070005");
inline const QString kBillModule = QStringLiteral("00070010");
// Cancelling a fee's audit, receivable and payable: rights of their own,
// apart from the list's delete (D0) and export (E0).
inline const QString kCancelAuditRight[2] = {QStringLiteral("T0"), QStringLiteral("W0")};
// The module whose letters K, B, J, G set the window's buttons at load.
inline const QString kJobFeeButtonsModule = QStringLiteral("00010020");

class frmFeeYw : public FeeGridWindow {
    Q_OBJECT
public:
    explicit frmFeeYw(QWidget *parent = nullptr);
    ~frmFeeYw() override;

    Ui::frmFeeYw *ui() const { return m_ui.get(); }
    spread::SpreadGrid *Grid1() const override;
    spread::SpreadGrid *Grid2() const override;
    spread::SpreadGrid *grdAccount() const;

    // Export job (true) or import job; handed to the fee entry dialog.
    bool bCK = true;

    // The loading, in order: job number from feeAccount(), buttons by
    // rights, both fee lists, the bills, the row buttons of the first rows.
    void start();
    QString jobNumber() const { return m_job; }

    // Reloads both fee lists and colours their other-fee rows red.
    void cmnInitExpense() override;
    // One fee list: direction "0" receivable, "1" payable. False for an
    // empty job number and when the list could not be read (shown).
    bool CmdLoad_Bus_Expense(const QString &job, const QString &direction, spread::SpreadGrid *grid);
    // The bills list (needs the bill list right).
    void CmdS_Click();
    // The job's bills list read; false when it could not be read (said).
    bool loadBills();

    // The commands of either list: 0 receivable, 1 payable.
    void AddFee(int direction);
    void OpenFeeDialog(int direction);
    void DeleteFeeRow(int direction);
    // "单笔确认": confirms the current row, or withdraws a confirmation.
    void ConfirmOne(int direction);
    void ConfirmAll(int direction);
    void CancelFeeConfirmation(int direction);
    // Confirms (1) or withdraws (0) a fee's business confirmation.
    static core::PressWork confirmWork(const QString &feeNo, int flag);
    void ListSettings(int direction);
    void ApplyRowRights(int direction, int row) override;

    void OpenProfit();
    void OpenState();
    void BillSettings();
    // Bill commands whose windows are not in this version.
    // 作废: the current bill voided with its fees released.
    void VoidBill();
    // 帐单确认 (on) and 帐单确认取消 (off) of the current bill.
    void ConfirmBill(bool on);
    // "导入报价单应收费用": the linked quotation's receivables, after a
    // question; the lists reload on success.
    bool ImportQuotation();
    // "新建(&A)": a new bill of the job through the party picker; "编辑(&E)":
    // the bill of the bills list's current row. Both reload the bills list.
    void NewBill();
    void EditBill();

private:
    // Whether the user may run a row command: the other-fee letter for an
    // other fee, else the letter with the scope that covers the row's owner.
    bool rowCommandAllowed(int direction, int kind, int row) const;
    // The letter a row command is asked with (the other-fee one for an other fee).
    QString rowLetter(int direction, int kind, int row) const;

    // The job's bills as stored after a bill command, the clerk's row kept.
    bool readBillsBack();

    std::unique_ptr<Ui::frmFeeYw> m_ui;
    QString m_job;
    core::SavedReadBack m_billsBack{[this] { return readBillsBack(); }};
    // The job takes commands that write (JobAllowsCommands at start).
    bool m_jobOpen = true;
    // A command ends reading both fee lists back where they stood.
    core::SavedReadBack m_readBack{[this] { return readFeesBack(); }};
    bool readFeesBack();
};

// Run at the end of every start(): a module built on the fees (the notes of
// the invoices) adds its frame to the window. Empty: nothing is added.
inline std::function<void(frmFeeYw &)> JobFeeWindowExtension;

// Opens the job fee window of a job modally: the business code decides the
// export flag; an empty job number shows "请选择工作号码!" and opens nothing.
void ShowJobFees(QWidget *parent, const QString &jobNumber, int direction, const QString &businessCode);
// The export flag of a business code (the air and bill codes by name, any
// other by the direction: 0 export).
bool ExportFlagOf(const QString &businessCode, int direction);

// The fee list's statement parts, for the window and the benchmark.
struct FeeListStatement {
    QString select, from, where;
    QVariantList values;
};
FeeListStatement JobFeeListStatement(const QString &job, int direction);
// The rows of a direction (0 receivable, 1 payable) the user may see by the
// A/B scope letters: SQL over the fee's operator, its values appended.
QString FeeRowScope(int direction, QVariantList &values, const QString &jobNumber = QString());

} // namespace vt::fees
