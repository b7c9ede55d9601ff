/*
 * Lets the user choose where print templates are kept: the program's own Print folder, the shared
 * folder named in the database, or a folder picked by hand. The constructor connects the controls
 * and calls load(), which reads the stored choice from the local path file and the shared folder
 * from the server. cmdOK_Click tests a shared or picked folder, writes the choice back to the same
 * file and asks for a restart. The template root in the designer state is not changed here, so the
 * choice does not affect the running program.
 */
#include "designer/frmDYWJLJSZ.h"

#include "client/core/LoginSession.h"
#include "client/grid/PrintHandoff.h"
#include "designer/StampelState.h"
#include "platform/localstore/TemplatePathFile.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vt::designer {

namespace {

QString defaultTemplateFolder()
{
    return QDir(grid::ProgramFolder()).filePath(QStringLiteral("Print"));
}

} // namespace

// Returns an empty string when the dialog is cancelled, otherwise the path with the platform's
// separators, such as C:\Print on Windows.
QString BrowseForFolder(const QString &title, QWidget *parent)
{
    QFileDialog dlg(parent, title);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    if (ui::runModal(dlg) != QDialog::Accepted)
        return {};
    // value(0) gives an empty string for an empty list, where first() would not be allowed.
    return QDir::toNativeSeparators(dlg.selectedFiles().value(0));
}

frmDYWJLJSZ::frmDYWJLJSZ(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDYWJLJSZ"));
    setWindowTitle(QStringLiteral("打印文件路径设置"));
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    opt1 = new QRadioButton(QStringLiteral("缺省"), Frame1);
    opt1->setObjectName(QStringLiteral("opt1"));
    opt2 = new QRadioButton(QStringLiteral("共享文件夹"), Frame1);
    opt2->setObjectName(QStringLiteral("opt2"));
    opt3 = new QRadioButton(QStringLiteral("指定文件夹"), Frame1);
    opt3->setObjectName(QStringLiteral("opt3"));
    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2 = new QLineEdit(Frame1);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text3 = new QLineEdit(Frame1);
    Text3->setObjectName(QStringLiteral("Text3"));
    // The user cannot type a path: the texts come from load() or, for Text1, from the folder
    // dialog.
    for (QLineEdit *t : {Text1, Text2, Text3}) {
        t->setReadOnly(true);
        t->setMinimumWidth(320);
    }
    Command5 = new QPushButton(Frame1);
    Command5->setObjectName(QStringLiteral("Command5"));
    Command5->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    // The numbers do not run in parallel: opt1 belongs to Text3, opt2 to Text2, and opt3 to Text1
    // with the browse button. optionClicked(), load() and cmdOK_Click rely on the same pairing.
    auto *grid = new QGridLayout(Frame1);
    grid->addWidget(opt1, 0, 0);
    grid->addWidget(Text3, 0, 1);
    grid->addWidget(opt2, 1, 0);
    grid->addWidget(Text2, 1, 1);
    grid->addWidget(opt3, 2, 0);
    grid->addWidget(Text1, 2, 1);
    grid->addWidget(Command5, 2, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Frame1);
    lay->addLayout(buttons);

    for (QRadioButton *o : {opt1, opt2, opt3})
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            // A change of choice toggles two buttons, one off and one on. Reacting to the one
            // switched on updates the fields once.
            if (on)
                optionClicked();
        });
    connect(Command5, &QPushButton::clicked, this, &frmDYWJLJSZ::Command5_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmDYWJLJSZ::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The shared folder is the choice as long as the path file has no row; load() replaces it when
    // the row says otherwise.
    opt2->setChecked(true);
    optionClicked();
    load();
}

void frmDYWJLJSZ::optionClicked()
{
    Text3->setEnabled(opt1->isChecked());
    Text2->setEnabled(opt2->isChecked());
    Text1->setEnabled(opt3->isChecked());
    Command5->setEnabled(opt3->isChecked());
}

void frmDYWJLJSZ::load()
{
    std::optional<localstore::TemplatePathRow> row;
    QString why;
    if (!localstore::TemplatePathFile(designer::state().pathFile).readFirst(&row, &why)) {
        ui::showMessage(why, ui::Icon::Critical);
        return;
    }
    if (row) {
        // Kind 0 is the shared folder and 1 a picked folder with its path. Other values mean the
        // default folder, for which cmdOK_Click writes 2.
        if (row->kind == 0) {
            opt2->setChecked(true);
        } else if (row->kind == 1) {
            opt3->setChecked(true);
            Text1->setText(row->path.value_or(QString()));
        } else {
            opt1->setChecked(true);
            // Filled here already, because without a connection the method returns before the line
            // at its end that also sets this text.
            Text3->setText(defaultTemplateFolder());
        }
    }
    // The stored choice is shown even when offline; only the shared folder's path needs the
    // server.
    if (!core::IsConnected()) {
        ui::showMessage(QStringLiteral("没有数据库连接"), ui::Icon::Critical);
        return;
    }
    auto rs = core::Db().query(QStringLiteral("SELECT cflj FROM b_dywjcflj ORDER BY id LIMIT 1"));
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical);
        return;
    }
    // No row leaves the text empty, which sharedFolderRefusal() later reports as a shared folder
    // that is not set.
    Text2->setText(rs->recordCount() > 0 ? rs->text(QStringLiteral("cflj")) : QString());
    Text3->setText(defaultTemplateFolder());
}

void frmDYWJLJSZ::Command5_Click()
{
    Text1->setText(BrowseForFolder(QStringLiteral("文件存放路径"), this));
}

namespace {

// Why the chosen folder cannot be the template root; empty when it can.
QString folderRefusal(const QString &folder)
{
    // A text of blanks counts as no choice. The tests trim just as cmdOK_Click does before
    // storing, so the path tested is the path kept.
    if (folder.trimmed().isEmpty())
        return QStringLiteral("请选择存放打印文件的文件夹！");
    // isDir() is false for a missing path and for a plain file alike.
    if (!QFileInfo(folder.trimmed()).isDir())
        return QStringLiteral("文件夹“%1”不存在，请重新选择！").arg(folder.trimmed());
    return {};
}

// Why the server's shared folder cannot be the template root; empty when it can.
QString sharedFolderRefusal(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        return QStringLiteral("服务器上没有设置共享文件夹，请选择其他存放位置！");
    // The test also fails while a network share is out of reach, hence the wider wording than for
    // a picked folder.
    if (!QFileInfo(folder.trimmed()).isDir())
        return QStringLiteral("共享文件夹“%1”不存在或无法访问，请检查后重试！").arg(folder.trimmed());
    return {};
}

} // namespace

void frmDYWJLJSZ::cmdOK_Click()
{
    // A folder that is not there would leave the print program without
    // templates at its next start.
    const QString refusal = opt3->isChecked()   ? folderRefusal(Text1->text())
                            : opt2->isChecked() ? sharedFolderRefusal(Text2->text())
                                                : QString();
    if (!refusal.isEmpty()) {
        ui::showMessage(refusal, ui::Icon::Warning);
        // Text1 is read-only, so the focus goes to the button that can change it.
        if (opt3->isChecked())
            Command5->setFocus();
        return;
    }
    localstore::TemplatePathFile file(designer::state().pathFile);
    std::optional<localstore::TemplatePathRow> row;
    QString why;
    // Stops before the write, so a file that cannot be read is not written over with a fresh row.
    if (!file.readFirst(&row, &why)) {
        ui::showMessage(why, ui::Icon::Critical);
        return;
    }
    // A missing row is added, so that the choice is really kept.
    localstore::TemplatePathRow stored = row.value_or(localstore::TemplatePathRow{});
    // The remaining fields come from the row just read. With kind 1 and the path D:\Forms stored,
    // a change to the shared folder sets kind 0 and still carries D:\Forms along.
    if (opt1->isChecked()) {
        stored.kind = 2;
    } else if (opt3->isChecked()) {
        stored.kind = 1;
        stored.path = Text1->text().trimmed();
    } else {
        stored.kind = 0;
    }
    if (!file.write(stored, &why)) {
        ui::showMessage(why, ui::Icon::Critical);
        return;
    }
    // Reached only after a successful write. A refusal or a file error returns earlier and leaves
    // the dialog open for another try.
    ui::showMessage(QStringLiteral("需要重新运行程序！请退出系统。"), ui::Icon::Information);
    accept();
}

} // namespace vt::designer
