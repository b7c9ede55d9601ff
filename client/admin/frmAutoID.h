#pragma once
// "编码规则": the numbering types in a tree and the rules of the chosen
// type in a list; rules are added and edited in frmAutoIDPreview and
// deleted here.
#include <QDialog>

class QLabel;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::admin {

class frmAutoID : public QDialog {
    Q_OBJECT
public:
    explicit frmAutoID(QWidget *parent = nullptr);

    // Builds the type tree and lists every rule; false after a failure
    // (shown).
    bool FormLoad();
    // Lists the rules of a type; every rule with an empty type.
    void ListRules(const QString &idType = QString());
    // A click on a tree node.
    void NodeClick(QTreeWidgetItem *node);
    // The node of a type key ("AutoIDFather" for the root); nullptr when none.
    QTreeWidgetItem *findNode(const QString &key) const;

    // The commands, also reachable by their button keys ("CmdNew", "CmdOk",
    // "CmdDel", "CmdExit").
    void NewRule();
    void EditRule();
    void DeleteRule();
    void ButtonClick(const QString &key);

    // The cell of the current row under a field of the list ("IDID",
    // "IDRule", "Nullity", ...); "" without a current row.
    QString currentField(const QString &field) const;

    QTreeWidget *tvwOrg = nullptr;
    QLabel *lblDesc = nullptr;
    spread::SpreadGrid *DataGrid1 = nullptr;
    QStatusBar *stb = nullptr;
    QPushButton *CmdNew = nullptr;
    QPushButton *CmdOk = nullptr;
    QPushButton *CmdDel = nullptr;
    QPushButton *CmdExit = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool mayChange() const;
    void sortByColumn(int col);

    QString m_type; // the type listed; "" for all
    bool m_listed = false;
    int m_sortCol = 0;
    bool m_sortDescending = false;
};

} // namespace vt::admin
