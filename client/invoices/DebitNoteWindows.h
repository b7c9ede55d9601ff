#pragma once
// The settlement-party picker of a new debit note, the note frame of the
// job fee window (its notes, new and edit), and the ways in.
#include "client/invoices/DebitNoteRoutines.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QTreeWidget;
class QPushButton;

namespace vt::spread {
class SpreadGrid;
}
namespace vt::fees {
class frmFeeYw;
}

namespace vt::invoices {

// "结算对像": the parties of the job with fees ready for a foreign note; 确定
// opens the note window on the chosen party's fees, then closes.
class FrmInvoiceConsign : public QDialog {
    Q_OBJECT
public:
    // job: the job number (empty: an empty list).
    explicit FrmInvoiceConsign(const QString &job, QWidget *parent = nullptr);

    // The note list of the job fee window the note window steps through.
    QPointer<spread::SpreadGrid> noteList;
    // The rule the list and the hand-over follow (set at login).
    NoteFeeRule rule;

    void loadParties();
    // 确定: false when no note window was opened.
    bool cmdSave_Click();
    QTreeWidget *List1 = nullptr;
    // Which fees the list counts; says so when it lists none.
    QLabel *lblRule = nullptr;
    // The fees handed to the last note window opened.
    QStringList handedFees() const { return m_handed; }

private:
    QString m_job;
    QStringList m_handed;
};

// The rule of the finance settings fixed at login.
NoteFeeRule CurrentNoteFeeRule();

// The note window on a new note of the fees; list: the note list it steps through.
void ShowDebitNoteForFees(QWidget *parent, const QStringList &feeIds, spread::SpreadGrid *list);
// The note window on a saved note; false when there is none of that AID.
bool ShowDebitNote(QWidget *parent, const QString &aid, spread::SpreadGrid *list);
// The notes of a job (not invoices, by the job number in the remark) into the grid.
bool LoadJobNotes(spread::SpreadGrid *grid, const QString &job);
// Adds the note frame ("国外帐单") to a job fee window.
void InstallDebitNoteFrame(fees::frmFeeYw &window);
// The register of collected invoice forms.
void ShowInvoiceRegister(QWidget *parent);

} // namespace vt::invoices
