#include "client/billparts/BillOperationPage.h"

#include "client/core/LoginSession.h"
#include "client/core/PopupMenu.h"
#include "client/core/Rights.h"
#include "client/grid/GridExport.h"
#include "client/grid/JobProgress.h"
#include "client/workflow/FrmTaskGait.h"
#include "client/workflow/FrmWorkState.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAbstractItemView>
#include <QVBoxLayout>

namespace vt::billparts {

BillOperationPage::BillOperationPage(std::function<QString()> jobNumber, QWidget *parent)
    : QGroupBox(QStringLiteral("操作流程管理(请点击右键进行添加、删除)"), parent), m_jobNumber(std::move(jobNumber))
{
    setObjectName(QStringLiteral("FrameCZGL"));
    fpSpread1 = new spread::SpreadGrid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    fpSpread1->setSelectionMode(QAbstractItemView::SingleSelection);
    fpSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fpSpread1);
    SetupOperationGrid();

    fpSpread1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fpSpread1, &QWidget::customContextMenuRequested, this, [this] { OnOperationRightClick(); });
    connect(fpSpread1, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { OnOperationDoubleClick(i.row() + 1); });
}

void BillOperationPage::SetupOperationGrid()
{
    fpSpread1->setMaxCols(7);
    fpSpread1->setMaxRows(0);
    const char *const heads[] = {"Code", "业务类型", "业务名称", "录入时间", "录入人员", "执行结果", "情况说明"};
    const double widths[] = {0, 15, 15, 15, 15, 10, 30};
    for (int c = 1; c <= 7; ++c) {
        fpSpread1->setHeaderText(c, 0, QString::fromUtf8(heads[c - 1]));
        if (c > 1)
            fpSpread1->setColWidth(c, widths[c - 1]);
    }
    fpSpread1->setColHidden(1, true);
}

QString BillOperationPage::rightsModule() const
{
    // The records are the bill's: they answer to the bill module of the
    // job's business.
    const QString module = core::JobBillModule(job());
    return module.isEmpty() ? kBillFlowCode : module;
}

bool BillOperationPage::Refill() { return grid::FillAirJobProgress(fpSpread1, job()); }

void BillOperationPage::OnOperationRightClick()
{
    core::cPopupMenu menu;
    OperationMenuCommand(menu.Popup(core::kRowMenuExportCaptions));
}

void BillOperationPage::OperationMenuCommand(int entry)
{
    // The right is asked after the choice, with the job as for every other
    // write to it (a finished, cancelled or locked job keeps its steps).
    if (entry == 1) {
        if (job().isEmpty() || !core::CheckCmdRight(rightsModule(), QStringLiteral("N"), job()))
            return;
        if (workflow::OpenTaskGait(this, job(), kBillFlowCode))
            Refill();
    } else if (entry == 3) {
        VoidActiveRecord();
    } else if (entry == 5 && core::HasCmdRight(rightsModule(), QStringLiteral("N"))) {
        grid::ExportSpreadToExcel(fpSpread1, QString(), QString());
    }
}

void BillOperationPage::VoidActiveRecord()
{
    // Steps its last 删除 could not read back are read before a row is taken.
    if (!m_stored.readyToWrite(QStringLiteral("系统提示：")))
        return;
    const int row = fpSpread1->ActiveRow();
    if (row < 1 || row > fpSpread1->MaxRows())
        return;
    // A finished, cancelled or locked job keeps its steps, as for every
    // other write to the job; only the user who entered a record may void it.
    if (!core::CheckCmdRight(rightsModule(), QStringLiteral("N"), job()))
        return;
    grid::VoidOwnJobProgressRow(m_stored, fpSpread1, row, job(), QStringLiteral("系统提示："));
}

void BillOperationPage::OnOperationDoubleClick(int row)
{
    if (row < 1 || row > fpSpread1->MaxRows())
        return;
    // Changing a record is a write like adding one.
    if (!core::CheckCmdRight(rightsModule(), QStringLiteral("N"), job()))
        return;
    if (workflow::OpenTaskGait(this, job(), kBillFlowCode, fpSpread1->GetText(1, row)))
        Refill();
}

QWidget *CreateBillOperationPage(QWidget *parent, std::function<QString()> jobNumber)
{
    return new BillOperationPage(std::move(jobNumber), parent);
}

void ShowBillState(QWidget *parent, const QString &jobNumber)
{
    if (jobNumber.trimmed().isEmpty())
        return;
    workflow::OpenWorkState(parent, jobNumber, kBillFlowCode);
}

} // namespace vt::billparts
