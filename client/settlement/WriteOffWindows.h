#pragma once
#include "client/core/OnePress.h"
#include "client/core/SavedReadBack.h"
// The write-off windows: the workbench with its fee search and debtor list,
// the receipt dialog (also the receipt editor), the receipts list (also the
// receipt picker) and the write-off histories of a fee and of a receipt.
#include "client/core/RecordMapper.h"
#include "client/settlement/IncomeRecords.h"
#include "client/settlement/WriteOffRoutines.h"

// The windows are their forms: a control is reached by its form name.
#include "ui_frmAmortizeHistory1.h"
#include "ui_frmExpenseAmortize.h"
#include "ui_frmExpenseAmortizeIncome.h"
#include "ui_frmExpenseAmortizeSearch.h"
#include "ui_frmIncome.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vt::basedata {
class clsActorOperatorNew;
}
namespace vt::grid {
struct ListFilter;
}
namespace vt::spread {
class SpreadGrid;
}

namespace vt::settlement {

QColor WriteOffColourValue(WriteOffColour colour, const QColor &window);

class frmIncome;

// "实际收支" (write-off dialog) and "IncomeDetail" (the receipts list's
// editor): one receipt through the record class.
class frmExpenseAmortizeIncome : public QDialog, public Ui::frmExpenseAmortizeIncome {
    Q_OBJECT
public:
    enum Mode { RunDialog, Editor };
    explicit frmExpenseAmortizeIncome(Mode mode, QWidget *parent = nullptr);
    ~frmExpenseAmortizeIncome() override;


    // The run's values (write-off dialog).
    void presetRun(bool receivables, const QString &partyCode, const QString &partyName, const QString &currency,
                   const Decimal &total);
    // The run the dialog's 确认 performs with the receipt it built; the
    // dialog closes only when it succeeded.
    std::function<WriteOffRunResult(Bus_Income &)> run;
    // The receipt number after a successful 确认; empty otherwise.
    QString strIncomeNo;
    // Editor: the receipt shown; empty for a new one until its first save.
    QString strID;

    // Editor: shows a stored receipt (amount stays locked).
    bool load(const QString &aid);
    // 查询收支 after the picker chose `aid`: checks and shows it; false
    // when refused (确认 is disabled then).
    bool pickReceipt(const QString &aid);
    void SearchReceipt();
    // Test hook: the receipt picker is shown through this (default: modal).
    std::function<void(frmIncome &)> showPicker;
    void ProposeVoucher();
    bool Confirm();

private:
    bool formToRecord();
    void showBalanceManner();

    Mode m_mode;
    Bus_Income m_income;
    // The editor's receipt as stored, read back after its save.
    core::SavedReadBack m_readBack{[this] { return load(strID); }};
    QString m_mannerShown; // the manner box as the stored receipt showed it
    core::RecordMapper *m_mapper = nullptr;
    basedata::clsActorOperatorNew *m_party = nullptr;
    basedata::clsActorOperatorNew *m_subject = nullptr;
    Decimal m_total;
    // A stored receipt being shown: its own voucher number, no proposal.
    bool m_showing = false;
};

// "实收实付" (receipts list) and "收付凭证号录入" (receipt picker).
// Command1 exports.
class frmIncome : public QDialog, public Ui::frmIncome {
    Q_OBJECT
public:
    enum Mode { List, Picker };
    explicit frmIncome(Mode mode, QWidget *parent = nullptr);


    QString layoutName() const;
    // The picker of a run: that party's live receipts of that type and
    // currency with money left, searched at once.
    void presetFilter(const QString &party, const QString &type, const QString &currency);
    grid::ListFilter searchCondition() const;
    bool Search();
    void computeTotals();
    void NewReceipt();
    void ViewReceipt();
    // 作废收付; true when the receipt was voided.
    bool VoidReceipt();
    void ShowHistory();
    // Picker: the current row's number, then closes.
    void Pick();
    QString picked() const { return m_picked; }

private:
    Mode m_mode;
    QString m_picked;
    basedata::clsActorOperatorNew *m_party = nullptr;
    // After a void: the receipt voided, read again in its row.
    bool readBack();
    core::ShownRow m_voided;
    core::SavedReadBack m_readBack{[this] { return readBack(); }};
};

// "费用核销": the write-off workbench.
// Option1 lists receivables, Option2 payables, Option3_0..5 the filters;
// Command1 computes the fees' write-off, Command6 the receipt's.
class frmExpenseAmortize : public QWidget, public Ui::frmExpenseAmortize {
    Q_OBJECT
public:
    explicit frmExpenseAmortize(QWidget *parent = nullptr);


    int filterKind() const;
    void setFilterKind(int kind);
    QRadioButton *filterOption(int kind) const;
    bool receivables() const;
    // Replaces the rows by these fees ('F1','F2'), rates and actual amounts set.
    bool loadFees(const QString &feeList);
    void AddFees();
    void initRate(int row);
    void calculateRow(int row);
    void colourRow(int row);
    void CalculateAll();
    // Every row's actual amount from its balance and charges, then its rest and colour.
    void CalculateReceiptSide();
    void CurrencyChanged();
    void RemoveRow();
    void Clear();
    // The rows as the run takes them.
    std::vector<WriteOffLineInput> rows() const;
    // 执行核销; true when lines were written.
    bool Run();
    // What the debtor list hands back.
    void setDebtor(const QString &name, const QString &code);
    // The party code of the party or debtor filter; empty for the others.
    QString filterParty() const;
    // Test hook: the receipt dialog is shown through this (default: modal).
    std::function<void(frmExpenseAmortizeIncome &)> showReceiptDialog;
    // Test hook: the receipt picker the run offers (default: modal).
    std::function<void(frmIncome &)> showReceiptPicker;

private:
    void setupGrid();
    bool m_calculating = false;
    // A run whose commit's outcome was lost: the next run asks first; a run
    // that stands leaves the workbench as a finished run does.
    core::SavedReadBack m_readBack{[] { return true; }};
    basedata::clsActorOperatorNew *m_party = nullptr;
};

// "费用核销" fee search: open fees ticked and handed back as 'F1','F2'.
// txtBalanceUnit holds the party's code, txtBalanceUnitID its name.
class frmExpenseAmortizeSearch : public QDialog, public Ui::frmExpenseAmortizeSearch {
    Q_OBJECT
public:
    explicit frmExpenseAmortizeSearch(QWidget *parent = nullptr);
    int type1 = 0;
    QString strInput;
    QString bInOrOut = QStringLiteral("0");
    // The conditions of the filled boxes, bound; false when a party name
    // matches no party (nothing may be listed then).
    // false lists nothing; *said when the failure was shown already.
    bool searchCondition(grid::ListFilter &f, bool *said) const;
    // Applies type1/strInput; searches when strInput is set.
    void start();
    // False when the search failed or a name matched no party (nothing listed).
    bool Search();
    // Why an empty search lists nothing when its fees wait for the finance audit.
    void sayUnauditedFees(const QString &from, const grid::ListFilter &condition);
    void Confirm();
    // 全选 (true) and 全不选 (false): every row.
    void tickAll(bool on);
    QString PickedFeeList;
    // The workbench's party code and paid currency: the rows that start ticked.
    QString tickParty;
    QString tickCurrency;
};

// "尚未结清费用单位列表": parties with open fees and their debt in CNY.
class frmExpenseAmortizeCo : public QDialog {
    Q_OBJECT
public:
    explicit frmExpenseAmortizeCo(QWidget *parent = nullptr);
    int bInOrOut = 0;
    QPointer<frmExpenseAmortize> Frm;
    spread::SpreadGrid *GRID1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QDateEdit *dtOperateDate1 = nullptr;
    QDateEdit *dtOperateDate2 = nullptr;
    QComboBox *cboDateKind = nullptr;
    bool Refresh();
    void Choose();

private:
    // Names the currencies today's rates cannot convert (their parties show no sum).
    void tellUnconverted();
};

// "费用核销历史记录": the live write-off lines of a fee.
// Grid1 lists the fees, Grid2 a fee's lines.
class frmAmortizeHistory1 : public QDialog, public Ui::frmAmortizeHistory1 {
    Q_OBJECT
public:
    explicit frmAmortizeHistory1(QWidget *parent = nullptr);
    // Shows one fee and its lines.
    void showFee(const QString &feeId);
    bool CmdLoad_Bus_Expense();
    bool CmdLoad_Bus_Apportion(const QString &feeId);
    // Cancels the marked lines; the number cancelled, -1 on failure.
    int CancelMarked();

private:
    bool loadFees(const grid::ListFilter &condition);
    basedata::clsActorOperatorNew *m_party = nullptr;
    // The fee whose lines Grid2 shows, read again after a cancel.
    QString m_linesFee;
    core::SavedReadBack m_readBack{[this] { return CmdLoad_Bus_Apportion(m_linesFee); }};
};

// "核销历史": the live write-off lines of a receipt.
class frmAmortizeHistory2 : public QDialog {
    Q_OBJECT
public:
    explicit frmAmortizeHistory2(const QString &receipt, QWidget *parent = nullptr);
    spread::SpreadGrid *Grid1 = nullptr;
    bool Load();
    // Cancels the current row's line; true when it was cancelled.
    bool CancelCurrent();

private:
    QString m_receipt;
    core::SavedReadBack m_readBack{[this] { return Load(); }};
};

// Openers.
void ShowWriteOffWorkbench(QWidget *parent);
void ShowReceiptList(QWidget *parent);
void ShowFeeWriteOffHistory(QWidget *parent, const QString &feeId);
void ShowReceiptWriteOffHistory(QWidget *parent, const QString &receipt, bool modal);

} // namespace vt::settlement
