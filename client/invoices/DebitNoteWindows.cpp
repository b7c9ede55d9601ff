/*
 * Leads from the job fee window to the debit-note window and back. InstallDebitNoteFrame adds a
 * tab with the job's notes; its new button runs the party picker, which hands the chosen party's
 * fees to a new note, and its edit button opens the note of the active row by its AID. The grid of
 * that tab is passed along as the list the note window works with. The picker reads nothing when
 * it is built: loadParties has to be called before it is shown.
 */
#include "client/invoices/DebitNoteWindows.h"

#include "client/core/ErrorReport.h"
#include "client/core/FinanceParameters.h"
#include "client/core/FormLook.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/frmFeeYw.h"
#include "client/grid/ListLoader.h"
#include "client/invoices/frmInvoice.h"
#include "client/invoices/frmInvoiceLy.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace vt::invoices {

namespace {
const QString kNoteTip = QStringLiteral("提示");
const QString kNoteListLayout = QStringLiteral("frmFeeYw_grdInvoice");
} // namespace

NoteFeeRule CurrentNoteFeeRule()
{
    NoteFeeRule r;
    // Audited fees only, whatever the setting: the list's own condition asks it.
    r.auditedOnly = true;
    // Only the value 1 asks for confirmed fees; any other setting lets unconfirmed ones onto the
    // note.
    r.confirmedOnly = core::finance().requireConfirmedFee == 1;
    return r;
}

FrmInvoiceConsign::FrmInvoiceConsign(const QString &job, QWidget *parent) : QDialog(parent), m_job(job.trimmed())
{
    setObjectName(QStringLiteral("FrmInvoiceConsign"));
    setWindowTitle(QStringLiteral("结算对像"));
    // Fixed once for this picker: the list, the check for unconfirmed fees and the hand-over must
    // follow the same rule.
    rule = CurrentNoteFeeRule();
    auto *box = new QVBoxLayout(this);
    box->addWidget(new QLabel(QStringLiteral("本工作号可开国外帐单的公司"), this));
    List1 = new QTreeWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setRootIsDecorated(false);
    List1->setColumnCount(2);
    List1->setHeaderLabels({QStringLiteral("公司名"), QStringLiteral("公司ID")});
    // The hidden second column carries the party code, which cmdSave_Click reads back with
    // text(1).
    List1->setColumnHidden(1, true);
    box->addWidget(List1);
    // Which fees the list counts, so that an empty list is not a riddle.
    lblRule = new QLabel(this);
    lblRule->setObjectName(QStringLiteral("lblRule"));
    lblRule->setWordWrap(true);
    box->addWidget(lblRule);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("cmdSave"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("CmdExit"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    box->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(List1, &QTreeWidget::itemDoubleClicked, this, [this] { cmdSave_Click(); });
    resize(520, 360);
}

void FrmInvoiceConsign::loadParties()
{
    List1->clear();
    std::vector<NoteParty> parties;
    db::DbError error;
    // After a failed read the list stays empty and the rule label keeps its former text, so it
    // does not claim that the job has no fees.
    if (!DebitNoteParties(m_job, rule, parties, error)) {
        ui::showMessage(error.message, ui::Icon::None, QString());
        return;
    }
    // The tree owns the items it is given as parent. The order name, code has to match the columns
    // set in the constructor.
    for (const NoteParty &p : parties)
        new QTreeWidgetItem(List1, {p.name, p.code});
    // Selecting the first party lets 确定 work without a click. With no party there is no current
    // item, and cmdSave_Click treats 确定 as a cancel.
    if (List1->topLevelItemCount())
        List1->setCurrentItem(List1->topLevelItem(0));
    // The %1 is filled only when confirmation is required, so the sentence names the conditions
    // that really apply.
    const QString counted = QStringLiteral("只列出有已财务审核%1、尚未开票的外币费用（其它费用除外）的结算单位。")
                                .arg(rule.confirmedOnly ? QStringLiteral("、已业务确认") : QString());
    lblRule->setText(parties.empty() ? QStringLiteral("本工作号没有可开国外帐单的费用：") + counted : counted);
}

bool FrmInvoiceConsign::cmdSave_Click()
{
    QTreeWidgetItem *item = List1->currentItem();
    if (!item) {
        reject();
        return false;
    }
    const QString party = item->text(1);
    // The question is needed only when the rule leaves unconfirmed fees out, because the user
    // would otherwise miss them without a word. Without that rule they go onto the note like the
    // others.
    if (rule.confirmedOnly) {
        db::DbError error;
        const int unconfirmed = chkExistNotValidate(m_job, party, error);
        // Tested before the value 1, since a failed count must not go on as if the party had no
        // unconfirmed fees. Here the picker closes, while a failed read of the fees below leaves
        // it open for another try.
        if (unconfirmed < 0) {
            ui::showMessage(error.message, ui::Icon::None, QString());
            ui::showMessage(QStringLiteral("系统错误，请重新进入！"), ui::Icon::Warning, kNoteTip);
            reject();
            return false;
        }
        if (unconfirmed == 1
            && !ui::askYesNo(QStringLiteral("存在未进行业务确认的费用，是否继续?不经过业务确认的费用将不进入帐单!"), kNoteTip,
                             ui::Icon::Question)) {
            reject();
            return false;
        }
    }
    QStringList fees;
    db::DbError error;
    if (!DebitNoteFees(m_job, party, rule, fees, error)) {
        ui::showMessage(error.message, ui::Icon::None, QString());
        return false; // the picker stays open
    }
    // Recorded before the note window opens, so handedFees() already answers while that window is
    // up.
    m_handed = fees;
    // This returns only when the note window is closed; the picker is its parent and must live
    // until then. The result is true even if the user saved nothing there.
    ShowDebitNoteForFees(this, fees, noteList);
    accept();
    return true;
}

void ShowDebitNoteForFees(QWidget *parent, const QStringList &feeIds, spread::SpreadGrid *list)
{
    // The window lives on the stack, which works because runModal waits for it to close. Its
    // fields are set before Load(), which takes no arguments and could not get them otherwise.
    FrmYwInvoice w(parent);
    w.grd = list;
    w.STLExpenseID = feeIds;
    w.Load();
    ui::runModal(w);
}

bool ShowDebitNote(QWidget *parent, const QString &aid, spread::SpreadGrid *list)
{
    bus_Invoice header;
    bool found = false;
    // A blank AID skips the read and leaves found false, so it ends like an AID without a note:
    // false and no message from here. A failed read shows its own error first.
    if (!aid.trimmed().isEmpty() && !header.Load(aid.trimmed(), found)) {
        core::ShowRecordError(header);
        return false;
    }
    if (!found)
        return false;
    FrmYwInvoice w(parent);
    w.grd = list;
    w.objInvoice = header;
    w.Load();
    ui::runModal(w);
    return true;
}

bool LoadJobNotes(spread::SpreadGrid *grid, const QString &job)
{
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("bus_invoice");
    def.rowsOfKey = {{QStringLiteral("AID"), QStringLiteral("aid")}};
    def.objectName = kNoteListLayout;
    def.selectList = QStringLiteral("SELECT invoiceid AS 帐单号, opertype AS 类型, paycono AS 结算单位,"
                                    " invoicecurrtype AS 币种, round(invoiceamount, 2) AS 金额,"
                                    " to_char(invoicedate, 'YYYY-MM-DD') AS 日期, operator AS 制单, aid AS AID");
    def.from = QStringLiteral(" FROM bus_invoice");
    // Whatever is not typed INVOICE counts as a note, in any letter case; a null or empty type
    // counts too, because '' differs from 'INVOICE'. The job number is matched against the remark,
    // where notes carry it.
    def.fixed.sql = QStringLiteral(" WHERE upper(coalesce(opertype, '')) <> 'INVOICE' AND invoiceremark = ?");
    def.fixed.values = {job.trimmed()};
    def.orderBy = QStringLiteral(" ORDER BY aid");
    grid::ListLoader loader(def);
    // A failure is shown by the loader.
    const bool ok = loader.load(grid, grid::ListRequest());
    // Hidden, not left out: the edit button reads the AID from the active row. The test skips a
    // grid that has no such column, as may be the case after a failed load.
    if (const int aidCol = grid->columnOfField(QStringLiteral("AID")); aidCol > 0)
        grid->setColHidden(aidCol, true);
    return ok;
}

void InstallDebitNoteFrame(fees::frmFeeYw &window)
{
    // The tab widget is found by its object name. A window without it is left alone, and so is one
    // that already has the frame, so a second call adds no second tab.
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("Tab1"));
    if (!tabs || window.findChild<QWidget *>(QStringLiteral("fraInvoice")))
        return;
    auto *frame = new QWidget;
    frame->setObjectName(QStringLiteral("fraInvoice"));
    auto *box = new QVBoxLayout(frame);
    auto *list = new spread::SpreadGrid(frame);
    list->setObjectName(QStringLiteral("grdInvoice"));
    box->addWidget(list);
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("新建(&A)"), frame);
    add->setObjectName(QStringLiteral("cmdAddInvoice"));
    auto *edit = new QPushButton(QStringLiteral("编辑(&E)"), frame);
    edit->setObjectName(QStringLiteral("cmdEditInvoice"));
    auto *refresh = new QPushButton(QStringLiteral("刷新(&R)"), frame);
    refresh->setObjectName(QStringLiteral("cmdRefreshInvoice"));
    buttons->addWidget(add);
    buttons->addWidget(edit);
    buttons->addWidget(refresh);
    buttons->addStretch();
    box->addLayout(buttons);
    // addTab gives the parentless frame to the tab widget, which from then on owns it and the
    // widgets inside.
    tabs->addTab(frame, QStringLiteral("国外帐单"));

    fees::frmFeeYw *w = &window;
    // The job number is asked for at each reload and not stored, so a window that has moved to
    // another job lists the notes of that job.
    auto reload = [w, list] { LoadJobNotes(list, w->jobNumber()); };
    QObject::connect(refresh, &QPushButton::clicked, frame, reload);
    // The frame is the context of these connections: they end with it, so the captured window and
    // grid pointers are not used after the frame is gone.
    QObject::connect(add, &QPushButton::clicked, frame, [w, list, reload] {
        FrmInvoiceConsign picker(fees::feeAccount().context.ConsignCode, w);
        picker.noteList = list;
        // The list has to be filled before the modal run, which blocks until the picker closes.
        // The reload after it happens on cancel as well, since the result is not looked at.
        picker.loadParties();
        ui::runModal(picker);
        reload();
    });
    auto open = [w, list] {
        const int row = list->ActiveRow();
        // A row number of 0 or less means no note row is active; the blank AID then makes
        // ShowDebitNote return false, which brings up the prompt.
        const QString aid = row > 0 ? core::GetSpreadCellByField(list, row, QStringLiteral("AID")).trimmed() : QString();
        if (!ShowDebitNote(w, aid, list))
            ui::showMessage(QStringLiteral("请选择需要修改的帐单"), ui::Icon::Warning, kNoteTip);
    };
    QObject::connect(edit, &QPushButton::clicked, frame, open);
    // Fills the list at once, so the window should know its job number before the frame is
    // installed.
    reload();
}

void ShowInvoiceRegister(QWidget *parent)
{
    frmInvoiceLy w(parent);
    ui::runModal(w);
}

} // namespace vt::invoices
