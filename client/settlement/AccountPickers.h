#pragma once
// The windows around the bill window: the fee picker that hands fees to a
// bill, the party picker that starts a new bill of a job, and the bill
// search that refills the main window's bill list.
#include "client/core/SavedReadBack.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace Ui {
class frmAccSelect;
class frmAccSelect1;
class FrmAccountSearch;
}

namespace vt::basedata {
class clsActorOperatorNew;
}
namespace vt::grid {
struct ListFilter;
struct ListDefinition;
}
namespace vt::spread {
class SpreadGrid;
}

namespace vt::settlement {

class frmAccount;

inline const QString kFeePickerLayout = QStringLiteral("frmAccSelect1_Grid1");
inline const QString kAccountListLayout = QStringLiteral("frmAccSelect_Grid1");

// "帐单管理-费用选择": audited live fees, ticked and handed back.
class frmAccSelect1 : public QDialog {
    Q_OBJECT
public:
    explicit frmAccSelect1(QWidget *parent = nullptr);
    ~frmAccSelect1() override;
    Ui::frmAccSelect1 *ui() const { return m_ui.get(); }

    // The bill window the pick goes to.
    QPointer<frmAccount> Frm;
    // On entry the fees the caller holds already ('F1','F2'): never listed.
    QString STLExpenseID;
    // The party code (code box and the name box's tag) and name.
    void setParty(const QString &code, const QString &name);

    // The search; false when it failed (shown).
    bool Cmd_S_Click();
    // The condition the search adds to the fixed one; nullopt when the
    // operator's name could not be read (shown).
    std::optional<grid::ListFilter> searchCondition() const;
    static QString fixedCondition();
    void SelectAll();
    void UntickActive();
    void InvertTicks();
    // 确认: the ticked fees as 'F1','F2' to the caller, then closes.
    void Confirm();
    // 取消: an empty list to the caller, then closes.
    void CancelPick();
    void LayoutSettings();
    // What the last 确认 or 取消 handed back.
    QString result() const { return m_result; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void handBack(const QString &list);

    std::unique_ptr<Ui::frmAccSelect1> m_ui;
    basedata::clsActorOperatorNew *m_type = nullptr;
    basedata::clsActorOperatorNew *m_party = nullptr;
    QString m_result;
};

// "选择结算对象": the parties with fees of the job on no bill.
class frmAccountConsign : public QDialog {
    Q_OBJECT
public:
    explicit frmAccountConsign(QWidget *parent = nullptr);
    QTreeWidget *List1 = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *CmdExit = nullptr;

    // Lists the parties of the hand-off's job (fees::feeAccount()).
    void Load();
    // 确定: the chosen party into the fee-to-bill hand-off, then the bill window.
    void Confirm();

protected:
    void showEvent(QShowEvent *event) override;
};

// "帐单通用查询": fills a bill list from the bills view.
class FrmAccountSearch : public QDialog {
    Q_OBJECT
public:
    explicit FrmAccountSearch(spread::SpreadGrid *target, QWidget *parent = nullptr);
    ~FrmAccountSearch() override;
    Ui::FrmAccountSearch *ui() const { return m_ui.get(); }

    // The conditions the filled boxes give, bound.
    grid::ListFilter searchCondition() const;
    static QString selectList();
    // The bill lists' definition (this search and the bill list window), the
    // voided bills or the live ones.
    static grid::ListDefinition billListDefinition(bool voided);
    // Fills the target and closes; false (window stays open) on failure.
    bool Search();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::FrmAccountSearch> m_ui;
    QPointer<spread::SpreadGrid> m_target;
    basedata::clsActorOperatorNew *m_party = nullptr;
};

// "帐单管理": the bill list with its search, the bill, its void and totals.
class frmAccSelect : public QDialog {
    Q_OBJECT
public:
    explicit frmAccSelect(QWidget *parent = nullptr);
    ~frmAccSelect() override;
    Ui::frmAccSelect *ui() const { return m_ui.get(); }

    grid::ListFilter searchCondition() const;
    bool Search();
    void computeTotals();
    // 查看帐单: the current row's bill, modally.
    void View();
    // 帐单作废: true when the current row's bill was voided.
    bool Void();
    void LayoutSettings();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString activeCell(const QString &field) const;
    // The bills as stored after a void, the clerk's row kept.
    bool readBack();
    std::unique_ptr<Ui::frmAccSelect> m_ui;
    basedata::clsActorOperatorNew *m_party = nullptr;
    core::SavedReadBack m_readBack{[this] { return readBack(); }};
};

// "帐单管理" of one job: its bills, new, edit, void and the customer's
// confirmation.
class frmConsignAcc : public QDialog {
    Q_OBJECT
public:
    explicit frmConsignAcc(const QString &job, QWidget *parent = nullptr);
    QLabel *lblYWLSH = nullptr;
    spread::SpreadGrid *Grid1 = nullptr;
    QPushButton *cmdNew = nullptr, *cmdEdit = nullptr, *cmdVoid = nullptr, *cmdRefresh = nullptr, *cmdSet = nullptr,
                *cmdUnconfirm = nullptr, *cmdConfirm = nullptr, *cmdClose = nullptr;

    bool Refresh();
    void NewBill();
    void Edit();
    bool Void();
    // 帐单确认 (true) and 帐单确认取消 (false); true when stored.
    bool Confirm(bool on);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString activeCell(const QString &field) const;
    // The job's bills as stored after a command, the clerk's row kept.
    bool readBack();
    QString m_job;
    core::SavedReadBack m_readBack{[this] { return readBack(); }};
};

// The bill list, without waiting.
void ShowAccountList(QWidget *parent);
// The bills of a job, modally.
void ShowJobAccounts(QWidget *parent, const QString &job);

// The party picker of a new bill of the job, modally (hand-off mode 1).
void ShowNewAccountPicker(QWidget *parent, const QString &job);
// The bill of a job, modally (hand-off mode 2).
void ShowAccountOfJob(QWidget *parent, const QString &job, const QString &accountId);
// The bill search over a list grid, without waiting.
void ShowAccountSearch(QWidget *parent, spread::SpreadGrid *target);

} // namespace vt::settlement
