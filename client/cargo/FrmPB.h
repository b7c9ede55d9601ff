#pragma once
// FrmPB ("拼箱"): LCL sea-export jobs are gathered into consolidations by
// dragging them from the candidate list onto the consolidation tree (and
// back); the containers of the current consolidation are edited in a grid,
// each with its load plan. From here the consolidation's master bill, a
// member's fees, the container-number check and the load plan are opened.
#include "client/cargo/ConsolidationRecords.h"
#include "client/core/Opener.h"
#include "client/core/SavedReadBack.h"
#include "platform/db/Recordset.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vt::spread {
class SpreadGrid;
}
namespace vt::controls {
class zvCommand;
class zvEdit;
} // namespace vt::controls

namespace vt::cargo {

class FrmConTainerNEW;

// Windows of other areas these windows open; mainwindow fills them.
struct CargoLinks {
    // The master bill of a consolidation (modeless).
    core::Opener<void(QWidget *parent, const QString &consolidation)> masterBill;
    // The fees of a job: job number, 0 export, function code.
    core::Opener<void(QWidget *parent, const QString &jobNo, int direction, const QString &code)> fees;
    // The print hand-off: category and keys.
    core::Opener<bool(const QString &category, const QString &keys)> print;
};
CargoLinks &cargoLinks();

// The rights module of the consolidation windows.

class FrmPB : public QDialog {
    Q_OBJECT
public:
    explicit FrmPB(QWidget *parent = nullptr);
    ~FrmPB() override;

    // The current consolidation.
    QString currentConsolidation() const { return m_current; }

    // Filters and list.
    QLineEdit *txtZYGDM, *txtZYGMC, *txtXHGDM, *txtXHGMC, *TXTHB_S;
    QPushButton *Cmd18, *Cmd20;
    QCheckBox *chkDate3;
    QDateEdit *dtKHRQ1, *dtKHRQ2;
    controls::zvCommand *zvCmdOK;
    spread::SpreadGrid *ConsolidationView;
    QTreeWidget *ConTreeView;
    // One job, member totals, containers.
    QLineEdit *TXTYWBH, *TXTWTSJ, *TXTWTDW, *TXTMT, *TXTZYG, *TXTDPJS, *TXTDPMZ, *TXTDPTJ;
    QLineEdit *TXTJS, *TXTMZ, *TXTTJ;
    spread::SpreadGrid *fpSpread2;
    QLineEdit *TxtJXXXL, *TxtZJS, *TxtZMZ, *TxtZJZ, *TxtZTJ;
    QPushButton *CmdAdd, *CmdDel;
    controls::zvCommand *zvCmdCreateMbl, *zvCharge, *CmdSave, *CmdCLose;

    // Commands, also for the keyboard and the tests.
    // False when the list could not be read (said).
    bool LoadCandidateJobs();
    void LoadTree();
    void nodeClicked(QTreeWidgetItem *item);
    void candidateClicked();
    // The selected candidate dropped on a node; false when nothing moved.
    bool dropCandidateOn(QTreeWidgetItem *node);
    // The selected member node dropped on the list.
    bool dropMemberOnList();
    // A new consolidation of this number (the input box's answer).
    bool addConsolidation(const QString &number);
    void NewConsolidation();
    void setDefaultMember();
    void DeleteConsolidation();
    // The consolidation deleted as shown; a question (ask) is asked once it
    // is checked, No giving false with nothing said. Done, the tree and the
    // grid are read back (DeleteConsolidation asks readyToWrite first).
    bool DelCon(const QString &number, const QStringList &shownMembers, const std::function<bool()> &ask = {});
    void CreateMasterBill();
    void ShowFees();
    // True when the grid's rows were stored.
    bool SaveContainerGrid(bool quiet = false);
    // Whether the container grid holds a typed row or an edit not saved.
    bool containerGridChanged() const;
    // Before the grid is reloaded for another consolidation or the window
    // closes: asks about unsaved rows; false when the clerk stays.
    bool keepContainerEdits();
    void LoadContainerGrid();
    void AppendContainerRow();
    void DeleteContainerRow();
    void PreviewLoadPlan();
    // The load plan of the grid's container row, set as 预览 opens it (after
    // the grid's edits are saved); null for a row not stored.
    std::unique_ptr<FrmConTainerNEW> loadPlanOf(int row);
    void CheckContainerNumberAt(int row);
    QTreeWidgetItem *consolidationNode(const QString &number) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void buildForm();
    void ShowJobDetails(const QString &job);
    void ShowMemberTotals();
    void startDrag(QWidget *source);
    QString selectedCandidate() const;
    void insertCandidateAtTop(const QString &job);
    std::vector<ContainerRow> gridRows() const;
    QString consolidationOf(QTreeWidgetItem *item) const;
    void showDefaultMember(QTreeWidgetItem *node, const QString &job);
    bool writeAllowed(const QString &letter);

    // Reloads the container grid when it shows another consolidation than
    // the current one.
    void followCurrent();

    QString m_current;
    // The tree as stored after a default member's setting or a
    // consolidation's delete. A setting whose outcome was not known is held
    // until the server tells; stored, the node shows it (the node is what
    // the next setting compares with).
    core::SavedReadBack m_treeStored{[this] { return readStoredTree(); }};
    bool readStoredTree();
    QString m_gridConsolidation; // whose containers the grid shows
    std::optional<db::Recordset> m_containers; // the last container-grid load
    core::SavedReadBack m_containersStored{[this] {
        LoadContainerGrid();
        return m_containers.has_value();
    }};
    QString m_containersVersion;               // its containers and lines, as loaded
    QHash<QString, QString> m_planVersions;    // each container's load-plan lines, as loaded
    // The tree and the candidates as stored after this desk's change of a
    // consolidation made elsewhere (another window, a list's command).
    // False when it could not be read (said).
    bool showStoredMembers();
    int m_deskListener = 0;
    bool m_writing = false; // this window's own write: it shows what it wrote itself
    QPoint m_pressPos;
    QWidget *m_pressSource = nullptr;
    QTreeWidgetItem *m_dropNode = nullptr;
};

void OpenConsolidationWindow(QWidget *parent);

} // namespace vt::cargo
