#pragma once
// The fee-type picker (a tree of the live types by id) and the fee-type
// maintenance window (every type in a grid, written through its record).
#include <QDialog>

class QGroupBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vt::spread {
class SpreadGrid;
}
namespace vt::basedata {
class BaseDataToolbar;
class BoundGrid;
} // namespace vt::basedata

namespace vt::fees {

// "费用选择": on OK the pick's code and text (core::picked()) hold the chosen type's id and
// name ("" and "全部类型" for the root); both are emptied by Cancel.
class frmExpenseTypeSelect : public QDialog {
    Q_OBJECT
public:
    explicit frmExpenseTypeSelect(QWidget *parent = nullptr);

    // Set by the fee dialogs to the fee's direction; reset on closing.
    int bInOrOut = 0;

    QGroupBox *Frame1 = nullptr;
    QTreeWidget *tvServiceType = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Builds the tree; false (message shown) when the types cannot be read.
    bool LoadTree();
    void cmdOk_Click();
    void cmdCancel_Click();
    // Types left out because their parent is not in the tree.
    const QStringList &orphans() const { return m_orphans; }
    QTreeWidgetItem *findNode(const QString &key) const;

protected:
    void done(int r) override;

private:
    QStringList m_orphans;
};

// Opens the picker modally; true with code and name when a type was chosen.
bool PickFeeType(QWidget *parent, QString *code, QString *name, int direction = 0);

// "费用名称维护": the types in a grid, edited in place.
class frmExpenseTypeNEW : public QDialog {
    Q_OBJECT
public:
    explicit frmExpenseTypeNEW(QWidget *parent = nullptr);

    basedata::BaseDataToolbar *Toolbar1 = nullptr;
    spread::SpreadGrid *Grid = nullptr;
    basedata::BoundGrid *Adodc1 = nullptr;

    void ButtonClick(const QString &key);
    // The next id under the current row's type (a sibling at the top level).
    void AddType();
    void DropType();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

// The main window's entries: one maintenance window, shown again when open.
void ShowExpenseTypeEditor(QWidget *parent);

} // namespace vt::fees
