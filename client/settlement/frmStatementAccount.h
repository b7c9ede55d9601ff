#pragma once
// Statements of account: the statement window (a settlement unit's open
// receivables of any jobs, converted into the statement currency, the net
// amount and the amount owed in capital numerals; saved header and lines in
// one transaction; printed through the print program) and the statement
// search (create, open, confirm and void statements).
#include "client/core/OnePress.h"
#include "client/settlement/BillWindowBase.h"
#include "client/settlement/StatementRecords.h"

#include <QDialog>
#include <QStringList>
#include <memory>
#include <vector>

namespace Ui {
class frmStatementAccount;
class frmStatementAccountSearch;
}

namespace vt::basedata {
class clsActorOperatorNew;
}
namespace vt::spread {
class SpreadGrid;
}

namespace vt::settlement {

// The statement module: C saves, prints, adds and removes fees, creates,
// voids and confirms; F searches and opens.
inline const QString kStatementModule = QStringLiteral("00070035");
inline const QString kStatementPrintCategory = QStringLiteral("40");
inline const QString kStatementGridLayout = QStringLiteral("frmStatementAccount_Grid1");
inline const QString kStatementSearchLayout = QStringLiteral("frmStatementAccountSearch_Grid1");
// A statement's save says it was the statement that was stored.
inline const QString kStatementSavedText = QStringLiteral("对帐单保存成功,请继续...");

class frmStatementAccount : public BillWindowBase {
    Q_OBJECT
public:
    explicit frmStatementAccount(QWidget *parent = nullptr);
    ~frmStatementAccount() override;

    Ui::frmStatementAccount *ui() const { return m_ui.get(); }
    spread::SpreadGrid *Grid1() const;

    // The statement to open (mode 2) and the fees the picker handed back.
    QString STLAccountID;
    QString STLExpenseID;
    // 2 opens STLAccountID, anything else starts an empty statement.
    int FeeAccountMode = 1;

    void cmnInitBasic();
    bool CmdLoad_bus_StatementAccount(const QString &accountId);
    bool CmdLoad_bus_StatementAccountDetail(const QString &accountId);
    // The unit's live receivable fees that are not fully written off.
    void cmnGetUnitFees(const QString &unitCode);
    // Appends the fees of STLExpenseID.
    void cmnGetExpenseInfo1();
    void cmnGetContact(const QString &unitCode) override;
    void cmnGetContactLink(const QString &unitCode, const QString &name) override;

    // Each row's settlement amount in the statement currency at the rate
    // valid on the statement's date; a row without a rate keeps its amount.
    void ConvertToStatementCurrency();
    // The net of the settlement amounts: type and absolute amount.
    void ComputeTotal();
    // The amount still owed, net over all rows in yuan, in capital numerals.
    void ComputeSummary();

    void AddFees();
    void RemoveFee();
    bool Save();
    void Print();
    // 0 title, 1 remark, 2 summary, 3 receiving account.
    void EditText(int which);

    const bus_StatementAccount &savedCopy() const { return m_saved; }

protected:
    bool readStored(const QString &number, bool lines) override
    {
        return CmdLoad_bus_StatementAccount(number) && (!lines || CmdLoad_bus_StatementAccountDetail(number));
    }
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void mapControls();
    void objToForm();
    bool formToObj();
    bool loadFees(const QString &condition, const QVariantList &values, bool append);
    bool askToSave();
    // The save's steps: the lines the grid holds against the lines loaded
    // (a row without a fee refused by name); jobs, fees and the statement
    // locked in the one order; a new statement stored; the lines written by
    // the line-save rule; the header with its figures from the stored lines.
    bool gatherLines(const QString &number, std::vector<bus_StatementAccountDetail> &added,
                     std::vector<bus_StatementAccountDetail> &removed, QString &failure) const;
    // The statement's right over the jobs of the lines a save adds or
    // takes off; say: refused in words.
    bool mayMoveLines(const std::vector<bus_StatementAccountDetail> &added,
                      const std::vector<bus_StatementAccountDetail> &removed, bool say) const;
    // Whether a save of what the window shows would be let through, unsaid.
    bool maySaveShown() const;
    bool lockForSave(const QString &number, const QStringList &movedFees, QString &failure) const;
    // A save that writes nothing: the statement checked under its lock in
    // one round trip, and only what another desk changed read again.
    bool saveUnchanged(const QString &number);
    bool insertNewStatement(QString &failure);
    bool writeLines(const std::vector<bus_StatementAccountDetail> &added,
                    const std::vector<bus_StatementAccountDetail> &removed, QString &failure);
    // The header with its capitals owed from the stored lines; stamps: the
    // stored live lines' count and stamp, read in the same pass (valid when
    // the header write touches no line: only its figures change).
    bool writeStatementHeader(const QString &number, HeaderCheck &stamps, QString &failure);
    // The outstanding figure beside the capitals.
    void showOwedFigure();

    std::unique_ptr<Ui::frmStatementAccount> m_ui;
    bus_StatementAccount m_account;
    bus_StatementAccount m_saved;
    std::vector<bus_StatementAccountDetail> m_loadedLines; // its live lines as loaded
    // The stamps of the loaded lines and the header's version, each read
    // before what it stands for.
    basedata::clsActorOperatorNew *m_unit = nullptr;
    bool m_closing = false;
};

class frmStatementAccountSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmStatementAccountSearch(QWidget *parent = nullptr);
    ~frmStatementAccountSearch() override;

    Ui::frmStatementAccountSearch *ui() const { return m_ui.get(); }
    spread::SpreadGrid *Grid1() const;

    bool Search();
    // The statement number of the active row; empty when none.
    QString ActiveNumber() const;
    // The fields the list shows, and the active row's statement as shown.
    static const std::vector<std::pair<QString, QString>> &statementListFields();
    core::ShownRow shownStatement() const;
    void View();
    void Create();
    void Void();
    void Confirm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openStatement(int mode, const QString &number);
    // The statement's right on every job of its lines; the refusal shown.
    bool mayActOnJobsOf(const QString &number) const;
    // The list as stored after a command, the clerk's row kept.
    bool readBack();

    std::unique_ptr<Ui::frmStatementAccountSearch> m_ui;
    basedata::clsActorOperatorNew *m_unit = nullptr;
    core::SavedReadBack m_readBack{[this] { return readBack(); }};
};

// Opens the statement search.
void ShowStatementSearch(QWidget *parent);

} // namespace vt::settlement
