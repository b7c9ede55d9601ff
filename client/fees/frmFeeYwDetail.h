#pragma once
// "费用录入": one receivable or payable fee of a job. Keyboard entry: Enter
// moves on, the party and fee type are looked up from their code boxes, the
// amount follows quantity and price, the commission follows the amount.
#include "client/core/RecordMapper.h"
#include "client/core/RecordState.h"
#include "client/core/SavedReadBack.h"
#include "client/core/UnsavedWork.h"
#include "client/fees/FeeListHost.h"
#include "client/fees/FeeRecords.h"

#include <QDialog>
#include <QPointer>
#include <memory>
#include <optional>

namespace Ui {
class frmFeeYwDetail;
}

namespace vt::basedata {
class clsActorOperatorNew;
}

namespace vt::spread {
class SpreadGrid;
}

class QLineEdit;

namespace vt::fees {

class frmFeeYwDetail : public QDialog, public core::UnsavedWork {
    Q_OBJECT
public:
    explicit frmFeeYwDetail(QWidget *parent = nullptr);
    ~frmFeeYwDetail() override;

    Ui::frmFeeYwDetail *ui() const { return m_ui.get(); }
    // The fee-type drop-down list.
    spread::SpreadGrid *typeList() const { return m_typeList; }

    // Set by the opener before start().
    bus_expense objExpense;
    // The opener; a FeeListHost (its lists are stepped through and reloaded).
    QPointer<QDialog> frm1;
    QString strYWLSH;
    int EditStatus = 1; // 1 new, 2 existing
    int bGetOrSet = 0;  // 0 receivable, 1 payable
    bool bCK = true;
    // The finance variant: a new fee starts with the job's consignor, the
    // party look-ups are of settlement units, no price lists, the fee number
    // and the party code are checked before a save, and the invoice number
    // of a payable fee can be typed.
    bool finance = false;

    // The opening: lists, the fee (or a new one), the type list, rights.
    void start();

    void NewFee();
    void ShowFee();
    // Validate, fill the fee, save it with its rates and flags in one
    // transaction; false when nothing was saved (said why).
    bool SaveFee(bool confirm = true);
    // The fee as this dialog holds it, for the audit to compare under its lock.
    core::ShownRow shownFee() const;
    // The stored fee as the dialog shows it, checked inside the caller's
    // transaction (its row locked there): false with why when another desk
    // changed what this save (a confirm: every attested field) rests on.
    bool fenceShownFee(bool confirming, QString &why);
    bool confirmsFee(bool confirm) const;
    // fenceShownFee in a unit of its own, before the save's questions;
    // refused: said, false.
    bool feeStillAsShown(bool confirm);
    void AuditFee();
    void CancelAuditFee();
    void StepFee(int step);

    void CalcExpenseSum();
    void CalcMinimumSum();
    void CalcCommission();
    // The rate of a currency to CNY today; 0 with the message when none.
    QString GetRateToBaseCurrency(const QString &currency, bool tell = true);
    void ApplyCurrency();
    // A stored fee without its rate: its day's rate into the rate box.
    void showDayRateOfRatelessFee();
    // The typed currency taken from the list (case aside); an unknown one is
    // refused with a message and the one before stays. False when refused.
    bool TakeTypedCurrency();
    // Leaving the fee type's code box (or its name box): the typed type with
    // its name and (withCurrency) default currency, or a refusal that
    // empties the pair.
    bool SettleFeeType(bool byName, bool withCurrency = true);
    void TakeTypedUnit();
    // The chosen fee type's default currency into 币种 with its rate; a
    // stored fee keeps its currency unless the clerk asked for it.
    void ApplyFeeTypeCurrency(bool asked = false);
    void ApplyBalanceType();

    // The fee-type list: prefix search of a box's text (column 1 codes,
    // 2 names) and taking the current row into the boxes.
    void SearchFeeTypeDropDown(QLineEdit *box, int column);
    void TakeFeeType(int row);
    void ShowTypeList(bool on);

    // Closing with a changed fee asks "费用信息已修改，是否保存？"; so does the
    // close of the window it was opened from.
    bool hasUnsavedChanges() const override;
    bool confirmLeave() override;
    void closeAnswered() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    // What the screen shows of the fee's money, to compare with what a
    // save would store.
    struct ShownMoney {
        QString currency, rate, sum;
    };
    struct SaveWarnings {
        QString rate, flags;
    };
    // The steps of SaveFee.
    ShownMoney shownMoney() const;
    bool offerTypeCurrency(const QString &typeBefore, ShownMoney &shown);
    bool confirmSettledMoney(const ShownMoney &shown);
    // The save's right for the fee shown; show says the refusal.
    bool checkSaveRight(bool show = true) const;
    bool fillFeeFromForm(bool confirm, bus_expense &saved);
    bool writeFeeWithRates(bus_expense &saved, SaveWarnings &warnings);
    void tellFeeSaved(const bus_expense &saved, const SaveWarnings &warnings);
    // The default currency of a fee type as the list writes it; "" for none.
    QString feeTypeCurrency(const QString &type) const;
    // Whether the focus is going to a save button (read while a box loses it).
    bool focusGoesToSave() const;

    FeeListHost *host() const;
    void FeeDialogSetup();
    void FillJobConsignor();
    // The job's own client into the party binders' allowed codes.
    void AllowJobClient();
    void ApplyJobCargoQuantity();
    void FillFeeTypeList();
    bool ValidateFeeInput();
    // The columns the mapper does not carry; false at a refused value.
    bool stampConfirmation();
    bool FormToFeeExtras();
    void FeeToFormExtras();
    // The statistics flags of a stored fee into their boxes; what the boxes show.
    void showStatisticsFlags();
    // The fee held into every box, the flags read too when withFlags.
    void showFee(bool withFlags);
    QString statisticsFlags() const;
    void setSaveEnabled(bool on);
    void setCaption();
    void warn(const QString &text);

    std::unique_ptr<Ui::frmFeeYwDetail> m_ui;
    core::RecordMapper m_mapper;
    bus_expense m_old;
    // The statistics flags as shown with the stored fee ("1"/"0" each).
    QString m_flagsShown;
    // The statistics flags row as loaded (m_flagsStored: there was one).
    bus_expensectl m_flagsLoaded;
    bool m_flagsStored = false;
    bus_expense m_beforeSave; // the fee before a save filled it
    // The fee and what is kept of it beside the boxes, cleared by 新增.
    core::RecordState m_state;
    // The fee the last save wrote, read back by its number with its flags
    // (unless their write failed: the boxes then keep what the clerk set).
    QString m_savedFee;
    bool m_savedFlags = true;
    bool readStored();
    // The end of 审核 or 取消审核 (`command`) of the fee, as every command
    // ends: the fee read back and `doneText` said, or what became of it.
    void endCommand(core::PressResult &done, const QString &feeNo, const QString &command, const QString &doneText);
    core::SavedReadBack m_stored{[this] { return readStored(); }};
    QString m_salesNo;
    QString m_currency; // the currency last taken, whose rate txtRate shows
    basedata::clsActorOperatorNew *objOperator1 = nullptr;
    basedata::clsActorOperatorNew *objOperator2 = nullptr;
    spread::SpreadGrid *m_typeList = nullptr;
    bool m_filling = false;
    // The job takes commands that write (JobAllowsCommands at start).
    bool m_jobOpen = true;
    bool m_leaveAnswered = false;
    // The fee type's code or name typed since it was last taken.
    bool m_typeEdited = false;
    bool m_typeByName = false;
    quint64 m_listClickAt = 0; // the time of the last release in the type list
};

} // namespace vt::fees
