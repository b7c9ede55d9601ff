#pragma once
// The operation-record page of the bill windows: the job's operation log
// under the bill-of-lading flow, added to, edited, voided and exported from
// the grid's right-button menu.
#include "client/core/OnePress.h"

#include <QGroupBox>
#include <functional>

namespace vt::spread {
class SpreadGrid;
}

namespace vt::billparts {

// The flow of the bill windows' records and the module of their right.
inline const QString kBillFlowCode = QStringLiteral("00010055");

class BillOperationPage : public QGroupBox {
    Q_OBJECT
public:
    // jobNumber gives the text of the window's job box when asked.
    explicit BillOperationPage(std::function<QString()> jobNumber, QWidget *parent = nullptr);

    spread::SpreadGrid *fpSpread1 = nullptr;

    // Seven columns, Code hidden; empty until the first add, edit or void.
    void SetupOperationGrid();
    // The right-button menu: 1 add, 3 void, 5 export, 0 none.
    void OnOperationRightClick();
    void OperationMenuCommand(int entry);
    // Edits the record of a data row.
    void OnOperationDoubleClick(int row);
    // Voids the record of the active row when the user entered it.
    void VoidActiveRecord();
    // The job's records again (a bill window stepped to another job).
    Q_INVOKABLE bool Refill();

private:
    QString job() const { return m_jobNumber ? m_jobNumber().trimmed() : QString(); }
    QString rightsModule() const;
    std::function<QString()> m_jobNumber;
    // A step's 删除 ends reading the steps back where they stood.
    core::SavedReadBack m_stored{[this] { return core::ReloadKeepingRow(fpSpread1, 1, [this] { return Refill(); }); }};
};

// The page for a window's "操作流程管理" tab.
QWidget *CreateBillOperationPage(QWidget *parent, std::function<QString()> jobNumber);

// The bill-of-lading state of the job (the status command of the toolbar).
void ShowBillState(QWidget *parent, const QString &jobNumber);

} // namespace vt::billparts
