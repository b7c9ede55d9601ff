/*
 * Lets a user choose which columns of a grid are shown, in what order and how wide, and stores
 * that choice under the user and the grid. The shared gridState() has to hold an open connection,
 * the grid id and the user id before the dialog is built, because the constructor already loads
 * the list. Loading makes one row per settings column and lays the user's own settings over it,
 * edits are checked cell by cell, and OK reads the rows back and writes them in a transaction.
 * Widths are stored as an eighth of the number shown. The outcome is left in
 * gridState().bGridSaved.
 */
#include "settingslibs/FrmUserSetting.h"

#include "controls/ZvCommand.h"
#include "platform/decimal/Decimal.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "settingslibs/ClsGrid.h"
#include "settingslibs/UserSettingRows.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>
#include <limits>

namespace vt::settingslibs {

namespace {

// Used when the user has no stored width for a column or the stored one is no number. Saved
// unchanged it becomes 103 / 8 = 12.875.
const QString kShownWidth = QStringLiteral("103");

// The whole number a typed value rounds to (half to even); nullopt for a
// text that is no number or lies beyond a whole number's range.
std::optional<qint64> roundedWhole(const QString &text)
{
    const auto d = Decimal::parse(text);
    if (!d)
        return std::nullopt;
    // Rounding comes before the range checks, so 2.5 counts as 2, and 0.5 counts as 0, which
    // Grid_Change turns down as a place.
    const auto whole = d->round(0);
    bool ok = false;
    const qint64 v = whole.toString().toLongLong(&ok);
    // fnSaveSetting narrows the result to int, so a larger value must not get through here.
    if (!ok || v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return std::nullopt;
    return v;
}

void userSettingWarning(const QString &text)
{
    ui::showMessage(text, ui::Icon::Warning, QStringLiteral("操作错误"));
}

} // namespace

frmUserSetting::frmUserSetting(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserSetting"));
    setWindowTitle(QStringLiteral("表格用户设置"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *sss = new QSplitter(Qt::Vertical, this);
    sss->setObjectName(QStringLiteral("sss"));
    sss->setChildrenCollapsible(false);
    outer->addWidget(sss);
    m_grid = new spread::SpreadGrid(sss);
    m_grid->setObjectName(QStringLiteral("Grid"));
    auto *picsss = new QWidget(sss);
    picsss->setObjectName(QStringLiteral("picsss"));
    picsss->setFixedHeight(31);
    auto *bar = new QHBoxLayout(picsss);
    bar->setContentsMargins(6, 4, 6, 4);
    bar->addStretch();
    m_cmdOK = new controls::zvCommand(picsss);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setCaption(QStringLiteral("确定"));
    m_cmdOK->setFixedSize(65, 23);
    m_cmdCancel = new controls::zvCommand(picsss);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setCaption(QStringLiteral("退出"));
    m_cmdCancel->setFixedSize(65, 23);
    bar->addWidget(m_cmdOK);
    bar->addWidget(m_cmdCancel);
    sss->setStretchFactor(0, 1);
    resize(460, 400);
    connect(m_cmdOK, &controls::zvCommand::Click, this, &frmUserSetting::cmdOK_Click);
    connect(m_cmdCancel, &controls::zvCommand::Click, this, &frmUserSetting::cmdCancel_Click);
    connect(m_grid, &spread::SpreadGrid::Change, this, &frmUserSetting::Grid_Change);
    // The result is not used: a failed load shows its message and the dialog is still built, with
    // whatever rows were filled by then.
    fnListReload();
}

bool frmUserSetting::fnListReload()
{
    const GridState &st = gridState();
    m_grid->setMaxCols(5);
    m_grid->setMaxRows(0);
    const QStringList heads = {QStringLiteral("是否显示"), QStringLiteral("是否保留列"), QStringLiteral("列名"),
                               QStringLiteral("列序号"), QStringLiteral("列宽")};
    for (int c = 1; c <= 5; ++c)
        m_grid->setHeaderText(c, 0, heads[c - 1]);
    m_grid->setColCellType(ColShown, spread::CellType::CheckBox);
    m_grid->setColCellType(ColKept, spread::CellType::CheckBox);
    m_grid->setColLocked(ColKept, true);
    m_grid->setColLocked(ColField, true);
    m_grid->setColWidth(ColShown, 8);
    m_grid->setColWidth(ColKept, 11);
    m_grid->setColWidth(ColField, 18);
    m_grid->setColWidth(ColPlace, 8);
    m_grid->setColWidth(ColWidth, 8);
    if (!st.objGridConn) {
        showFailure(QStringLiteral("列表框重载失败!"), libraryError(QStringLiteral("数据库连接未打开")));
        return false;
    }
    db::Connection &c = *st.objGridConn;
    // Rows with a negative iSortID are left out. The id settles the order among equal iSortID
    // values, so the row numbers, which serve as default places, stay the same from load to load.
    auto rs = c.query(QStringLiteral("SELECT bIsHold,vFieldName \nFROM TB_Grd_GridSetting_Detail \nWHERE vGridID=? \n"
                                     "AND iSortID>=0 \nORDER BY iSortID ASC, id"),
                      {st.strGridID});
    if (!rs) {
        showFailure(QStringLiteral("列表框重载失败!"), databaseError(c));
        return false;
    }
    m_grid->setMaxRows(rs->recordCount());
    for (int r = 1; !rs->eof(); rs->moveNext(), ++r) {
        const bool kept = rs->value(QStringLiteral("bIsHold")).toInt() == 1;
        // Starts as not shown and without a place; the code after this loop fills both in from the
        // user's settings or, if there are none, from the defaults.
        m_grid->SetText(ColShown, r, QStringLiteral("0"));
        m_grid->SetText(ColKept, r, kept ? QStringLiteral("1") : QStringLiteral("0"));
        m_grid->SetText(ColField, r, rs->text(QStringLiteral("vFieldName")));
        m_grid->SetText(ColPlace, r, QString());
        m_grid->SetText(ColWidth, r, kShownWidth);
        // A kept column stays as it is shown.
        m_grid->setCellLocked(ColShown, r, kept);
    }
    QList<UserGridColumns::Column> mine;
    LibError e;
    if (!UserGridColumns::read(c, st.strGridUserID, st.strGridID, &mine, &e)) {
        showFailure(QStringLiteral("列表框重载失败!"), e);
        return false;
    }
    const int rows = m_grid->MaxRows();
    // A user without settings of their own gets all columns ticked, numbered 1, 2, 3 in query
    // order, at the default width.
    if (mine.isEmpty()) {
        for (int r = 1; r <= rows; ++r) {
            m_grid->SetText(ColShown, r, QStringLiteral("1"));
            m_grid->SetText(ColPlace, r, QString::number(r));
        }
        return true;
    }
    // A setting goes to the first row with its field name, letter case ignored. A setting whose
    // field is not in the list finds no row and is passed over; a column without a setting stays
    // unticked with an empty place.
    for (const auto &col : mine)
        for (int r = 1; r <= rows; ++r)
            if (m_grid->GetText(ColField, r).compare(col.field, Qt::CaseInsensitive) == 0) {
                m_grid->SetText(ColShown, r, QStringLiteral("1"));
                m_grid->SetText(ColPlace, r, QString::number(col.sortId));
                // Turns the stored eighth back into the shown number: 12.5 * 8 = 100, while 12.3 *
                // 8 = 98.4 is shown as 98.
                const auto w = Decimal::parse(col.width);
                m_grid->SetText(ColWidth, r,
                                w ? (*w * Decimal::fromMantissa(8, 0)).round(0).toString() : kShownWidth);
                break;
            }
    return true;
}

// Runs after the new value is in the cell, so a bad value is overwritten rather than refused. An
// accepted one stays as typed: a width of 100.5 passes and is saved unrounded, as 12.5625.
void frmUserSetting::Grid_Change(int col, int row)
{
    if (row < 1)
        return;
    const QString text = m_grid->GetText(col, row).trimmed();
    if (col == ColShown) {
        // The tick of a kept column is locked on load; this puts it back should it be cleared all
        // the same.
        if (text != QLatin1String("1") && m_grid->GetText(ColKept, row) == QLatin1String("1")) {
            m_grid->SetText(ColShown, row, QStringLiteral("1"));
            userSettingWarning(QStringLiteral("此信息为保留显示的信息!"));
        }
    } else if (col == ColPlace) {
        const auto v = roundedWhole(text);
        if (!v || *v <= 0) {
            userSettingWarning(QStringLiteral("请输入大于零的整数!"));
            m_grid->SetText(ColPlace, row, QStringLiteral("1"));
        }
    } else if (col == ColWidth) {
        const auto v = roundedWhole(text);
        // The limits apply to the rounded number: 7.5 becomes 8 and passes, 7.4 becomes 7 and is
        // replaced by 8.
        if (!v || *v > 1000 || *v < 8) {
            userSettingWarning(QStringLiteral("请输入8-1000之间的整数!"));
            m_grid->SetText(ColWidth, row, QStringLiteral("8"));
        }
    }
}

// Hands the ticked rows over as one list for this user and grid. The first error ends the loop and
// skips the write, so nothing is written unless all ticked rows can be read.
bool frmUserSetting::fnSaveSetting()
{
    const GridState &st = gridState();
    LibError e;
    QList<UserGridColumns::Column> columns;
    for (int r = 1; r <= m_grid->MaxRows() && !e.isSet(); ++r) {
        if (m_grid->GetText(ColShown, r) != QLatin1String("1"))
            continue;
        const QString field = m_grid->GetText(ColField, r);
        // A row the user has just ticked may still have an empty place, which ends the save with a
        // message naming the field.
        const auto place = roundedWhole(m_grid->GetText(ColPlace, r));
        const auto width = Decimal::parse(m_grid->GetText(ColWidth, r));
        if (!place)
            e = libraryError(QStringLiteral("“%1”的列序号不是整数!").arg(field));
        else if (!width)
            e = libraryError(QStringLiteral("“%1”的列宽不是数字!").arg(field));
        else
            columns.append({field, int(*place), width->divide(Decimal::fromMantissa(8, 0), 4)->toString()});
    }
    if (!e.isSet() && !st.objGridConn)
        e = libraryError(QStringLiteral("数据库连接未打开"));
    if (!e.isSet()) {
        db::Connection &c = *st.objGridConn;
        // The return value is not used; failure is read from e below, so the callback has to
        // report through err.
        inTransaction(
            c, [&](LibError *err) { return UserGridColumns::replace(c, st.strGridUserID, st.strGridID, columns, err); },
            &e);
    }
    if (e.isSet()) {
        showFailure(QStringLiteral("设置保存失败!"), e);
        return false;
    }
    return true;
}

void frmUserSetting::cmdOK_Click()
{
    // After a failed save the dialog stays open with the edits in place, and bGridSaved keeps its
    // value.
    if (!fnSaveSetting())
        return;
    gridState().bGridSaved = true;
    accept();
}

void frmUserSetting::cmdCancel_Click()
{
    // The flag lives in the shared state, so without this a true left by an earlier OK would
    // remain.
    gridState().bGridSaved = false;
    reject();
}

} // namespace vt::settingslibs
