#pragma once
// "操作状态设置": the states of every business flow, by business type, with
// order, initial flag, description, colour and warning rule.
#include "client/core/SavedReadBack.h"
#include "client/workflow/WorkflowRecords.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vt::workflow {

class FrmSetTask : public QDialog {
    Q_OBJECT
public:
    explicit FrmSetTask(QWidget *parent = nullptr);

    bool LoadModuleList();
    bool LoadStateTree();
    void NodeClick(QTreeWidgetItem *node);
    void NewStateItem();
    bool SaveFlowState();
    bool DeleteFlowState();
    void ChooseColor();

    // The node with the key ("00010020FID", "12SID"), nullptr when none.
    QTreeWidgetItem *findNode(const QString &key) const;
    qint64 colorNumber() const { return m_color; }
    void setColorNumber(qint64 color);

    bool NewMode = false;

    QComboBox *CmboYW;
    QTreeWidget *TVWDB;
    QLineEdit *Text2;
    QLineEdit *Text1;
    QComboBox *Combo1;
    QLineEdit *Text3;
    QLineEdit *TxtColor;
    QPushButton *Command1;
    QCheckBox *Check1;
    QCheckBox *Check2;
    QGroupBox *Frame3;
    QComboBox *CboYJD;
    QLineEdit *TxtTS;
    QLabel *Label5;
    QPushButton *CmdNew;
    QPushButton *CmdOk;
    QPushButton *CmdDel;
    QPushButton *CmdExit;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool systemStateRefused(const QString &text);
    QString nodeKind(const QTreeWidgetItem *node) const;
    QString nodeId(const QTreeWidgetItem *node) const;
    // Shows the state of the node; false when it could not be read (said).
    bool showState(QTreeWidgetItem *node);
    // The read-back after a save: the tree and the state saved, shown.
    bool readStored();

    qint64 m_color;
    std::optional<Inf_BusiFlowState> m_loaded; // the state the boxes show, as read
    core::Record::ColumnValues m_shown;        // what the boxes gave as it was shown
    // The columns a save writes, as the boxes give them now.
    core::Record::ColumnValues typedValues(int days) const;
    QString m_savedKey; // the node of the state last saved
    core::SavedReadBack m_stored{[this] { return readStored(); }};
};

} // namespace vt::workflow
