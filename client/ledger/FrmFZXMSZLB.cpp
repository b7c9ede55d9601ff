/*
 * Lets the user set up the items of a custom report, compute their figures for an accounting
 * period and export them into an Excel template. The template's sheet names are the report types;
 * choosing one loads its items into the grid and into m_loaded, the copy that Save and DeleteItem
 * work against. Calculate puts new figures on screen and raises m_unsavedFigures, because the
 * export reads the stored items and not the grid. m_filling keeps the grid's Change handler quiet
 * while code fills cells. A second dialog stores the template's path.
 */
#include "client/ledger/FrmFZXMSZLB.h"

#include "client/core/BusyCursor.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupRoutines.h"
#include "client/core/Rights.h"
#include "client/grid/GridExport.h"
#include "client/grid/ListLoader.h"
#include "client/ledger/LedgerRecords.h"
#include "client/ledger/LedgerReports.h"
#include "platform/db/LikePattern.h"
#include "platform/office/XlsxTemplate.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "ui_FrmFZXMSZLB.h"
#include "ui_FrmZJYSZ.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>

namespace vt::ledger {

namespace {

// Right A of this module covers editing, deleting and the template path, right B the calculation.
const QString kBbModule = QStringLiteral("00110025");
// An item of this name is exported as a line of text with the chosen period instead of a figure.
const QString kBbPeriodItem = QStringLiteral("当前会计期");

void bbCritical(const QString &text) { ui::showMessage(text, ui::Icon::Critical, ui::kDefaultTitle); }
void bbExclaim(const QString &text) { ui::showMessage(text, ui::Icon::Warning, ui::programTitle()); }

} // namespace

// Takes over the form's widgets, greys what the user may not do, wires the signals and loads the
// first report type. The greying is a first hint; Save, DeleteItem and Calculate check the right
// again at the press.
FrmFZXMSZLB::FrmFZXMSZLB(QWidget *parent) : QDialog(parent)
{
    // The form object is just a carrier of pointers. The widgets belong to this dialog, so the
    // members stay valid after it goes out of scope.
    Ui::FrmFZXMSZLB form;
    form.setupUi(this);
    setObjectName(QStringLiteral("FrmFZXMSZLB"));
    m_type = form.CboBBLX;
    m_period = form.CboNY;
    m_all = form.Check1;
    m_add = form.Cmd1;
    m_delete = form.Cmd2;
    m_save = form.Cmd3;
    m_calc = form.CmdJS;
    m_export = form.CmdEXP;
    m_pathSet = form.CmdPathset;
    m_grid = form.Sp;
    m_progress = form.PRG;
    m_pickFrame = form.fraGZJS;
    m_pick = form.dgGZJS;
    connect(m_pick, &QAbstractItemView::doubleClicked, this, [this] { pickAccount(); });

    const bool maySave = core::HasCmdRight(kBbModule, QStringLiteral("A"));
    m_delete->setEnabled(maySave);
    m_save->setEnabled(maySave);
    m_pathSet->setEnabled(maySave);
    m_calc->setEnabled(core::HasCmdRight(kBbModule, QStringLiteral("B")));

    connect(m_add, &QPushButton::clicked, this, [this] { AddRow(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteItem(); });
    connect(m_save, &QPushButton::clicked, this, [this] { Save(); });
    connect(m_calc, &QPushButton::clicked, this, [this] { Calculate(); });
    connect(m_export, &QPushButton::clicked, this, [this] { ExportExcel(); });
    connect(m_pathSet, &QPushButton::clicked, this, [this] { OpenPathSettings(); });
    connect(m_all, &QCheckBox::clicked, this, [this](bool on) { SelectAll(on); });
    // The activated signal comes from a choice by the user and not from setCurrentIndex, which is
    // why LoadReportTypes calls LoadItems itself.
    connect(m_type, &QComboBox::activated, this, [this] { LoadItems(); });

    connect(m_grid, &spread::SpreadGrid::Change, this, [this](int col, int row) {
        // Rows filled by code already bring their account name, so m_filling spares a second
        // lookup. Row 0 is the heading.
        if (m_filling || col != ColKMDM || row < 1)
            return;
        const QString code = m_grid->GetText(ColKMDM, row).trimmed();
        // A blank code clears the name, so the row does not keep the name of an earlier account.
        m_grid->SetText(ColKMMC, row,
                        code.isEmpty() ? QString()
                                       : core::LookupValue(QStringLiteral("F_KM"), QStringLiteral("KMDM"),
                                                           QStringLiteral("KMMC"), code));
    });
    connect(m_grid, &spread::SpreadGrid::EditMode, this, [this](int col, int row, int mode, bool) {
        if (mode != 1 || col != ColKMDM)
            return;
        // The picker follows the typing in the cell's editor.
        QTimer::singleShot(0, this, [this, col, row] {
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            if (!editor || !m_grid->isAncestorOf(editor))
                return;
            // The textEdited signal is raised by typing and not by setText. The connection ends
            // when the editor is destroyed.
            connect(editor, &QLineEdit::textEdited, this,
                    [this, col, row](const QString &text) { showPicker(row, col, text); });
        });
    });

    m_outputFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (m_outputFolder.isEmpty())
        m_outputFolder = QDir::homePath();

    // The grid and the period list must be ready first, because LoadReportTypes goes on to fill
    // the grid with the first type's items.
    setUpGrid();
    FillPeriodList(m_period, QString(), PeriodChoice::Current);
    LoadReportTypes();
}

QString FrmFZXMSZLB::reportType() const { return m_type->currentText().trimmed(); }

void FrmFZXMSZLB::setUpGrid()
{
    m_grid->setMaxRows(0);
    m_grid->setMaxCols(ColHidden);
    m_grid->SetText(0, 0, QStringLiteral("序号"));
    // Read as cols[c - 1], so the entries must keep the order of the column constants from ColXMMC
    // to ColHidden. A new column needs an entry at its own place.
    const struct {
        const char *head;
        double width;
    } cols[] = {{"输出项目项目名称", 20}, {"转入科目代码", 13}, {"转入科目名称", 20}, {"输出EXCEL位置", 14},
                {"取数方式", 12},         {"选择", 6},           {"数值", 16},         {"", 0}};
    for (int c = ColXMMC; c <= ColHidden; ++c) {
        m_grid->SetText(c, 0, QString::fromUtf8(cols[c - 1].head));
        m_grid->setColWidth(c, cols[c - 1].width);
    }
    // The account name is looked up from the code and is therefore not typed.
    m_grid->setColLocked(ColKMMC, true);
    m_grid->setColCellType(ColQUSFS, spread::CellType::ComboBox);
    m_grid->setColComboItems(ColQUSFS, FetchMethods());
    m_grid->setColCellType(ColXZ, spread::CellType::CheckBox);
    m_grid->setColAlignment(ColSZ, spread::HAlign::Right);
    m_grid->setColHidden(ColHidden, true);
}

// Fills the type box with the sheet names of the template workbook. Without a readable path or
// workbook the box stays empty, and Save then refuses for want of a type.
bool FrmFZXMSZLB::LoadReportTypes()
{
    m_type->clear();
    F_BBPath pathRow;
    const auto path = pathRow.Read();
    if (!path) {
        bbCritical(pathRow.lastError().message);
        return false;
    }
    if (path->trimmed().isEmpty()) {
        bbExclaim(QStringLiteral("请设置模板路径"));
        return false;
    }
    QStringList names;
    QString why;
    if (!office::xlsxSheetNames(*path, names, &why)) {
        bbCritical(QStringLiteral("请设置自定义报表的模板路径"));
        return false;
    }
    m_type->addItems(names);
    if (m_type->count() > 0) {
        m_type->setCurrentIndex(0);
        LoadItems();
    }
    return m_type->count() > 0;
}

// Replaces the grid and m_loaded with the stored items of the chosen type; rows typed and not
// saved are dropped. The picker is hidden first because the row it points to is about to go.
bool FrmFZXMSZLB::LoadItems()
{
    m_pickFrame->hide();
    m_grid->setMaxRows(0);
    // The rows that held new figures have just been removed, so there is nothing left to ask about
    // at an export.
    m_unsavedFigures = false;
    m_loaded.clear();
    core::RecordCollection<F_BBXMWZ> items;
    F_BBXMWZ loader;
    // After a failed read the grid and m_loaded are both empty, so no rows of the previous type
    // remain under the new one.
    if (!loader.GetByType(items, reportType())) {
        bbCritical(loader.lastError().message);
        return false;
    }
    m_loaded.assign(items.begin(), items.end());
    m_filling = true;
    m_grid->setMaxRows(items.count());
    int r = 0;
    for (const F_BBXMWZ &item : items) {
        ++r;
        m_grid->SetText(ColXMMC, r, item.XMMC());
        m_grid->SetText(ColKMDM, r, item.KMDM());
        m_grid->SetText(ColKMMC, r,
                        item.KMDM().trimmed().isEmpty()
                            ? QString()
                            : core::LookupValue(QStringLiteral("F_KM"), QStringLiteral("KMDM"), QStringLiteral("KMMC"),
                                                item.KMDM().trimmed()));
        m_grid->SetText(ColEXCELWZ, r, item.EXCELWZ());
        m_grid->SetText(ColQUSFS, r, item.QUSFS());
        // The check box column works with 0 and 1, so a blank stored mark becomes 0. In the same
        // way a missing figure shows as 0.00.
        m_grid->SetText(ColXZ, r, item.XZ().trimmed().isEmpty() ? QStringLiteral("0") : item.XZ().trimmed());
        m_grid->SetText(ColSZ, r, item.SZValue().value_or(Decimal()).toString(2));
    }
    m_filling = false;
    m_stored.follow(this, {{QStringLiteral("f_bbxmwz")}});
    return true;
}

// Adds a row on screen with an unticked mark and a zero figure, then puts the cursor on its name.
// A row still without a name at the save is skipped there.
void FrmFZXMSZLB::AddRow()
{
    const int row = m_grid->MaxRows() + 1;
    m_filling = true;
    m_grid->setMaxRows(row);
    m_grid->SetText(ColXZ, row, QStringLiteral("0"));
    m_grid->SetText(ColSZ, row, QStringLiteral("0.00"));
    m_filling = false;
    m_grid->setActiveCell(ColXMMC, row);
}

// Deletes the current row after asking. The stored item goes first and the row afterwards, so a
// failed delete leaves both in place.
bool FrmFZXMSZLB::DeleteItem()
{
    const int row = m_grid->ActiveRow();
    if (m_grid->MaxRows() == 0 || row < 1 || row > m_grid->MaxRows())
        return false;
    if (!core::CheckCmdRight(kBbModule, QStringLiteral("A")))
        return false;
    const QString name = m_grid->GetText(ColXMMC, row).trimmed();
    if (!ui::askYesNo(QStringLiteral("删除记录（") + name + QStringLiteral("）？"), ui::kDefaultTitle))
        return false;
    // Stored at once, and only the item this window loaded under that name:
    // a row typed here and not yet saved has nothing stored to delete.
    const auto loaded = std::find_if(m_loaded.begin(), m_loaded.end(), [&name](const F_BBXMWZ &item) {
        return !name.isEmpty() && item.XMMC().trimmed().compare(name, Qt::CaseInsensitive) == 0;
    });
    if (loaded != m_loaded.end()) {
        F_BBXMWZ item;
        if (!item.DeleteItem(*loaded)) {
            bbCritical(item.lastError().message);
            return false;
        }
        // Taken out of the copy as well, or the next Save would compare with an item that is no
        // longer stored.
        m_loaded.erase(loaded);
    }
    m_grid->deleteRows(row, 1);
    ui::showMessage(QStringLiteral("删除成功！"), ui::Icon::Information, ui::kDefaultTitle);
    return true;
}

// Checks the rows, turns them into records and hands them to SaveType together with the items as
// loaded. The first bad row stops it, with the cursor set on the cell or row at fault.
bool FrmFZXMSZLB::Save()
{
    if (!core::CheckCmdRight(kBbModule, QStringLiteral("A")) || !m_stored.readyToWrite(ui::programTitle()))
        return false;
    const QString type = reportType();
    if (type.isEmpty()) {
        bbExclaim(QStringLiteral("请选择报表类型！"));
        return false;
    }
    // Every row is checked before anything is written.
    std::vector<F_BBXMWZ> items;
    QSet<QString> names;
    for (int r = 1; r <= m_grid->MaxRows(); ++r) {
        const QString name = m_grid->GetText(ColXMMC, r).trimmed();
        if (name.isEmpty())
            continue; // rows without a name are dropped
        // Names are stored in capitals, so Abc and ABC would become the same item; folding the
        // case finds such a pair before the write.
        if (names.contains(name.toUpper().toCaseFolded())) {
            bbExclaim(QStringLiteral("第%1行：项目名称（%2）重复！").arg(r).arg(name));
            m_grid->setActiveCell(ColXMMC, r);
            return false;
        }
        names.insert(name.toUpper().toCaseFolded());
        const QString selText = m_grid->GetText(ColXZ, r).trimmed();
        // A blank mark, zero or text that is no number counts as not selected; another number
        // counts as selected.
        const auto sel = selText.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(selText);
        // Thousands commas are removed before parsing, so 1,234.50 is read as 1234.50. A blank
        // figure is saved as zero, while other text that is no number is refused.
        const QString figureText = m_grid->GetText(ColSZ, r).trimmed().remove(QLatin1Char(','));
        const auto figure = figureText.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(figureText);
        if (!figure) {
            bbExclaim(QStringLiteral("第%1行：数值（%2）不是有效的数字！").arg(r).arg(figureText));
            m_grid->setActiveCell(ColSZ, r);
            return false;
        }
        F_BBXMWZ item;
        // Latin letters are kept in capitals, as the report types always were.
        const bool ok = item.setBBLX(type.toUpper()) && item.setXMMC(name.toUpper())
                        && item.setKMDM(m_grid->GetText(ColKMDM, r).trimmed().toUpper())
                        && item.setEXCELWZ(m_grid->GetText(ColEXCELWZ, r).trimmed().toUpper())
                        && item.setXZ(sel && !sel->isZero() ? QStringLiteral("1") : QStringLiteral("0"))
                        && item.setSZ(*figure) && item.setQUSFS(m_grid->GetText(ColQUSFS, r).trimmed().toUpper())
                        && item.setXH(QString::number(r));
        if (!ok) {
            bbExclaim(QStringLiteral("第%1行：%2").arg(r).arg(item.lastError().message));
            m_grid->setActiveCell(ColXMMC, r);
            return false;
        }
        items.push_back(item);
    }
    core::BusyCursor busy;
    F_BBXMWZ saver;
    if (!saver.SaveType(type.toUpper(), items, m_loaded)) {
        bbExclaim(saver.lastError().message);
        return false;
    }
    // The saved rows become the copy for the next comparison, and the figures on screen now match
    // the stored ones.
    m_loaded = items;
    m_unsavedFigures = false;
    m_stored.afterSave(QStringLiteral("系统保存成功"), QStringLiteral("报表 %1 的项目").arg(type),
                       ui::Icon::Information, ui::programTitle());
    return true;
}

// Makes sure the period's balances are there and then fetches the figures from them. Nothing is
// stored in the report's items until Save.
bool FrmFZXMSZLB::Calculate()
{
    if (!core::CheckCmdRight(kBbModule, QStringLiteral("B")))
        return false;
    // A closed period's balances are final: its figures are fetched as
    // they were closed, nothing is computed again.
    F_KJQ periods;
    const std::optional<bool> closed = periods.IsClosed(m_period->currentData().toString());
    // No value means that the period's state could not be read, which must not be taken for an
    // open period.
    if (!closed) {
        bbExclaim(periods.lastError().message);
        return false;
    }
    // For an open period the balances are computed first. If that returns false, the figures on
    // screen stay as they are.
    if (!*closed && !AskAndComputePeriodBalances(m_period, m_progress, F_JZMX::Variant::Report))
        return false;
    return FetchFigures();
}

// Goes through the rows and replaces the figure of those with a fetch method and an account code
// of a fitting length. An error stops it midway; rows above keep their new figures and
// m_unsavedFigures stays raised.
bool FrmFZXMSZLB::FetchFigures()
{
    const QString period = m_period->currentData().toString();
    if (period.isEmpty())
        return false;
    core::BusyCursor busy;
    F_BBXMWZ fetcher;
    for (int r = 1; r <= m_grid->MaxRows(); ++r) {
        const QString code = m_grid->GetText(ColKMDM, r).trimmed();
        const QString method = m_grid->GetText(ColQUSFS, r).trimmed();
        // A code of 3, 7 or 10 characters is fetched. One of 4 characters, or a blank one, is
        // passed over and the row keeps its figure.
        if (method.isEmpty() || !(code.size() == 3 || code.size() == 7 || code.size() == 10))
            continue;
        const auto figure = fetcher.Fetch(period, code, method);
        // An empty result has two meanings, told apart by lastError: a real error ends the run,
        // otherwise this row is skipped.
        if (!figure) {
            if (fetcher.lastError().isError()) {
                bbExclaim(fetcher.lastError().message);
                return false;
            }
            continue; // no account of that code, or no fetch method: keeps its figure
        }
        m_grid->SetText(ColSZ, r, figure->toString(2));
        m_unsavedFigures = true;
    }
    return true;
}

// Settles unsaved figures, chooses the file, fills it and opens it. The work on the workbook
// itself is in RsExporToExcel.
bool FrmFZXMSZLB::ExportExcel()
{
    if (m_unsavedFigures) {
        // The workbook takes the stored figures; those on screen are new.
        if (ui::askYesNo(QStringLiteral("计算出的数值尚未保存，导出的是上次保存的数值。\n是否先保存再导出？"),
                         ui::kDefaultTitle)) {
            // Answering no goes on with the stored figures. Answering yes and failing to save
            // stops the export, so an old figure is not exported against the user's wish.
            if (!Save())
                return false;
        }
    }
    QDir().mkpath(m_outputFolder);
    // The name is today's date alone, without the report type, so a second export on the same day
    // meets the first one's file and asks before replacing it.
    const QString file =
        QDir(m_outputFolder).filePath(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xlsx"));
    if (QFileInfo::exists(file)
        && !ui::askYesNo(QStringLiteral("文件（%1）已经存在，是否替换？").arg(QDir::toNativeSeparators(file)),
                         ui::kDefaultTitle))
        return false;
    if (!RsExporToExcel(file))
        return false;
    // When the file cannot be opened, the user is told where it lies. The export still counts as
    // done and returns true.
    if (!grid::OpenFileForUser(file))
        ui::showMessage(QStringLiteral("报表已保存到：") + QDir::toNativeSeparators(file), ui::Icon::Information,
                        ui::kDefaultTitle);
    return true;
}

// Builds the cell values from the stored items and writes them into a copy of the template. It
// does not look at the grid, so what is on screen has to be saved first to appear.
bool FrmFZXMSZLB::RsExporToExcel(const QString &fileName)
{
    F_BBPath pathRow;
    const auto path = pathRow.Read();
    if (!path) {
        bbCritical(pathRow.lastError().message);
        return false;
    }
    if (path->trimmed().isEmpty()) {
        bbExclaim(QStringLiteral("请设置模板路径"));
        return false;
    }
    const QString type = reportType();
    core::RecordCollection<F_BBXMWZ> items;
    F_BBXMWZ loader;
    if (!loader.GetSelected(items, type)) {
        bbCritical(loader.lastError().message);
        return false;
    }
    QList<office::XlsxTemplateValue> values;
    for (const F_BBXMWZ &item : items) {
        office::XlsxTemplateValue v;
        v.ref = item.EXCELWZ().trimmed();
        if (item.XMMC().trimmed() == kBbPeriodItem) {
            v.text = QStringLiteral("当前会计期：") + m_period->currentText();
            v.isNumber = false;
        } else {
            v.text = item.SZValue().value_or(Decimal()).toString(2);
        }
        int row = 0, col = 0;
        // The positions are checked while the list is built, so one bad reference ends the export
        // before the output file is written.
        if (!office::parseCellReference(v.ref, &row, &col)) {
            bbCritical(QStringLiteral("项目（%1）的输出EXCEL位置（%2）不正确！").arg(item.XMMC(), v.ref));
            return false;
        }
        values << v;
    }
    core::BusyCursor busy;
    QString why;
    // The report type doubles as the name of the sheet to fill, since the types were read from the
    // template's sheets.
    if (!office::fillXlsxTemplate(*path, fileName, type, values, &why)) {
        bbCritical(why);
        return false;
    }
    return true;
}

// Ticks or clears the mark of the rows on screen. The marks reach the database with the next Save.
void FrmFZXMSZLB::SelectAll(bool on)
{
    for (int r = 1; r <= m_grid->MaxRows(); ++r)
        m_grid->SetText(ColXZ, r, on ? QStringLiteral("1") : QStringLiteral("0"));
}

void FrmFZXMSZLB::FillSpreadCbo(int row, int col)
{
    m_grid->setCellType(col, row, spread::CellType::ComboBox);
    m_grid->setCellComboItems(col, row, FetchMethods());
}

std::unique_ptr<FrmZJYSZ> FrmFZXMSZLB::pathSettings() { return std::make_unique<FrmZJYSZ>(this); }

void FrmFZXMSZLB::OpenPathSettings()
{
    const auto dialog = pathSettings();
    ui::runModal(*dialog);
}

// Does from code what typing in the cell's editor does: sets the account code of a row and opens
// the picker for it.
void FrmFZXMSZLB::typeAccountCode(int row, const QString &text)
{
    m_grid->SetText(ColKMDM, row, text);
    showPicker(row, ColKMDM, text);
}

// Lists the accounts that fit the typed text and places the list under the cell. It runs at each
// edit of the text, so the rows are read anew as the text grows or shrinks.
void FrmFZXMSZLB::showPicker(int row, int col, const QString &text)
{
    core::BusyCursor busy;
    // Kept for pickAccount, which is called by a double click on the list and gets no cell from
    // it.
    m_pickRow = row;
    m_pickCol = col;
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        m_pickFrame->hide();
        return;
    }
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("a pick list under the box being typed, read anew as he types");
    def.objectName = QStringLiteral("FrmFZXMSZLB.pick");
    def.selectList = QStringLiteral("SELECT kmdm AS \"DM\", kmmc AS \"MC\"");
    def.from = QStringLiteral(" FROM f_km WHERE (kmdm ILIKE ? ESCAPE '\\' OR zjm ILIKE ? ESCAPE '\\')");
    // The pattern for 10 is %10%. Without its first character it becomes 10%, so codes must begin
    // with the text, while the second value lets zjm contain it at any place.
    QString prefix = db::likeContains(typed);
    prefix.remove(0, 1); // begins with the typed text
    def.fixed.values = {prefix, db::likeContains(typed)};
    def.orderBy = grid::OrderByCaseless({QStringLiteral("kmdm")});
    def.rowLimit = 200;
    def.errorTitle = ui::kDefaultTitle;
    grid::ListLoader loader(def);
    if (!loader.load(m_pick, {}))
        return;
    m_pick->setColWidth(1, 16);
    m_pick->setColWidth(2, 24);
    // Just under the cell, inside the window.
    const QRect cell = m_grid->visualRect(m_grid->model()->index(row - 1, col - 1));
    QPoint at = m_grid->viewport()->mapTo(this, cell.bottomLeft());
    // Shifts the list left when it would pass the right edge: in a window 800 wide, a list 300
    // wide at 600 moves to 500. It does not go below 0, even if the list is wider than the window.
    if (at.x() + m_pickFrame->width() > width())
        at.setX(std::max(0, width() - m_pickFrame->width()));
    m_pickFrame->move(at);
    m_pickFrame->raise();
    m_pickFrame->show();
}

// Puts the chosen account into the cell the picker was opened for. That row is checked again
// because rows may have been deleted since.
bool FrmFZXMSZLB::pickAccount()
{
    m_pickFrame->hide();
    if (m_pickRow < 1 || m_pickRow > m_grid->MaxRows())
        return false;
    // Nothing matched the typed text: the code stays as typed and the name is cleared, as no
    // account is known for it.
    if (m_pick->MaxRows() == 0) {
        m_grid->SetText(ColKMMC, m_pickRow, QString());
        return false;
    }
    int row = m_pick->ActiveRow();
    // Without a usable current row the first match is taken.
    if (row < 1 || row > m_pick->MaxRows())
        row = 1;
    // The name comes from the list itself, so the Change handler need not look it up again.
    m_filling = true;
    m_grid->SetText(m_pickCol, m_pickRow, m_pick->GetText(1, row));
    m_grid->SetText(ColKMMC, m_pickRow, m_pick->GetText(2, row));
    m_filling = false;
    return true;
}

// ---- FrmZJYSZ

FrmZJYSZ::FrmZJYSZ(QWidget *parent) : QDialog(parent)
{
    Ui::FrmZJYSZ form;
    form.setupUi(this);
    setObjectName(QStringLiteral("FrmZJYSZ"));
    m_path = form.TxtPath;
    // Ties the box to the Path field of m_row. Confirm relies on this link to see whether the path
    // was edited and to carry the text into the record.
    m_mapper.addMapping(m_path, &m_row, QStringLiteral("Path"), core::MapKind::Text);
    m_mapper.showErrorsOf(m_row);
    form.Cmd1->setEnabled(core::HasCmdRight(kBbModule, QStringLiteral("A")));
    connect(form.Cmd, &QPushButton::clicked, this, [this] { Browse(); });
    connect(form.Cmd1, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(form.Cmd2, &QPushButton::clicked, this, &QDialog::reject);

    if (!m_row.Read())
        bbCritical(m_row.lastError().message);
    else
        m_mapper.fillControls();
}

// Puts the chosen file into the box and stores nothing; that is left to Confirm. A cancelled
// choice gives an empty name and leaves the box alone.
void FrmZJYSZ::Browse()
{
    const QString chosen = grid::AskSaveFileName(this, QStringLiteral("模板路径设置"), m_path->text(),
                                                 QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (!chosen.isEmpty())
        m_path->setText(chosen);
}

// Stores the path in the box, checked against the row as it was read. An empty box is turned away
// at once, without a message.
bool FrmZJYSZ::Confirm()
{
    if (m_path->text().isEmpty())
        return false;
    if (!core::CheckCmdRight(kBbModule, QStringLiteral("A")) || !m_pathStored.readyToWrite())
        return false;
    // A confirmation of the path as read writes nothing; the box shows the
    // path as stored now.
    if (m_row.isLoadedRow() && !m_mapper.isDirty()) {
        readStored();
        return true;
    }
    // Copied before writeBack puts the new path into m_row, because Store needs the row as it was
    // read to compare with.
    const F_BBPath before = m_row;
    if (!m_mapper.writeBack())
        return false;
    F_BBPath row;
    if (!row.Store(m_row.Path(), before)) {
        // The text is made while m_row still holds the refused path. Then the old row is put back,
        // so that another try is compared with the row as read.
        const QString why = m_mapper.refusalText(row, &m_row);
        m_row = before;
        bbCritical(why);
        return false;
    }
    // The row as written is the next save's copy; the stored row, read by
    // its key, is then the copy and what the box shows.
    m_row = row;
    m_mapper.markClean();
    m_pathStored.afterWrite(QStringLiteral("模板路径"));
    return true;
}

// Reads the stored row into the box and marks it clean. If the read fails, m_row and the box keep
// what they had.
bool FrmZJYSZ::readStored()
{
    F_BBPath stored;
    if (!stored.Read()) {
        bbCritical(stored.lastError().message);
        return false;
    }
    m_row = stored;
    m_mapper.fillControls();
    m_mapper.markClean();
    return true;
}

} // namespace vt::ledger
