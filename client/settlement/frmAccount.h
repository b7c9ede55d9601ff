#pragma once
// The bill window: a new bill of a party's open fees of a job, or a stored
// bill; its header, the job block, the fee lines converted into the bill
// currency, the net amount and the per-currency summary. The save writes
// the header and the lines in one transaction; the print hands the bill to
// the print program.
#include "client/settlement/BillRecords.h"
#include "client/settlement/BillWindowBase.h"

#include <QHash>

#include <memory>
#include <vector>

namespace Ui {
class frmAccount;
}

namespace vt::basedata {
class clsActorOperatorNew;
}
namespace vt::spread {
class SpreadGrid;
}

namespace vt::settlement {

// The bill module: its letters N (save, add and remove fees), P (print),
// F (the bill lists) and D (void).
inline const QString kAccountModule = QStringLiteral("00070010");
inline const QString kAccountPrintCategory = QStringLiteral("35");
inline const QString kAccountGridLayout = QStringLiteral("frmAcccount_Grid1");

// What the save did.
enum class AccountSaveResult { Saved, SavedWithRefusedLines, Failed };

class frmAccount : public BillWindowBase {
    Q_OBJECT
public:
    explicit frmAccount(QWidget *parent = nullptr);
    ~frmAccount() override;

    Ui::frmAccount *ui() const { return m_ui.get(); }
    spread::SpreadGrid *Grid1() const;

    // The fees the fee picker hands back: 'F1','F2' (empty for none).
    QString STLExpenseID;

    // The loading by the hand-off's mode (1 a new bill, else the bill of
    // its AccountID; fees::feeAccount()).
    void cmnInitBasic();
    bool CmdLoad_Bus_Account(const QString &accountId);
    bool CmdLoad_Bus_AccountDetail(const QString &accountId);
    // The party's open fees of the job (a new bill).
    void cmnGetExpenseInfo(const QString &job, const QString &party);
    // Appends the fees of STLExpenseID.
    void cmnGetExpenseInfo1();
    void cmnGetContact(const QString &party) override;
    void cmnGetContactLink(const QString &party, const QString &name) override;
    // 1 all fees of export jobs, 2 all of import jobs, 3 mixed, 0 none.
    static int cmnChkCKOrJK(const QString &feeList);

    // The net amount and the type from the settlement amounts.
    void ComputeNet();
    // The per-currency summary of the fee amounts.
    void ComputeSummary();
    // The per-currency summary (汇总) of the fee rows, rows left out not
    // counted: what the window shows and the bill stores.
    QString summaryText(const QList<int> &leftOut = {}) const;
    // Converts every row into the bill currency with the rate valid on the
    // bill's date; a row without a rate keeps its settlement amount.
    void ConvertToBillCurrency();

    void AddFees();
    // Takes the current fee off the grid; the next save releases it.
    void RemoveFee();
    AccountSaveResult Save();
    void Print();
    void LayoutSettings();
    void EditText(int which); // 0 title, 1 remark, 2 cargo description

    const Bus_Account &savedCopy() const { return m_saved; }

protected:
    bool readStored(const QString &number, bool lines) override
    {
        return CmdLoad_Bus_Account(number) && (!lines || CmdLoad_Bus_AccountDetail(number));
    }

private:
    void mapControls();
    void objToForm();
    bool formToObj();
    void fillJobBlock(const QString &feeList);
    // The save's steps: the lines the grid holds against the lines loaded,
    // as the lines that come (new) and the loaded ones that go (the rest
    // stay as loaded and are not written); jobs and fees of those lines and
    // the bill locked in the one order (a bill deleted elsewhere refused);
    // new lines of fees on another live bill left out; a new bill stored;
    // the lines written by the line-save rule and the fees' bill numbers
    // moved for them; the header with its figures from the stored lines.
    struct LineChanges {
        std::vector<Bus_AccountDetail> added, removed;
        int kept = 0; // loaded lines the grid still holds
        QStringList fees() const;
    };
    bool gatherLines(const QString &bill, LineChanges &changes, QString &failure) const;
    bool lockForSave(const QString &bill, const QStringList &movedFees, QString &failure) const;
    // A save that writes nothing: the bill checked under its lock in one
    // round trip, and only what another desk changed read again.
    AccountSaveResult saveUnchanged(const QString &bill);
    bool dropFeesOnOtherBills(const QString &bill, LineChanges &changes, QStringList &refused, QString &failure) const;
    bool insertNewBill(QString &failure);
    bool writeLines(const QString &bill, const LineChanges &changes, QString &failure);
    // The header with its summary from the stored lines; stamps: the
    // stored live lines' count and stamp, read in the same pass (valid
    // when the header write touches no line: only its summary changes).
    bool writeBillHeader(const QString &bill, HeaderCheck &stamps, QString &failure);
    bool loadFees(const QString &condition, const QVariantList &values, bool append);

    std::unique_ptr<Ui::frmAccount> m_ui;
    Bus_Account m_account; // what the window shows
    Bus_Account m_saved;   // the bill as loaded or last committed
    std::vector<Bus_AccountDetail> m_loadedLines; // its live lines as loaded
    // The stamps of the loaded lines and the header's version, each read
    // before what it stands for.
    QStringList m_warnings; // what the last save could not log
    basedata::clsActorOperatorNew *m_party = nullptr;
};

// "USD:230.00  CNY:50.00  ": the amounts (currency, amount) added per
// currency, in order of first appearance; the one rule of a bill's 汇总.
QString SummaryOfAmounts(const QList<std::pair<QString, QString>> &rows);

// Opens the bill window modally by the fee-to-bill hand-off (fees::feeAccount()).
void ShowAccountWindow(QWidget *parent);

} // namespace vt::settlement
