/*
 * Runs the window that lists shipping lanes and edits them in place in one bound grid. The
 * constructor ties the grid to its table and loads it; toolbar presses then add a row, save the
 * pending ones or delete the current one. Saving and deleting go through grid calls that also read
 * the list back, so this window keeps no write state of its own.
 */
#include "client/basedata/frmLane.h"

#include "client/basedata/BaseDataFrame.h"
#include "client/basedata/EditorRecords.h"
#include "client/basedata/PortsAndLanes.h"
#include "client/core/BusyCursor.h"
#include "client/core/FormLook.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QVBoxLayout>

namespace vt::basedata {

namespace {

const QString kLaneTitle = QStringLiteral("提示");

} // namespace

frmLane::frmLane(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLane"));
    setWindowTitle(QStringLiteral("航线资料"));
    Toolbar1 = new BaseDataToolbar(this);
    DataGrid1 = new spread::SpreadGrid(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    auto *v = new QVBoxLayout(this);
    v->setMenuBar(Toolbar1);
    v->addWidget(DataGrid1, 1);
    resize(820, 520);

    Adodc1 = new BoundGrid(DataGrid1, recordKindOf<Inf_Lane>(), QStringLiteral("frmLane_DataGrid1"), this);
    Adodc1->setRightsModule(QStringLiteral("00040035"));
    AskBeforeClosingWithPending(this, {Adodc1});
    Adodc1->readBackOwnWrites(QStringLiteral("航线"));
    Adodc1->setColumns({{QStringLiteral("LineID"), QStringLiteral("航线编号"), 10},
                        {QStringLiteral("CName"), QStringLiteral("中文名称"), 18},
                        {QStringLiteral("EName"), QStringLiteral("英文名称"), 22},
                        {QStringLiteral("Remark"), QStringLiteral("备注"), 24}});
    connect(Toolbar1, &BaseDataToolbar::ButtonClick, this, &frmLane::XComplexDataConsumer_ButtonClick);
    AnswerCommonButtons(Toolbar1, this, {Adodc1},
                        QStringLiteral("航线资料：登记航线的名称和显示顺序，港口资料按航线归类。"));

    // Flag, PageOrder and PageVisable are selected without a column to show them, so that a new
    // row can carry values for them. Rows with a flag other than 0 are not listed.
    Adodc1->setRecordSource(QStringLiteral("SELECT LineID, CName, EName, Remark, Flag, PageOrder, PageVisable "
                                           "FROM inf_lane WHERE flag = 0"));
    ShowBaseDataError(Adodc1->refresh() ? QString() : Adodc1->lastError());
}

void frmLane::showEvent(QShowEvent *event)
{
    Toolbar1->showOnly({QStringLiteral("List"), QStringLiteral("line1"), QStringLiteral("YNew"), QStringLiteral("tModify"),
                        QStringLiteral("tDrop"), QStringLiteral("line3"), QStringLiteral("tExp"), QStringLiteral("line4"),
                        QStringLiteral("tHelp"), QStringLiteral("tQuit")});
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

void frmLane::XComplexDataConsumer_ButtonClick(const QString &key)
{
    core::BusyCursor busy;
    // The flag of "0" matches the list's filter, so a saved new lane is still there after the
    // read-back.
    if (key == u"YNew") {
        // The table's defaults for what the grid does not show: valid, shown.
        if (Adodc1->hasRecordSource())
            Adodc1->addRow({{QStringLiteral("Flag"), QStringLiteral("0")},
                            {QStringLiteral("PageOrder"), QStringLiteral("0")},
                            {QStringLiteral("PageVisable"), QStringLiteral("1")}});
    } else if (key == u"tModify") {
        Adodc1->saveAndReadBack();
    } else if (key == u"tDrop") {
        dropLane();
    } else if (key == u"tQuit") {
        close();
    }
}

// Row 0 means no current row. Whether the row may be deleted is settled before the question, so
// the clerk is not asked about a delete that would then be refused.
void frmLane::dropLane()
{
    const int row = Adodc1->currentRow();
    if (!Adodc1->hasRecordSource() || row == 0)
        return;
    if (!Adodc1->mayDeleteRow(row))
        return;
    if (ui::showMessage(QStringLiteral("确定要删除吗？"), ui::Icon::Question, kLaneTitle, ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    // The delete works on the record as the grid loaded it, and the success text is handed over to
    // be shown by the grid's own routine.
    Adodc1->deleteAndReadBack(row, [](core::Record &old) { return DeleteLoadedBaseDataRow(old); },
                              QStringLiteral("删除成功！"), kLaneTitle);
}

} // namespace vt::basedata
