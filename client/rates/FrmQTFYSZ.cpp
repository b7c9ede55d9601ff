/*
 * Edits a list of other charges: those of one quotation when SYX is 0, otherwise the default list.
 * The caller sets SYX, and XBJBH for a quotation, before Data_Load, which fills the grid and keeps
 * the list in m_loaded as the base for later writes. Edits and added rows wait for Save, while
 * DeleteRow removes a stored row at once. For a quotation the new summary text goes back to the
 * caller through core::editPicked, and m_summarySaved tells that it was stored.
 */
#include "client/rates/FrmQTFYSZ.h"

#include "client/basedata/FrmBZ.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/Rights.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vt::rates {

namespace {

void qtfyError(const QString &text) { ui::showMessage(text, ui::Icon::Critical, ui::kDefaultTitle); }

// Returns the first column of a query for a combo box. The list is empty without a connection and
// also on a failed query, but only the failure gives a message.
QStringList qtfyList(const QString &sql)
{
    QStringList items;
    if (!core::IsConnected())
        return items;
    auto rs = core::Db().query(sql);
    if (!rs) {
        qtfyError(core::Db().lastError().message);
        return items;
    }
    for (int r = 0; r < rs->recordCount(); ++r)
        items << rs->at(r, 0).toString().trimmed();
    return items;
}

} // namespace

FrmQTFYSZ::FrmQTFYSZ(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmQTFYSZ"));
    setWindowTitle(QStringLiteral("其它费用设置"));
    resize(760, 420);
    auto *layout = new QVBoxLayout(this);
    auto *frame = new QGroupBox(QStringLiteral("其它费用设置"), this);
    auto *frameLayout = new QVBoxLayout(frame);
    Sp1 = new spread::SpreadGrid(frame);
    Sp1->setObjectName(QStringLiteral("Sp1"));
    frameLayout->addWidget(Sp1);
    layout->addWidget(frame, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const auto button = [this, buttons](const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Buttons in a dialog are auto-default unless told otherwise, and Enter pressed while
        // filling in the grid could then set one off.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    Cmd1 = button("Cmd1", "新增(&A)");
    Cmd2 = button("Cmd2", "删除(&D)");
    Cmd3 = button("Cmd3", "确定(&S)");
    Cmd4 = button("Cmd4", "取消(&C)");
    layout->addLayout(buttons);
    connect(Cmd1, &QPushButton::clicked, this, [this] { AddRows(); });
    connect(Cmd2, &QPushButton::clicked, this, [this] { DeleteRow(); });
    connect(Cmd3, &QPushButton::clicked, this, [this] { Save(); });
    connect(Cmd4, &QPushButton::clicked, this, &QDialog::reject);
    connect(Sp1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        // Model indexes count from 0 and grid columns and rows from 1, so model row 0 is grid row
        // 1. The text window opens for the remark column alone, and only for users who may write.
        if (i.column() + 1 != ColRemark || !m_canWrite)
            return;
        QString text = Sp1->GetText(ColRemark, i.row() + 1);
        if (basedata::FrmBZ::edit(text, this))
            Sp1->SetText(ColRemark, i.row() + 1, text);
    });
    setupGrid();
}

void FrmQTFYSZ::setupGrid()
{
    Sp1->setMaxCols(ColCount);
    Sp1->setMaxRows(0);
    Sp1->SetText(0, 0, QStringLiteral("序号"));
    const struct {
        int col;
        const char *caption;
        double width;
        spread::CellType type;
    } cols[] = {{ColName, "费用名称", 15, spread::CellType::ComboBox},
                {ColAmount, "费用金额", 15, spread::CellType::Float},
                {ColCurrency, "币别", 10, spread::CellType::ComboBox},
                {ColRemark, "备注", 40, spread::CellType::Edit},
                {ColId, "ID", 6, spread::CellType::Edit}};
    for (const auto &c : cols) {
        Sp1->SetText(c.col, 0, QString::fromUtf8(c.caption));
        Sp1->setColWidth(c.col, c.width);
        Sp1->setColCellType(c.col, c.type);
    }
    Sp1->setColAlignment(ColAmount, spread::HAlign::Right);
    // The hidden column carries each row's stored id through editing; rows and DeleteRow read it
    // back. It is locked as well, since a changed id would point at another charge.
    Sp1->setColHidden(ColId, true);
    Sp1->setColLocked(ColId, true);
}

bool FrmQTFYSZ::Data_Load()
{
    // Which right counts depends on SYX, so it must be set before this call. The same flag is
    // tested again in AddRows, DeleteRow and Save.
    m_canWrite = SYX == 0 ? core::HasCmdRight(kQuotationModule, QStringLiteral("N"))
                          : core::HasCmdRight(kRateModule, QStringLiteral("N"));
    Cmd1->setEnabled(m_canWrite);
    Cmd2->setEnabled(m_canWrite);
    Cmd3->setEnabled(m_canWrite);
    Sp1->setEditTriggers(m_canWrite ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    Sp1->setColComboItems(ColName, qtfyList(QStringLiteral(
        "SELECT cname FROM info_expensetype WHERE bdelflag = 0 GROUP BY cname, expensetypeid ORDER BY expensetypeid")));
    Sp1->setColComboItems(ColCurrency, qtfyList(QStringLiteral("SELECT curid FROM inf_currencykind ORDER BY curid")));
    std::vector<OtherCharge> list;
    db::DbError error;
    if (!LoadOtherCharges(listKey(), list, error)) {
        qtfyError(error.message);
        return false;
    }
    if (SYX == 0) {
        clsE_BJD head;
        // False for a quotation that is voided, missing or unreadable; Save passes it on with the
        // list.
        m_shownLive = head.FindRecord(XBJBH.trimmed()) && head.SC().trimmed() != QLatin1String("1");
    }
    showRows(list);
    m_loaded = list;
    m_stored.follow(this, {{QStringLiteral("e_qtfy")}, {QStringLiteral("e_qtfybj")}});
    return true;
}

void FrmQTFYSZ::showRows(const std::vector<OtherCharge> &list)
{
    // The row count follows the list exactly, so an empty list leaves no rows and a shorter one no
    // leftovers.
    Sp1->setMaxRows(int(list.size()));
    for (int r = 0; r < int(list.size()); ++r) {
        const OtherCharge &c = list[size_t(r)];
        Sp1->SetText(ColName, r + 1, c.feeName);
        Sp1->SetText(ColAmount, r + 1, c.amount);
        Sp1->SetText(ColCurrency, r + 1, c.currency);
        Sp1->SetText(ColRemark, r + 1, c.remark);
        Sp1->SetText(ColId, r + 1, c.id);
    }
}

std::vector<OtherCharge> FrmQTFYSZ::rows() const
{
    std::vector<OtherCharge> out;
    // The values are listed in the member order of OtherCharge, id first; a change to that struct
    // must be matched here.
    for (int r = 1; r <= Sp1->MaxRows(); ++r)
        out.push_back({Sp1->GetText(ColId, r), Sp1->GetText(ColName, r), Sp1->GetText(ColAmount, r),
                       Sp1->GetText(ColCurrency, r), Sp1->GetText(ColRemark, r)});
    return out;
}

void FrmQTFYSZ::AddRows()
{
    if (!m_canWrite)
        return;
    // The default list grows by one blank row, made active for typing. For a quotation the same
    // button loads the defaults instead.
    if (SYX != 0) {
        Sp1->setMaxRows(Sp1->MaxRows() + 1);
        Sp1->setActiveCell(ColName, Sp1->MaxRows());
        return;
    }
    // The default charges take the place of the rows shown; written only by 确定.
    std::vector<OtherCharge> defaults;
    db::DbError error;
    if (!LoadOtherCharges(QString(), defaults, error)) {
        qtfyError(error.message);
        return;
    }
    // These ids belong to the default list. Blank ones mark the rows as new to the quotation, and
    // DeleteRow then takes them out of the grid without touching the database.
    for (OtherCharge &c : defaults)
        c.id.clear();
    // m_loaded is left alone, so the next save still compares with the quotation's stored list,
    // not with the defaults shown.
    showRows(defaults);
}

bool FrmQTFYSZ::DeleteRow()
{
    if (!m_canWrite)
        return false;
    const int row = Sp1->ActiveRow();
    if (row < 1 || row > Sp1->MaxRows())
        return false;
    const QString id = Sp1->GetText(ColId, row).trimmed();
    // A blank id matches nothing, so a row that was never stored gives end() and skips the delete
    // below.
    const auto was = std::find_if(m_loaded.begin(), m_loaded.end(),
                                  [&id](const OtherCharge &c) { return !id.isEmpty() && c.id.trimmed() == id; });
    db::DbError error;
    if (was != m_loaded.end()) {
        QString summary;
        if (!DeleteOtherCharge(listKey(), *was, error, &summary)) {
            qtfyError(error.message);
            return false;
        }
        // Dropped from the base too, or the next save would be checked against a row that no
        // longer exists.
        m_loaded.erase(was);
        // The quotation's stored summary changed with the delete: its editor
        // shows it whether this window is then saved or cancelled.
        if (SYX == 0) {
            core::editPicked().text = summary;
            m_summarySaved = true;
        }
    }
    // Reached only when the stored row is gone or there was none; a failed delete leaves the row
    // on screen.
    Sp1->deleteRows(row, 1);
    return true;
}

bool FrmQTFYSZ::Save()
{
    if (!m_canWrite) {
        core::ShowNoRight();
        return false;
    }
    // A save stored but not shown is read back before anything more is written.
    if (!m_stored.readyToWrite())
        return false;
    if (SYX == 0)
        core::editPicked().text.clear();
    // Grid and loaded list go together, so that the rows can be compared with what was read.
    const ChargesSaveOutcome out = SaveOtherCharges(listKey(), rows(), m_loaded, m_shownLive);
    if (!out.ok) {
        // A message is a refusal and is shown as a warning; without one the failure is in error.
        // Either way the window stays open with its rows.
        if (!out.message.isEmpty())
            ui::showMessage(out.message, ui::Icon::Warning, ui::kDefaultTitle);
        else
            qtfyError(QStringLiteral("其它费用未保存：") + out.error.message);
        return false;
    }
    // The list as stored now is the base of the next save.
    const QString saved = SYX != 0 ? QStringLiteral("默认其它费用") : QStringLiteral("报价单 %1 的其它费用").arg(listKey());
    // The default list stays open for more changes, while a quotation's window closes after its
    // save.
    if (SYX != 0) {
        m_stored.afterSave(QStringLiteral("保存成功，请继续……"), saved, ui::Icon::Information, ui::programTitle());
        return true;
    }
    // The quotation's summary is stored with the list: its editor shows it
    // however this window is closed.
    core::editPicked().text = out.summary;
    m_summarySaved = true;
    // Closed once its list is read back; otherwise it stays to show it.
    if (m_stored.afterWrite(saved))
        accept();
    // True means stored, even when the read-back failed and the window is still open.
    return true;
}

// Accepting and rejecting both end here, so SYX falls back to 0 either way and must be set again
// before the default list is next opened. It is reset last, so handlers run by QDialog::done still
// see the old value.
void FrmQTFYSZ::done(int r)
{
    QDialog::done(r);
    SYX = 0;
}

} // namespace vt::rates
