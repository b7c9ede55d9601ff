#pragma once
// The job window: one job (委托计划) with its master, header, service,
// other-information and bill-party rows. One class serves both flavours:
// "委托计划" for air import, sea export, sea import and lists without a
// type, and "空运出口" for air export. What differs between them is data
// (captions, hidden controls, the rights module, the chargeable weight, the
// copy into the bills), not a second code path.
#include "client/core/Opener.h"
#include "client/core/RecordMapper.h"
#include "client/core/RecordState.h"
#include "client/core/SavedReadBack.h"
#include "client/core/UnsavedWork.h"
#include "client/jobs/BillRecords.h"
#include "client/jobs/JobNumbers.h"
#include "client/jobs/JobRecords.h"
#include "client/jobs/JobSideRecords.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLineEdit;
class QToolBar;

namespace Ui {
class FrmConsign;
}

namespace vt::spread {
class SpreadGrid;
}
namespace vt::core {
class clsDTCtl;
}
namespace vt::basedata {
class clsActorOperatorNew;
}

namespace vt::jobs {

enum class JobFlavour { Consign, AirExport };

// The window the job window was opened from: its list tag and what it does
// after a save or a delete.
struct JobWindowCaller {
    QString Tag;
    std::function<void()> ComboState_Change;
    std::function<void()> mfnGridReload;
    // Shows one job's row again as stored (state included), the rest of the
    // list left as it is.
    std::function<void(const QString &jobNo)> refreshJobRow;
    // The tag of the list the opening window shows now: previous and next
    // step only through the list the window was opened from.
    std::function<QString()> listTag;
    // Brings another open window showing the job to the front; false when
    // none shows it. One job, one window.
    std::function<bool(const QString &jobNo)> showOpenJob;
};

// Windows of other areas that the job window opens; mainwindow fills what
// is built, the rest answers that it is not in this version.
struct JobWindowLinks {
    core::Opener<void(QWidget *parent, const QString &jobNo, const QString &typeText)> dimensions;
    core::Opener<bool(QWidget *parent, const QString &customerCode, QString &address)> billAddress;
    // Status, documents, notes, container stuffing: the job and the list tag.
    core::Opener<void(QWidget *parent, const QString &jobNo, const QString &tag)> jobState;
    core::Opener<void(QWidget *parent, const QString &jobNo, const QString &typeText)> documents;
    core::Opener<void(QWidget *parent, const QString &jobNo)> notes;
    core::Opener<void(QWidget *parent, const QString &jobNo)> containers;
    // The job's attachments; the voyage legs of a sea job (type text, flow code).
    core::Opener<void(QWidget *parent, const QString &jobNo)> attachments;
    core::Opener<void(QWidget *parent, const QString &jobNo, const QString &typeText, const QString &flow)> voyageLegs;
    // Fees: the job, 0 export / 1 import, the function code.
    core::Opener<void(QWidget *parent, const QString &jobNo, int direction, const QString &code)> fees;
    // The bill window of the job: sea (true) or air.
    core::Opener<void(QWidget *parent, const QString &jobNo, bool sea)> bills;
    // One operation step of the job: a new one, or the step `code`.
    core::Opener<bool(QWidget *parent, const QString &jobNo, const QString &flow, const QString &code)> taskStep;
    // The print hand-off; the designer itself when not replaced.
    core::Opener<bool(const QString &category, const QString &keys)> print;
};
JobWindowLinks &jobWindowLinks();

class FrmConsign : public QDialog, public core::UnsavedWork {
    Q_OBJECT
public:
    explicit FrmConsign(JobFlavour flavour, QWidget *parent = nullptr);
    ~FrmConsign() override;

    // Set by the opener before start().
    QPointer<spread::SpreadGrid> grd;
    JobWindowCaller SDFM;
    bool IsNew = true;
    QString XJobCode;
    int mlngListRow = 0;

    // The opening: command bar, code lists, binders, pickers, the business
    // type of the list, then a new job or the job XJobCode. False when a
    // read failed (its one message shown): the opener does not show the window.
    bool start();
    // What of the opening holds no job, rights or data (the command bars,
    // the styles), done ahead while nothing waits for the window.
    void prepareForm();

    JobFlavour flavour() const { return m_flavour; }
    Ui::FrmConsign *form() const { return ui; }
    // Tool-bar buttons by key ("CmdPre"), command-bar buttons by id (60001).
    QAction *toolButton(const QString &key) const;
    QAction *commandButton(int id) const;
    QToolBar *toolBar() const { return m_toolBar; }
    QToolBar *commandBar() const { return m_commandBar; }
    // The rights module of the contact mask.
    QString rightsModule() const;
    core::clsDTCtl *datePicker(const QString &name) const;
    basedata::clsActorOperatorNew *binder(const QString &codeBox) const;

    // Set-up and modes.
    void BuildJobCommandBar();
    bool LoadPackageUnits();
    void InitJobControls();
    void ResetForNewJob();
    void ClearJobControls();
    void resetJobRecords();
    void PrepareJobCopy();
    bool UpdatePrevNextButtons();

    // Loading.
    void LoadJob(const QString &jobNo);
    bool CmdLoad_A_GZZB(const QString &jobNo);
    bool CmdLoad_A_FWXX(const QString &jobNo);
    bool CmdLoad_A_QTXX(const QString &jobNo);
    bool CmdLoad_A_WTJH2(const QString &jobNo);
    bool CmdLoad_A_FYXX2(const QString &jobNo);
    bool LoadChangeBillInfo();

    // Numbers and their links.
    void GetJobNumber();
    void GetMasterBillNo();
    void AddHouseBillNo();
    void MakeReferenceNo();
    void AddInvoiceNo();

    // Field entry.
    void UpdateChargeableWeight();
    void FillVoyageFromWarehouseNo();
    void UpdateTotalLine();
    void ConsignorChanged();
    void PartnerPicked(const QString &name);
    void EditAddress(QWidget *addressBox);
    void OpenDimensions();
    // A job this window showed stored and another desk deleted since: said,
    // true; its satellite windows are then not opened.
    bool jobGoneElsewhere() const;

    // Navigation.
    void ShowPreviousJob();
    void ShowNextJob();

    // Saving: the checks, the job's records with the master row of a new
    // job and the links in one transaction, then the copy into the bills
    // and the change-bill information.
    bool cmnCheckData();
    bool SaveJob();
    void SaveJobCopy();
    bool SaveA_FWXX();
    bool SaveA_QTXX();
    bool SaveA_WTJH2();
    bool SaveA_FYXX2();
    // The links as the numbers changed since loaded.
    bool SaveMawbHawbLinks(const JobNumbers &loaded);
    // The master bill renamed with the job, against its loaded number.
    // False with why when the bill cannot take it.
    bool RenameMasterBill(const JobNumbers &loaded, QString &why);
    // False (its message shown) when this window changed a number that
    // another desk changed too since the job was loaded.
    bool CheckNumbersUnchangedElsewhere();
    // The numbers the boxes hold now.
    JobNumbers shownNumbers() const;
    // The invoice links as the reference number and the invoice box
    // changed since loaded; the loaded links are read with the job.
    bool SaveInvoiceRefLinks();
    void LoadInvoiceLinks();
    // Writes into the job's bills the copied values the window changed since
    // the job was loaded or last saved, each bill against the copy read with
    // the job. Runs inside the save's transaction.
    bool CopyJobToBills();
    // Notes the copied values and the job's bills as they are now.
    void LoadBillCopyBase(const QString &jobNo);
    // The change-bill columns this window changed since loaded, against
    // the loaded values.
    bool SaveChangeBillInfo();
    // The values the copy into the bills would write, checked by the bill's
    // columns before anything is written: false with the refusal shown.
    bool checkBillCopyValues();
    // The part of this save another desk changed since it was loaded (its
    // record's lastError() names the fields); nullptr when none.
    const core::Record *changedElsewherePart() const;
    // The refusal of such a part, naming the fields by this window's labels.
    QString changedElsewhereText(const core::Record &part) const;

    // The job's record objects, as loaded or last saved.
    A_GZZB objGZZB;
    A_WTJH2 objWTJH2;
    A_FWXX objFWXX;
    A_QTXX objQTXX;
    A_FYXX2 objFYXX2;

    // Commands: tool-bar keys ("CmdOk") and command-bar ids (60002) of the
    // same command run the same routine.
    void runToolCommand(const QString &key);
    void runBarCommand(int id);
    void OpenJobByNumber();
    void DeleteCurrentJob();
    void ShowJobStatus(const QString &jobNo);
    void PrintJobSheet();
    void PrintShipCard();
    void OpenFees();
    void OpenDocuments();
    void OpenBills();
    // The operation-flow menu: 1 add, 3 void, 5 export.
    void flowMenuCommand(int entry);
    void editFlowStep(int row);
    void refillFlowGrid();
    // Whether a mapped control differs from the job as loaded or saved.
    bool hasUnsavedChanges() const override;
    // Asks to save unsaved changes; false when the user stays.
    bool confirmLeave() override;
    // Closes without asking again: the caller asked confirmLeave already.
    void closeAnswered() override;

    // Text of a box, combo or multi-line box; setText for any of them.
    static QString controlText(const QWidget *control);
    static void setControlText(QWidget *control, const QString &text);
    QWidget *control(const QString &name) const;
    QString jobNumber() const;
    // Puts the list's active row on the job shown.
    void selectJobInList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void setupBinders();
    void setupCommandKeys();
    void setupDatePickers();
    void setupFieldEntry();
    void applyBusinessType();
    void maskContact();
    void showLoaded();
    QString businessPrefix() const;
    // The rights module of the job's business type (else of the opening
    // list), and the check of a write command against it and the job's state.
    QString jobModule() const;
    bool mayWrite(const QString &letter) const;
    // The save's right, without a message (the leave question asks only those who may save).
    bool maySaveJob() const;
    // Greys both bars' 保存 and the number buttons for a job the user may not
    // save (no right, a finished, cancelled or locked job): not offered, and
    // refused when pressed all the same.
    void applySaveRight();
    // The save's right, refused with its message, before a number is drawn.
    bool mayDrawNumber() const;
    void moveToListRow(int row);
    // The list row of the job the window stands on, found again by its
    // number (the list may have been reloaded, sorted or narrowed since);
    // kLeftList or kOtherList when it can't be found.
    int listRowNow();
    // The row a step of -1 or +1 leads to, 0 past either end, below 0 when
    // the list no longer holds the job; stepTarget says why.
    int stepRow(int step);
    int stepRow(int step, int row); // from the job's row as listRowNow() gave it
    int stepTarget(int step);
    void stepInList(int step);
    void scheduleListCheck();
    // Every control that shows or writes a record column, declared once.
    void setupMapping();
    void setMasked(bool masked);
    // What the window shows now is the job as stored (just loaded).
    void markShownStored();
    bool saveStep(const QString &name, const std::function<bool()> &step);
    void openJobNumberDialog(bool withHouseBill);
    bool runPrint(const QString &category, const QString &keys);

    // The form's controls by their Designer names, as built: the opening
    // looks many up, and a search of the whole tree for each costs more
    // than the one walk that fills this.
    template <class T>
    T *named(const char *name) const
    {
        return qobject_cast<T *>(m_named.value(QString::fromLatin1(name)));
    }

    Ui::FrmConsign *ui;
    QHash<QString, QWidget *> m_named;
    JobFlavour m_flavour;
    QToolBar *m_commandBar = nullptr;
    QToolBar *m_toolBar = nullptr;
    QHash<QString, QAction *> m_toolButtons;
    QHash<int, QAction *> m_commandButtons;
    QHash<QString, core::clsDTCtl *> m_pickers;
    QHash<QString, basedata::clsActorOperatorNew *> m_binders;
    bool m_readFailed = false; // a read of the opening or of LoadJob failed
    bool m_masked = false;
    QStringList m_unsaved; // the records a save passed over
    QStringList m_unsavedWhy; // why each was passed over ("" when its record says so)
    QString m_stepError; // the reason the running save step failed
    A_WTJH2ChangeBill m_changeBill; // the header's change-of-bill columns
    std::optional<A_WTJH2ChangeBill> m_changeBillLoaded; // as loaded or last saved
    std::optional<A_WTJH2ChangeBill> m_pendingChangeBill; // as the save in progress writes it
    A_WTJH2ChangeBill m_changeBillConflict; // the write a save found changed elsewhere
    core::RecordMapper m_mapper;
    bool m_leaveAnswered = false; // closing without asking again
    // The job of the list row the window steps from: the job shown, or for a
    // new job the row it was opened at.
    QString m_listJob;
    int m_listGap = 0; // -1 just before m_listJob's row, 1 just after it
    bool m_listCheckPending = false;

    // The values copied into the bills, in groups written together.
    struct BillCopyGroups {
        std::vector<core::Record::ColumnValues> perJob;
        std::vector<core::Record::ColumnValues> cargo;
    };
    BillCopyGroups billCopyGroups() const;
    struct NumberBox {
        QLineEdit *box;
        const char *caption;
        int decimals;
        int digits; // as numeric(digits, decimals)
        bool negative;
    };
    std::vector<NumberBox> numberBoxes() const;
    bool checkNumberBoxes();
    BillCopyGroups m_billBase;             // as loaded or last saved
    QHash<QString, A_TDFYXX> m_loadedBills; // by AID, as read with the job
    BillCopyGroups m_pendingBillBase;      // what the running save makes them
    QHash<QString, A_TDFYXX> m_pendingBills;
    JobNumbers m_loadedNumbers;            // as loaded or last saved
    InvoiceLinks m_loadedInvoiceLinks;     // as loaded or last saved
    InvoiceLinks m_pendingInvoiceLinks;    // what the running save makes them
    A_TDFYXX m_billConflict;               // the bill a save found changed elsewhere
    // The job's records and every copy of them the window loaded: another
    // job shown, or a new one, starts from none of the job before.
    core::RecordState m_state;
    // The job the window shows as stored (loaded or last saved; none for a
    // new job): read back whole after a save, and after the desk's commit
    // of its rows in another window.
    QString m_savedJob;
    // None after the job was deleted here: the window shows a new job, with
    // nothing to read.
    core::SavedReadBack m_stored{[this] {
        if (m_savedJob.isEmpty())
            return true;
        LoadJob(m_savedJob);
        if (m_readFailed || !LoadChangeBillInfo())
            return false;
        m_mapper.markClean();
        return true;
    }};
    // A step's 删除 ends reading the job's steps back where they stood.
    core::SavedReadBack m_flowStored{[this] { return readFlowSteps(); }};
    bool readFlowSteps();
};

} // namespace vt::jobs
