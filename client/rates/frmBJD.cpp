/*
 * Edits one quotation: header boxes tied to m_record through m_mapper, and a price grid with one
 * row per line whose columns follow the quotation's items. The caller sets IsNew and MBJBH and
 * then calls Data_Load, which fills boxes and grid; FillsPREAD keeps the grid's texts in
 * m_loadedLines, and typing is found later by comparing with them. SaveQuotation writes header and
 * lines in one transaction; void, audit and confirm share flagCommand. A new quotation gets its
 * number with its first save, and only then can lines be added. m_lastWrite remembers what a save
 * wrote, so that readStored can show the stored state without losing what was typed since.
 */
#include "client/rates/frmBJD.h"

#include "client/core/DocumentLines.h"
#include "client/core/OnePress.h"

#include "client/basedata/ActorBinders.h"
#include "client/basedata/FrmBZ.h"
#include "client/core/PopupMenu.h"
#include "client/core/CommandKeys.h"
#include "client/core/ErrorReport.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/LookupRoutines.h"
#include "client/core/Numbering.h"
#include "client/core/Rights.h"
#include "client/core/UnsavedWork.h"
#include "client/grid/GridExport.h"
#include "client/grid/ListLoader.h"
#include "client/grid/PrintHandoff.h"
#include "client/grid/frmSearchSmall.h"
#include "client/rates/FrmQTFYSZ.h"
#include "client/rates/FrmSQJXZ.h"
#include "client/rates/QuotationDialogs.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "ui_frmBJD.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QSet>
#include <QToolBar>

namespace vt::rates {

namespace {

void editorWarn(const QString &text) { ui::showMessage(text, ui::Icon::Warning, ui::programTitle()); }

// The outcome's own message wins; the database error's text stands in only when there is none.
void editorOutcome(const WorkOutcome &o)
{
    ui::showMessage(o.message.isEmpty() ? o.error.message : o.message, ui::Icon::Warning, ui::programTitle());
}

// A refused save in one box: why, then that the quotation was not saved.
void saveRefused(const QString &why) { editorWarn(why + QStringLiteral("\n\n报价单制作失败")); }

} // namespace

// Wires the window once and loads nothing; Data_Load does that. The rights asked here only grey
// out buttons, so the commands that write check again for the quotation in hand.
frmBJD::frmBJD(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::frmBJD>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmBJD"));
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The cast is unchecked: the form's top layout has to stay a QVBoxLayout. Position 0 puts the
    // tool bar above everything the form laid out.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_toolbar);
    // The key of an entry becomes its action's object name, by which button() finds it, so a key
    // renamed here must be renamed in the calls of button() too. connect copies the function, so
    // the table may end with the constructor.
    const struct {
        const char *key, *caption, *tip;
        std::function<void()> run;
    } buttons[] = {
        {"New", "新增(&N)", "新增报价单", [this] { NewQuotation(); }},
        {"Save", "保存(&B)", "保存报价单", [this] { SaveQuotation(); }},
        {"Print", "打印(&P)", "打印报价单", [this] { Print(); }},
        {"Del", "作废(&D)", "报价单作废", [this] { VoidQuotation(); }},
        {"SH", "审核(&C)", "报价单审核", [this] { AuditQuotation(); }},
        {"KHQR", "确认(&Q)", "客户确认报价", [this] { ConfirmQuotation(); }},
        {"CmdHB", "横表(&G)", "横表", [this] { OpenCrossTab(); }},
        {"Exit", "关闭(&X)", "", [this] { close(); }},
    };
    for (const auto &b : buttons) {
        QAction *a = m_toolbar->addAction(QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromLatin1(b.key));
        a->setToolTip(QString::fromUtf8(b.tip));
        connect(a, &QAction::triggered, this, b.run);
    }
    // A tool bar's underlined letters are no keys of their own: each command
    // answers its Alt letter here, one letter per command.
    core::AddActionKeys(this, {{Qt::Key_N, button(QStringLiteral("New"))},
                               {Qt::Key_B, button(QStringLiteral("Save"))},
                               {Qt::Key_P, button(QStringLiteral("Print"))},
                               {Qt::Key_D, button(QStringLiteral("Del"))},
                               {Qt::Key_C, button(QStringLiteral("SH"))},
                               {Qt::Key_Q, button(QStringLiteral("KHQR"))},
                               {Qt::Key_G, button(QStringLiteral("CmdHB"))},
                               {Qt::Key_X, button(QStringLiteral("Exit"))}});
    // The editor writes only with the quotation module's rights.
    const bool canWrite = core::HasCmdRight(kQuotationModule, QStringLiteral("N"));
    // button() gives null for an unknown key and its result is used here unchecked: each key must
    // be spelled as in the table above.
    button(QStringLiteral("New"))->setEnabled(canWrite);
    button(QStringLiteral("Save"))->setEnabled(canWrite);
    button(QStringLiteral("Del"))->setEnabled(canWrite);
    button(QStringLiteral("SH"))->setEnabled(core::HasCmdRight(kQuotationModule, QStringLiteral("I")));
    button(QStringLiteral("KHQR"))->setEnabled(core::HasCmdRight(kQuotationModule, QStringLiteral("K")));

    m_customer = new basedata::clsActorOperatorNew(this);
    m_customer->strType = grid::frmSearchSmall::Customer;
    m_customer->bind(ui->TxtKHDM, ui->TxtKHMC, ui->CmdButton1);
    // textChanged also fires when code sets the box, so the grade label follows a load, a pick and
    // a clear as well as typing.
    connect(ui->TxtKHDM, &QLineEdit::textChanged, this,
            [this] { ui->lblKHDJ->setText(QStringLiteral("客户等级：") + customerGrade()); });

    // The mapper holds the address of m_record. Other methods therefore assign new contents to
    // that same object and call fillControls, instead of putting another record in its place.
    m_mapper.addMapping(ui->TxtBJBH, &m_record, QStringLiteral("BJBH"), core::MapKind::Code);
    m_mapper.addMapping(ui->TxtKHDM, &m_record, QStringLiteral("KHDM"), core::MapKind::Code);
    m_mapper.addMapping(ui->TxtKHMC, &m_record, QStringLiteral("KHMC"), core::MapKind::Text);
    m_mapper.addMapping(ui->TxtKSY, &m_record, QStringLiteral("KSY"), core::MapKind::Text);
    m_mapper.addMapping(ui->TxtJSY, &m_record, QStringLiteral("JSY"), core::MapKind::Text);
    m_mapper.addMapping(ui->TxtBZ, &m_record, QStringLiteral("BZ"), core::MapKind::Text);
    m_mapper.addMapping(ui->TxtQTFY, &m_record, QStringLiteral("QTFY"), core::MapKind::Text);
    m_mapper.addMapping(ui->ChkSC, &m_record, QStringLiteral("SC"), core::MapKind::Check);
    m_mapper.addMapping(ui->ChkQR, &m_record, QStringLiteral("KHQR"), core::MapKind::Check);
    m_mapper.addMapping(ui->ChkSH, &m_record, QStringLiteral("SH"), core::MapKind::Check);

    connect(ui->CmdButton2, &QPushButton::clicked, this, [this] { editText(ui->TxtKSY); });
    connect(ui->CmdButton3, &QPushButton::clicked, this, [this] { editText(ui->TxtJSY); });
    connect(ui->CmdButton4, &QPushButton::clicked, this, [this] { editText(ui->TxtBZ); });
    connect(ui->CmdButton6, &QPushButton::clicked, this, [this] { editText(ui->TxtQTFY); });
    connect(ui->CmdQTFY, &QPushButton::clicked, this, [this] { OpenOtherCharges(); });

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu"));
    const struct {
        const char *key, *caption;
        std::function<void()> run;
    } entries[] = {
        {"Ins", "&1、加入运价记录   Ins", [this] { AddRateRecords(); }},
        {"Del", "&2、删除运价记录   Del", [this] { DeleteRateRecord(); }},
        {"Set", "&3、设置报价规格   Set", [this] { SetQuotationItems(); }},
        {"Exp", "&4、导出列表   Exp", [this] { ExportList(); }},
    };
    // A separator goes before each entry but the first: four entries give three separators.
    for (const auto &e : entries) {
        if (!m_popup->actions().isEmpty())
            m_popup->addSeparator();
        QAction *a = m_popup->addAction(QString::fromUtf8(e.caption));
        a->setObjectName(QString::fromLatin1(e.key));
        connect(a, &QAction::triggered, this, e.run);
    }
    spread::SpreadGrid *g = ui->g2;
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { core::cPopupMenu::Run(*m_popup, ui->g2->viewport()->mapToGlobal(pos)); });
    g->setMaxRows(0);
}

// Defined here, where ui_frmBJD.h makes the form class complete: the unique_ptr needs the whole
// type to delete it.
frmBJD::~frmBJD() = default;

spread::SpreadGrid *frmBJD::g2() const { return ui->g2; }

// Finds a command's action by its object name, case included; null when no action has that name.
QAction *frmBJD::button(const QString &key) const
{
    for (QAction *a : m_toolbar->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

// The number as the box shows it, not MBJBH. Empty means a quotation not yet saved, which is how
// the commands below decide whether there is anything stored to work on.
QString frmBJD::number() const { return ui->TxtBJBH->text().trimmed(); }

QString frmBJD::customerGrade() const
{
    const QString code = ui->TxtKHDM->text().trimmed();
    if (code.isEmpty())
        return {};
    return core::LookupValue(QStringLiteral("D_KHZB"), QStringLiteral("KHBM"), QStringLiteral("KHDJ"), code).trimmed();
}

void frmBJD::runListSearch()
{
    if (listSearch)
        listSearch();
}

// markClean comes last, so that the emptied state is the one later edits are measured against;
// earlier, the clearing itself could pass for typing.
void frmBJD::clearBoxes()
{
    m_record = clsE_BJD();
    m_mapper.fillControls();
    for (QLineEdit *e : {ui->TxtBJBH, ui->TxtKHDM, ui->TxtKHMC, ui->TxtKSY, ui->TxtJSY, ui->TxtBZ, ui->TxtQTFY})
        e->clear();
    for (QCheckBox *c : {ui->ChkSC, ui->ChkQR, ui->ChkSH})
        c->setChecked(false);
    m_mapper.markClean();
}

// IsNew and MBJBH must be set before the call. The header goes first because FillsPREAD goes by
// the number box: while that is empty it leaves the grid without rows or columns.
void frmBJD::Data_Load()
{
    m_lastWrite.reset();
    if (IsNew) {
        clearBoxes();
    } else {
        clsE_BJD found;
        if (found.FindRecord(MBJBH)) {
            m_record = found;
            m_mapper.fillControls();
            m_mapper.markClean();
        } else if (found.lastError().isError()) {
            ui::showMessage(found.lastError().message, ui::Icon::Warning, ui::programTitle());
        }
    }
    FillsPREAD(MBJBH);
    // The clerk's own saves of the quotation in his other windows are shown
    // here while nothing is typed.
    const auto shownNumber = [this] { return number(); };
    // The number is given as a function, not as a value, since it changes while the window is
    // open: empty for a new quotation, filled by the first save.
    m_stored.follow(this, {{QStringLiteral("e_bjd"), QStringLiteral("bjbh"), shownNumber},
                           {QStringLiteral("e_bjmx"), QStringLiteral("bjbh"), shownNumber}});
}

// Rebuilds the price grid from the stored lines and renews m_items, m_linesVersion and
// m_loadedLines with it. Whatever was typed in the grid is dropped, so a caller that wants to keep
// it must take it before and put it back after. False means a read failed; an unsaved quotation
// gives true with an empty grid.
bool frmBJD::FillsPREAD(const QString &number)
{
    spread::SpreadGrid *g = ui->g2;
    g->setMaxRows(0);
    g->setMaxCols(0);
    m_items.clear();
    m_loadedLines.clear();
    // A quotation not yet saved has no prices.
    if (this->number().isEmpty())
        return true;
    // The lines' version first: a line another desk saves while the grid
    // is read is then taken for a change, never missed.
    QString linesError;
    if (!core::ReadDocumentLines(QStringLiteral("e_bjd"), {number}, m_linesVersion, &linesError)) {
        ui::showMessage(linesError, ui::Icon::Warning, ui::kDefaultTitle);
        return false;
    }
    db::DbError error;
    if (!LoadQuotationItems(this->number(), true, true, m_items, error)) {
        ui::showMessage(error.message, ui::Icon::Warning, ui::kDefaultTitle);
        return false;
    }
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("the prices of the quotation being edited: the clerk's unsaved typing, saved with the quotation");
    // The statement is made from the items, so they have to be read first. m_items then stays as
    // the item list this grid was built with, which the save, the delete and the print check are
    // given along with the lines.
    def.selectList = PriceGridStatement(m_items);
    def.fixed.values << number.trimmed();
    def.errorTitle = ui::kDefaultTitle;
    grid::ListLoader loader(def);
    if (!loader.load(g, {}))
        return false;
    // The base for finding typed cells, taken before anyone can type. The texts are read back from
    // the grid, not from the query, so later comparisons set a shown text against a shown text and
    // a mere difference of format is no change.
    for (const TypedLine &line : typedLines())
        m_loadedLines.insert(line.bh, line.cells);
    // What follows formats columns 1 to 5 by position, so a narrower grid is left as loaded.
    if (g->MaxCols() < 5)
        return true;
    // Column 1 holds the line's number, the key that typedLines and the refills use to match rows
    // with their loaded copies. It is hidden, not removed, for that reason.
    g->setColHidden(1, true);
    // Columns 1 to 5 are locked and the rest open to typing: with 8 columns, 6, 7 and 8 can be
    // edited. The special widths below must come after this loop, which sets every column to 12.
    for (int c = 1; c <= g->MaxCols(); ++c) {
        g->setColLocked(c, c <= 5);
        g->setColWidth(c, 12);
    }
    for (const QString &label : LineExtraLabels()) {
        const int c = g->columnOfField(label);
        if (c > 0)
            g->setColWidth(c, 16);
    }
    g->setColWidth(2, 10);
    g->setColWidth(4, 10);
    g->setColWidth(5, 18);
    const int flag = g->columnOfField(LineExtraLabels()[0]);
    if (flag > 0)
        g->setColCellType(flag, spread::CellType::CheckBox);
    return true;
}

void frmBJD::editText(QLineEdit *box)
{
    QString text = box->text();
    if (basedata::FrmBZ::edit(text, this))
        box->setText(text);
}

// Prepares the charges window without showing it. Null when the quotation is unsaved, may not be
// edited, or the window's own load fails; otherwise the caller owns it.
std::unique_ptr<FrmQTFYSZ> frmBJD::otherCharges()
{
    if (number().isEmpty()) {
        editorWarn(QStringLiteral("请保存该报价单再生成其它费用项目报价记录！"));
        return nullptr;
    }
    const WorkOutcome editable = CheckQuotationEditable(number());
    if (!editable.ok) {
        editorOutcome(editable);
        return nullptr;
    }
    auto w = std::make_unique<FrmQTFYSZ>(this);
    w->XBJBH = number();
    w->SYX = 0;
    if (!w->Data_Load())
        return nullptr;
    return w;
}

// True says the window was shown, not that something was changed in it.
bool frmBJD::OpenOtherCharges()
{
    const auto w = otherCharges();
    if (!w)
        return false;
    ui::runModal(*w);
    // The text as stored now, read from the quotation (the dialog's summary
    // stands only where its save wrote it): not an edit of this window's.
    if (w->summarySaved() || !core::picked().text.isEmpty()) {
        clsE_BJD stored;
        // Only QTFY is renewed, so that typing in the other boxes survives the visit to the
        // charges window.
        if (stored.FindRecord(number()))
            m_mapper.showValues(&m_record, {{QStringLiteral("QTFY"), stored.QTFY()}}, true);
        else if (stored.lastError().isError())
            core::ShowRecordError(stored, ui::Icon::Warning, ui::programTitle());
    }
    // The picked text is shared beyond this window and is cleared once used; left standing, the
    // next call would take it for a new pick.
    core::editPicked().text.clear();
    return true;
}

// Writes nothing and draws no number: the number comes with the first save, inside its
// transaction.
void frmBJD::NewQuotation()
{
    m_lastWrite.reset();
    IsNew = true;
    MBJBH.clear();
    clearBoxes();
    ui->g2->setMaxRows(0);
    ui->g2->setMaxCols(0);
    m_items.clear();
}

// Reads the grid back as one entry per row, in row order, so grid row r is element r - 1. A cell's
// key is its column's data field, or the header text in row 0 where the column has none;
// putTypingBack and refillKeepingTyped build keys by the same rule and must change with it. loaded
// stays empty for a line that m_loadedLines does not know.
std::vector<TypedLine> frmBJD::typedLines() const
{
    std::vector<TypedLine> lines;
    spread::SpreadGrid *g = ui->g2;
    for (int r = 1; r <= g->MaxRows(); ++r) {
        TypedLine line;
        line.bh = g->GetText(1, r).trimmed();
        for (int c = 2; c <= g->MaxCols(); ++c)
            line.cells.insert(g->DataField(c).isEmpty() ? g->GetText(c, 0) : g->DataField(c), g->GetText(c, r));
        line.loaded = m_loadedLines.value(line.bh);
        lines.push_back(line);
    }
    return lines;
}

// Checks the right, settles an earlier save, checks that a stored quotation may be edited, and
// then writes copies of the record and lines. m_record takes the new values only after the commit.
// A failure ends one of three ways: changed elsewhere offers a reload, an unknown outcome keeps
// what was sent in m_lastWrite, anything else is a plain refusal. True only when the save is
// committed.
bool frmBJD::SaveQuotation()
{
    // With the job the stored quotation is bound to.
    if (const WorkOutcome right = CheckQuotationRight(IsNew ? QString() : number(), QStringLiteral("N")); !right.ok) {
        editorOutcome(right);
        return false;
    }
    // A new quotation too: its last save may be stored under a number the
    // window has not shown yet.
    if (!m_stored.readyToWrite(ui::programTitle()))
        return false;
    m_lastWrite.reset();
    const clsE_BJD saved = m_record;
    // Read after readyToWrite, not before: the function handed to outcomeUnknown below clears
    // IsNew once an earlier save proves stored. An older answer could store the same quotation
    // again under a second number.
    const bool wasNew = IsNew;
    if (!wasNew) {
        if (number().isEmpty()) {
            editorWarn(QStringLiteral("当前报价单没有生成报价编号，保存失败！"));
            return false;
        }
        const WorkOutcome editable =
            CheckQuotationEditable(number(), m_record.value(clsE_BJD::SCCol).trimmed() != QLatin1String("1"));
        if (!editable.ok) {
            editorOutcome(editable);
            return false;
        }
    }
    clsE_BJD row = m_record;
    LastWrite wrote;
    // The boxes listed here must be those of savedBoxes(). takeTypingSinceWrite compares each of
    // those with wrote.boxes, and a box absent from it would count as typed as soon as it held any
    // text.
    for (const auto &[box, column] : {std::pair{ui->TxtKHMC, "KHMC"}, std::pair{ui->TxtKHDM, "KHDM"},
                                      std::pair{ui->TxtKSY, "KSY"}, std::pair{ui->TxtJSY, "JSY"},
                                      std::pair{ui->TxtBZ, "BZ"}, std::pair{ui->TxtQTFY, "QTFY"}}) {
        if (!row.setValue(QString::fromLatin1(column), box->text())) {
            editorWarn(row.lastError().message);
            return false;
        }
        wrote.boxes.insert(box, box->text());
    }
    // Read once, so that the lines written and the lines remembered in wrote are the same texts.
    const std::vector<TypedLine> lines = typedLines();
    for (const TypedLine &line : lines)
        wrote.lines.insert(line.bh, line.cells);
    // The header and the lines in one transaction, ended before any box is
    // shown: no row stays locked while the clerk reads.
    QString drawn;
    // The transaction lives inside this function, so each early return leaves it uncommitted and
    // its end undoes what was written. The messages are shown only after the function has
    // returned.
    WorkOutcome written = [&]() -> WorkOutcome {
        WorkOutcome o;
        db::Transaction tx(core::Db());
        if (!tx.started()) {
            o.message = core::Db().lastError().message;
            return o;
        }
        if (wasNew) {
            drawn = core::GetAutoID(QStringLiteral("E_BJD"));
            if (drawn.trimmed().isEmpty()) {
                o.message = QStringLiteral("当前报价单没有生成报价编号，保存失败！");
                return o;
            }
            row.setValue(clsE_BJD::BJBHCol, drawn.trimmed());
            row.setValue(clsE_BJD::ConsignCodeCol, QStringLiteral(""));
            if (!row.NewSave()) {
                o.message = row.lastError().message;
                return o;
            }
        } else {
            row.setValue(clsE_BJD::BJBHCol, number());
            if (!row.ModifySave()) {
                o.message = row.lastError().message;
                // Marks the one header failure that a reload can mend: the stored header no longer
                // matches the one loaded. It leads to offerReloadKeepingTyped instead of a plain
                // refusal.
                o.elsewhere = row.lastError().code == core::kChangedElsewhere;
                return o;
            }
            // The lines as typed; a line that cannot be written undoes the save.
            o = SaveQuotationLines(number(), m_items, lines);
            if (!o.ok)
                return o;
        }
        // Cleared so that nothing from the line save is carried along; from here the result is
        // that of the commit alone.
        o = {};
        o.ok = tx.commit();
        if (!o.ok)
            o.message = core::Db().lastError().message;
        return o;
    }();
    if (!written.ok) {
        m_record = saved;
        if (written.elsewhere) {
            offerReloadKeepingTyped(written.message);
            return false;
        }
        // Whether it stands is not known yet: once the server tells, a
        // stored quotation is the window's (a new one no longer new) and
        // what the clerk types meanwhile stays to be saved.
        const QString shown = wasNew ? drawn.trimmed() : number();
        // Asked before saveRefused: a commit whose answer was lost may still have been stored, and
        // telling the clerk it was not could lead to a second copy. For a new quotation the number
        // drawn above names it, as the box is still empty.
        if (m_stored.outcomeUnknown(QStringLiteral("报价单 %1 ").arg(shown),
                                    [this, wasNew, shown] {
                                        if (!wasNew)
                                            return;
                                        MBJBH = shown;
                                        IsNew = false;
                                        ui->TxtBJBH->setText(shown);
                                    },
                                    ui::programTitle())) {
            // Keeps what was sent, so that readStored can later tell typing done since from texts
            // that may already be stored.
            m_lastWrite = wrote;
            return false;
        }
        saveRefused(written.message.isEmpty() ? written.error.message : written.message);
        return false;
    }
    m_record = row;
    if (wasNew) {
        MBJBH = drawn.trimmed();
        ui->TxtBJBH->setText(MBJBH);
    }
    // IsNew, the number and m_lastWrite are all set before afterSave, so that a readStored from
    // then on finds the quotation and can tell new typing from what was just written.
    IsNew = false;
    m_lastWrite = wrote;
    m_stored.afterSave(QStringLiteral("报价单制作完成，请继续……"), QStringLiteral("报价单 %1 ").arg(number()),
                       ui::Icon::Information, ui::programTitle());
    runListSearch();
    return true;
}

// Shows the quotation as stored, with typing since the last save laid over it. The order matters:
// the typing is taken while boxes and grid still hold it, the boxes are marked clean after the
// fill, and only then is the typing put back, so it still counts as unsaved.
bool frmBJD::readStored()
{
    // A quotation not yet saved: nothing stored to show.
    if (number().isEmpty())
        return true;
    // What the clerk typed since the last save stays over what it stored.
    takeTypingSinceWrite();
    clsE_BJD found;
    if (!found.FindRecord(number())) {
        ui::showMessage(found.lastError().isError() ? found.lastError().message
                                                    : QStringLiteral("报价单“%1”已经不存在！").arg(number()),
                        ui::Icon::Warning, ui::programTitle());
        return false;
    }
    MBJBH = number();
    m_record = found;
    m_mapper.fillControls();
    m_mapper.markClean();
    // A grid that could not be read does not turn the result to false, as the header is shown.
    // m_lastWrite is kept in that case, so that a later read can still put the typed cells back.
    const bool prices = FillsPREAD(MBJBH);
    putTypingBack();
    // Shown whole: the next save compares with the stored quotation alone.
    if (prices)
        m_lastWrite.reset();
    return true;
}

QList<QLineEdit *> frmBJD::savedBoxes() const
{
    return {ui->TxtKHMC, ui->TxtKHDM, ui->TxtKSY, ui->TxtJSY, ui->TxtBZ, ui->TxtQTFY};
}

// Collects what differs from the texts of the last save: a price written as 100 and now showing
// 120 is kept, one still showing 100 is not. Entries add up over several calls, a later text
// replacing an earlier one. Without a remembered save there is nothing to compare and nothing is
// taken.
void frmBJD::takeTypingSinceWrite()
{
    if (!m_lastWrite)
        return;
    for (QLineEdit *box : savedBoxes())
        if (box->text() != m_lastWrite->boxes.value(box))
            m_lastWrite->typedBoxes.insert(box, box->text());
    // Cells of the lines the save wrote; a grid not shown (a read that
    // failed) keeps what was taken before.
    for (const TypedLine &line : typedLines()) {
        const auto wrote = m_lastWrite->lines.constFind(line.bh);
        if (wrote == m_lastWrite->lines.cend())
            continue;
        for (auto it = line.cells.cbegin(); it != line.cells.cend(); ++it)
            if (wrote->value(it.key()) != it.value())
                m_lastWrite->typedCells[line.bh].insert(it.key(), it.value());
    }
}

// Must run after FillsPREAD: m_loadedLines then holds the stored texts, so a restored cell that
// differs from them is again found as typed. A typed line that is no longer in the grid is passed
// over.
void frmBJD::putTypingBack()
{
    if (!m_lastWrite)
        return;
    for (auto it = m_lastWrite->typedBoxes.cbegin(); it != m_lastWrite->typedBoxes.cend(); ++it)
        it.key()->setText(it.value());
    spread::SpreadGrid *g = ui->g2;
    for (int r = 1; r <= g->MaxRows(); ++r) {
        const auto typed = m_lastWrite->typedCells.constFind(g->GetText(1, r).trimmed());
        if (typed == m_lastWrite->typedCells.cend())
            continue;
        for (int c = 2; c <= g->MaxCols(); ++c) {
            const QString key = g->DataField(c).isEmpty() ? g->GetText(c, 0) : g->DataField(c);
            if (typed->contains(key))
                g->SetText(c, r, typed->value(key));
        }
    }
}

// The cells that differ from the loaded copy, by line number and column key. A line without a
// loaded copy counts as typed in full. A line with no difference gets no entry, so an empty result
// means there is no typing in the grid.
QHash<QString, QHash<QString, QString>> frmBJD::typedCells() const
{
    QHash<QString, QHash<QString, QString>> typed;
    for (const TypedLine &line : typedLines())
        for (auto it = line.cells.cbegin(); it != line.cells.cend(); ++it)
            if (line.loaded.isEmpty() || line.loaded.value(it.key()) != it.value())
                typed[line.bh].insert(it.key(), it.value());
    return typed;
}

// Reloads the grid and lays the typed cells over it. Say a price was loaded as 100, typed as 120,
// and another desk stored 110 meanwhile. With newBase the line's base becomes 110, and the next
// save replaces 110 with 120. Without it the base stays 100, and the save can still see that 110
// is not what the clerk typed over. Lines in renewed take the stored prices.
void frmBJD::refillKeepingTyped(bool newBase, const QStringList &renewed)
{
    // Both copies are taken before FillsPREAD, which empties the grid and m_loadedLines.
    const auto typed = typedCells();
    const auto oldBase = m_loadedLines;
    FillsPREAD(number());
    spread::SpreadGrid *g = ui->g2;
    for (int r = 1; r <= g->MaxRows(); ++r) {
        const QString bh = g->GetText(1, r).trimmed();
        const auto it = typed.constFind(bh);
        // A rate added again is priced anew by this desk: its new prices
        // stand, over what was typed on its line.
        if (it == typed.cend() || renewed.contains(bh, Qt::CaseInsensitive))
            continue;
        // Only typed cells are laid over the fresh row; the others keep the value just read.
        for (int c = 2; c <= g->MaxCols(); ++c) {
            const QString key = g->DataField(c).isEmpty() ? g->GetText(c, 0) : g->DataField(c);
            if (it->contains(key))
                g->SetText(c, r, it->value(key));
        }
        // Without a new base the typed line is saved against what it was
        // typed over, so a change made elsewhere meanwhile is still named.
        if (!newBase && oldBase.contains(bh))
            m_loadedLines.insert(bh, oldBase.value(bh));
    }
    // A line typed on that another desk removed meanwhile stays as the clerk
    // left it, against the copy it was typed over: its save says the line is
    // gone (删除运价记录 takes it off), what was typed is not lost unseen.
    QSet<QString> shown;
    for (int r = 1; r <= g->MaxRows(); ++r)
        shown.insert(g->GetText(1, r).trimmed());
    for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
        const QString &bh = it.key();
        if (shown.contains(bh) || !oldBase.contains(bh) || renewed.contains(bh, Qt::CaseInsensitive))
            continue;
        const int r = g->MaxRows() + 1;
        g->setMaxRows(r);
        g->SetText(1, r, bh);
        const QHash<QString, QString> &was = oldBase[bh];
        // Nothing stored is left to fill this row, so a cell that was not typed takes its text
        // from the old loaded copy.
        for (int c = 2; c <= g->MaxCols(); ++c) {
            const QString key = g->DataField(c).isEmpty() ? g->GetText(c, 0) : g->DataField(c);
            g->SetText(c, r, it->value(key, was.value(key)));
        }
        m_loadedLines.insert(bh, was);
    }
}

// On any answer but Yes, or when the stored header cannot be read, the window stays as it is.
// After Yes the header and lines are renewed and the typing is laid over them, but nothing is
// saved: the clerk checks and saves again.
void frmBJD::offerReloadKeepingTyped(const QString &why)
{
    if (ui::showMessage(why + QStringLiteral("\n\n报价单制作失败。是否重新载入报价单？您修改的内容将保留在窗口中，"
                                             "载入后请核对并再次保存。"),
                        ui::Icon::Warning, ui::programTitle(), ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return;
    // The boxes the clerk changed, over the header as stored now.
    QList<std::pair<QLineEdit *, QString>> boxes;
    // Collected before fillControls, which would overwrite them. Only text boxes are kept; the
    // state check boxes take the stored values. Since markClean runs before the texts return, they
    // count as edited again.
    for (QWidget *w : m_mapper.dirtyControls())
        if (auto *box = qobject_cast<QLineEdit *>(w))
            boxes.append({box, box->text()});
    clsE_BJD found;
    if (!found.FindRecord(number())) {
        ui::showMessage(found.lastError().isError() ? found.lastError().message
                                                    : QStringLiteral("报价单“%1”已经不存在！").arg(number()),
                        ui::Icon::Warning, ui::programTitle());
        return;
    }
    m_record = found;
    m_mapper.fillControls();
    m_mapper.markClean();
    for (const auto &[box, text] : boxes)
        box->setText(text);
    // A new base is right here because the clerk has been told of the other change and has agreed
    // to check the result; with the old one the next save would meet the same conflict.
    refillKeepingTyped(true);
}

bool frmBJD::Print()
{
    if (number().isEmpty())
        return false;
    // The paper is what is stored: edits not yet saved are offered first
    // (the boxes the save writes and the price lines; the state boxes follow
    // the commands).
    bool typed = QuotationLinesTyped(m_items, typedLines());
    for (const QWidget *box : {ui->TxtKHMC, ui->TxtKHDM, ui->TxtKSY, ui->TxtJSY, ui->TxtBZ, ui->TxtQTFY})
        typed = typed || m_mapper.isDirty(box);
    if (typed
        && !core::AskSaveOnLeave(QStringLiteral("有部分数据修改后未保存，是否保存?"), [this] { return SaveQuotation(); },
                                 CheckQuotationRight(number(), QStringLiteral("N")).ok, ui::programTitle(),
                                 ui::Icon::Question, ui::Buttons::YesNo))
        return false;
    // Checked after any save above, so that it sees the latest stored state. A quotation voided
    // elsewhere is not printed; the box and the record take over the void mark instead.
    switch (grid::CheckStoredBeforePrint({QStringLiteral("报价单"), QStringLiteral("e_bjd"), QStringLiteral("bjbh"),
                                          QStringLiteral("sc"), number(), ui->ChkSC->isChecked()})) {
    case grid::PrintGate::Print: return grid::RunPrintDesigner(QStringLiteral("1003"), number());
    case grid::PrintGate::VoidedElsewhere:
        ui->ChkSC->setChecked(true);
        m_record.setValue(clsE_BJD::SCCol, QStringLiteral("1"));
        return false;
    case grid::PrintGate::Refused: return false;
    }
    return false;
}

// The one path of void, audit and confirm. The checks go from window to server: a number, no
// earlier save left open, audited before confirmed, then the right. True only when the flag was
// set, after which the list is searched anew.
bool frmBJD::flagCommand(QuotationFlag flag)
{
    if (number().isEmpty())
        return false;
    if (!m_stored.readyToWrite(ui::programTitle()))
        return false;
    m_lastWrite.reset();
    // Audit first, then the customer's confirmation.
    if (flag == QuotationFlag::Confirm && !ui->ChkSH->isChecked()) {
        editorWarn(QStringLiteral("报价单未经审核,不能确认"));
        return false;
    }
    // The right first, with the quotation's job: no question before a refusal.
    if (const WorkOutcome right = CheckQuotationRight(number(), QuotationFlagLetter(flag)); !right.ok) {
        editorOutcome(right);
        return false;
    }
    // The quotation as the window shows it: its header and its prices.
    core::ShownRow shown = core::ShownRecordRow(m_record, QStringLiteral("报价单 %1").arg(number()));
    m_mapper.nameShownFields(shown, &m_record);
    // The prices are not part of the header row, so the version FillsPREAD read stands for them in
    // the row given to the press.
    shown.fields.push_back(core::LinesField(shown.table, m_linesVersion));
    // The tables in this method are indexed by int(flag) and must keep the order of QuotationFlag:
    // entry 0 is the void, 1 the audit, 2 the confirmation, in the names, the messages and the
    // columns alike.
    static const QString commands[] = {QStringLiteral("作废"), QStringLiteral("审核"), QStringLiteral("确认")};
    WorkOutcome o;
    // o is filled from inside the press, and reason hands the same text back to it. Only the void
    // comes with a question; the other two pass an empty function and go ahead without one.
    core::PressResult done = core::PressOnShownRow(commands[int(flag)], shown, [&o, flag, this](QString &reason) {
        o = SetQuotationFlag(number(), flag);
        reason = o.message.isEmpty() ? o.error.message : o.message;
        return o.ok;
    }, flag != QuotationFlag::Void ? std::function<bool()>() : [] {
        return ui::askYesNo(QStringLiteral("确实要作废该报价单吗？"), ui::programTitle(), ui::Icon::Warning);
    });
    const auto refused = [&] {
        if (done.outcome == core::PressResult::Refused && !o.ok)
            editorOutcome(o);
        else
            editorWarn(done.message);
    };
    static const QString said[] = {QStringLiteral("报价单作废完成，请继续……"), QStringLiteral("报价单审核完成，请继续……"),
                                   QStringLiteral("报价单客户确认完成，请继续……")};
    const QString saved = QStringLiteral("报价单 %1 的%2").arg(number(), commands[int(flag)]);
    // Both are asked because the mapper knows the boxes only; typing in the price grid shows up in
    // typedCells alone.
    if (m_mapper.isDirty() || !typedCells().isEmpty()) {
        // Typing not yet saved stays in the window: only the flag is taken.
        if (done.outcome == core::PressResult::Declined || m_stored.outcomeUnknown(saved, {}, ui::programTitle()))
            return false;
        if (!done.done()) {
            refused();
            return false;
        }
        static const int columns[] = {clsE_BJD::SCCol, clsE_BJD::SHCol, clsE_BJD::KHQRCol};
        ui::showMessage(said[int(flag)], ui::Icon::Information, ui::programTitle());
        // The flag is set under ModeDefaults and the mode put back at once, so that only this one
        // value is set that way. fillColumns then refreshes the flag's own column and leaves the
        // typed boxes alone.
        m_record.dr = core::Record::ModeDefaults;
        m_record.setValue(columns[int(flag)], QStringLiteral("1"));
        m_record.dr = core::Record::ModeNormal;
        m_mapper.fillColumns(&m_record, {m_record.table().columns[size_t(columns[int(flag)])].name});
    } else if (!core::EndPress(m_stored, done, saved, said[int(flag)], ui::programTitle())) {
        if (!done.quiet())
            refused();
        return false;
    }
    runListSearch();
    return true;
}

bool frmBJD::VoidQuotation() { return flagCommand(QuotationFlag::Void); }
bool frmBJD::AuditQuotation() { return flagCommand(QuotationFlag::Audit); }
bool frmBJD::ConfirmQuotation() { return flagCommand(QuotationFlag::Confirm); }

// Builds the cross table for the caller to show and own; null, without a message, for an unsaved
// quotation. The number and the void state must be set before BuildCrossTab.
std::unique_ptr<FRMBJXM> frmBJD::crossTab()
{
    if (number().isEmpty())
        return nullptr;
    auto w = std::make_unique<FRMBJXM>(this);
    w->MBJBH = number();
    w->shownVoided = ui->ChkSC->isChecked();
    w->BuildCrossTab();
    return w;
}

bool frmBJD::OpenCrossTab()
{
    const auto w = crossTab();
    if (!w)
        return false;
    ui::runModal(*w);
    return true;
}

// Needs a stored quotation, because its lines are kept under the quotation's number. True means
// the window was shown, not that a rate was added.
bool frmBJD::AddRateRecords()
{
    if (number().isEmpty() || IsNew) {
        ui::showMessage(QStringLiteral("请先保存报价单后再配置价格明细！"), ui::Icon::Warning, ui::kDefaultTitle);
        return false;
    }
    const WorkOutcome editable = CheckQuotationEditable(number());
    if (!editable.ok) {
        editorOutcome(editable);
        return false;
    }
    // The function below holds w by reference, which is valid because the modal run ends before w
    // does. It refills without a new base: the clerk has not been told of changes made elsewhere,
    // so a later save must still be able to find them.
    FrmSQJXZ w(this);
    // The added lines join the grid; prices typed and not yet saved stay.
    w.FillsPREAD = [this, &w](const QString &) { refillKeepingTyped(false, w.tickedRates()); };
    w.STRKHDJ = customerGrade();
    w.strBJBH = number();
    w.Data_Load();
    ui::runModal(w);
    return true;
}

// The line is deleted in the database first and leaves the grid only when that worked, so a
// refusal does not hide a line that still stands. Without an active row nothing happens. Grid rows
// count from 1 and the vector from 0: row 3 is element 2.
bool frmBJD::DeleteRateRecord()
{
    spread::SpreadGrid *g = ui->g2;
    const int row = g->ActiveRow();
    if (row < 1 || row > g->MaxRows())
        return false;
    const WorkOutcome o = DeleteQuotationLine(number(), m_items, typedLines()[size_t(row - 1)]);
    if (!o.ok) {
        ui::showMessage(o.message.isEmpty() ? o.error.message : o.message, ui::Icon::Warning, ui::kDefaultTitle);
        return false;
    }
    g->deleteRows(row);
    return true;
}

std::unique_ptr<FrmBJDXM> frmBJD::itemChooser()
{
    if (number().isEmpty()) {
        ui::showMessage(QStringLiteral("请先保存报价单后再配置报价项目！"), ui::Icon::Warning, ui::kDefaultTitle);
        return nullptr;
    }
    return MakeItemChooser(this, number());
}

// The grid's columns follow the items, so it is rebuilt when the chooser ends with Tag 1; with
// another Tag it is left untouched.
bool frmBJD::SetQuotationItems()
{
    const auto chooser = itemChooser();
    if (!chooser)
        return false;
    ui::runModal(*chooser);
    if (chooser->Tag != QLatin1String("1"))
        return false;
    FillsPREAD(number());
    return true;
}

// Takes the grid as it stands, so prices typed but not saved go out too, unlike Print, which
// offers to save them first.
bool frmBJD::ExportList() { return grid::ExportSpreadToExcel(ui->g2); }

// Resets what the caller sets before Data_Load, so a window opened again does not start from the
// last quotation's number or from new mode.
void frmBJD::closeEvent(QCloseEvent *event)
{
    IsNew = false;
    MBJBH.clear();
    QDialog::closeEvent(event);
}

} // namespace vt::rates
