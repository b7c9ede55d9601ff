#pragma once
// "操作管理": the steps of each business of the operation flow and the
// possible results of each step.
#include "client/core/SavedReadBack.h"
#include "client/workflow/WorkflowRecords.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vt::workflow {

class FrmTDTask : public QDialog {
    Q_OBJECT
public:
    explicit FrmTDTask(QWidget *parent = nullptr);

    bool LoadOperationTree();
    void NodeClick(QTreeWidgetItem *node);
    void NewTaskItem();
    bool SaveOperation();
    bool DeleteTaskItem();

    QTreeWidgetItem *findNode(const QString &key) const;

    bool NewMode = false;

    QComboBox *CboBust;
    QTreeWidget *TVWDB;
    QLineEdit *TxtBUSNAME;
    QLineEdit *TxtCode;
    QLineEdit *TxtName;
    QComboBox *CboOrder;
    QLineEdit *TxtNote;
    QLineEdit *TxtDate;
    QPushButton *CmdNew;
    QPushButton *CmdOk;
    QPushButton *CmdDel;
    QPushButton *CmdExit;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString businessOf(const QTreeWidgetItem *node) const;
    // Shows the step of the node; false when it could not be read (said).
    bool showStep(QTreeWidgetItem *node);
    // The read-back after a save: the tree and the step saved, shown.
    bool readStored();
    QString m_savedKey; // the node of the step last saved
    core::SavedReadBack m_stored{[this] { return readStored(); }};

    // Where the pending new row goes: the business of the node on which
    // "新增" was pressed, whatever node is selected at save time.
    QString m_newBusiness;
    std::optional<Inf_BusManager> m_loaded; // the step the boxes show, as read
    core::Record::ColumnValues m_shown;     // what the boxes gave as it was shown
    // The columns a save writes, as the boxes give them now.
    core::Record::ColumnValues typedValues() const;
};

} // namespace vt::workflow
