/*
 * Moves the ledger's open month forward or back by one and shows the log of such operations, from
 * which single entries can be removed. ReadState fetches the open month into m_open, and
 * CarryForward and StepBack send that value to the server as the month the user was looking at.
 * After either command, successful or not, the month and the log are read again so that the next
 * command starts from the server's state. Removing a log entry takes its own path: the shown row
 * is compared with the stored one before the write, and m_readBack reloads the list.
 */
#include "client/ledger/FrmYDJZ.h"

#include "client/core/BusyCursor.h"
#include "client/core/LoginSession.h"
#include "client/core/OnePress.h"
#include "client/core/PopupMenu.h"
#include "client/core/Rights.h"
#include "client/grid/ListLoader.h"
#include "client/grid/ShownListRow.h"
#include "client/ledger/LedgerRecords.h"
#include "client/ledger/LedgerReports.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::ledger {

namespace {

const QString kYdjzModule = QStringLiteral("00110020");

void ydjzWarn(const QString &text) { ui::showMessage(text, ui::Icon::Warning, ui::programTitle()); }

// The closing log as its list shows it.
grid::ListDefinition logList()
{
    // Used both to fill the grid and, in RemoveLogEntry, to compare the shown row with the stored
    // one. The two must agree on columns and headings, or the comparison would not be about what
    // the user saw.
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("f_jzczxx");
    def.rowsOfKey = {{QStringLiteral("编号"), QStringLiteral("code")}};
    def.objectName = QStringLiteral("FrmYDJZ");
    def.columns = {{QStringLiteral("code"), QStringLiteral("编号")},
                   {QStringLiteral("czsj"), QStringLiteral("操作时间")},
                   {QStringLiteral("czry"), QStringLiteral("操作人员")},
                   {QStringLiteral("czbz"), QStringLiteral("操作信息")}};
    // Removing an entry sets yx to 0 and keeps the row, so this condition is what takes it off the
    // list.
    def.from = QStringLiteral(" FROM f_jzczxx WHERE yx = 1");
    def.orderBy = QStringLiteral(" ORDER BY id");
    return def;
}

} // namespace

FrmYDJZ::FrmYDJZ(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmYDJZ"));
    setWindowTitle(QStringLiteral("月度结转与恢复"));
    resize(760, 520);

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("当前会计期"), this), 0, 0);
    m_txt1 = new QLineEdit(this);
    m_txt1->setObjectName(QStringLiteral("Txt1"));
    m_txt1->setReadOnly(true);
    top->addWidget(m_txt1, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("结转后会计期"), this), 0, 2);
    m_txt2 = new QLineEdit(this);
    m_txt2->setObjectName(QStringLiteral("Txt2"));
    m_txt2->setReadOnly(true);
    top->addWidget(m_txt2, 0, 3);
    m_carry = new QPushButton(QStringLiteral("开始结转->>(&A)"), this);
    m_carry->setObjectName(QStringLiteral("Cmd1"));
    m_back = new QPushButton(QStringLiteral("<<-恢复到上月(&B)"), this);
    m_back->setObjectName(QStringLiteral("Cmd2"));
    top->addWidget(m_carry, 1, 1);
    top->addWidget(m_back, 1, 3);

    m_grid = new spread::SpreadGrid(this);
    m_grid->setObjectName(QStringLiteral("Sp1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this] { showPopup(); });
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("PRG"));
    m_progress->setTextVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_progress);

    // Both commands move the current period, as closing and reopening do:
    // both take the closing right.
    const bool may = core::HasCmdRight(kYdjzModule, QStringLiteral("B"));
    // Greyed here for display; the command methods check the right again because they are public.
    m_carry->setEnabled(may);
    m_back->setEnabled(may);
    m_progress->hide();
    connect(m_carry, &QPushButton::clicked, this, [this] { CarryForward(); });
    connect(m_back, &QPushButton::clicked, this, [this] { StepBack(); });

    core::BusyCursor busy;
    // The log is read only once the open month could be read, so a dead connection brings one
    // message instead of two.
    if (ReadState())
        ShowLog();
}

// Fills both month fields from one answer: 202312 shows as 2023年12月 and 2024年01月. An empty answer,
// meaning no open month, still returns true and blanks both fields; the commands refuse on the
// empty m_open. On failure m_open and the fields keep their earlier values.
bool FrmYDJZ::ReadState()
{
    F_KJQ periods;
    const auto open = periods.OpenMonth();
    if (!open) {
        ydjzWarn(periods.lastError().message);
        return false;
    }
    m_open = *open;
    m_txt1->setText(F_KJQ::MonthText(m_open));
    m_txt2->setText(F_KJQ::MonthText(F_KJQ::NextOf(m_open)));
    return true;
}

// The grid is emptied first, so after a failed load it does not go on showing old entries.
bool FrmYDJZ::ShowLog()
{
    m_grid->setMaxRows(0);
    m_grid->setMaxCols(0);
    grid::ListLoader loader(logList());
    if (!loader.load(m_grid, {}))
        return false;
    m_grid->SetText(0, 0, QStringLiteral("序号"));
    if (m_grid->MaxCols() >= 4) {
        // The loop also covers column 2, whose own width must therefore be set after it.
        for (int c = 1; c <= 3; ++c)
            m_grid->setColWidth(c, 20);
        // Wider than the original's: a time and the longest entry fit.
        m_grid->setColWidth(2, 24);
        m_grid->setColWidth(4, 40);
    }
    return true;
}

// Passes three gates before anything is sent: the right, a plain yes or no, and ConfirmClosing for
// the month about to be closed. Returns false if any of them stops it.
bool FrmYDJZ::CarryForward()
{
    if (!core::CheckCmdRight(kYdjzModule, QStringLiteral("B")))
        return false;
    // Empty when the server knows no open month and also when ReadState has not succeeded yet.
    if (m_open.isEmpty()) {
        ydjzWarn(QStringLiteral("当前会计期没有设置！"));
        return false;
    }
    if (!ui::askYesNo(QStringLiteral("当前资料将结转到下一月度，请确认？"), ui::programTitle(), ui::Icon::Warning))
        return false;
    if (!ConfirmClosing(m_open, F_KJQ::MonthText(m_open)))
        return false;
    core::BusyCursor busy;
    // One server call: the progress bar only says that it runs.
    m_progress->setRange(0, 0);
    m_progress->show();
    // The server call below blocks the event loop, so the bar is painted now or not at all. User
    // input is held back so that a second click cannot start another command from inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    F_KJQ periods;
    const auto next = periods.CarryForward(m_open, core::login().userName);
    m_progress->hide();
    if (!next) {
        // The state is read again after a refusal because the month may have been moved from
        // elsewhere; m_open is then current for the next attempt.
        ydjzWarn(periods.lastError().message);
        ReadState();
        ShowLog();
        return false;
    }
    ShowLog();
    // m_open must move on before the next command, which would otherwise send the month just
    // closed.
    ReadState();
    ui::showMessage(QStringLiteral("月度结转成功，当前会计期为：") + F_KJQ::MonthText(*next), ui::Icon::Information,
                    ui::programTitle());
    return true;
}

// The way back from CarryForward, under the same right and with the same handling of a refusal,
// but with one question only and no progress bar. The server returns the month that is open
// afterwards, and that one is named in the message.
bool FrmYDJZ::StepBack()
{
    if (!core::CheckCmdRight(kYdjzModule, QStringLiteral("B")))
        return false;
    if (m_open.isEmpty()) {
        ydjzWarn(QStringLiteral("当前会计期没有设置！"));
        return false;
    }
    if (!ui::askYesNo(QStringLiteral("当前资料将恢复到上一月度，请确认？"), ui::programTitle(), ui::Icon::Warning))
        return false;
    core::BusyCursor busy;
    F_KJQ periods;
    const auto back = periods.StepBack(m_open, core::login().userName);
    if (!back) {
        ydjzWarn(periods.lastError().message);
        ReadState();
        ShowLog();
        return false;
    }
    ReadState();
    ui::showMessage(QStringLiteral("当前会计期已经恢复至上一会计期：（") + F_KJQ::MonthText(*back) + QStringLiteral("）"),
                    ui::Icon::Information, ui::programTitle());
    ShowLog();
    return true;
}

bool FrmYDJZ::readBack()
{
    // ShowLog empties the grid and would lose the active row; column 1, the 编号, identifies the
    // entry across the reload.
    return core::ReloadKeepingRow(m_grid, 1, [this] { return ShowLog(); });
}

bool FrmYDJZ::RemoveLogEntry()
{
    if (!m_readBack.readyToWrite(ui::kDefaultTitle))
        return false;
    // Data rows run from 1 to MaxRows, row 0 being the headings. An empty list or no active row
    // ends here without a message.
    const int row = m_grid->ActiveRow();
    if (row < 1 || row > m_grid->MaxRows())
        return false;
    if (!core::CheckCmdRight(kYdjzModule, QStringLiteral("B")))
        return false;
    // The entry as the log shows it: one another desk changed since is
    // named and kept, one removed since is said.
    const QString code = core::ListedKey(m_grid, row, QStringLiteral("编号"));
    core::ShownRow shown = grid::ShownListRow(m_grid, row, logList(), QStringLiteral("结转记录 %1").arg(code),
                                              QStringLiteral("f_jzczxx"), {QStringLiteral("code")}, {code});
    // A removed entry is still in the table with yx = 0, so finding the row does not prove that it
    // is live. These two fields make that value count as gone.
    shown.goneColumn = QStringLiteral("yx");
    shown.goneValue = QStringLiteral("0");
    core::PressResult done = core::PressOnShownRow(
        QStringLiteral("删除记录"), shown, core::RecordWork<F_JZCZXX>([&code](F_JZCZXX &entry) {
            return entry.Remove(code);
        }));
    // A press that ended without success shows its message and rereads the log, unless it is
    // marked quiet, in which case nothing more is said.
    if (!core::EndPress(m_readBack, done, QStringLiteral("结转记录 %1的删除").arg(code))) {
        if (!done.quiet()) {
            ui::showMessage(done.message, ui::Icon::Warning, ui::kDefaultTitle);
            ShowLog();
        }
        return false;
    }
    return true;
}

void FrmYDJZ::showPopup()
{
    core::cPopupMenu menu;
    // 1 is the first and only entry; closing the menu without choosing does nothing.
    if (menu.Popup({QStringLiteral("删除记录   Del")}) == 1)
        RemoveLogEntry();
}

} // namespace vt::ledger
