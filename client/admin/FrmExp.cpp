/*
 * Copies chosen groups of tables between the database and a .db file, in either direction. The
 * grid lists the groups of transferGroups, and the ticked rows give the table list that Cmd1_Click
 * hands to a TableTransfer once the right, the file name and the user's consent are checked.
 * During the run a callback shows progress, lets the window handle events and tells the transfer
 * whether to go on. Since clicks can arrive in that time, m_busy keeps a second run or a close by
 * button out, and m_cancel carries the cancel request.
 */
#include "client/admin/FrmExp.h"

#include "client/admin/TableTransfer.h"
#include "client/core/BusyCursor.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/core/TextUtils.h"
#include "platform/localstore/LocalFile.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Working.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vt::admin {

namespace {

const QString kTransferModule = QStringLiteral("00050025");

void expWarn(const QString &text)
{
    ui::showMessage(text, ui::Icon::Warning, ui::programTitle());
}

} // namespace

QString FrmExp::exportFolder()
{
    return localstore::dataFolder() + QStringLiteral("/导入与导出");
}

QString FrmExp::defaultFileName()
{
    // On 5 March 2024 this proposes DRDC2024-03-05.db. The name holds only the date, so a second
    // export on the same day is offered the same file.
    return exportFolder() + QStringLiteral("/DRDC") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
           + QStringLiteral(".db");
}

FrmExp::FrmExp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmExp"));
    setWindowTitle(QStringLiteral("导入与导出"));

    auto *lblGroups = new QLabel(QStringLiteral("交互信息选择："), this);
    m_grid = new spread::SpreadGrid(this);
    m_grid->setObjectName(QStringLiteral("Sp1"));

    auto *frame = new QGroupBox(QStringLiteral("选择交互方式"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    Option1 = new QRadioButton(QStringLiteral("导入"), frame);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("导出"), frame);
    Option2->setObjectName(QStringLiteral("Option2"));
    auto *fl = new QHBoxLayout(frame);
    fl->addWidget(Option1);
    fl->addWidget(Option2);
    fl->addStretch(1);

    auto *lblFile = new QLabel(QStringLiteral("文件名称："), this);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Cmd = new QPushButton(QStringLiteral("&B"), this);
    Cmd->setObjectName(QStringLiteral("Cmd"));
    Cmd->setMaximumWidth(40);
    LabTab = new QLabel(this);
    LabTab->setObjectName(QStringLiteral("LabTab"));
    LabTab->setVisible(false);
    Cmd1 = new QPushButton(QStringLiteral("&1、确定"), this);
    Cmd1->setObjectName(QStringLiteral("Cmd1"));
    Cmd2 = new QPushButton(QStringLiteral("&2、取消"), this);
    Cmd2->setObjectName(QStringLiteral("Cmd2"));
    // Buttons in a QDialog are auto-default otherwise, and Enter in the file name box could press
    // one of them.
    for (QPushButton *b : {Cmd, Cmd1, Cmd2})
        b->setAutoDefault(false);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(lblFile);
    fileRow->addWidget(Text1, 1);
    fileRow->addWidget(Cmd);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(LabTab);
    buttons->addStretch(1);
    buttons->addWidget(Cmd1);
    buttons->addWidget(Cmd2);
    auto *v = new QVBoxLayout(this);
    v->addWidget(lblGroups);
    v->addWidget(m_grid, 1);
    v->addWidget(frame);
    v->addLayout(fileRow);
    v->addLayout(buttons);

    connect(Cmd, &QPushButton::clicked, this, &FrmExp::Cmd_Click);
    connect(Cmd1, &QPushButton::clicked, this, &FrmExp::Cmd1_Click);
    connect(Cmd2, &QPushButton::clicked, this, &FrmExp::Cmd2_Click);

    // One option has to be set from the start: isImport looks at Option1 alone, and export is the
    // direction that leaves the database as it is.
    Option2->setChecked(true);
    const auto &groups = transferGroups();
    m_grid->setMaxCols(2);
    m_grid->setMaxRows(int(groups.size()));
    m_grid->SetText(0, 0, QStringLiteral("序号"));
    m_grid->SetText(1, 0, QStringLiteral("选择"));
    m_grid->SetText(2, 0, QStringLiteral("信息表"));
    m_grid->setColCellType(1, spread::CellType::CheckBox);
    m_grid->setColAlignment(1, spread::HAlign::Center);
    m_grid->setColLocked(2, true);
    m_grid->setColWidth(1, 8);
    m_grid->setColWidth(2, 40);
    // Row 0 holds the headings, so row r stands for groups[r - 1]; tickedTables counts the same
    // way and must be changed together with this. Each group starts ticked.
    for (int r = 1; r <= int(groups.size()); ++r) {
        m_grid->SetText(1, r, QStringLiteral("1"));
        m_grid->SetText(2, r, groups[r - 1].caption);
    }
    // Done before the name is offered, so that the proposed path does not point into a folder
    // nobody has made yet.
    QDir().mkpath(exportFolder());
    Text1->setText(QDir::toNativeSeparators(defaultFileName()));
    resize(560, 400);
}

bool FrmExp::isImport() const
{
    return Option1->isChecked();
}

void FrmExp::Cmd_Click()
{
    const QString filter = QStringLiteral("Document (*.db)");
    const QString name = ui::chooseFile(this, windowTitle(), Text1->text(), filter, !isImport());
    // With no file chosen the box keeps its former name.
    if (name.isEmpty()) {
        expWarn(QStringLiteral("请选择有效的文件名称。"));
        return;
    }
    Text1->setText(QDir::toNativeSeparators(name));
}

QStringList FrmExp::tickedTables() const
{
    QStringList tables;
    const auto &groups = transferGroups();
    for (int r = 1; r <= int(groups.size()); ++r) {
        // A tick reads back as the text "1", the same value the constructor puts in. A ticked
        // group adds its tables, so the result is a list of tables, not of groups.
        if (core::GetSpreadCellText(m_grid, r, 1) == QLatin1String("1"))
            tables << groups[r - 1].tables;
    }
    return tables;
}

void FrmExp::Cmd1_Click()
{
    // The transfer handles events while it runs, so a second click can get here before the first
    // has returned.
    if (m_busy)
        return;
    const QString caption = isImport() ? QStringLiteral("导入") : QStringLiteral("导出");
    // The directions have separate rights: "A" to import, "B" to export.
    if (!core::HasCmdRight(kTransferModule, isImport() ? QStringLiteral("A") : QStringLiteral("B"))) {
        expWarn(QStringLiteral("当前用户没有") + caption + QStringLiteral("权限，请联系高级操作员分配权限。"));
        return;
    }
    const QStringList tables = tickedTables();
    if (tables.isEmpty()) {
        expWarn(QStringLiteral("请选择要") + caption + QStringLiteral("的信息表！"));
        return;
    }
    // The box shows the system's separators; from here on the path is used with forward slashes.
    const QString file = QDir::fromNativeSeparators(Text1->text().trimmed());
    if (file.isEmpty()) {
        expWarn(QStringLiteral("请选择有效的文件名称。"));
        return;
    }
    // Refused before anything is written: the system would cut the name at
    // the character and write the whole export under the cut name.
    if (core::HasControlCharacter(file)) {
        expWarn(QStringLiteral("文件名称无效（含有控制字符），请重新选择文件。"));
        return;
    }
    if (!ui::askYesNo(QStringLiteral("确实要执行") + caption + QStringLiteral("操作吗？"), ui::programTitle(),
                      ui::Icon::Warning))
        return;

    QProgressDialog progress(QString(), QStringLiteral("取消"), 0, int(tables.size()), this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    // Shown by the working routine, or by itself once the work has run half
    // a second: never at once beside the routine.
    progress.setMinimumDuration(500);
    // By default the dialog would reset and hide itself on reaching its maximum, although the
    // transfer may still have work to do.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // A member outlives the run, so a cancel from the last one must be cleared or this one would
    // stop at its first callback.
    m_cancel = false;
    connect(&progress, &QProgressDialog::canceled, this, [this] { m_cancel = true; });
    ui::showWhileWorking(progress);
    LabTab->setVisible(true);
    TableTransfer transfer(core::Db());
    const QString step = isImport() ? QStringLiteral("正在导入信息表{") : QStringLiteral("正在导出信息表{");
    transfer.setProgress([&](const QString &table, int index, int) {
        // A negative index names no table: the label and bar stay, but events are still handled
        // and a cancel still answered.
        if (index >= 0) {
            LabTab->setText(step + table + QLatin1Char('}'));
            progress.setLabelText(LabTab->text());
            progress.setValue(index);
        }
        // The transfer runs in this same thread, so without this call the dialog would neither
        // repaint nor notice its cancel button.
        QCoreApplication::processEvents();
        // False asks the transfer to stop.
        return !m_cancel && !progress.wasCanceled();
    });
    m_busy = true;
    // The lambda limits the life of the busy cursor to the transfer, so that it is gone before
    // finish opens a message.
    const TransferResult result = [&] {
        core::BusyCursor busy;
        return isImport() ? transfer.importTables(file, tables) : transfer.exportTables(file, tables);
    }();
    m_busy = false;
    progress.hide();

    // Tested before ok(), so that a cancelled run is reported as such and not through its list of
    // failures.
    if (result.cancelled) {
        finish(false, caption, isImport() ? QStringLiteral("操作已取消，数据库未作任何改动。") : QStringLiteral("操作已取消。"));
        return;
    }
    if (!result.ok()) {
        finish(false, caption, result.failed.join(QLatin1Char('\n')));
        return;
    }
    // Tables missing from the database do not make the run a failure; they are named below the
    // success message.
    QString note;
    if (!result.absent.isEmpty())
        note = QStringLiteral("\n以下信息表在数据库中不存在，未") + caption + QStringLiteral("：")
               + result.absent.join(QStringLiteral(", "));
    finish(true, caption, note);
}

// On success the details follow the text directly, so a note must bring its own line break, as the
// one from Cmd1_Click does; on failure the break is added here.
void FrmExp::finish(bool ok, const QString &caption, const QString &details)
{
    LabTab->setVisible(false);
    if (ok) {
        LabTab->setText(caption + QStringLiteral("操作成功"));
        ui::showMessage(caption + QStringLiteral("操作成功！") + details, ui::Icon::Information, ui::programTitle());
    } else {
        LabTab->setText(caption + QStringLiteral("操作失败"));
        expWarn(caption + QStringLiteral("操作失败！\n") + details);
    }
}

void FrmExp::Cmd2_Click()
{
    // During a run this button does nothing; the progress dialog's own button is the one that
    // cancels.
    if (!m_busy)
        reject();
}

} // namespace vt::admin
