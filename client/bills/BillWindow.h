#pragma once
// The bill-of-lading windows: one design in three flavours. FrmGuide edits
// the bills of an air job (and any bill opened from the main bill lists),
// FrmGuideSea those of a sea-export job and copies the bill back into the
// job, FrmManifest the master bill of a consolidation. The flavours share
// one form and differ in data; the behaviour lives here.
#include "client/core/Opener.h"
#include "client/core/RecordMapper.h"
#include "client/core/RecordState.h"
#include "client/core/SavedReadBack.h"
#include "client/core/UnsavedWork.h"
#include "client/jobs/BillRecords.h"
#include "client/jobs/JobNumbers.h"
#include "client/jobs/JobRecords.h"

#include <QDialog>
#include <optional>
#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QToolBar;

namespace Ui {
class BillForm;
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

namespace vt::bills {

enum class BillFlavour { Guide, GuideSea, Manifest };

// The window a bill window was opened from: its list tag (main window) or
// its name (a job window, the consolidation window), and the main list's
// reload after a clear.
struct BillWindowCaller {
    QString Tag;
    std::function<void()> mfnGridReload;
};

// The commands whose windows and routines another area provides. A command
// whose opener is empty answers that it is not in this version; the
// automatic ones (grid fill, party resolved) then do nothing.
struct BillWindowLinks {
    // The print command: the window's name, the opener's tag, bill and job.
    core::Opener<bool(QWidget *parent, const QString &window, const QString &openerTag, const QString &billNo,
                       const QString &jobNo)>
        print;
    // The button at the right end of the tool bar: manifest output
    // (FrmGuide, FrmManifest) or the long sea print (FrmGuideSea).
    core::Opener<bool(QWidget *parent, const QString &window, const QString &openerTag, const QString &billNo,
                       const QString &jobNo)>
        extraPrint;
    // The total line button: pieces, their unit and the small pieces (the
    // sea window's "小件数") give the line; false leaves the box as it is.
    core::Opener<bool(QWidget *parent, const QString &window, const QString &pieces, const QString &unit,
                       const QString &innerPieces, QString &line)>
        totalLine;
    // The operation-record page: sets up and fills the page's grid for the
    // job (the grid is handed over with its context menu).
    core::Opener<void(QWidget *grid, const QString &jobNo)> operationRecords;
    // The job's bill-of-lading state, documents, fees and notes.
    core::Opener<void(QWidget *parent, const QString &jobNo)> billState;
    core::Opener<void(QWidget *parent, const QString &jobNo)> documents;
    core::Opener<void(QWidget *parent, const QString &jobNo)> fees;
    core::Opener<void(QWidget *parent, const QString &jobNo)> notes;
    // A party block's address button (0 shipper, 1 consignee, 2 notify, 3
    // agent): the party's code; true with the chosen address.
    core::Opener<bool(QWidget *parent, int party, const QString &customerCode, QString &address)> billAddress;
    // The text editor of a block: its caption, the text in and out.
    core::Opener<bool(QWidget *parent, const QString &caption, QString &text)> editText;
    // A party resolved by its lookup (0..3 as above): code and name in,
    // true with the party's bill block.
    core::Opener<bool(QWidget *parent, int party, const QString &code, const QString &name, QString &block)>
        partyResolved;
    // A consignee chosen in the choice list: its name in, true
    // with its code and bill block.
    core::Opener<bool(QWidget *parent, const QString &name, QString &code, QString &block)> consigneeChosen;
    // Other charges: the freight in, the charges text in and out, the total.
    core::Opener<bool(QWidget *parent, const QString &freight, QString &otherCharge, QString &total)> otherCharges;
};
BillWindowLinks &billWindowLinks();

class BillWindow : public QDialog, public core::UnsavedWork {
    Q_OBJECT
public:
    ~BillWindow() override;

    // Set by the opener before start().
    BillWindowCaller SDFM;
    int JRLX = 0; // 0 main bill list, 1 job or consolidation window
    QString XJobCode;
    QPointer<spread::SpreadGrid> grd;

    // The opening: code lists, binders, prefill, the number list and the
    // bill shown first (FrmManifest: the consolidation's master bill).
    void start();
    BillFlavour flavour() const { return m_flavour; }
    bool isManifest() const { return m_flavour == BillFlavour::Manifest; }

    Ui::BillForm *form() const { return ui.get(); }
    QAction *toolButton(const QString &key) const { return m_toolButtons.value(key); }
    QToolBar *toolBar() const { return m_toolBar; }
    core::clsDTCtl *sailingDate() const { return m_sailing; }
    core::clsDTCtl *issueDate() const { return m_issued; }
    basedata::clsActorOperatorNew *binder(const QString &codeBox) const { return m_binders.value(codeBox); }
    int rememberedListRow() const { return m_listRow; }

    // Opening steps.
    bool LoadPackUnits();
    void LoadBillTypeAndTerms();
    void ClearFormControls();

    // Bill lists and display.
    void LoadBillNumbers();
    void LoadJobLinkNumbers();
    void ChooseNumber(); // a pick from cboHAWB's list
    bool CmdLoad_A_TDFYXX(const QString &number, const QString &jobNo);
    bool CmdLoad_A_TDMBLFYXX(const QString &code);
    bool LoadMasterBill();
    void ObjToForm(const jobs::BillRecord &bill);
    void LoadConsigneeChoices(const QString &shipperCode);
    bool IsNumberListed(const QString &number) const;

    // 上条/下条 of a window opened from a bill list (step -1 or 1): the job
    // of the list's previous or next row, its bills shown as the opening
    // shows them; a window opened from a job does not step.
    void StepInList(int step);
    void ShowJobBills(const QString &jobNo);

    // Prefill of a new bill.
    void StartNewBill();
    void FillFromJob();
    bool FillCargoFromJob();

    // Saving and clearing.
    void SaveCommand();
    bool CheckBillKey();
    void FormToObj(jobs::BillRecord &record);
    // The stored row of the bill just written becomes the next save's copy.
    void noteSavedBill(const QString &aid);
    bool SaveBill();
    bool SaveMasterBill();
    // After a save refused because another desk stored the consolidation's
    // first master bill since this window opened: asks whether to write this
    // window's changes onto that row (each only while it holds what this
    // window showed) or to load it.
    void offerStoredMaster();
    bool ClearBill();
    void ReloadShownBill();
    // The sea window's copy into the job header: only the boxes the clerk
    // changed, each written while the job still holds what it held when the
    // bill was loaded (else refused, naming the box); a cleared figure
    // clears the job's, a cleared port or text leaves it.
    bool CopyBillIntoJob();
    // Whether this bill may write its shipment data into the job: the
    // master bill, or the job's only house bill.
    bool MayCopyIntoJob();

    // Commands and closing.
    void runToolCommand(const QString &key);
    bool IsBillChanged() const;
    // The close question ("提单信息已修改，是否保存？"), also asked when the
    // window closes with the job or main window it was opened from.
    bool hasUnsavedChanges() const override { return IsBillChanged(); }
    bool confirmLeave() override;
    void closeAnswered() override;
    // The consolidation's default member job (FrmManifest); "" when none.
    QString defaultMemberJob() const;

    // The controls by name, for callers outside the window (the window
    // itself holds its form's controls).
    QWidget *control(const QString &name) const;
    QLineEdit *edit(const QString &name) const;
    QComboBox *combo(const QString &name) const;
    QPlainTextEdit *memo(const QString &name) const;
    QDateEdit *dateEdit(const QString &name) const;
    // A control's text as the record mapper reads and shows text.
    static QString controlText(const QWidget *control);
    static void setControlText(QWidget *control, const QString &text);
    QString jobBoxText() const;
    QString numberText() const;

    // The record the save fills (the flavour's: a job's bill, or the
    // consolidation's master bill) and the snapshot it compares with.
    jobs::A_TDFYXX objTDFYXX;
    jobs::A_TDFYXX objTDFYXXOld;
    jobs::A_TDMBLFYXX objTDMBLFYXX;
    jobs::A_TDMBLFYXX objTDMBLFYXXOld;
    // The saved copies a save in progress will leave, taken over at its commit.
    std::optional<jobs::A_TDFYXX> m_nextTDFYXXOld;
    std::optional<jobs::A_TDMBLFYXX> m_nextTDMBLFYXXOld;

protected:
    BillWindow(BillFlavour flavour, QWidget *parent);
    void reject() override;
    bool event(QEvent *event) override;

private:
    void setupWindow();
    void applyFlavour();
    void setupMapping();
    jobs::BillRecord &shownRecord();
    void buildToolBar();
    void setupBinders();
    void setupKeyFilters();
    void setupButtons();
    // The rights of the job shown: the write buttons of a job the user may
    // not write are disabled (each press still asks).
    void applyWriteRights();
    // False when a statement failed (its message shown).
    // Writes nothing unless this window changed the number, and refuses
    // (naming the field) when the job's number is no longer the one it read.
    bool copyNumberIntoJob(bool master, const QString &number, const QString &previousNumber);
    // The job's numbers as this window reads them with a bill.
    void noteJobNumbers();
    // The right to save or clear a bill: shows the refusal.
    bool MayWriteBill();
    // The job the bill belongs to (the consolidation's default member for
    // the master bill) and the rights module of its business's bills.
    QString rightsJob() const;
    QString billRightsModule(const QString &job) const;
    // ok, after showing writer's error when it is false.
    bool writeThrough(core::Record &writer, bool ok);
    void tabChanged(int index);
    void takeSnapshot();
    QString windowName() const;
    void runPrint(bool extra);
    void editBlock(const QString &caption, QPlainTextEdit *box);

    BillFlavour m_flavour;
    std::unique_ptr<Ui::BillForm> ui;
    core::RecordMapper m_mapper;
    QPointer<QWidget> m_records; // the operation-record page (the hook may replace the form's frame)
    QToolBar *m_toolBar = nullptr;
    QHash<QString, QAction *> m_toolButtons;
    QHash<QString, basedata::clsActorOperatorNew *> m_binders;
    core::clsDTCtl *m_sailing = nullptr;
    // A stored bill without an issue date shows none; a new bill proposes today.
    core::clsDTCtl *m_issued = nullptr;
    int m_listRow = 0;
    bool m_opened = false;
    bool m_leaveAnswered = false;
    QString m_loadedNumber; // the number of the bill loaded from the job
    std::optional<jobs::JobNumbers> m_jobNumbersLoaded; // the job's numbers read with the bill
    std::optional<jobs::A_WTJH2> m_jobLoaded; // the job's header read with the bill (none: no row or unread)
    bool m_jobReadFailed = false;
    // The consolidation window: a new master bill started here (never
    // written over the stored one); the row another desk stored meanwhile
    // that this save writes its changes onto; and that such a row refused
    // the save in progress.
    bool m_newMaster = false;
    std::optional<jobs::A_TDMBLFYXX> m_masterAgainst;
    bool m_masterStoredMeanwhile = false;
    // The bill shown and what is kept of it beside the boxes, cleared by
    // 增加 and by a number picked that has no bill yet.
    core::RecordState m_state;
    // The bill the last save wrote, read back by its AID (the master bill
    // by its consolidation) and shown with the job's numbers.
    bool readStored();
    core::SavedReadBack m_stored{[this] { return readStored(); }};
};

// FrmPB's create-master-bill command: the default member job of the
// consolidation, or the message that it has none; then FrmManifest,
// modeless, for the consolidation. Returns the window (nullptr when none).
class FrmManifest;
FrmManifest *OpenConsolidationMasterBill(QWidget *parent, const QString &consolidationCode);

} // namespace vt::bills
