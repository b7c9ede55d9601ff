/*
 * Marks a list of stored invoice headers as collected by a party and a person on a day. The input
 * dialog turns a typed number into the headers that carry it, and addPicked adds a grid row for
 * each while keeping the record just read in m_loaded under its AID. SaveRegister walks the grid,
 * finds each record again by the hidden AID column and writes the receipt fields against it inside
 * one transaction. Grid and m_loaded must therefore agree: a row whose AID has no loaded record
 * stops the save.
 */
#include "client/invoices/frmInvoiceLy.h"
#include "client/core/RecordLoad.h"

#include "ui_frmInvoiceLy.h"

#include "client/basedata/ActorBinders.h"
#include "client/core/DbRoutines.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/grid/frmSearchSmall.h"
#include "client/invoices/InvoiceRecords.h"
#include "client/invoices/InvoiceRoutines.h"
#include "platform/decimal/Decimal.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vt::invoices {

using core::Db;

namespace {

const QString kRegisterTip = QStringLiteral("提示");
// Number, title, currency, amount, and the hidden AID the save writes by.
constexpr int kRegisterAidCol = 5;

} // namespace

// ---------------------------------------------------------------- input

frmInvoiceLyInput::frmInvoiceLyInput(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInvoiceLyInput"));
    setWindowTitle(QStringLiteral("发票领用"));
    auto *box = new QVBoxLayout(this);
    box->addWidget(new QLabel(QStringLiteral("请输入发票号:"), this));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaxLength(50);
    box->addWidget(Text1);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmd_s"));
    // Enter in the number field acts as OK, so a number can be typed and confirmed without the
    // mouse.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command1"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    box->addLayout(buttons);
    // The dialog closes only when the lookup found a header; after a failure it stays open with
    // the typed number still in the field.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (cmd_s_Click())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_picked.clear();
        reject();
    });
    resize(320, 110);
}

bool frmInvoiceLyInput::cmd_s_Click()
{
    // Cleared before the query, so a failed lookup cannot leave the headers of an earlier one in
    // picked().
    m_picked.clear();
    const QString number = Text1->text().trimmed();
    auto rs = Db().query(QStringLiteral("SELECT aid, invoiceid, invoicetitle, invoicecurrtype, invoiceamount"
                                        " FROM bus_invoice WHERE invoiceid = ? ORDER BY aid"),
                         {number});
    // A null result means the query itself failed, which shows the database's message; a number
    // that matches nothing gives a result with zero rows and is handled next.
    if (!rs) {
        ui::showMessage(Db().lastError().message, ui::Icon::None, QString());
        return false;
    }
    // An empty number is refused even when the query returned rows, since headers stored with an
    // empty invoiceid would match it.
    if (number.isEmpty() || rs->recordCount() == 0) {
        ui::showMessage(QStringLiteral("不存在该发票"), ui::Icon::Warning, kRegisterTip);
        return false;
    }
    // One number can belong to several headers, and each becomes its own entry. Amounts are
    // rounded to two places with halves going away from zero, so 12.345 is listed as 12.35 and
    // -12.345 as -12.35.
    for (int r = 0; r < rs->recordCount(); ++r) {
        PickedInvoice p;
        p.aid = rs->at(r, 0).toString();
        p.invoiceId = rs->at(r, 1).toString();
        p.title = rs->at(r, 2).toString();
        p.currency = rs->at(r, 3).toString();
        // A header without an amount is listed with an empty amount.
        if (auto d = Decimal::fromVariant(rs->at(r, 4)))
            p.amount = d->toString(2, RoundingMode::HalfAwayFromZero);
        m_picked.push_back(p);
    }
    return true;
}

// ---------------------------------------------------------------- register

frmInvoiceLy::frmInvoiceLy(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::frmInvoiceLy>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmInvoiceLy"));
    auto *u = m_ui.get();
    m_party = new basedata::clsActorOperatorNew(this);
    m_party->strType = grid::frmSearchSmall::SettlementUnit;
    // Ties the id field, the name field and the button to one settlement unit picker. The save
    // reads only the name field.
    m_party->bind(u->txtReciveCoID, u->txtReciveCo, u->Command6);
    u->dtReceiveDate->setDate(core::GetToday());

    spread::SpreadGrid *g = u->Grid1;
    g->setMaxRows(0);
    g->setMaxCols(kRegisterAidCol);
    const std::pair<const char *, double> cols[] = {{"发票号", 16}, {"发票抬头", 36}, {"币种", 8}, {"金额", 14}, {"AID", 6}};
    // Grid columns count from 1 and the array from 0, so column 1 takes cols[0] and column 5, the
    // AID, takes cols[4]. Row 0 is the header row; invoices start at row 1.
    for (int c = 1; c <= kRegisterAidCol; ++c) {
        const QString caption = QString::fromUtf8(cols[c - 1].first);
        g->setHeaderText(c, 0, caption);
        g->setDataField(c, caption);
        g->setColWidth(c, cols[c - 1].second);
        g->setColLocked(c, true);
    }
    // Hidden but still filled: the duplicate check and the save both read the AID from this
    // column.
    g->setColHidden(kRegisterAidCol, true);

    connect(u->cmdAdd, &QPushButton::clicked, this, [this] { AddInvoice(); });
    connect(u->cmdRemove, &QPushButton::clicked, this, [this] { RemoveInvoice(); });
    connect(u->cmdSave, &QPushButton::clicked, this, [this] { SaveRegister(); });
    connect(u->Command1, &QPushButton::clicked, this, &QDialog::close);
}

frmInvoiceLy::~frmInvoiceLy() = default;

void frmInvoiceLy::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

void frmInvoiceLy::AddInvoice()
{
    frmInvoiceLyInput input(this);
    if (ui::runModal(input) != QDialog::Accepted)
        return;
    addPicked(input.picked());
}

void frmInvoiceLy::addPicked(const std::vector<PickedInvoice> &headers)
{
    spread::SpreadGrid *g = m_ui->Grid1;
    for (const PickedInvoice &p : headers) {
        // A header already listed is not listed twice.
        bool listed = false;
        for (int r = 1; r <= g->MaxRows() && !listed; ++r)
            listed = g->GetText(kRegisterAidCol, r).trimmed() == p.aid;
        if (listed)
            continue;
        // The header as listed: the save writes against it.
        auto loaded = std::make_shared<bus_Invoice>();
        bool found = false;
        // The header is read in full here because the dialog fetched only five columns. A failed
        // read is reported and the remaining headers are still tried; one deleted since the lookup
        // is passed over without a message.
        if (!loaded->Load(p.aid, found)) {
            ui::showMessage(loaded->lastError().message, ui::Icon::Warning, kRegisterTip);
            continue;
        }
        if (!found)
            continue;
        // Stored before the row is added, so a listed row has its record. The key is trimmed
        // because the save looks it up with the trimmed grid text. Adding a header again after its
        // row was removed replaces the old record with a fresh one.
        m_loaded[p.aid.trimmed()] = std::move(loaded);
        const int row = g->MaxRows() + 1;
        g->setMaxRows(row);
        g->SetText(1, row, p.invoiceId);
        g->SetText(2, row, p.title);
        g->SetText(3, row, p.currency);
        g->SetText(4, row, p.amount);
        g->SetText(kRegisterAidCol, row, p.aid);
    }
}

void frmInvoiceLy::RemoveInvoice()
{
    // Only the grid row goes; the record stays in m_loaded. That does not get it saved, because
    // the save follows the grid rows and not the map.
    core::DeleteActiveSpreadRow(m_ui->Grid1);
}

bool frmInvoiceLy::readStored()
{
    // Stops at the first failed read and returns false; records replaced before that point keep
    // their newly read values.
    for (auto &[aid, held] : m_loaded) {
        auto stored = std::make_shared<bus_Invoice>();
        bool found = false;
        if (!stored->Load(aid, found)) {
            ui::showMessage(stored->lastError().message, ui::Icon::Warning, kRegisterTip);
            return false;
        }
        // One deleted since stays as listed: the save says it is gone.
        if (found)
            held = std::move(stored);
    }
    return true;
}

bool frmInvoiceLy::SaveRegister()
{
    // Comes before the field checks and the transaction, so a refusal here leaves the database
    // untouched.
    if (!m_stored.readyToWrite(kRegisterTip))
        return false;
    auto *u = m_ui.get();
    if (u->txtReciveCo->text().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("领用单位不能为空"), ui::Icon::Warning, kRegisterTip);
        return false;
    }
    if (u->txtLYMan->text().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("领用人不能为空"), ui::Icon::Warning, kRegisterTip);
        return false;
    }
    if (!core::CheckCmdRight(kInvoiceModule, QStringLiteral("N")))
        return false;
    // The party is stored by name, as the invoice window shows and the
    // invoice query compares it.
    const QString party = u->txtReciveCo->text().trimmed();
    const QString person = u->txtLYMan->text().trimmed();
    const QString day = u->dtReceiveDate->date().toString(Qt::ISODate);
    spread::SpreadGrid *g = u->Grid1;
    // Opened only after the input and rights checks have passed. The returns inside the loop leave
    // without a commit, which is what keeps the list all or nothing.
    db::Transaction tx(Db());
    if (!tx.started()) {
        ui::showMessage(Db().lastError().message, ui::Icon::None, QString());
        return false;
    }
    // Each header against what was read when it was listed: a receipt
    // field another desk changed since refuses the whole list, naming it.
    const core::Record::ColumnValues values{{QStringLiteral("ReceiveStatus"), QStringLiteral("1")},
                                           {QStringLiteral("ReciveCo"), party},
                                           {QStringLiteral("Receiver"), person},
                                           {QStringLiteral("ReceiveDate"), day}};
    // Holds the new record copies until the commit succeeds. If row 1 is written and row 2 fails,
    // row 1's copy is dropped with this map and m_loaded still holds the values from before the
    // save, matching the database.
    std::map<QString, std::shared_ptr<const bus_Invoice>> saved;
    for (int r = 1; r <= g->MaxRows(); ++r) {
        const QString number = g->GetText(1, r).trimmed();
        const QString aid = g->GetText(kRegisterAidCol, r).trimmed();
        if (number.isEmpty() || aid.isEmpty())
            continue;
        const auto it = m_loaded.find(aid);
        db::DbError error;
        // The end check comes first because the iterator may be dereferenced only when the AID was
        // found. A missing record is reported in the same words as a header deleted by someone
        // else.
        if (it == m_loaded.end() || !core::SaveLoadedValues(*it->second, values, error)) {
            // Nothing of the list is written: the whole list is saved again.
            if (it == m_loaded.end() || error.code == core::kDeletedElsewhere)
                ui::showMessage(QStringLiteral("发票") + number + QStringLiteral("已不存在，未保存任何领用记录"),
                                ui::Icon::Warning, kRegisterTip);
            else
                ui::showMessage(QStringLiteral("发票") + number + QStringLiteral("保存失败：") + error.message,
                                ui::Icon::None, QString());
            return false;
        }
        // The loaded record is const and shared, so the written values go into a copy of it.
        auto written = std::make_shared<bus_Invoice>(*it->second);
        written->setValues(values);
        saved[aid] = std::move(written);
    }
    // A failed commit returns before m_loaded is touched, so a retry compares against the same
    // records as this attempt.
    if (!tx.commit()) {
        ui::showMessage(Db().lastError().message, ui::Icon::None, QString());
        return false;
    }
    // What was written is what the next save is checked against.
    for (auto &[aid, written] : saved)
        m_loaded[aid] = std::move(written);
    ui::showMessage(QStringLiteral("保存完成！请继续"), ui::Icon::Information, kRegisterTip);
    return true;
}

} // namespace vt::invoices
