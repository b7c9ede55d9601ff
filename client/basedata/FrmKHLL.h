#pragma once
// The customer list: the customers a user may see, filtered by type and by
// the customer search, from which the customer window opens. In its
// complaint mode ("00020010") it lists the customer complaints instead.
#include "client/basedata/frmActorSearch.h"
#include "client/core/OnePress.h"
#include "client/grid/ListLoader.h"
#include "platform/db/Recordset.h"

#include <QDialog>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QToolBar;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::basedata {

class FrmKHLL : public QDialog {
    Q_OBJECT
public:
    explicit FrmKHLL(QWidget *parent = nullptr);

    QString XFrmCode; // "00020005" customers, "00020010" complaints
    CustomerCondition SQLString;

    // Rights, the initial condition and the first list, for XFrmCode.
    void start();
    bool complaintMode() const;
    // Reloads with the condition and the chosen type; false when the list
    // could not be read (said).
    bool CboKHLX_Click();
    bool ListCustomers(const CustomerCondition &condition);
    // The list statement for a condition and row limit, with its values.
    CustomerCondition listStatement(const CustomerCondition &condition, int limit) const;
    // The list as the loader reads it: columns, tables, visibility, order, limit.
    grid::ListDefinition listDefinition(int limit) const;
    // The list's row as shown, for a command pressed on it.
    core::ShownRow shownRow(int row) const;
    // The listed codes (or complaint numbers), standing on `row`.
    std::shared_ptr<db::Recordset> resultRows(int row) const;

    void search();
    void addNew();
    void openRow(int row);
    void voidRow();
    void reactivateRow();

    QComboBox *CboKHLX = nullptr;
    QLineEdit *Text2 = nullptr;
    QLineEdit *Text1 = nullptr;
    spread::SpreadGrid *Grid1 = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QAction *tFind = nullptr, *YNew = nullptr, *tDrop = nullptr, *CmdQXZF = nullptr, *tModify = nullptr,
            *tExp = nullptr, *thelp = nullptr, *tQuit1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openWindow(bool isNew, const QString &key, int row);
    QString keyField() const;
    // A command ends reading the list back where it stood.
    core::SavedReadBack m_stored{[this] { return core::ReloadKeepingRow(Grid1, 1, [this] { return CboKHLX_Click(); }); }};
};

} // namespace vt::basedata
