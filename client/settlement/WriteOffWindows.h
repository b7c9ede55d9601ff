#pragma once
// The write-off windows: the workbench with its fee search and debtor list,
// the receipt dialog (also the receipt editor), the receipts list (also the
// receipt picker) and the write-off histories of a fee and of a receipt.
#include "client/core/RecordMapper.h"
#include "client/settlement/IncomeRecords.h"
#include "client/settlement/WriteOffRoutines.h"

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

// "实际收支" (write-off dialog) and "IncomeDetail" (the receipts list's
// editor): one receipt through the record class.
class frmExpenseAmortizeIncome : public QDialog {
    Q_OBJECT
public:
    enum Mode { RunDialog, Editor };
    explicit frmExpenseAmortizeIncome(Mode mode, QWidget *parent = nullptr);
    ~frmExpenseAmortizeIncome() override;

    QComboBox *cboIncomeType = nullptr;
    QLineEdit *txtBalanceCoNo = nullptr;
    QLineEdit *txtBalanceCoName = nullptr;
    QPushButton *command1 = nullptr;
    QLineEdit *txtVoucherNo = nullptr;
    QComboBox *txtBankNo = nullptr;
    QDateEdit *dtOccurDate = nullptr;
    QComboBox *cboBalanceManner = nullptr;
    QComboBox *cboCurrID = nullptr;
    QLineEdit *txtIncomeAmount = nullptr;
    QLineEdit *txtApportionAmount = nullptr;
    QLineEdit *txtIncomeMan = nullptr;
    QLineEdit *txtFinancer = nullptr;
    QPlainTextEdit *txtRemark = nullptr;
    QLineEdit *txtCheckNo = nullptr;
    QLineEdit *txtAccountItem = nullptr;
    QLineEdit *txtAccountItemName = nullptr;
    QPushButton *Command2 = nullptr;
    QPlainTextEdit *txtRemark1 = nullptr;
    QLineEdit *txtAID = nullptr;
    QPushButton *CmdSearch = nullptr;
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdCancel = nullptr;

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
    void ProposeVoucher();
    bool Confirm();

private:
    bool formToRecord();

    Mode m_mode;
    Bus_Income m_income;
    core::RecordMapper *m_mapper = nullptr;
    basedata::clsActorOperatorNew *m_party = nullptr;
    basedata::clsActorOperatorNew *m_subject = nullptr;
    Decimal m_total;
};

// "实收实付" (receipts list) and "收付凭证号录入" (receipt picker).
class frmIncome : public QDialog {
    Q_OBJECT
public:
    enum Mode { List, Picker };
    explicit frmIncome(Mode mode, QWidget *parent = nullptr);

    QLineEdit *txtAID = nullptr;
    QLineEdit *txtBalanceCoID = nullptr;
    QLineEdit *txtBalanceCo = nullptr;
    QLineEdit *txtBankNo = nullptr;
    QLineEdit *txtVoucherNo1 = nullptr;
    QLineEdit *txtVoucherNo2 = nullptr;
    QComboBox *cboCurrID = nullptr;
    QComboBox *cboIncomeType = nullptr;
    QLineEdit *txtIncomeAmountStart = nullptr;
    QLineEdit *txtIncomeAmountend = nullptr;
    QCheckBox *Check1 = nullptr;
    QDateEdit *dtOccurDateStart = nullptr;
    QDateEdit *dtOccurDateEnd = nullptr;
    QCheckBox *chkDelFlag = nullptr;
    spread::SpreadGrid *GRID1 = nullptr;
    QLineEdit *txtExpenseSum = nullptr;
    QLineEdit *txtApportionSum = nullptr;
    QPushButton *CmdFind = nullptr;
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdNew = nullptr;
    QPushButton *CmdEdit = nullptr;
    QPushButton *CmdDel = nullptr;
    QPushButton *CmdHXLS = nullptr;
    QPushButton *Command1 = nullptr; // 导出
    QPushButton *CmdSet = nullptr;
    QPushButton *CmdExit = nullptr;

    QString layoutName() const;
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
};

// "费用核销": the write-off workbench.
class frmExpenseAmortize : public QWidget {
    Q_OBJECT
public:
    explicit frmExpenseAmortize(QWidget *parent = nullptr);

    QRadioButton *Option1 = nullptr; // receivables
    QRadioButton *Option2 = nullptr; // payables
    QRadioButton *Option3[6] = {};
    QLineEdit *txtBalanceCoID = nullptr;
    QLineEdit *txtBalanceCo = nullptr;
    QPushButton *cmdSearch = nullptr;
    QLineEdit *TxtConsignCode = nullptr;
    QLineEdit *txtAccountID = nullptr;
    QLineEdit *txtInvoiceID = nullptr;
    QLineEdit *txtTQ = nullptr;
    QPushButton *Command2 = nullptr;
    QComboBox *cboCurrID = nullptr;
    spread::SpreadGrid *Grid1 = nullptr;
    QPushButton *Command1 = nullptr; // 计算核销费用
    QPushButton *Command6 = nullptr; // 计算核销收支
    QPushButton *cmdAdd = nullptr;
    QPushButton *CmdDel = nullptr;
    QPushButton *CmdOverHX = nullptr;
    QPushButton *cmdNew = nullptr;
    QPushButton *CmdSet = nullptr;
    QPushButton *Command5 = nullptr;

    int filterKind() const;
    void setFilterKind(int kind);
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
    // Test hook: the receipt dialog is shown through this (default: modal).
    std::function<void(frmExpenseAmortizeIncome &)> showReceiptDialog;

private:
    void setupGrid();
    bool m_calculating = false;
    basedata::clsActorOperatorNew *m_party = nullptr;
};

// "费用核销" fee search: open fees ticked and handed back as 'F1','F2'.
class frmExpenseAmortizeSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmExpenseAmortizeSearch(QWidget *parent = nullptr);
    int type1 = 0;
    QString strInput;
    QString bInOrOut = QStringLiteral("0");
    QLineEdit *TxtConsignCode = nullptr;
    QLineEdit *txtBalanceUnit = nullptr;   // code
    QLineEdit *txtBalanceUnitID = nullptr; // name
    QLineEdit *txtAccountID = nullptr;
    QLineEdit *txtInvoiceNumber = nullptr;
    QComboBox *cboExpenseCurrID = nullptr;
    QLineEdit *txtExpenseID = nullptr;
    QLineEdit *TxtConsignCode1 = nullptr;
    QLineEdit *TxtConsignCode2 = nullptr;
    QLineEdit *txtAccountID1 = nullptr;
    QLineEdit *txtAccountID2 = nullptr;
    QLineEdit *txtExpenseTypeID = nullptr;
    QLineEdit *txtExpenseTypeName = nullptr;
    QComboBox *cboOperator = nullptr;
    QLineEdit *txtExpenseSum1 = nullptr;
    QLineEdit *txtExpenseSum2 = nullptr;
    QCheckBox *chkDate = nullptr;
    QDateEdit *dtOperateDate1 = nullptr;
    QDateEdit *dtOperateDate2 = nullptr;
    QLineEdit *TxtHBLNo = nullptr;
    QLineEdit *TxtCMHC = nullptr;
    spread::SpreadGrid *Grid1 = nullptr;
    // The conditions of the filled boxes, bound; false when a party name
    // matches no party (nothing may be listed then).
    bool searchCondition(grid::ListFilter &f) const;
    // Applies type1/strInput; searches when strInput is set.
    void start();
    // False when the search failed or a name matched no party (nothing listed).
    bool Search();
    void Confirm();
    QString PickedFeeList;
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
};

// "费用核销历史记录": the live write-off lines of a fee.
class frmAmortizeHistory1 : public QDialog {
    Q_OBJECT
public:
    explicit frmAmortizeHistory1(QWidget *parent = nullptr);
    spread::SpreadGrid *Grid1 = nullptr; // fees
    spread::SpreadGrid *Grid2 = nullptr; // lines
    QLineEdit *TxtConsignCode = nullptr;
    QLineEdit *txtExpenseID = nullptr;
    QDateEdit *dtStart = nullptr;
    QDateEdit *dtEnd = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *Check2 = nullptr;
    // Shows one fee and its lines.
    void showFee(const QString &feeId);
    bool CmdLoad_Bus_Expense();
    bool CmdLoad_Bus_Apportion(const QString &feeId);
    // Cancels the marked lines; the number cancelled, -1 on failure.
    int CancelMarked();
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
};

// Openers.
void ShowWriteOffWorkbench(QWidget *parent);
void ShowReceiptList(QWidget *parent);
void ShowFeeWriteOffHistory(QWidget *parent, const QString &feeId);
void ShowReceiptWriteOffHistory(QWidget *parent, const QString &receipt, bool modal);

} // namespace vt::settlement
