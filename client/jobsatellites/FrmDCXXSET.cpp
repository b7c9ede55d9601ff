/*
 * Builds and runs the window for a job's voyage legs, export or import by kind. One field list per
 * kind ties table, column and control together, and loading, comparing and saving all walk it.
 * loadTable keeps the stored row in the table's old copy; SaveVoyageLegs compares the boxes with
 * that copy, either to ask on leaving or to write. SJobCode and BustID must be set before the
 * window is shown, since the first showEvent reads the rows. Confirm writes in one transaction and
 * then has the rows read back.
 */
#include "client/jobsatellites/FrmDCXXSET.h"

#include "client/core/DatePicker.h"
#include "client/core/ErrorReport.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/Rights.h"
#include "client/core/UnsavedWork.h"
#include "client/core/TextUtils.h"
#include "client/grid/frmSearchSmall.h"
#include "client/jobsatellites/SatelliteRecords.h"
#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

namespace vt::jobsatellites {

namespace {
using F = VoyageLegWindow::Field;
// Export: ports and places, then the three legs.
const F kExportFields[] = {
    {"C_HYCWT", "ZYGDM", "TxtConNoZYGCode", false, 50}, {"C_HYCWT", "ZYGMC", "TxtConNoZYG", false, 100},
    {"C_HYCWT", "ZZGDM", "TxtSerlNoZZGCODE", false, 50}, {"C_HYCWT", "ZZGMC", "TxtSerlNoZZG", false, 100},
    {"C_HYCWT", "XHGDM", "txtXHGDM", false, 50}, {"C_HYCWT", "XHGMC", "txtXHGMC", false, 100},
    {"C_HYCWT", "JHD", "TXTJHD", false, 100}, {"C_HYCWT", "SHD", "TxtSHD", false, 100},
    {"C_HYCYWCZ", "CM", "TxtConNo", false, 50}, {"C_HYCYWCZ", "HC", "TxtConNoHC", false, 50},
    {"C_HYCYWCZ", "KHRQ", "DTPConNoComePortDate", true, 0},
    {"C_HYCYWCZ", "ECCM", "TxtSerlNo", false, 50}, {"C_HYCYWCZ", "ECHC", "TxtSerlNoHC", false, 50},
    {"C_HYCYWCZ", "ECKHRQ", "DTPSerlNoGoPortDate", true, 0},
    {"C_HYCYWCZ", "SCCM", "TxtThidNo", false, 50}, {"C_HYCYWCZ", "SCHC", "TxtThidNoHC", false, 50},
    {"C_HYCYWCZ", "SCKHRQ", "DTPThidNoGoPortDate", true, 0},
    {"C_HYCYWCZ", "DCBZ", "TXTBZ", false, 0},
};
// Import: both legs lie in one table, C_HYJWT, so one TableState serves the window, while export
// needs two. Each entry gives table, column, control, whether it is a date, and the length limit.
// The limit applies to text boxes that addField makes, so the 0 at the dates and at TXTBZ sets
// none.
const F kImportFields[] = {
    {"C_HYJWT", "CM", "TxtConNo", false, 50}, {"C_HYJWT", "HC", "TxtConNoHC", false, 50},
    {"C_HYJWT", "ZYGDM", "TxtConNoZYGCode", false, 50}, {"C_HYJWT", "ZYGMC", "TxtConNoZYG", false, 100},
    {"C_HYJWT", "KHRQ", "DTPConNoComePortDate", true, 0},
    {"C_HYJWT", "ZZGDM", "TxtFistZZGPortCode", false, 50}, {"C_HYJWT", "ZZGMC", "TxtFistZZGPort", false, 100},
    {"C_HYJWT", "DGRQ", "DTPFistComeDate", true, 0},
    {"C_HYJWT", "CGSDM", "TxtFistBoatCode", false, 50}, {"C_HYJWT", "CGSMC", "TxtFistBoat", false, 100},
    {"C_HYJWT", "YCZZDLDM", "TxtFistZZDLCode", false, 50}, {"C_HYJWT", "YCZZDLMC", "TxtFistZZDL", false, 100},
    {"C_HYJWT", "ECCM", "TxtSerlNo", false, 50}, {"C_HYJWT", "ECHC", "TxtSerlNoHC", false, 50},
    {"C_HYJWT", "ECZZGDM", "TxtSerlNoZZGCODE", false, 50}, {"C_HYJWT", "ECZZGMC", "TxtSerlNoZZG", false, 100},
    {"C_HYJWT", "ECKHRQ", "DTPSerlNoGoPortDate", true, 0},
    {"C_HYJWT", "ECXHGDM", "TxtSeCondXHGPortCode", false, 50}, {"C_HYJWT", "ECXHGMC", "TxtSeCondXHGPort", false, 100},
    {"C_HYJWT", "ECDGRQ", "DTPSeCondComeDate", true, 0},
    {"C_HYJWT", "ECCGSDM", "TxtSeCondBoatCode", false, 50}, {"C_HYJWT", "ECCGSMC", "TxtSeCondBoat", false, 100},
    {"C_HYJWT", "ECCGSDLDM", "TxtSeCondBoatDLCode", false, 50},
    {"C_HYJWT", "ECCGSDLMC", "TxtSeCondBoatDL", false, 100},
    {"C_HYJWT", "ZZBZ", "TXTBZ", false, 0},
};
const QString kLegTitle = QStringLiteral("系统提示");

// Finds a field by the name of its control; null when this kind's list has no such control. The
// pointer goes into the vector, so it holds only while m_fields stays unchanged.
const F *legField(const std::vector<F> &fields, const char *control)
{
    for (const F &f : fields)
        if (qstrcmp(f.control, control) == 0)
            return &f;
    return nullptr;
}
} // namespace

VoyageLegWindow::VoyageLegWindow(Kind kind, QWidget *parent) : QDialog(parent), m_kind(kind)
{
    const bool exp = kind == Kind::Export;
    setObjectName(exp ? QStringLiteral("FrmDCXXSET") : QStringLiteral("FrmDCXXSETJK"));
    setWindowTitle(QStringLiteral("多程信息"));
    if (exp)
        m_fields.assign(std::begin(kExportFields), std::end(kExportFields));
    else
        m_fields.assign(std::begin(kImportFields), std::end(kImportFields));
    // Collects each table once, in the order of its first field. That is also the order of loading
    // and saving: for export C_HYCWT, then C_HYCYWCZ.
    for (const F &f : m_fields) {
        bool seen = false;
        for (const auto &t : m_tables)
            seen = seen || t.table == QLatin1String(f.table);
        if (!seen) {
            TableState t;
            t.table = QLatin1String(f.table);
            m_tables.push_back(std::move(t));
        }
    }

    auto *outer = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("工作号"), this));
    TxtJobcode = new QLineEdit(this);
    TxtJobcode->setObjectName(QStringLiteral("TxtJobcode"));
    TxtJobcode->setReadOnly(true);
    head->addWidget(TxtJobcode);
    head->addStretch();
    outer->addLayout(head);

    auto group = [&](const QString &caption) {
        auto *box = new QGroupBox(caption, this);
        auto *g = new QGridLayout(box);
        outer->addWidget(box);
        return g;
    };
    // The code control is dereferenced at once, so its name must stand in the field list of the
    // kind being built. A name control that is not found arrives as null and leaves a single box
    // without a search button. Ports use lookup kind 0, shipping companies and agents 14.
    auto pair = [&](QGridLayout *g, int row, int col, const QString &label, const char *code, const char *name,
                    int lookup) { addField(g, row, col, label, *legField(m_fields, code), legField(m_fields, name), lookup); };
    // The -1 is not looked at, because a field without a name box gets no search button.
    auto single = [&](QGridLayout *g, int row, int col, const QString &label, const char *control) {
        addField(g, row, col, label, *legField(m_fields, control), nullptr, -1);
    };
    if (exp) {
        auto *ports = group(QStringLiteral("港口信息"));
        pair(ports, 0, 0, QStringLiteral("装运港"), "TxtConNoZYGCode", "TxtConNoZYG", 0);
        pair(ports, 0, 1, QStringLiteral("中转港"), "TxtSerlNoZZGCODE", "TxtSerlNoZZG", 0);
        pair(ports, 1, 0, QStringLiteral("卸货港"), "txtXHGDM", "txtXHGMC", 0);
        single(ports, 1, 1, QStringLiteral("交货地"), "TXTJHD");
        single(ports, 2, 0, QStringLiteral("收货地"), "TxtSHD");
        const char *legs[3][3] = {{"TxtConNo", "TxtConNoHC", "DTPConNoComePortDate"},
                                  {"TxtSerlNo", "TxtSerlNoHC", "DTPSerlNoGoPortDate"},
                                  {"TxtThidNo", "TxtThidNoHC", "DTPThidNoGoPortDate"}};
        const QString captions[3] = {QStringLiteral("一程信息"), QStringLiteral("二程信息"), QStringLiteral("三程信息")};
        // Row i of legs holds the controls for ship, voyage and sailing date of leg i + 1, in the
        // order of the three grid columns.
        for (int i = 0; i < 3; ++i) {
            auto *g = group(captions[i]);
            single(g, 0, 0, QStringLiteral("船名"), legs[i][0]);
            single(g, 0, 1, QStringLiteral("航次"), legs[i][1]);
            single(g, 0, 2, QStringLiteral("开航日期"), legs[i][2]);
        }
    } else {
        auto *first = group(QStringLiteral("一程信息"));
        single(first, 0, 0, QStringLiteral("船名"), "TxtConNo");
        single(first, 0, 1, QStringLiteral("航次"), "TxtConNoHC");
        pair(first, 1, 0, QStringLiteral("装运港"), "TxtConNoZYGCode", "TxtConNoZYG", 0);
        single(first, 1, 1, QStringLiteral("开航日期"), "DTPConNoComePortDate");
        pair(first, 2, 0, QStringLiteral("中转港"), "TxtFistZZGPortCode", "TxtFistZZGPort", 0);
        single(first, 2, 1, QStringLiteral("抵达日期"), "DTPFistComeDate");
        pair(first, 3, 0, QStringLiteral("船公司"), "TxtFistBoatCode", "TxtFistBoat", 14);
        pair(first, 3, 1, QStringLiteral("中转代理"), "TxtFistZZDLCode", "TxtFistZZDL", 14);
        auto *second = group(QStringLiteral("二程信息"));
        single(second, 0, 0, QStringLiteral("船名"), "TxtSerlNo");
        single(second, 0, 1, QStringLiteral("航次"), "TxtSerlNoHC");
        pair(second, 1, 0, QStringLiteral("中转港"), "TxtSerlNoZZGCODE", "TxtSerlNoZZG", 0);
        single(second, 1, 1, QStringLiteral("开航日期"), "DTPSerlNoGoPortDate");
        pair(second, 2, 0, QStringLiteral("卸货港"), "TxtSeCondXHGPortCode", "TxtSeCondXHGPort", 0);
        single(second, 2, 1, QStringLiteral("到港日期"), "DTPSeCondComeDate");
        pair(second, 3, 0, QStringLiteral("船公司"), "TxtSeCondBoatCode", "TxtSeCondBoat", 14);
        pair(second, 3, 1, QStringLiteral("船公司代理"), "TxtSeCondBoatDLCode", "TxtSeCondBoatDL", 14);
    }
    auto *remark = new QHBoxLayout;
    remark->addWidget(new QLabel(QStringLiteral("备注"), this));
    // This box does not come from addField, so it must be entered in m_texts here: loadTable and
    // controlText take each listed control from the maps without a null check.
    auto *bz = new QLineEdit(this);
    bz->setObjectName(QStringLiteral("TXTBZ"));
    m_texts.insert(QStringLiteral("TXTBZ"), bz);
    remark->addWidget(bz);
    outer->addLayout(remark);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    Command7 = new QPushButton(QStringLiteral("&1、确认"), this);
    Command7->setObjectName(QStringLiteral("Command7"));
    CmdExit = new QPushButton(QStringLiteral("&2、退出"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    buttons->addWidget(Command7);
    buttons->addWidget(CmdExit);
    outer->addLayout(buttons);
    connect(Command7, &QPushButton::clicked, this, [this] { Confirm(); });
    // reject goes through done, as Escape and the window's close button do, so leaving this way
    // also asks about unsaved entries.
    connect(CmdExit, &QPushButton::clicked, this, [this] { reject(); });
}

// A date field becomes a QDateEdit run by a clsDTCtl; any other becomes a line edit, with a second
// one and a search button when name is given. Controls are filed under their control name, which
// must be unique within the kind, as a second entry would take the first one's place.
void VoyageLegWindow::addField(QGridLayout *grid, int row, int col, const QString &label, const Field &f,
                               const Field *name, int lookupKind)
{
    auto *cell = new QHBoxLayout;
    auto *lab = new QLabel(label, this);
    lab->setMinimumWidth(60);
    cell->addWidget(lab);
    if (f.date) {
        auto *edit = new QDateEdit(this);
        edit->setObjectName(QLatin1String(f.control));
        edit->setCalendarPopup(true);
        auto *ctl = new core::clsDTCtl(this);
        ctl->setDt1(edit, true);
        m_dates.insert(QLatin1String(f.control), ctl);
        cell->addWidget(edit, 1);
    } else {
        auto make = [&](const Field &x, int stretch) {
            auto *e = new QLineEdit(this);
            e->setObjectName(QLatin1String(x.control));
            core::KeyFilter::install(e, 0, x.limit, -1, 1);
            m_texts.insert(QLatin1String(x.control), e);
            cell->addWidget(e, stretch);
            return e;
        };
        QLineEdit *code = make(f, 1);
        if (name) {
            code->setMaximumWidth(90);
            QLineEdit *nameBox = make(*name, 2);
            auto *pick = new QToolButton(this);
            pick->setText(QStringLiteral("…"));
            cell->addWidget(pick);
            // code and nameBox are captured as plain pointers; like the button, they are children
            // of this window and live as long as it does.
            connect(pick, &QToolButton::clicked, this, [this, code, nameBox, lookupKind] {
                // The pick is kept outside this window, so it is emptied before the search opens;
                // an old choice is then not taken for a new one.
                core::editPicked().code.clear();
                core::editPicked().text.clear();
                grid::frmSearchSmall dlg(lookupKind, this);
                if (!dlg.loadFailed())
                    ui::runModal(dlg);
                // Without a picked code both boxes keep what they hold. Otherwise code and name
                // are replaced together, so that they stay a pair.
                if (!dlg.picked().code.isEmpty()) {
                    code->setText(dlg.picked().code);
                    nameBox->setText(dlg.picked().text);
                }
            });
        }
    }
    grid->addLayout(cell, row, col);
}

// Null for a name that has no text box in this kind of window.
QLineEdit *VoyageLegWindow::text(const QString &control) const { return m_texts.value(control); }
core::clsDTCtl *VoyageLegWindow::date(const QString &control) const { return m_dates.value(control); }

void VoyageLegWindow::showEvent(QShowEvent *event)
{
    // Only the first showing reads the database; showing the window again keeps what was typed.
    if (!m_loaded)
        LoadForm();
    core::InitFormLook(this);
    Command7->setEnabled(core::HasCmdRight(BustID, QStringLiteral("K"), SJobCode.trimmed()));
    // The import title gets the job number once; the test for the bracket keeps a second showing
    // from adding it again.
    if (m_kind == Kind::Import)
        if (!windowTitle().contains(QStringLiteral("【")))
            setWindowTitle(windowTitle() + QStringLiteral("【") + SJobCode.trimmed() + QStringLiteral("】"));
    QDialog::showEvent(event);
}

void VoyageLegWindow::LoadForm()
{
    // Set before reading, so the next showing does not repeat a read that failed.
    m_loaded = true;
    readStored();
    std::vector<core::ShownRows> shown;
    // The key is handed over as a function, so the job number is taken when the function is
    // called, not now. It refers to this window and must not outlive it.
    for (const auto &t : m_tables)
        shown.push_back({t.table, QStringLiteral("ywlsh"), [this] { return SJobCode.trimmed(); }});
    m_stored.follow(this, std::move(shown));
}

// Empties all controls before reading, so a job without a row shows blank boxes and nothing left
// from an earlier read. False when at least one table could not be loaded.
bool VoyageLegWindow::readStored()
{
    for (auto *t : std::as_const(m_texts))
        t->clear();
    // A leg's date shows what is stored: a picker nobody touched stores nothing.
    for (auto *d : std::as_const(m_dates))
        d->clear();
    TxtJobcode->setText(SJobCode.trimmed());
    bool ok = true;
    // loadTable stands before ok so that one failure does not stop the remaining tables from being
    // read.
    for (auto &t : m_tables)
        ok = loadTable(t) && ok;
    return ok;
}

// Reads the job's row of one table into the copies in t and, with fillControls, into the controls.
// With fillControls false the typed text stays and just the copies are renewed. A job without a
// row is a success too.
bool VoyageLegWindow::loadTable(TableState &t, bool fillControls)
{
    // Table and column names come from the constant field lists and go into the SQL text; the job
    // number goes as a parameter.
    QStringList cols;
    for (const F &f : m_fields)
        if (t.table == QLatin1String(f.table))
            cols << QString::fromLatin1(f.column).toLower();
    auto &db = core::Db();
    auto rs = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE ywlsh = ?").arg(cols.join(QStringLiteral(", ")), t.table.toLower()),
                       {SJobCode.trimmed()});
    if (!rs) {
        ui::showMessage(db.lastError().message, ui::Icon::Warning, kLegTitle);
        return false;
    }
    // Reached only when the query has run; after a failed query the copies stay as they were. A
    // job without a row ends with loaded false and empty copies.
    t.loaded = false;
    t.old = {};
    t.now = {};
    if (rs->eof())
        return true;
    const auto kinds = core::TableColumns::load(db, t.table);
    if (!core::SnapshotRecord(t.old, *rs, kinds ? &*kinds : nullptr))
        return false;
    for (const F &f : m_fields) {
        if (t.table != QLatin1String(f.table))
            continue;
        const QVariant v = rs->value(QString::fromLatin1(f.column).toLower());
        if (f.date) {
            // Compared as the picker shows it.
            const QDate day = v.isNull() ? QDate() : v.toDate();
            // The time of day is cut off and null becomes empty text. Otherwise a date nobody
            // touched would differ from the picker's text and count as a change.
            t.old.setValue(QLatin1String(f.column), day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : QString());
            if (fillControls)
                m_dates.value(QLatin1String(f.control))->setSqlValue(v);
        } else if (fillControls) {
            m_texts.value(QLatin1String(f.control))->setText(v.isNull() ? QString() : v.toString().trimmed());
        }
    }
    t.now = t.old;
    t.loaded = true;
    return true;
}

// Text is trimmed, so a box holding only blanks counts as empty, and blanks at the ends are not
// stored.
QString VoyageLegWindow::controlText(const Field &f) const
{
    if (f.date)
        return m_dates.value(QLatin1String(f.control))->text();
    return m_texts.value(QLatin1String(f.control))->text().trimmed();
}

void VoyageLegWindow::fillCurrent(TableState &t)
{
    for (const F &f : m_fields)
        if (t.table == QLatin1String(f.table))
            t.now.setValue(QLatin1String(f.column), controlText(f));
}

// With apply false it only compares and writes nothing; with apply true it saves the tables that
// differ. The return value says whether something differed, not whether the save worked: that
// stands in m_saveFailed, which the caller must look at after a save.
bool VoyageLegWindow::SaveVoyageLegs(bool apply)
{
    bool changed = false;
    m_saveFailed = false;
    // One save, one transaction: a refused table leaves the others unwritten.
    // The loaded copies change only by the read-back after the commit.
    std::optional<db::Transaction> tx;
    // A failure while only comparing leaves m_saveFailed false, since nothing was to be saved.
    const auto fail = [&] {
        m_saveFailed = apply;
        return changed;
    };
    // tx is filled only for a real save, so the comparison on leaving opens no transaction.
    if (apply) {
        tx.emplace(core::Db());
        if (!tx->started()) {
            ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, kLegTitle);
            return fail();
        }
    }
    for (auto &t : m_tables) {
        if (!t.loaded && !apply) {
            // A job without a row: any filled box counts as a change.
            for (const F &f : m_fields)
                if (t.table == QLatin1String(f.table) && !f.date && !controlText(f).isEmpty())
                    changed = true;
            continue;
        }
        const auto row = VoyageLegRecord::forTable(t.table);
        if (!row) {
            ui::showMessage(QStringLiteral("无效的表名：") + t.table, ui::Icon::Warning, kLegTitle);
            return fail();
        }
        // Two parallel lists with the same columns in the same order: what was loaded and what the
        // boxes hold now. SaveAgainst gets the table's unchanged columns as well.
        core::Record::ColumnValues loaded, values;
        // A job without a row gets one only when a box of it was filled:
        // an untouched 确认 inserts nothing.
        bool differs = false;
        for (const F &f : m_fields) {
            if (t.table != QLatin1String(f.table))
                continue;
            const QString column = QLatin1String(f.column);
            // Without a row the old value is empty, so an empty box is no difference and a box
            // with "ABC" is one.
            const QString was = t.loaded ? t.old.value(column) : QString();
            const QString typed = controlText(f);
            loaded.push_back({column, was});
            values.push_back({column, typed});
            differs = differs || was != typed;
        }
        if (!differs)
            continue;
        changed = true;
        if (!apply)
            continue;
        // Against the row as this desk loaded it: another desk's change to
        // the same box is refused, one to another box stays.
        if (!row->SaveAgainst(SJobCode.trimmed(), t.loaded, loaded, values)) {
            core::ShowRecordError(*row, ui::Icon::Warning, kLegTitle);
            return fail();
        }
    }
    // A save in which no table differed gets here too and commits a transaction without writes.
    if (apply && !tx->commit()) {
        // Whether it stands is not known: said alone, and the legs are read
        // back once the server tells.
        if (!m_stored.outcomeUnknown(savedWhat(), {}, kLegTitle))
            ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, kLegTitle);
        // Counts as failed although the rows may stand, so that Confirm does not announce a
        // success.
        return fail();
    }
    return changed;
}

QString VoyageLegWindow::savedWhat() const
{
    return QStringLiteral("工作号 %1 的多程信息").arg(SJobCode.trimmed());
}

bool VoyageLegWindow::Confirm()
{
    // readStored puts the trimmed SJobCode into this box, so an empty box means that no job number
    // was set.
    if (TxtJobcode->text().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("请选择有效的工作号进行设置！"), ui::Icon::Warning, kLegTitle);
        return false;
    }
    // The button greyed at the opening is no check: the right and the job's
    // state are asked again at the press.
    if (!core::CheckCmdRight(BustID, QStringLiteral("K"), SJobCode.trimmed()) || !m_stored.readyToWrite(kLegTitle))
        return false;
    // The return value is left aside, since false can simply mean that nothing differed. An
    // untouched window goes on to the success message and the read-back as well.
    SaveVoyageLegs(true);
    if (m_saveFailed)
        return false; // the refusal has been shown
    // The rows as now stored, read by the job, are the copies the next save
    // is checked against (another desk's values in them included), and the
    // boxes show them.
    m_stored.afterSave(QStringLiteral("资料保存成功，请继续……"), savedWhat(), ui::Icon::Information, kLegTitle);
    return true;
}

// QDialog brings accept, reject and the closing of the window here, so this one comparison covers
// them all. After a save has been read back, the copies match the boxes and nothing is asked.
void VoyageLegWindow::done(int r)
{
    if (SaveVoyageLegs(false)) {
        // Who may not save is not asked: what he typed cannot be stored.
        const bool maySave =
            Command7->isEnabled() || core::HasCmdRight(BustID, QStringLiteral("K"), SJobCode.trimmed());
        // When the answer is false, the return skips QDialog::done and the window stays open with
        // its entries. Confirm is passed as the way to save, so saving on leaving makes the same
        // checks as the button.
        if (!core::AskSaveOnLeave(QStringLiteral("系统提示：有部分数据修改后未保存，是否保存？"), [this] { return Confirm(); },
                                  maySave, kLegTitle, ui::Icon::Warning))
            return;
    }
    QDialog::done(r);
}

// Only a type text containing 进口 gives the import window; any other text, an empty one included,
// gives the export window. The caller owns the result and must let go of it before parent is
// destroyed, because parent would delete its child as well.
std::unique_ptr<VoyageLegWindow> MakeVoyageLegs(QWidget *parent, const QString &jobNo, const QString &typeText,
                                                const QString &busId)
{
    std::unique_ptr<VoyageLegWindow> w;
    if (typeText.contains(QStringLiteral("进口")))
        w = std::make_unique<FrmDCXXSETJK>(parent);
    else
        w = std::make_unique<FrmDCXXSET>(parent);
    // Both are needed before the window is shown: showEvent loads by SJobCode and asks for the
    // right with BustID.
    w->SJobCode = jobNo;
    w->BustID = busId;
    return w;
}

void OpenVoyageLegs(QWidget *parent, const QString &jobNo, const QString &typeText, const QString &busId)
{
    // w keeps the window alive through the modal run and deletes it on return.
    const auto w = MakeVoyageLegs(parent, jobNo, typeText, busId);
    ui::runModal(*w);
}

} // namespace vt::jobsatellites
