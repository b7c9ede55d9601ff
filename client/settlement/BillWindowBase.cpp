/*
 * Gives the windows that edit a bill their common behaviour: wiring the controls, filling the fee
 * grid and the party's lists, numbering, tracking unsaved work and reading a bill again after a
 * save. setupBill has to run first, because the other methods reach the controls through m_bill.
 * When a save has nothing of its own to write, m_headerVersion and m_stamps, taken from an earlier
 * read, are compared with the database to find what other desks have changed. m_readBackNumber and
 * m_readBackLines tell the next reading which bill to fetch and whether its lines are needed.
 */
#include "client/settlement/BillWindowBase.h"

#include "client/basedata/ActorBinders.h"
#include "client/basedata/TextEditors.h"
#include "client/core/DbRoutines.h"
#include "client/core/FormInputRoutines.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/Numbering.h"
#include "client/core/Record.h"
#include "client/core/RecordMapper.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/core/UnsavedWork.h"
#include "client/grid/GridLayout.h"
#include "client/grid/ListLoader.h"
#include "client/settlement/FeeGridRoutines.h"
#include "client/settlement/SettlementLookups.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace vt::settlement {

void BillWarn(const QString &text, const QString &title) { ui::showMessage(text, ui::Icon::Warning, title); }

void SetBillDate(QDateEdit *d, const QString &text)
{
    core::RecordMapper::setControlValue(d, core::MapKind::Date, text);
}

QString BillTag(const QWidget *w) { return basedata::BinderTag(w); }
void SetBillTag(QWidget *w, const QString &code) { w->setProperty(basedata::kBinderTagProperty, code); }

// Finds a fee's position among the loaded ones, or -1. Lookups in loaded order cost one
// comparison, as m_next points just past the last hit. With F1, F2, F3 loaded, asking for F1 gives
// 0; asking next for F3 misses at position 1, goes through the index, gives 2 and moves m_next to
// 3.
int LoadedFeeMatch::find(const QString &fee)
{
    if (m_next < m_fees.size() && m_fees[m_next] == fee)
        return m_next++;
    // Built on the first lookup out of order and not refreshed afterwards, so m_fees must not
    // change once searching has begun. The index ignores case, and for a repeated fee the last
    // position wins.
    if (!m_indexed) {
        for (int i = 0; i < m_fees.size(); ++i)
            if (!m_fees[i].isEmpty())
                m_index.insert(m_fees[i].toCaseFolded(), i);
        m_indexed = true;
    }
    const int at = m_index.value(fee.toCaseFolded(), -1);
    if (at >= 0)
        m_next = at + 1;
    return at;
}

BillWindowBase::BillWindowBase(QWidget *parent) : QDialog(parent) {}

bool BillWindowBase::outcomeUnknown(const QString &number, const QString &saved)
{
    // When it is unknown whether the save went through, the lines have to be read again as well as
    // the header, since either may differ from what is shown.
    return m_readBack.outcomeUnknown(
        saved,
        [this, number] {
            m_readBackNumber = number;
            m_readBackLines = true;
        },
        kBillTip);
}

void BillWindowBase::showStored(const QString &number, bool readLines, const QString &done, const QString &saved,
                                ui::Icon icon)
{
    // Both members are set before afterSave, which is not given the number or the flag itself.
    m_readBackNumber = number;
    m_readBackLines = readLines;
    if (!m_readBack.afterSave(done, saved, icon, kBillTip))
        // A later read takes every part again.
        m_readBackLines = true;
}

// The return value says whether the check could be made; the answer itself is in shown. When shown
// is true the grid already matches the stored lines and they need not be read again.
bool BillWindowBase::linesStillShown(HeaderKind kind, const QString &number, bool headerChanged, bool anyAdded,
                                     const QStringList &removed, HeaderCheck &stamps, bool &shown, QString &failure)
{
    shown = false;
    // A bill not saved before, or one with added lines, has lines without a remembered stamp. The
    // answer stays "not shown", so that they are read.
    if (!m_hasSaved || anyAdded)
        return true;
    // After a header write the count and stamp are fetched afresh. Otherwise the caller's stamps
    // are used as passed in, so they must already come from a check that asked for them.
    if (headerChanged) {
        db::DbError error;
        if (!CheckHeaderForSave(kind, number, true, stamps, error)) {
            failure = error.message;
            return false;
        }
    }
    // Lines this save removed are left out of the expectation: with three lines loaded and one
    // removed, the database has to report the other two unchanged.
    shown = m_stamps.hold(stamps.lines, stamps.stamp, removed);
    return true;
}

// Used when the clerk has changed nothing: it writes nothing, but reports a bill deleted or voided
// elsewhere and lets the caller refresh what has moved. An empty result means success, any other
// text is the reason to show. Header and lines are judged separately, so one callback, both or
// neither may run.
QString BillWindowBase::checkUnchangedSave(HeaderKind kind, const QString &number,
                                           const std::function<void()> &headerMoved,
                                           const std::function<void()> &linesMoved)
{
    db::DbError error;
    HeaderCheck check;
    if (!CheckHeaderForSave(kind, number, true, check, error))
        return error.message;
    if (QString refusal = HeaderCheckRefusal(kind, number, check, true, true); !refusal.isEmpty())
        return refusal;
    // A header read again shows its stored figures; lines read again show
    // theirs.
    if (check.version != m_headerVersion)
        headerMoved();
    if (!m_stamps.hold(check.lines, check.stamp))
        linesMoved();
    return {};
}

void BillWindowBase::setupBill(const BillControls &c, const QString &gridLayout, const Commands &commands)
{
    // The struct of control pointers is copied first, because the handlers connected below read it
    // when they fire.
    m_bill = c;
    m_gridLayout = gridLayout;
    for (QComboBox *box : {c.title, c.connector, c.type})
        box->setInsertPolicy(QComboBox::NoInsert);
    c.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    c.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    c.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c.amount->setAlignment(Qt::AlignRight);
    // textChanged also fires when code sets the text, so partyChanged has to test m_loading
    // itself.
    connect(c.party, &QLineEdit::textChanged, this, [this] { partyChanged(); });
    // activated fires on a user's choice and not when code sets the index, which is why
    // showContacts looks up the first contact's details itself.
    connect(c.connector, &QComboBox::activated, this,
            [this](int) { cmnGetContactLink(BillTag(m_bill.party), m_bill.connector->currentText()); });
    connect(c.currency, &QComboBox::activated, this, [f = commands.currencyChosen](int) { f(); });
    connect(c.save, &QPushButton::clicked, this, commands.save);
    connect(c.print, &QPushButton::clicked, this, commands.print);
    connect(c.add, &QPushButton::clicked, this, commands.add);
    connect(c.remove, &QPushButton::clicked, this, commands.remove);
    connect(c.exit, &QPushButton::clicked, this, &QDialog::close);
    connect(c.editTitle, &QPushButton::clicked, this, &BillWindowBase::editTitle);
    connect(c.editRemark, &QPushButton::clicked, this, [this] { editLine(m_bill.remark); });
    connect(c.grid, &spread::SpreadGrid::ColWidthChange, this,
            [this](int col) { grid::SaveColumnWidth(m_bill.grid, col, m_gridLayout); });
}

// Ties the controls to the record's columns; a window passes its own list, and the amount is added
// here for all. The mapper writes through these ties later, in writeHeader, so the record has to
// live as long as the mapper is in use.
void BillWindowBase::mapHeader(core::Record *record, core::Record *saved, std::initializer_list<Mapping> maps)
{
    for (const Mapping &m : maps)
        m_mapper.addMapping(m.w, record, QString::fromLatin1(m.column), m.kind);
    m_mapper.addMapping(m_bill.amount, record, QStringLiteral("AccountAmount"), core::MapKind::Decimal, 2);
    // A refused value: the mark at its control and "错误数据," with the reason.
    m_mapper.showErrorsOf(*record);
    m_mapper.keepLoadedCopy(record, saved);
}

void BillWindowBase::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

void BillWindowBase::mousePressEvent(QMouseEvent *event)
{
    core::ClearInvalidMarks(this);
    QDialog::mousePressEvent(event);
}

// Takes the current values as the clean state, both in the mapper and for the form's controls.
// Call it once a bill has been fully shown; values set afterwards count as unsaved work in
// HasUnsavedChanges.
void BillWindowBase::recordUnchangedState()
{
    m_mapper.markClean();
    core::CollectControlValues(this, m_bill.summary->objectName());
}

bool BillWindowBase::HasUnsavedChanges() const
{
    // The same summary name goes in here as in recordUnchangedState, so both look at the form in
    // the same way. The cast is there because the routine takes a widget that is not const.
    return core::CollectFormValues(const_cast<BillWindowBase *>(this), m_bill.summary->objectName()) != 0;
}

QString BillWindowBase::cell(const QString &field, int row) const
{
    return core::GetSpreadCellByField(m_bill.grid, row, field);
}

QStringList BillWindowBase::GridFees() const { return GridFeeNumbers(m_bill.grid); }

bool BillWindowBase::loadFeeRows(const QString &from, const QString &orderBy, const QString &condition,
                                 const QVariantList &values, bool append)
{
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("the lines of the bill being edited: the clerk's unsaved work, saved with the bill");
    def.objectName = m_gridLayout;
    def.from = from;
    // A condition that is true for every row, so the request's condition can start with " AND" and
    // be appended as it is, the way feeCondition builds it.
    def.fixed.sql = QStringLiteral(" WHERE 1 = 1");
    def.orderBy = orderBy;
    // Appended rows go below the ones shown, which keep their converted
    // amounts and the row the user is on.
    def.intoGridColumns = append;
    def.appendRows = append;
    def.activateFirstRow = !append;
    def.neededCaptions = m_neededFields;
    grid::ListRequest request;
    request.condition = {condition, values};
    if (!grid::ListLoader(def).load(m_bill.grid, request))
        return false;
    // Money in cents, as the lines are totalled and printed.
    FormatMoneyColumns(m_bill.grid, {QStringLiteral("金额"), QStringLiteral("结算金额"), QStringLiteral("RMB")});
    return true;
}

// Two fees give " AND a.expenseid IN (?,?)" and add two entries to values, behind those already
// there. The query's FROM part must therefore use the alias a. An empty list gives an empty text,
// which restricts nothing.
QString BillWindowBase::feeCondition(const QStringList &fees, QVariantList &values)
{
    if (fees.isEmpty())
        return {};
    QStringList marks;
    for (const QString &f : fees) {
        marks << QStringLiteral("?");
        values << f;
    }
    return QStringLiteral(" AND a.expenseid IN (") + marks.join(u',') + QLatin1Char(')');
}

// The statement takes the party as its single parameter and has to return a column named 联系人.
// linkParty is the code used to look up phone and fax, and may differ from the query's value. The
// list is cleared first, so it stays empty when the query fails, while phone and fax keep their
// text.
void BillWindowBase::showContacts(const QString &sql, const QString &party, const QString &linkParty,
                                  bool reportFailure)
{
    QComboBox *box = m_bill.connector;
    box->clear();
    auto rs = core::Db().query(sql, {party});
    if (!rs) {
        if (reportFailure)
            ui::showMessage(core::Db().lastError().message, ui::Icon::None, ui::programTitle());
        return;
    }
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        box->addItem(rs->text(QStringLiteral("联系人")));
    if (box->count() > 0) {
        box->setCurrentIndex(0);
        cmnGetContactLink(linkParty, box->currentText());
    } else {
        // Without a contact the two boxes are emptied, or they would go on showing those of the
        // previous party.
        m_bill.phone->clear();
        m_bill.fax->clear();
    }
}

void BillWindowBase::partyChanged()
{
    // While a bill is being loaded its own values go into the controls; refilling the lists here
    // would overwrite the contact and title.
    if (m_loading)
        return;
    // The code is read from the control's tag at the moment the text changes, so whoever sets the
    // party must set the tag before the text.
    const QString code = BillTag(m_bill.party);
    cmnGetContact(code);
    FillAccountTitleCbo(m_bill.title, code);
    m_listsParty = code;
}

// Fills the lists for a bill being shown. Unlike showContacts it chooses no contact and leaves
// phone and fax alone. A failed contact query leaves that list empty without a message.
void BillWindowBase::fillPartyLists(const QString &code, const QString &contactSql, const QString &contactColumn)
{
    SetBillTag(m_bill.party, code);
    // The lists of the party they hold already (a header read again after
    // its save) are not read again.
    if (m_listsParty && *m_listsParty == code)
        return;
    m_listsParty = code;
    FillAccountTitleCbo(m_bill.title, code);
    m_bill.connector->clear();
    if (auto rs = core::Db().query(contactSql, {code}))
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            m_bill.connector->addItem(rs->text(contactColumn));
}

void BillWindowBase::reportMissing(const QString &text)
{
    ui::showMessage(text, ui::Icon::None, ui::programTitle());
}

// Turns a duplicate key into a message the clerk can act on, but only for fees this save was
// adding. The prefix compared includes the colon, so a message about F12 is not taken for one
// about F1. Other errors keep their own text.
QString BillWindowBase::lineRefusal(const db::DbError &error, const QStringList &addedFees, const QString &document)
{
    if (error.code == core::kKeyExists)
        for (const QString &fee : addedFees)
            if (error.message.startsWith(QStringLiteral("费用 ") + fee + QStringLiteral("：")))
                return QStringLiteral("费用 %1 已被其他用户加入本%2。\n本次保存未写入，请重新载入后再修改。").arg(fee, document);
    return error.message;
}

bool BillWindowBase::writeHeader(core::Record &record)
{
    // Cleared before the write-back, so that a mark left from earlier is not taken for a change
    // made now.
    record.bDirty = false;
    record.dr = core::Record::ModeNormal;
    return m_mapper.writeBack();
}

void BillWindowBase::showNetAmount()
{
    const Decimal sum =
        NetSettledAmount(m_bill.grid, {}, m_bill.currency ? GetCurrID(m_bill.currency->currentText()) : QString());
    m_bill.type->setCurrentText(sum < Decimal() ? kBillPayable : kBillReceivable);
    m_bill.amount->setText(FormatMoney(sum.abs()));
}

void BillWindowBase::removeActiveFee()
{
    spread::SpreadGrid *g = m_bill.grid;
    const int row = g->ActiveRow();
    // Grid rows count from 1, so the test rules out an empty grid and a missing active row. Only
    // the grid changes here; the stored line is not touched.
    if (row >= 1 && row <= g->MaxRows())
        g->deleteRows(row, 1);
}

// An empty result means the type is neither receivable nor payable. The clerk has been warned by
// then, so the caller just stops.
QString BillWindowBase::numberingKind() const
{
    const QString type = m_bill.type->currentText();
    if (type == kBillReceivable)
        return QStringLiteral("帐单应收");
    if (type == kBillPayable)
        return QStringLiteral("帐单应付");
    BillWarn(QStringLiteral("请设置正确的帐单类型"));
    return {};
}

bool BillWindowBase::ensureNumber(const QString &numbering, const QString &kind)
{
    // A number already in the box is kept, so saving again after a failed attempt uses the same
    // number instead of drawing another.
    if (!m_bill.number->text().trimmed().isEmpty())
        return true;
    // Without a number nothing is written; the numbering has said why.
    const QString number = core::GetAutoID(numbering, kind);
    if (number.trimmed().isEmpty())
        return false;
    m_bill.number->setText(number.trimmed());
    return true;
}

// True means refused. A bill counts as empty when it is unsaved and has no number, no fees and no
// party; any one of these lets the save go on. partyCode may be missing, and where it exists a
// code alone is enough to count as a party.
bool BillWindowBase::refuseEmptyNew(const QString &word)
{
    if (m_hasSaved || !m_bill.number->text().trimmed().isEmpty() || !GridFees().isEmpty())
        return false;
    const bool noParty = m_bill.party->text().trimmed().isEmpty()
        && (!m_bill.partyCode || m_bill.partyCode->text().trimmed().isEmpty());
    if (!noParty)
        return false;
    BillWarn(QStringLiteral("%1没有结算单位，也没有费用：请选择结算单位并加入费用后再保存。\n%1未保存。").arg(word));
    m_bill.party->setFocus();
    return true;
}

bool BillWindowBase::offerToSave(const std::function<bool()> &save, bool maySave)
{
    // Nothing changed: the window may close without a question.
    if (!HasUnsavedChanges())
        return true;
    return core::AskSaveOnLeave(QStringLiteral("有部分数据修改后未保存，是否保存?"), save, maySave, kBillTip,
                                ui::Icon::Question, ui::Buttons::YesNo);
}

void BillWindowBase::editTitle()
{
    QString text = m_bill.title->currentText();
    // The box is changed only when the editor reports success; otherwise the edited copy is
    // dropped.
    if (basedata::FrmEditText::edit(text, this))
        m_bill.title->setCurrentText(text);
}

void BillWindowBase::editLine(QLineEdit *box)
{
    QString text = box->text();
    if (basedata::FrmEditText::edit(text, this))
        box->setText(text);
}

} // namespace vt::settlement
