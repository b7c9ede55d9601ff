/*
 * Shows sea quotations as a list and runs the commands on it: search, new, remake, void, audit and
 * customer confirmation. The query dialog turns its boxes into a condition, which the list window
 * keeps in m_condition and hands to Data_Load, so a later read-back repeats the same search. New
 * and remake share openMaker, which runs the quotation window modally and reloads the list after a
 * save. Void, audit and confirm share mark, which sets one flag on the active row's quotation. The
 * buttons' enabled state follows the user's rights, and openMaker and mark check the right again
 * before they act.
 */
#include "client/rates/frmseaBJLB.h"

#include "client/basedata/ActorBinders.h"
#include "client/core/DatePicker.h"
#include "client/core/OnePress.h"
#include "client/grid/ShownListRow.h"
#include "client/core/Rights.h"
#include "client/rates/FrmBJCX.h"
#include "client/rates/RateWindowParts.h"
#include "client/rates/frmPrice.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vt::rates {

namespace {

const QString kQuoteListLayout = QStringLiteral("frmseaBJLB");

// Turns a three-state box into 1 for ticked, 0 for unticked and -1 for the middle state, so that
// "not chosen" stays distinct from "no".
int tristate(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::Unchecked: return 0;
    default: return -1;
    }
}

} // namespace

// ---- frmseaBJDCX

frmseaBJDCX::frmseaBJDCX(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmseaBJDCX"));
    setWindowTitle(QStringLiteral("报价单查询"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    grid->addWidget(new QLabel(QStringLiteral("报价单号"), this), 0, 0);
    txtBJBH = new QLineEdit(this);
    grid->addWidget(txtBJBH, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("报价对象"), this), 1, 0);
    txtKHDM = new QLineEdit(this);
    // The code box is hidden but still bound with the name box and the pick button; fields()
    // passes on both the code and the name.
    txtKHDM->setVisible(false);
    txtKH = new QLineEdit(this);
    auto *pick = new QToolButton(this);
    pick->setObjectName(QStringLiteral("Command6"));
    pick->setText(QStringLiteral("..."));
    auto *h = new QHBoxLayout;
    h->addWidget(txtKH, 1);
    h->addWidget(pick);
    grid->addLayout(h, 1, 1);
    auto *binder = new basedata::clsActorOperatorNew(this);
    binder->strType = 13;
    binder->bind(txtKHDM, txtKH, pick);
    Check1 = new QCheckBox(QStringLiteral("审核"), this);
    Check2 = new QCheckBox(QStringLiteral("客户确认"), this);
    for (QCheckBox *c : {Check1, Check2}) {
        c->setTristate(true);
        // Both boxes start in the middle state, so a dialog the user leaves untouched gives -1 for
        // both flags rather than 0.
        c->setCheckState(Qt::PartiallyChecked);
    }
    auto *checks = new QHBoxLayout;
    checks->addWidget(Check1);
    checks->addWidget(Check2);
    checks->addStretch();
    grid->addLayout(checks, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("修改时间"), this), 3, 0);
    auto *hd = new QHBoxLayout;
    AddDateRangePickers(this, hd, QStringLiteral("至"), dtpSXRQ, dtp1, 1);
    grid->addLayout(hd, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        // Built before accept() closes the dialog, because cmdSearch reads condition() once the
        // modal run has ended. Cancel skips this step.
        m_condition = BuildSeaQuoteListCondition(fields());
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 220);
}

// A date picker without a value leaves its bound unset, so either end of the range can stay open.
SeaQuoteQueryFields frmseaBJDCX::fields() const
{
    SeaQuoteQueryFields f;
    f.number = txtBJBH->text();
    f.customerCode = txtKHDM->text();
    f.customerName = txtKH->text();
    // The "to" day counts whole.
    if (const auto d = dtpSXRQ->value())
        f.changedFrom = QDateTime(*d, QTime(0, 0));
    // With both pickers on 5 March the range runs from 00:00:00 to 23:59:59 of that day; midnight
    // at both ends would shrink it to a single moment.
    if (const auto d = dtp1->value())
        f.changedTo = QDateTime(*d, QTime(23, 59, 59));
    f.audited = tristate(Check1);
    f.confirmed = tristate(Check2);
    return f;
}

// ---- frmseaBJLB

frmseaBJLB::frmseaBJLB(QWidget *parent)
    : RateListWindow(QStringLiteral("frmseaBJLB"), QStringLiteral("报价管理"), kQuoteListLayout, parent)
{
    m_new = addCommand("cmdNew", QStringLiteral("新增(&N)"));
    m_search = addCommand("cmdSearch", QStringLiteral("查询(&S)"));
    m_del = addCommand("cmdDel", QStringLiteral("删除(&D)"));
    m_sh = addCommand("cmdSH", QStringLiteral("审核(&C)"));
    m_khqr = addCommand("cmdKHQR", QStringLiteral("确认(&Q)"));

    // Rights are read once, while the window is built. New and delete both hang on "N", so a user
    // has both or neither.
    const auto right = [](const char *letter) { return core::HasCmdRight(kSeaQuoteModule, QString::fromLatin1(letter)); };
    m_search->setEnabled(right("F"));
    m_new->setEnabled(right("N"));
    m_del->setEnabled(right("N"));
    m_sh->setEnabled(right("I"));
    m_khqr->setEnabled(right("K"));
    // This button is never shown. It carries the 修改 entry handed to finishCommands, and it takes
    // its enabled state from m_new, so it must come after the line that sets that one.
    auto *modify = new QPushButton(this);
    modify->setVisible(false);
    modify->setEnabled(m_new->isEnabled());
    connect(modify, &QPushButton::clicked, this, &frmseaBJLB::Remake);
    finishCommands({{"New", "新增", m_new},
                    {"Search", "查询", m_search},
                    {"tModfy", "修改", modify},
                    {"Del", "删除", m_del},
                    {"SH", "审核", m_sh},
                    {"KHQR", "确认", m_khqr}},
                   right("E"));

    connect(m_new, &QPushButton::clicked, this, &frmseaBJLB::NewQuotation);
    connect(m_search, &QPushButton::clicked, this, [this] { cmdSearch(); });
    connect(m_del, &QPushButton::clicked, this, [this] { Void(); });
    connect(m_sh, &QPushButton::clicked, this, [this] { Audit(); });
    connect(m_khqr, &QPushButton::clicked, this, [this] { Confirm(); });
    // A double click opens the quotation only when both search and new are enabled, which means
    // the user holds both "F" and "N".
    connect(g1(), &QAbstractItemView::doubleClicked, this, [this] {
        if (m_search->isEnabled() && m_new->isEnabled())
            Remake();
    });
}

// Empties the grid and the count first, so a refused row limit leaves an empty list instead of
// rows from the previous search. Returns false on a bad limit or a failed load.
bool frmseaBJLB::Data_Load(const RateCondition &condition)
{
    g1()->setMaxRows(0);
    lblCount->setText(QStringLiteral("0"));
    const auto limit = ParseRowLimit(Text1->text());
    if (!limit || *limit < 0) {
        ui::showMessage(QStringLiteral("显示最大记录应该是不小于0的整数！"), ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    grid::ListDefinition def = SeaQuoteListDefinition(*limit);
    // A limit of 0 is valid and means no rows: the added condition matches nothing, yet the load
    // still runs. The text is appended as it stands, so the fixed SQL has to end inside a WHERE
    // clause, and this must happen before the loader gets the definition.
    if (*limit == 0)
        def.fixed.sql += QStringLiteral(" AND false");
    grid::ListRequest request;
    request.condition = {condition.text, condition.params};
    grid::ListLoader loader(def);
    const bool ok = loader.load(g1(), request);
    g1()->SetText(0, 0, QStringLiteral("序号"));
    lblCount->setText(QString::number(g1()->MaxRows()));
    return ok;
}

bool frmseaBJLB::cmdSearch()
{
    if (!m_search->isEnabled())
        return false;
    frmseaBJDCX q(this);
    // Cancelling, or confirming with an empty condition, leaves the list and the stored condition
    // as they were.
    if (ui::runModal(q) != QDialog::Accepted || q.condition().isEmpty())
        return false;
    // Stored before loading, so the new condition stays in force for later read-backs even if this
    // load fails.
    m_condition = q.condition();
    return Data_Load(m_condition);
}

// Callers take an empty result as "no quotation on this row" and stop.
QString frmseaBJLB::quotationNumber(int row) const
{
    return ListRowKey(g1(), row, QStringLiteral("BJBH"), QStringLiteral("报价编号"));
}

void frmseaBJLB::openMaker(bool isNew)
{
    if (!core::CheckCmdRight(kSeaQuoteModule, QStringLiteral("N")))
        return;
    FrmBJCX w(this);
    w.IsNew = isNew;
    // Remaking needs a number from the active row; without one the function returns before the
    // window is loaded or shown. IsNew and XBJBH are set ahead of w.Data_Load().
    if (!isNew) {
        w.XBJBH = quotationNumber(g1()->ActiveRow());
        if (w.XBJBH.isEmpty())
            return;
    }
    w.afterSave = [this] { Data_Load(); };
    w.Data_Load();
    ui::runModal(w);
}

void frmseaBJLB::NewQuotation() { openMaker(true); }

void frmseaBJLB::Remake()
{
    // Data rows count from 1, so an empty grid or an active row of 0 gives nothing to open.
    if (g1()->MaxRows() < 1 || g1()->ActiveRow() < 1)
        return;
    openMaker(false);
}

bool frmseaBJLB::readBack()
{
    // The number's column identifies the row to return to. If the lookup gives less than 1, column
    // 1 is used: -1 becomes 1, while 4 stays 4.
    return core::ReloadKeepingRow(g1(), std::max(g1()->columnOfField(QStringLiteral("报价编号")), 1),
                                  [this] { return Data_Load(m_condition); });
}

// The shared path of audit, confirm and void; column picks the flag, the right and the wording.
// The checks run before the question, so the user isn't asked about something already refused.
// Returns true only when EndPress accepts the result.
bool frmseaBJLB::mark(int column, const QString &question)
{
    if (!m_readBack.readyToWrite(ui::kDefaultTitle))
        return false;
    const int row = g1()->ActiveRow();
    const QString number = quotationNumber(row);
    if (number.isEmpty())
        return false;
    // Audit needs "I" and confirm needs "K"; void falls to "N", the same right that enables its
    // button.
    const char *letter = column == seaclsE_BJD::SHCol ? "I" : column == seaclsE_BJD::KHQRCol ? "K" : "N";
    if (!core::CheckCmdRight(kSeaQuoteModule, QString::fromLatin1(letter)))
        return false;
    seaclsE_BJD head;
    head.setBJBH(number);
    // What the audit would refuse is said before the question.
    if (column == seaclsE_BJD::SHCol && !head.CheckAuditable()) {
        ui::showMessage(head.lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    // The quotation as the list shows it: one another desk changed since
    // is named and left as it is, one voided since is said.
    core::ShownRow shown = grid::ShownListRow(g1(), row, SeaQuoteListDefinition(0), QStringLiteral("报价单 %1").arg(number),
                                              QStringLiteral("seae_bjd"), {QStringLiteral("bjbh")}, {number});
    shown.goneColumn = QStringLiteral("sc");
    shown.goneValue = QStringLiteral("1");
    shown.stateFields = {QStringLiteral("审核"), QStringLiteral("客户确认")};
    // The first callback does the write and hands back the record's own error text on failure. The
    // second asks the user, with the number put in place of %1: for A12 the audit question reads
    // 审核报价单（A12）？
    core::PressResult done = core::PressOnShownRow(
        column == seaclsE_BJD::SHCol     ? QStringLiteral("审核")
        : column == seaclsE_BJD::KHQRCol ? QStringLiteral("确认")
                                         : QStringLiteral("作废"),
        shown, [&head, column](QString &why) {
            if (head.SetFlag(column))
                return true;
            why = head.lastError().message;
            return false;
        },
        [&question, &number] { return ui::askYesNo(question.arg(number), ui::kDefaultTitle, ui::Icon::Question); });
    // The list shows the new state at once, whatever columns its layout
    // shows: read again, the same quotation's row active.
    const QString what = column == seaclsE_BJD::SHCol     ? QStringLiteral("审核")
                       : column == seaclsE_BJD::KHQRCol ? QStringLiteral("确认")
                                                        : QStringLiteral("作废");
    // A quiet result returns false without a message; other failures show theirs here.
    if (!core::EndPress(m_readBack, done, QStringLiteral("报价单 %1的%2").arg(number, what))) {
        if (!done.quiet())
            ui::showMessage(done.message, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    return true;
}

// Each question needs its %1, which mark fills with the quotation number.
bool frmseaBJLB::Audit() { return mark(seaclsE_BJD::SHCol, QStringLiteral("审核报价单（%1）？")); }
bool frmseaBJLB::Confirm() { return mark(seaclsE_BJD::KHQRCol, QStringLiteral("报价单（%1）客户已确认？")); }
bool frmseaBJLB::Void() { return mark(seaclsE_BJD::SCCol, QStringLiteral("报价单（%1）作废？")); }

} // namespace vt::rates
