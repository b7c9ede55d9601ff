/*
 * Shows the rows of one settings object in a grid, narrows them by quick-filter steps and hands
 * the chosen row back through the per-thread SearchState. m_history holds the steps and m_index
 * marks the last one in force; each query is rebuilt from the base conditions plus steps 1 to
 * m_index. Undo and redo move the index and query again. The state must be complete before
 * construction, because the constructor ends with the first query. OK writes the answer into the
 * state before the dialog closes.
 */
#include "settingslibs/FrmSearch.h"

#include "controls/ZvCheckBox.h"
#include "controls/ZvCommand.h"
#include "controls/ZvEdit.h"
#include "platform/db/LikePattern.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "settingslibs/ClsSearch.h"
#include "settingslibs/FrmQuickFields.h"
#include "settingslibs/UserSettingRows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vt::settingslibs {

namespace {

QToolButton *searchToolButton(QWidget *parent, const char *name, const QString &tip, QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setFixedSize(22, 22);
    return b;
}

} // namespace

frmSearch::frmSearch(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSearch"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *sss = new QSplitter(Qt::Vertical, this);
    sss->setObjectName(QStringLiteral("sss"));
    sss->setChildrenCollapsible(false);
    outer->addWidget(sss);

    auto *top = new QSplitter(Qt::Horizontal, sss);
    top->setChildrenCollapsible(false);
    m_pic0 = new QWidget(top);
    m_pic0->setObjectName(QStringLiteral("picsss0"));
    auto *g0 = new QGridLayout(m_pic0);
    g0->setContentsMargins(14, 6, 2, 4);
    g0->setVerticalSpacing(6);
    auto *lblSearchCond = new QLabel(QStringLiteral("查询条件"), m_pic0);
    lblSearchCond->setObjectName(QStringLiteral("lblSearchCond"));
    m_edtSearchCond = new controls::zvEdit(m_pic0);
    m_edtSearchCond->setObjectName(QStringLiteral("edtSearchCond"));
    m_edtSearchCond->setEditStyle(controls::zvEdit::zvString);
    auto *lblReturnField = new QLabel(QStringLiteral("返回信息"), m_pic0);
    lblReturnField->setObjectName(QStringLiteral("lblReturnField"));
    m_edtReturnField = new controls::zvEdit(m_pic0);
    m_edtReturnField->setObjectName(QStringLiteral("edtReturnField"));
    m_edtReturnField->setEditStyle(controls::zvEdit::zvList);
    g0->setColumnStretch(1, 1);
    g0->addWidget(lblSearchCond, 0, 0);
    g0->addWidget(m_edtSearchCond, 0, 1);
    g0->addWidget(lblReturnField, 1, 0);
    g0->addWidget(m_edtReturnField, 1, 1);
    // The boxes follow the width of their pane, never narrower than 30 pixels.
    for (controls::zvEdit *e : {m_edtSearchCond, m_edtReturnField}) {
        e->setFixedHeight(20);
        e->setMinimumWidth(30);
    }

    auto *pic1 = new QWidget(top);
    pic1->setObjectName(QStringLiteral("picsss1"));
    auto *g1 = new QGridLayout(pic1);
    g1->setContentsMargins(2, 6, 6, 4);
    g1->setVerticalSpacing(6);
    m_sxbSearch = searchToolButton(pic1, "sxbSearch", QStringLiteral("查询选项"), QStyle::SP_FileDialogContentsView);
    m_sxbSearch->setText(QStringLiteral("查找..."));
    m_sxbSearch->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Replaces the 22-pixel square set by searchToolButton, which would leave no room for text
    // beside the icon.
    m_sxbSearch->setFixedSize(84, 22);
    m_sxbSearchAttr = searchToolButton(pic1, "sxbSearchAttr", QStringLiteral("查询选项"), QStyle::SP_FileDialogDetailedView);
    m_sxbUnDo = searchToolButton(pic1, "sxbUnDo", QStringLiteral("上一次结果"), QStyle::SP_ArrowBack);
    m_sxbReDo = searchToolButton(pic1, "sxbReDo", QStringLiteral("下一次结果"), QStyle::SP_ArrowForward);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(m_sxbSearch);
    buttons->addWidget(m_sxbSearchAttr);
    buttons->addSpacing(6);
    buttons->addWidget(m_sxbUnDo);
    buttons->addWidget(m_sxbReDo);
    buttons->addStretch();
    m_rdo0 = new controls::zvRadioButton(pic1);
    m_rdo0->setObjectName(QStringLiteral("rdo0"));
    m_rdo0->setCaption(QStringLiteral("继续查询"));
    m_rdo1 = new controls::zvRadioButton(pic1);
    m_rdo1->setObjectName(QStringLiteral("rdo1"));
    m_rdo1->setCaption(QStringLiteral("重新查询"));
    // The window starts in the mode for a new search, so a default value begins its own history
    // instead of refining one. SearchStep reads m_rdo0 alone to tell the modes apart.
    m_rdo1->setValue(true);
    auto *modes = new QHBoxLayout;
    modes->addWidget(m_rdo0);
    modes->addWidget(m_rdo1);
    modes->addStretch();
    g1->addLayout(buttons, 0, 0);
    g1->addLayout(modes, 1, 0);
    top->addWidget(m_pic0);
    top->addWidget(pic1);
    top->setStretchFactor(0, 1);
    top->setSizes({420, 194});
    top->setFixedHeight(58);

    m_grid = new spread::SpreadGrid(sss);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto *bottom = new QWidget(sss);
    auto *b = new QHBoxLayout(bottom);
    b->setContentsMargins(6, 3, 6, 3);
    auto *pic2 = new QWidget(bottom);
    pic2->setObjectName(QStringLiteral("picsss2"));
    auto *pic3 = new QWidget(bottom);
    pic3->setObjectName(QStringLiteral("picsss3"));
    auto *b3 = new QHBoxLayout(pic3);
    b3->setContentsMargins(0, 0, 0, 0);
    m_cmdOK = new controls::zvCommand(pic3);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setCaption(QStringLiteral("确定"));
    m_cmdOK->setFixedSize(65, 23);
    m_cmdCancel = new controls::zvCommand(pic3);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setCaption(QStringLiteral("退出"));
    m_cmdCancel->setFixedSize(65, 23);
    b3->addWidget(m_cmdOK);
    b3->addWidget(m_cmdCancel);
    b->addWidget(pic2, 1);
    b->addWidget(pic3);
    bottom->setFixedHeight(31);
    // The splitter takes its children in the order they were created: top pane, grid, button bar.
    // Index 1 is therefore the grid, which gets the extra height while the other two have fixed
    // heights. Creating a pane earlier or later would shift this index.
    sss->setStretchFactor(1, 1);
    resize(614, 419);

    connect(m_sxbSearch, &QToolButton::clicked, this, &frmSearch::SearchStep);
    connect(m_sxbUnDo, &QToolButton::clicked, this, &frmSearch::sxbUnDo_Click);
    connect(m_sxbReDo, &QToolButton::clicked, this, &frmSearch::sxbReDo_Click);
    connect(m_sxbSearchAttr, &QToolButton::clicked, this, &frmSearch::sxbSearchAttr_Click);
    connect(m_cmdOK, &controls::zvCommand::Click, this, &frmSearch::cmdOK_Click);
    connect(m_cmdCancel, &controls::zvCommand::Click, this, &frmSearch::cmdCancel_Click);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &frmSearch::cmdOK_Click);
    // The handler gets the key by reference and sets it to 0 once the key has started a search.
    // The connection must be direct so that this change reaches the sender before emitting
    // returns; a queued call would come too late.
    connect(
        m_edtSearchCond, &controls::zvEdit::KeyPress, this,
        [this](int &key) {
            if (key == 13) {
                key = 0;
                SearchStep();
            }
        },
        Qt::DirectConnection);
    m_grid->installEventFilter(this);
    // Runs after all widgets and connections exist, since it fills the edits and the grid and may
    // already perform a search.
    openWindow();
}

// Return, Enter and Space in the grid act as OK. Returning true stops the event there, so the grid
// does not handle the key as well; other events go on to QDialog.
bool frmSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            cmdOK_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The steps report their own failures, and the first failure ends the loading. The window is still
// shown in that case, just without the parts that were not loaded.
void frmSearch::openWindow()
{
    const SearchState &st = searchState();
    setWindowTitle(QStringLiteral("查找") + st.strSearchCaption + QStringLiteral("..."));
    if (!LoadReturnFields())
        return;
    // Entry 0 is an empty step that stands for the result without a quick filter. RunSearch starts
    // its loop at 1 and undo stops at 0, so this entry has to stay in place.
    m_history = {Step{}};
    m_index = 0;
    m_edtSearchCond->setText(st.strSearchDefault);
    // The quick fields must be loaded before SearchStep, which builds its filter from them. The
    // unfiltered query runs first even when there is a default value; that value then becomes step
    // 1, so undo leads back to the full result.
    if (LoadQuickFields() && RefreshHistoryButtons() && RunSearch()) {
        m_edtSearchCond->setText(st.strSearchDefault);
        if (!m_edtSearchCond->text().isEmpty())
            SearchStep();
    }
}

// Errors are gathered in e and reported once at the end. A missing connection, a failed query and
// a search without return fields all count as failures.
bool frmSearch::LoadReturnFields()
{
    const SearchState &st = searchState();
    LibError e;
    db::Connection *c = st.objSearchConn;
    std::optional<db::Recordset> rs;
    if (c) {
        rs = c->query(QStringLiteral("SELECT vFieldName FROM TB_Sea_SearchSetting_Detail \nWHERE vSearchID=? \n"
                                     "AND iSortID>=0 AND bIsReturn=1 \nORDER BY iSortID ASC, id"),
                      {st.strSearchID});
        if (!rs)
            e = databaseError(*c);
    } else {
        e = libraryError(QStringLiteral("数据库连接未打开"));
    }
    if (rs && rs->eof())
        e = libraryError(QStringLiteral("查询的返回字段未设置!"));
    QString field;
    if (!e.isSet()) {
        // An unset e means that rs holds at least one row. The first row is taken as the default
        // before the loop moves on, and the loop adds that same row to the list too.
        field = rs->text(QStringLiteral("vFieldName"));
        m_edtReturnField->Clear();
        for (; !rs->eof(); rs->moveNext())
            m_edtReturnField->AddItem(rs->text(QStringLiteral("vFieldName")));
        QString mine;
        // The user's stored field replaces the default when there is one. A failed read sets e and
        // ends in the common report below.
        if (UserReturnField::read(*c, st.strSearchUserID, st.strSearchID, &mine, &e) && !mine.isEmpty())
            field = mine;
    }
    if (e.isSet()) {
        showFailure(QStringLiteral("获得查询的返回字段失败!"), e);
        return false;
    }
    m_edtReturnField->setText(field);
    return true;
}

// Called when the window opens and again after the settings window has saved. The list is emptied
// first, so without a connection no earlier choice stays in force.
bool frmSearch::LoadQuickFields()
{
    const SearchState &st = searchState();
    LibError e;
    m_quickFields.clear();
    if (!st.objSearchConn) {
        showFailure(QStringLiteral("查询属性重载失败!"), libraryError(QStringLiteral("数据库连接未打开")));
        return false;
    }
    db::Connection &c = *st.objSearchConn;
    if (!UserQuickFields::read(c, SettingsKind::Search, st.strSearchUserID, st.strSearchID, &m_quickFields, &e)) {
        showFailure(QStringLiteral("查询属性重载失败!"), e);
        return false;
    }
    if (!m_quickFields.isEmpty())
        return true;
    // Without a stored choice the filter looks in every detail row of the search, including those
    // with a negative iSortID, in order of id.
    auto rs = c.query(QStringLiteral("SELECT vFieldName \nFROM TB_Sea_SearchSetting_Detail \nWHERE vSearchID=? \n"
                                     "ORDER BY id"),
                      {st.strSearchID});
    if (!rs) {
        showFailure(QStringLiteral("查询属性重载失败!"), databaseError(c));
        return false;
    }
    for (; !rs->eof(); rs->moveNext())
        m_quickFields.append(rs->text(QStringLiteral("vFieldName")));
    return true;
}

// Empty text is not an error: it gives an empty step, which RunSearch passes over. For the text x
// and the fields a and b, the step becomes (COALESCE(CAST(a AS text),'') ILIKE ? OR
// COALESCE(CAST(b AS text),'') ILIKE ? ) with the pattern for x stored twice.
bool frmSearch::BuildQuickFilter(Step *step)
{
    *step = {};
    const QString text = m_edtSearchCond->text();
    if (text.isEmpty())
        return true;
    const SearchState &st = searchState();
    LibError e;
    SettingsObject object;
    if (m_quickFields.isEmpty())
        e = libraryError(QStringLiteral("没有设置快速查询的字段!"));
    else if (!st.objSearchConn)
        e = libraryError(QStringLiteral("数据库连接未打开"));
    if (!e.isSet() && object.resolve(*st.objSearchConn, st.strSearchDBObject, &e)) {
        QStringList parts;
        for (const QString &f : m_quickFields) {
            // An empty column name signals a field the object could not supply, with the reason in
            // e. The loop stops there, and the check of e below keeps a half-built filter from
            // being used.
            const QString c = object.column(f, &e);
            if (c.isEmpty())
                break;
            // A null value compares as empty text, so its term is false rather than null.
            parts.append(QStringLiteral("COALESCE(CAST(%1 AS text),'') ILIKE ? ").arg(c));
            step->params.append(db::likeContains(text));
        }
        if (!e.isSet())
            step->sql = QLatin1Char('(') + parts.join(QStringLiteral("OR ")) + QLatin1Char(')');
    }
    // Some parameters may already have been added when a later field fails, so the whole step is
    // emptied again.
    if (e.isSet()) {
        *step = {};
        showFailure(QStringLiteral("获得查询条件的SQL语句失败!"), e);
        return false;
    }
    return true;
}

// Builds the statement afresh on each call: SELECT, then the caller's conditions, then the quick
// filters. Placeholders are positional, so each part adds its parameters at the same moment as its
// text. Grid and m_lastSql change after the query has succeeded, so on failure the previous rows
// stay visible.
bool frmSearch::RunSearch()
{
    const SearchState &st = searchState();
    LibError e;
    SqlText sql;
    SettingsObject object;
    std::optional<db::Recordset> rs;
    bool ok = st.objSearchConn && object.resolve(*st.objSearchConn, st.strSearchDBObject, &e)
              && startSelect(st.aSearchField, object, QStringLiteral("SELECT DISTINCT  "), &sql, &e);
    // Without a connection the chain above stops before anything can fill e, so the error is set
    // here.
    if (!st.objSearchConn)
        e = libraryError(QStringLiteral("数据库连接未打开"));
    for (int i = 0; ok && i < st.aSearchWhere.size(); ++i)
        ok = appendCondition(st.aSearchWhere[i], object, &sql, &e);
    // With the history empty, a, b, c and m_index 2, the filters a and b are joined by AND, while
    // c is left out but kept for redo.
    for (int i = 1; ok && i <= m_index && i < m_history.size(); ++i)
        if (!m_history[i].sql.isEmpty()) {
            sql.lines.append(QStringLiteral("AND ") + m_history[i].sql);
            sql.params.append(m_history[i].params);
        }
    if (ok) {
        rs = st.objSearchConn->query(sql.text(), sql.params);
        if (!rs)
            e = databaseError(*st.objSearchConn);
    }
    if (!rs) {
        showFailure(QStringLiteral("获得查询条件的SQL语句失败!"), e);
        return false;
    }
    m_lastSql = sql;
    m_grid->setMaxCols(1);
    m_grid->setMaxRows(1);
    m_grid->fillFromRecordset(*rs);
    // Each column keeps the field it shows; its header is the field as set.
    for (int i = 0; i < st.aSearchField.size() && i < m_grid->MaxCols(); ++i) {
        m_grid->setDataField(i + 1, st.aSearchField[i]);
        m_grid->setHeaderText(i + 1, 0, st.aSearchField[i]);
    }
    // Makes the first hit the active row, so OK can return it without a click in the grid.
    if (m_grid->MaxRows() > 0)
        m_grid->setActiveCell(1, 1);
    return true;
}

// Always returns true, which lets it stand in the chain of openWindow. With three entries and
// m_index 1 both buttons are enabled; at index 0 undo is off, and at index 2 redo is off.
bool frmSearch::RefreshHistoryButtons()
{
    m_sxbUnDo->setEnabled(m_index > 0);
    m_sxbReDo->setEnabled(m_index < m_history.size() - 1);
    return true;
}

// The filter is built before the history is touched, so a failure there changes nothing.
void frmSearch::SearchStep()
{
    const bool refine = m_rdo0->value();
    Step step;
    if (!BuildQuickFilter(&step))
        return;
    if (refine) {
        // Refining from a middle position drops the steps ahead of it. With the history empty, a,
        // b, c and m_index 1, a new step d moves the index to 2 and leaves empty, a, d.
        ++m_index;
        while (m_history.size() > m_index)
            m_history.removeLast();
        m_history.append(step);
    } else {
        // A new search discards the earlier steps, so undo can go back to the unfiltered result
        // but not to the previous search.
        m_index = 1;
        m_history = {Step{}, step};
    }
    if (RunSearch())
        RefreshHistoryButtons();
}

// Goes back by running the shorter statement again; rows are not cached, so data changed in the
// meantime shows up.
void frmSearch::sxbUnDo_Click()
{
    if (m_index <= 0)
        return;
    --m_index;
    if (RunSearch())
        RefreshHistoryButtons();
}

void frmSearch::sxbReDo_Click()
{
    // The last entry has nothing ahead of it. The check also keeps m_index within the history for
    // the query that follows.
    if (m_index >= m_history.size() - 1)
        return;
    ++m_index;
    if (RunSearch())
        RefreshHistoryButtons();
}

// The settings window works on the ID, user and connection that fnSearch put into the state.
// Clearing bCondSaved first makes sure that true can come from this window alone.
void frmSearch::sxbSearchAttr_Click()
{
    SearchState &st = searchState();
    st.bCondSaved = false;
    {
        frmQuickFields w(SettingsKind::Search, this);
        ui::runModal(w);
    }
    if (st.bCondSaved) {
        if (!LoadQuickFields())
            return;
        // The redo steps were built from the previous quick fields and are dropped: empty, a, b
        // with m_index 1 becomes empty, a. Steps up to the index keep their SQL, and the grid is
        // not queried again, so the new fields take effect with the next search.
        while (m_history.size() > m_index + 1)
            m_history.removeLast();
    }
    RefreshHistoryButtons();
}

// Returns the active row, with the value of the return field in strSearchReturn and all columns in
// the caller's list if one was given. Without an active row the texts are empty, but the list
// still gets one entry per column.
void frmSearch::cmdOK_Click()
{
    SearchState &st = searchState();
    const QString field = m_edtReturnField->text();
    const int row = m_grid->ActiveRow();
    st.strSearchReturn.clear();
    // A column is found by the field it shows, whatever the letter case the
    // server gave its name.
    for (int c = 1; c <= m_grid->MaxCols(); ++c)
        if (m_grid->DataField(c).compare(field, Qt::CaseInsensitive) == 0) {
            st.strSearchReturn = row > 0 ? m_grid->GetText(c, row) : QString();
            break;
        }
    if (st.clnSearchReturn) {
        st.clnSearchReturn->clear();
        for (int c = 1; c <= m_grid->MaxCols(); ++c)
            st.clnSearchReturn->append(row > 0 ? m_grid->GetText(c, row) : QString());
    }
    st.bSearchOK = true;
    // Storing the chosen return field for next time is secondary: the result is already marked as
    // accepted, so a failure here is shown and the window closes with OK all the same.
    LibError e;
    if (!st.objSearchConn)
        e = libraryError(QStringLiteral("数据库连接未打开"));
    else
        UserReturnField::store(*st.objSearchConn, st.strSearchUserID, st.strSearchID, field, &e);
    if (e.isSet())
        showFailure(QStringLiteral("保存查询返回信息失败!"), e);
    accept();
}

// The cleared flag makes fnSearch empty its return text and answer false.
void frmSearch::cmdCancel_Click()
{
    searchState().bSearchOK = false;
    reject();
}

} // namespace vt::settingslibs
