// The main window: the list panel (state filter, job, fee, bill and invoice lists, search, row refresh).
#include "client/mainwindow/MDIFrmMainPrivate.h"

#include "client/mainwindow/ModuleCodes.h"
#include "client/listsettings/ListSettingsData.h"

#include "client/basedata/FrmSearch.h"
#include "client/core/LoginSession.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/core/TextUtils.h"
#include "client/grid/AfterPaint.h"
#include "client/grid/GridLayout.h"
#include "client/grid/GridSelectList.h"
#include "client/grid/ListLoader.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vt::mainwindow {

namespace mc = modules;

namespace {

const QString kMainAllStates = QStringLiteral("(全部)");
const QString kMainJobNumberCaption = QStringLiteral("工作号");

// The business type of each job list; the fee list shows every type.
QString mainBusinessTypeOf(const QString &code)
{
    static const QHash<QString, QString> types = {
        {mc::AirExport, QStringLiteral("空运出口")}, {mc::AirImport, QStringLiteral("空运进口")},
        {mc::SeaExport, QStringLiteral("海运出口")}, {mc::SeaImport, QStringLiteral("海运进口")},
        {mc::FeeList, QStringLiteral("全部")},
    };
    return types.value(code);
}

// The job tables a list may read, joined only when the list names them.
std::vector<grid::ListJoin> mainJobJoins()
{
    return {
        {QStringLiteral("a_fyxx2"), QStringLiteral(" LEFT JOIN A_FYXX2 ON A_FYXX2.YWLSH = A_WTJH2.YWLSH AND A_FYXX2.TYPE = 1")},
        {QStringLiteral("a_qtxx"), QStringLiteral(" LEFT JOIN A_QTXX ON A_QTXX.YWLSH = A_WTJH2.YWLSH")},
        {QStringLiteral("a_fwxx"), QStringLiteral(" LEFT JOIN A_FWXX ON A_FWXX.YWLSH = A_WTJH2.YWLSH")},
        // The job's stuffing summary (sea jobs).
        {QStringLiteral("tb_sea_containerup_header"),
         QStringLiteral(" LEFT JOIN TB_Sea_ContainerUp_Header ON TB_Sea_ContainerUp_Header.vYWGZH = A_WTJH2.YWLSH")},
    };
}

const QString kMainJobFrom = QStringLiteral(" FROM A_WTJH2 INNER JOIN A_GZZB ON A_GZZB.YWLSH = A_WTJH2.YWLSH");

// A search text the server cannot take (a control character, a NUL pasted
// in) is refused in words, once, before any list is read.
bool searchTextRefused(const QString &text)
{
    if (!core::HasControlCharacter(text))
        return false;
    ui::showMessage(QStringLiteral("查询内容含有控制字符，请修改后再查询。"), ui::Icon::Warning, ui::programTitle());
    return true;
}

} // namespace

bool MDIFrmMain::LoadStateFilter(const QString &flow)
{
    m_stateFlow = flow.isEmpty() ? mc::AirExport : flow;
    m_loadingFilter = true;
    m_comboState->clear();
    m_comboState->addItem(kMainAllStates);
    bool ok = core::IsConnected();
    if (ok) {
        auto rs = core::Db().query(QStringLiteral("SELECT \"状态名称\" FROM view_inf_businessflow"
                                                  " WHERE \"数据有效否\" = '有效' AND \"界面编号\" = ?"
                                                  " ORDER BY \"触发顺序\" ASC"),
                                   {m_stateFlow});
        if (rs) {
            for (int r = 0; r < rs->recordCount(); ++r)
                m_comboState->addItem(rs->at(r, 0).toString());
        } else {
            ok = false;
            ui::showProgramError(QStringLiteral("业务状态下拉列表加载失败!"), core::Db().lastError().code,
                                 core::Db().lastError().message);
        }
    }
    m_comboState->setCurrentIndex(0);
    m_loadingFilter = false;
    return ok;
}

void MDIFrmMain::setListControls(bool state, bool search)
{
    m_comboState->setEnabled(state);
    m_search->setEnabled(search);
    m_searchAttr->setEnabled(search);
}

bool MDIFrmMain::isJobListCode(const QString &code) const
{
    return code == mc::SeaExport || code == mc::SeaImport || code == mc::AirExport || code == mc::AirImport;
}

void MDIFrmMain::ComboState_Change()
{
    static const QStringList jobCodes = {mc::FeeList,   mc::AccountList, mc::FeeAudit, mc::SeaExport,
                                         mc::SeaImport, mc::AirExport,   mc::AirImport};
    m_activeFilter.clear();
    m_stateList = {};
    if (m_tag == mc::SeaExportBills || m_tag == mc::AirExportBills) {
        CommmfnGridReload();
        if (!m_search->text().isEmpty())
            m_activeFilter = QStringLiteral("查询条件：") + m_search->text();
    } else if (jobCodes.contains(m_tag)) {
        // A state change shows the state's whole list: the search box is
        // cleared so that it never claims a search the list does not show.
        m_search->clear();
        LoadJobList({}, 0);
        m_stateList = {m_tag, m_comboState->currentText(), m_grid->loadedRows(), m_grid->MaxCols()};
    } else {
        mfnGridReload();
    }
    showListStatus();
}

bool MDIFrmMain::mfnGridReload()
{
    const QString type = mainBusinessTypeOf(m_tag);
    if (!type.isEmpty())
        m_businessType = type;
    else if (m_tag == mc::InvoiceList)
        m_businessType = QStringLiteral("发票");
    return true;
}

void MDIFrmMain::LoadJobList(const ListCondition &condition, int mode)
{
    m_stateList = {};
    grid::ListDefinition used;
    const bool ok = fillJobList(m_grid, condition, mode != 1, &used);
    m_shownColumns = ok ? used.columns : std::vector<grid::ListColumn>();
    m_shownColumnsTag = ok ? m_tag : QString();
    if (m_businessType == u"全部") {
        // The fee window's statement: the list's own, without its order clause.
        grid::ListDefinition plain = used;
        plain.orderBy.clear();
        plain.rowKey.clear();
        grid::ListLoader builder(plain);
        QString sql;
        QVariantList values;
        grid::ListRequest request;
        request.condition = {condition.sql, condition.values};
        if (mode != 1 && m_comboState->currentText() != kMainAllStates)
            request.state = m_comboState->currentText().trimmed();
        if (builder.buildStatement(request, &sql, &values))
            m_feeListSql = {sql, values};
    }
    if (ok)
        tidyListColumns(false);
}

bool MDIFrmMain::fillJobList(spread::SpreadGrid *target, const ListCondition &condition, bool withState,
                             grid::ListDefinition *used, bool fitColumns, const std::vector<grid::ListColumn> *columns)
{
    const QString type = mainBusinessTypeOf(m_tag);
    if (!type.isEmpty())
        m_businessType = type;
    grid::ListDefinition def;
    def.objectName = m_tag;
    grid::ListRequest request;
    request.condition = {condition.sql, condition.values};
    request.fitColumns = fitColumns;
    if (m_businessType == u"发票") {
        // Invoices with their amounts and fees; the state filter does not apply.
        def.from = QStringLiteral(
            " FROM bus_invoice INNER JOIN bus_InvoiceExpesneCal ON bus_InvoiceExpesneCal.aid = bus_invoice.aid"
            " LEFT JOIN bus_InvoiceExpense ON bus_InvoiceExpense.aid = bus_invoice.aid"
            " LEFT JOIN Bus_Expense ON Bus_Expense.expenseid = bus_InvoiceExpense.expenseid");
        def.fixed.sql = QStringLiteral(" WHERE 1 = 1");
        def.notFollowed = QStringLiteral("one row for each fee of an invoice, not one for each invoice: read again as the clerk asks");
    } else {
        def.from = kMainJobFrom;
        def.joins = mainJobJoins();
        def.fixed.sql = QStringLiteral(" WHERE A_GZZB.SC = 0");
        def.stateColumn = QStringLiteral("A_GZZB.GZHZTMC");
        // The job's number is its key (the job is made with both alike).
        def.rowsOf = QStringLiteral("a_gzzb");
        def.rowsOfKey = {{QStringLiteral("工作号"), QStringLiteral("A_GZZB.YWLSH")}};
        if (withState && m_comboState->currentText() != kMainAllStates)
            request.state = m_comboState->currentText().trimmed();
        if (m_businessType != u"全部") {
            // The business type follows the other conditions, as the list's statement always had it.
            request.condition.sql += QStringLiteral(" AND A_GZZB.YWLX = ?");
            request.condition.values << m_businessType;
        }
        def.orderBy = grid::OrderByCaseless({QStringLiteral("A_GZZB.GZH")});
        // An office's years of jobs: read a page at a time (the joined
        // tables hold one row a job).
        def.rowKey = {QStringLiteral("A_GZZB.YWLSH")};
        // The job's cargo figures are kept as typed text.
        def.numberFields = {QStringLiteral("A_WTJH2.JS"), QStringLiteral("A_WTJH2.MZ"), QStringLiteral("A_WTJH2.TJ")};
    }
    if (columns)
        def.columns = *columns;
    grid::ListLoader loader(def);
    const bool ok = loader.load(target, request);
    if (used)
        *used = loader.definition();
    return ok;
}

void MDIFrmMain::prepareJobRowReader()
{
    if (!m_rowReader)
        m_rowReader = std::make_unique<spread::SpreadGrid>();
}

spread::SpreadGrid *MDIFrmMain::readJobRows(const QString &jobNo, bool withState)
{
    prepareJobRowReader();
    // Read for the values only: the grid is never shown. The shown list's
    // columns are read, as its reload would read them.
    const bool shownColumns = !m_shownColumns.empty() && m_shownColumnsTag == m_tag;
    if (!fillJobList(m_rowReader.get(), {QStringLiteral(" AND A_GZZB.YWLSH = ?"), {jobNo}}, withState, nullptr, false,
                     shownColumns ? &m_shownColumns : nullptr))
        return nullptr;
    return m_rowReader.get();
}

bool MDIFrmMain::refreshJobRow(const QString &jobNo)
{
    static const QStringList jobCodes = {mc::FeeList,   mc::AccountList, mc::FeeAudit, mc::SeaExport,
                                         mc::SeaImport, mc::AirExport,   mc::AirImport};
    const QString job = jobNo.trimmed();
    if (job.isEmpty() || !jobCodes.contains(m_tag) || m_businessType == u"发票")
        return true;
    const int row = core::FindSpreadRowByField(m_grid, QStringLiteral("工作号"), job, m_grid->ActiveRow());
    if (row <= 0)
        return true;
    spread::SpreadGrid *read = readJobRows(job, false);
    if (!read)
        return false;
    const spread::SpreadGrid &fresh = *read;
    if (fresh.MaxRows() < 1) {
        // The job is gone (deleted from its window): its rows leave the list.
        const int col = m_grid->columnOfField(kMainJobNumberCaption);
        // Rows still to come no longer hold it.
        for (int r = m_grid->loadedRows(); col > 0 && r >= 1; --r)
            if (m_grid->GetText(col, r).trimmed() == job) {
                m_grid->deleteRows(r, 1);
                m_grid->listRowsGone(1);
            }
        showListStatus();
        return true;
    }
    // A job with several rows (one per fee or invoice) keeps the list as
    // it is: which of its rows changed is not known.
    if (fresh.MaxRows() > 1)
        return true;
    copyChangedCells(fresh, row);
    m_grid->setActiveCell(1, row);
    return true;
}

void MDIFrmMain::refreshAfterJobSave(const QString &jobNo)
{
    // A reload of the same list would change only the saved job's row:
    // nothing else filled the grid since, no search or query narrows it.
    const QString job = jobNo.trimmed();
    const bool sameList = !job.isEmpty() && m_stateList.rows >= 0 && m_stateList.tag == m_tag
                       && m_stateList.state == m_comboState->currentText() && m_stateList.rows == m_grid->loadedRows()
                       && m_stateList.cols == m_grid->MaxCols() && m_search->text().isEmpty()
                       && m_activeFilter.isEmpty();
    // The saved job's row is the list's active one unless the clerk moved on.
    const int row =
        sameList ? core::FindSpreadRowByField(m_grid, QStringLiteral("工作号"), job, m_grid->ActiveRow()) : 0;
    // The row as the reload would read it (state filter and all); a job
    // with several rows, none or one not listed yet gets the whole reload.
    spread::SpreadGrid *read = row > 0 ? readJobRows(job, true) : nullptr;
    if (!read || read->MaxRows() != 1) {
        // A list narrowed by the search box is searched again: the save
        // keeps the clerk's search.
        if (!m_search->text().trimmed().isEmpty() && isJobListCode(m_tag))
            searchEnter();
        else
            ComboState_Change();
        return;
    }
    copyChangedCells(*read, row);
    showListStatus();
}

void MDIFrmMain::copyChangedCells(const spread::SpreadGrid &fresh, int row)
{
    // Only the cells whose text changed: each cell set repaints, and a save
    // mostly changes a field or two of the row.
    for (int c = 1; c <= m_grid->MaxCols(); ++c) {
        const int from = fresh.columnOfField(m_grid->DataField(c));
        if (from <= 0)
            continue;
        const QString text = fresh.GetText(from, 1);
        if (m_grid->GetText(c, row) != text)
            m_grid->SetText(c, row, text);
    }
}

void MDIFrmMain::searchEnter()
{
    const QString text = m_search->text().trimmed();
    if (text.isEmpty()) {
        // An empty search shows the whole list of the state filter again.
        if (!m_listObject.isEmpty())
            ComboState_Change();
        return;
    }
    if (m_tag == mc::SeaExportBills || m_tag == mc::AirExportBills) {
        // The bill lists search inside their own reload.
        ComboState_Change();
        showListStatus();
        return;
    }
    if (searchTextRefused(text))
        return;
    QString error;
    const QStringList fields = grid::ListLoader::layoutSearchColumns(m_listObject, &error);
    if (!error.isEmpty()) {
        ui::showMessage(error, ui::Icon::Warning, ui::programTitle());
        return;
    }
    if (fields.isEmpty()) {
        ui::showMessage(QStringLiteral("请选择模糊匹配项目"), ui::Icon::Warning, ui::programTitle());
        return;
    }
    const grid::ListFilter f = grid::ListLoader::searchFilter(fields, text);
    LoadJobList({f.sql, f.values}, 0);
    m_activeFilter = QStringLiteral("查询条件：") + text;
    showListStatus();
}

void MDIFrmMain::showListStatus()
{
    if (!m_panels[2])
        return; // the status area is not built yet
    QString text;
    if (!m_listObject.isEmpty()) {
        text = m_listCaption.isEmpty() ? QString() : m_listCaption + QStringLiteral("：");
        if (!m_grid->hasPendingRows() || m_countNow) {
            text += QStringLiteral("共 %1 条").arg(m_grid->listRowCount());
        } else if (!m_countQueued) {
            // A long list is counted by the server, after its first rows
            // are on the screen.
            m_countQueued = true;
            grid::AfterNextPaint(m_grid->viewport(), this, [this] {
                m_countQueued = false;
                m_countNow = true;
                showListStatus();
                m_countNow = false;
            });
        }
        if (m_comboState->isEnabled() && m_comboState->currentText() != kMainAllStates)
            text += QStringLiteral("  业务状态：") + m_comboState->currentText();
        if (!m_activeFilter.isEmpty())
            text += QStringLiteral("  ") + m_activeFilter;
    }
    m_panels[2]->setText(text);
}

QString MDIFrmMain::listStatusText() const { return m_panels[2]->text(); }

void MDIFrmMain::tidyListColumns(bool fit)
{
    // Key columns identify a row for the program, not for the clerk.
    static const QStringList keyFields = {QStringLiteral("AID")};
    for (int c = 1; c <= m_grid->MaxCols(); ++c)
        if (keyFields.contains(m_grid->DataField(c).trimmed(), Qt::CaseInsensitive))
            m_grid->setColHidden(c, true);
    // Lists set up from their layout without a load are fitted to their captions.
    if (fit)
        grid::FitColumnsToValues(m_grid);
}

bool MDIFrmMain::CommmfnGridReload()
{
    if (searchTextRefused(m_search->text())) {
        m_grid->setMaxCols(0);
        return false;
    }
    const QString object = mc::BillListLayout;
    std::vector<grid::GridModeRow> rows;
    for (const QString &owner : {core::login().userId, QStringLiteral(""), QStringLiteral("system")}) {
        auto r = grid::ServerGridRows(object, owner);
        if (!r) {
            ui::showProgramError(QStringLiteral("表格加载失败!"), core::Db().lastError().code,
                                 core::Db().lastError().message);
            return false;
        }
        for (const grid::GridModeRow &row : *r)
            if (row.visible == 1 || row.sysFlag == 1)
                rows.push_back(row);
        if (!rows.empty())
            break;
    }
    QStringList items;
    for (const grid::GridModeRow &r : rows) {
        const QString item = grid::GridSelectItem(r.fieldName, r.cName);
        if (!item.isEmpty())
            items << item;
    }
    if (items.isEmpty()) {
        ui::showProgramError(QStringLiteral("表格加载失败!"), QString(), QStringLiteral("请设置配置文件！"));
        return false;
    }
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("a_gzzb");
    def.rowsOfKey = {{QStringLiteral("工作号"), QStringLiteral("A_GZZB.YWLSH")}};
    def.selectList = QStringLiteral("SELECT ") + items.join(QLatin1Char(','));
    def.from = kMainJobFrom;
    def.joins = mainJobJoins();
    def.fixed.sql = QStringLiteral(" WHERE A_GZZB.SC = 0 AND A_GZZB.YWLX = ?");
    def.fixed.values << (m_tag == mc::AirExportBills ? QStringLiteral("空运出口") : QStringLiteral("海运出口"));
    def.stateColumn = QStringLiteral("A_GZZB.TDZTMC");
    if (!m_search->text().isEmpty()) {
        // The bill lists search the fields chosen in the search-field settings.
        QString error;
        def.searchColumns = listsettings::SearchFieldColumns(object, &error);
        if (!error.isEmpty()) {
            ui::showProgramError(QStringLiteral("表格加载失败!"), core::Db().lastError().code, error);
            return false;
        }
    }
    def.orderBy = grid::OrderByCaseless({QStringLiteral("A_GZZB.GZH")});
    def.rowKey = {QStringLiteral("A_GZZB.YWLSH")};
    def.errorOperation = QStringLiteral("表格加载失败!");
    grid::ListRequest request;
    if (m_comboState->currentText() != kMainAllStates)
        request.state = m_comboState->currentText();
    request.searchText = m_search->text();
    m_grid->setMaxCols(0);
    grid::ListLoader loader(def);
    const bool ok = loader.load(m_grid, request);
    if (ok)
        tidyListColumns(false);
    return ok;
}

QString MDIFrmMain::activeJobNumber() const
{
    const int row = m_grid->ActiveRow();
    if (row < 1 || row > m_grid->loadedRows())
        return {};
    const int col = m_grid->columnOfField(kMainJobNumberCaption);
    return col == 0 ? QString() : m_grid->GetText(col, row).trimmed();
}

void MDIFrmMain::runJobQuery()
{
    // The query window's result is shown without the state filter; "*" is a cancel.
    basedata::JobSearchCondition result = basedata::JobSearchCondition::cancelled();
    basedata::FrmSearch dialog(&result, this);
    ui::runModal(dialog);
    if (result.isCancelled())
        return;
    stgSearchCondiction = {result.text, result.values};
    LoadJobList(stgSearchCondiction, 1);
    // The query window's result ignores the state filter and the search box.
    m_search->clear();
    m_activeFilter = QStringLiteral("按查询窗口的条件");
    showListStatus();
}

void MDIFrmMain::gridDoubleClick(int col, int row)
{
    Q_UNUSED(col);
    if (row < 1 || row > m_grid->loadedRows())
        return;
    m_grid->setActiveCell(std::max(col, 1), row);
    if (isJobListCode(m_tag)) {
        const QString job = activeJobNumber();
        if (!job.isEmpty())
            openJobWindow(job);
    } else if (m_tag == mc::AirExportBills || m_tag == mc::SeaExportBills || m_tag == mc::AccountList) {
        const int c = m_grid->columnOfField(m_tag == mc::AccountList ? QStringLiteral("帐单号") : kMainJobNumberCaption);
        if (c == 0 || m_grid->GetText(c, row).trimmed().isEmpty())
            return;
        if (m_tag == mc::AccountList) {
            if (const Handler h = mainListCommandHandlers().value(mainListCommandKey(m_tag, 0)))
                h(*this);
            else
                mainNotYet();
        } else if (mainBillWindowHandler()) {
            const QString previous = XJobCode;
            XJobCode = m_grid->GetText(c, row).trimmed();
            mainBillWindowHandler()(*this);
            XJobCode = previous;
        } else {
            mainNotYet();
        }
    } else if (m_tag == mc::FeeList) {
        OpenJobFees();
    } else if (m_tag == mc::InvoiceList) {
        const int c = m_grid->columnOfField(QStringLiteral("AID"));
        if (c == 0 || m_grid->GetText(c, row).trimmed().isEmpty()) {
            ui::showMessage(QStringLiteral("请选择需要修改的发票"), ui::Icon::Warning, QStringLiteral("提示"));
            return;
        }
        if (const Handler h = mainListCommandHandlers().value(mainListCommandKey(m_tag, 0)))
            h(*this);
        else
            mainNotYet();
    }
}

void MDIFrmMain::OpenJobFees()
{
    const QString job = activeJobNumber();
    if (job.isEmpty()) {
        ui::showMessage(QStringLiteral("请选择工作号码!"), ui::Icon::Warning, QStringLiteral("提示"));
        return;
    }
    const Handler h = mainListCommandHandlers().value(mainListCommandKey(mc::FeeList, 0));
    if (!h) {
        mainNotYet();
        return;
    }
    const QString previous = XJobCode;
    XJobCode = job;
    h(*this);
    XJobCode = previous;
}

} // namespace vt::mainwindow
