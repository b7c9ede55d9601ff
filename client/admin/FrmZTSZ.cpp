/*
 * Loads the stored account sets into a grid, where they are edited as plain cell text until a save
 * checks every row and replaces the whole list. Deletion works differently: it reads the file
 * again, drops the matching entries and writes it back at once, leaving other unsaved edits in the
 * grid alone. The pop-up menu, the connection test and the backup window work on the cells as they
 * stand, saved or not. Grid rows and columns count from 1 while Qt model indexes count from 0, so
 * code that crosses between them shifts by one. One shared flag marks writes to the default column
 * made by the code, not the user.
 */
#include "client/admin/FrmZTSZ.h"

#include "client/admin/FrmBack.h"
#include "client/core/BusyCursor.h"
#include "client/core/LoginSession.h"
#include "client/core/PopupMenu.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "platform/db/Connection.h"
#include "platform/localstore/AccountSetFile.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <utility>

namespace vt::admin {

namespace {

const QString kAccountSetModule = QStringLiteral("00050040");

void ztszWarn(const QString &text)
{
    ui::showMessage(text, ui::Icon::Warning, ui::programTitle());
}

// The password column: dots of a fixed count whatever the length, and a
// password box to edit in.
class PasswordColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only the painted text is replaced; the model keeps the real value, which saving and the
    // connection test read. An empty password stays blank, so a row that still needs one can be
    // told apart.
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return value.toString().isEmpty() ? QString() : QString(8, QChar(0x25CF));
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *e = new QLineEdit(parent);
        e->setEchoMode(QLineEdit::Password);
        return e;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
    }
};

// Entry c - 1 belongs to column c, so the order must follow the Column enum. The captions also
// become the data field names of the columns, and openBackup asks for cells by these same texts: a
// caption changed here must change there too.
const char *const kZtszCaptions[] = {"帐套名称", "服务器登陆用户名", "数据库名称", "服务器名称",
                                     "服务器登陆密码", "是否默认连接", "是否凭证数据库", "cJSJ"};

} // namespace

// A path passed in wins, then the one held by the login session, then the default location.
FrmZTSZ::FrmZTSZ(QWidget *parent, const QString &filePath)
    : QDialog(parent),
      m_path(!filePath.isEmpty()                     ? filePath
             : !core::login().accountSetFile.isEmpty() ? core::login().accountSetFile
                                                    : localstore::AccountSetFile::defaultPath())
{
    setObjectName(QStringLiteral("FrmZTSZ"));
    setWindowTitle(QStringLiteral("帐套设置"));

    m_frame = new QGroupBox(QStringLiteral("帐套设置"), this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_grid = new spread::SpreadGrid(m_frame);
    m_grid->setObjectName(QStringLiteral("Sp1"));
    auto *fl = new QVBoxLayout(m_frame);
    fl->addWidget(m_grid);

    Command1 = new QPushButton(QStringLiteral("&1、新建"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Cmd1 = new QPushButton(QStringLiteral("&2、删除"), this);
    Cmd1->setObjectName(QStringLiteral("Cmd1"));
    Cmd2 = new QPushButton(QStringLiteral("&3、确定"), this);
    Cmd2->setObjectName(QStringLiteral("Cmd2"));
    Cmd3 = new QPushButton(QStringLiteral("&4、取消"), this);
    Cmd3->setObjectName(QStringLiteral("Cmd3"));
    for (QPushButton *b : {Command1, Cmd1, Cmd2, Cmd3})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Cmd1);
    buttons->addWidget(Cmd2);
    buttons->addWidget(Cmd3);
    auto *v = new QVBoxLayout(this);
    v->addWidget(m_frame, 1);
    v->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &FrmZTSZ::Command1_Click);
    connect(Cmd1, &QPushButton::clicked, this, &FrmZTSZ::Cmd1_Click);
    connect(Cmd2, &QPushButton::clicked, this, &FrmZTSZ::Cmd2_Click);
    connect(Cmd3, &QPushButton::clicked, this, &FrmZTSZ::Cmd3_Click);
    connect(m_grid, &spread::SpreadGrid::Change, this, &FrmZTSZ::defaultChanged);
    // The two check box columns are left out, so quick clicks on a box do not open the backup
    // window. The model index is shifted to grid numbers: index row 0, column 3 is grid row 1,
    // ColServer.
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.column() + 1 != ColDefault && i.column() + 1 != ColVoucher)
            openBackup(i.row() + 1);
    });
    // A double click opens the backup window, so it does not start an edit.
    m_grid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    // In a Qt item view the mouse events arrive at the viewport, so a filter on the grid itself
    // would miss the right button.
    m_grid->viewport()->installEventFilter(this);

    // Without this right the new, delete and save buttons are disabled; cancel stays available.
    const bool mayEdit = core::HasCmdRight(kAccountSetModule, QStringLiteral("A"));
    Command1->setEnabled(mayEdit);
    Cmd1->setEnabled(mayEdit);
    Cmd2->setEnabled(mayEdit);

    m_grid->setMaxCols(ColSortKey);
    m_grid->SetText(0, 0, QStringLiteral("序号"));
    for (int c = ColName; c <= ColSortKey; ++c) {
        const QString caption = QString::fromUtf8(kZtszCaptions[c - 1]);
        m_grid->SetText(c, 0, caption);
        m_grid->setDataField(c, caption);
    }
    m_grid->setColCellType(ColDefault, spread::CellType::CheckBox);
    m_grid->setColCellType(ColVoucher, spread::CellType::CheckBox);
    m_grid->setColHidden(ColSortKey, true);
    // The view counts columns from 0, so ColPassword (5) is passed as 4. A view does not own its
    // delegate; the grid as parent is what deletes it.
    m_grid->setItemDelegateForColumn(ColPassword - 1, new PasswordColumnDelegate(m_grid));
    // Seven widths for ColName to ColVoucher; the hidden sort key column needs none.
    const double widths[] = {14, 16, 16, 26, 14, 12, 14};
    for (int c = ColName; c <= ColVoucher; ++c)
        m_grid->setColWidth(c, widths[c - 1]);

    LoadGrid();
    resize(860, 420);
}

// The grid is emptied first, so after a failed read it shows no rows instead of outdated ones.
bool FrmZTSZ::LoadGrid()
{
    m_grid->setMaxRows(0);
    const localstore::AccountSetFile file(m_path);
    if (!file.exists())
        return true; // a workstation without account sets starts with an empty list
    QString error;
    const auto sets = file.readAll(&error);
    if (!sets) {
        ztszWarn(error);
        return false;
    }
    // While the flag is set, defaultChanged ignores changes. The rows therefore appear as stored,
    // even if the file marks two of them as default.
    m_settingDefault = true;
    m_grid->setMaxRows(int(sets->size()));
    int row = 1;
    for (const localstore::AccountSet &s : *sets) {
        m_grid->SetText(ColName, row, s.name);
        m_grid->SetText(ColLogin, row, s.login);
        m_grid->SetText(ColDatabase, row, s.database);
        m_grid->SetText(ColServer, row, s.server);
        m_grid->SetText(ColPassword, row, s.password);
        m_grid->SetText(ColDefault, row, s.isDefault ? QStringLiteral("1") : QStringLiteral("0"));
        m_grid->SetText(ColVoucher, row, s.isVoucherDb ? QStringLiteral("1") : QStringLiteral("0"));
        m_grid->SetText(ColSortKey, row, s.cJSJ);
        ++row;
    }
    m_settingDefault = false;
    return true;
}

// Adds the row to the grid only; the file learns of it at the next save. Both flags start as an
// explicit "0", and the name cell becomes active, ready for input.
void FrmZTSZ::Command1_Click()
{
    const int row = m_grid->MaxRows() + 1;
    m_grid->setMaxRows(row);
    m_grid->SetText(ColDefault, row, QStringLiteral("0"));
    m_grid->SetText(ColVoucher, row, QStringLiteral("0"));
    m_grid->setActiveCell(ColName, row);
}

// The file is changed before the grid, so when reading or writing fails the row remains visible
// and the deletion can be tried again.
void FrmZTSZ::Cmd1_Click()
{
    const int row = m_grid->ActiveRow();
    if (row < 1 || row > m_grid->MaxRows())
        return;
    if (!ui::askYesNo(QStringLiteral("确实要删除该帐套信息吗？在删除该帐套信息前，请先删除该帐套所对应的数据库。"),
                      ui::programTitle(), ui::Icon::Warning))
        return;
    // The name is taken from the cell as it stands now, and case is ignored in the match: deleting
    // "Main" also removes a stored "MAIN".
    const QString name = m_grid->GetText(ColName, row).trimmed();
    localstore::AccountSetFile file(m_path);
    if (file.exists()) {
        // Every row of that name goes from the file at once; the other rows
        // of the file stay as stored, whatever the grid holds unsaved.
        QString error;
        const auto sets = file.readAll(&error);
        if (!sets) {
            ztszWarn(error);
            return;
        }
        QList<localstore::AccountSet> kept;
        for (const localstore::AccountSet &s : *sets) {
            if (s.name.compare(name, Qt::CaseInsensitive) != 0)
                kept << s;
        }
        // The file is written only if something was dropped. For a new row never saved under a
        // stored name, 3 sets read leave 3 kept, so only the grid row goes; with one match, 2 are
        // kept and the file is replaced.
        if (kept.size() != sets->size() && !file.replaceAll(kept, &error)) {
            ztszWarn(error);
            return;
        }
    }
    m_grid->deleteRows(row);
}

void FrmZTSZ::Cmd2_Click()
{
    // Every row is checked before the file is touched.
    struct Need {
        int col;
        const char *message;
    };
    // The flags and the hidden sort key are not required.
    static const Need needs[] = {{ColName, "请录入帐套名称"},
                                 {ColLogin, "请录入服务器登陆用户名"},
                                 {ColDatabase, "请录入数据库名称"},
                                 {ColServer, "请录入服务器名称"},
                                 {ColPassword, "请录入服务器登陆密码"}};
    QList<localstore::AccountSet> sets;
    for (int row = 1; row <= m_grid->MaxRows(); ++row) {
        for (const Need &n : needs) {
            // The first empty cell, row by row, ends the save and becomes the active cell. Text
            // made up of blanks counts as empty.
            if (m_grid->GetText(n.col, row).trimmed().isEmpty()) {
                m_grid->setActiveCell(n.col, row);
                ztszWarn(QString::fromUtf8(n.message));
                return;
            }
        }
        localstore::AccountSet s;
        s.name = m_grid->GetText(ColName, row).trimmed();
        s.login = m_grid->GetText(ColLogin, row).trimmed();
        s.database = m_grid->GetText(ColDatabase, row).trimmed();
        s.server = m_grid->GetText(ColServer, row).trimmed();
        // Unlike the other texts the password is not trimmed, since blanks at its ends may belong
        // to it.
        s.password = m_grid->GetText(ColPassword, row);
        // Anything but "1", an empty cell included, counts as not set.
        s.isDefault = m_grid->GetText(ColDefault, row) == QLatin1String("1");
        s.isVoucherDb = m_grid->GetText(ColVoucher, row) == QLatin1String("1");
        // Carried through the hidden column, so that loading and saving keeps the stored value; a
        // new row has it empty.
        s.cJSJ = m_grid->GetText(ColSortKey, row);
        sets << s;
    }
    QString error;
    localstore::AccountSetFile file(m_path);
    // The grid replaces the entire list, so a grid without rows stores an empty one. The window
    // stays open either way, and after a failure the entries are still there to save again.
    if (!file.replaceAll(sets, &error)) {
        ztszWarn(error);
        return;
    }
    ui::showMessage(QStringLiteral("系统保存成功，请继续！"), ui::Icon::Information, ui::programTitle());
}

void FrmZTSZ::Cmd3_Click()
{
    reject();
}

bool FrmZTSZ::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::RightButton) {
            const QModelIndex i = m_grid->indexAt(e->position().toPoint());
            // The menu acts on the active row, so the clicked cell must become active before it
            // opens. A click beside the cells leaves the active row as it was, and the menu then
            // applies to that row.
            if (i.isValid())
                m_grid->setActiveCell(i.column() + 1, i.row() + 1);
            showRowMenu();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmZTSZ::showRowMenu()
{
    core::cPopupMenu menu;
    // The separator counts as an entry, which is why the second command is choice 3 and not 2. Any
    // other result does nothing.
    const int choice = menu.Popup({QStringLiteral("&1、测试连接"), QStringLiteral("-"), QStringLiteral("&2、默认数据库连接")});
    const int row = m_grid->ActiveRow();
    if (row < 1 || row > m_grid->MaxRows())
        return;
    if (choice == 1)
        testConnection(row);
    else if (choice == 3)
        setDefaultRow(row);
}

// Tests the values in the cells, so a row can be tried before it is saved. The account set name
// plays no part in connecting and is not asked for.
void FrmZTSZ::testConnection(int row)
{
    static const std::pair<int, const char *> needs[] = {{ColLogin, "请录入服务器登陆用户名"},
                                                         {ColDatabase, "请录入数据库名称"},
                                                         {ColServer, "请录入服务器名称"},
                                                         {ColPassword, "请录入服务器登陆密码"}};
    for (const auto &n : needs) {
        if (m_grid->GetText(n.first, row).trimmed().isEmpty()) {
            ztszWarn(QString::fromUtf8(n.second));
            return;
        }
    }
    const db::ConnectionParams p{m_grid->GetText(ColServer, row).trimmed(), m_grid->GetText(ColDatabase, row).trimmed(),
                                 m_grid->GetText(ColLogin, row).trimmed(), m_grid->GetText(ColPassword, row)};
    // The inner block ends the busy cursor and the connection before the result message waits for
    // the user.
    bool ok;
    {
        core::BusyCursor busy;
        db::Connection c;
        ok = c.open(p);
    }
    ui::showMessage(ok ? QStringLiteral("服务器测试连接成功！") : QStringLiteral("服务器测试连接失败！"),
                    ok ? ui::Icon::Information : ui::Icon::Warning, ui::programTitle());
}

// Writes all rows, so exactly one ends up as default: with three rows, row 3 gives 0, 0, 1. The
// change stays in the grid until it is saved.
void FrmZTSZ::setDefaultRow(int row)
{
    m_settingDefault = true;
    for (int r = 1; r <= m_grid->MaxRows(); ++r)
        m_grid->SetText(ColDefault, r, r == row ? QStringLiteral("1") : QStringLiteral("0"));
    m_settingDefault = false;
}

// Clearing a tick does nothing further, so a list without a default is possible. The flag check
// keeps the writes of setDefaultRow from starting it again.
void FrmZTSZ::defaultChanged(int col, int row)
{
    // One default: ticking a row's box clears the others.
    if (m_settingDefault || col != ColDefault || m_grid->GetText(ColDefault, row) != QLatin1String("1"))
        return;
    setDefaultRow(row);
}

// The backup window receives the row's current cell values, including unsaved edits.
void FrmZTSZ::openBackup(int row)
{
    if (row < 1 || row > m_grid->MaxRows())
        return;
    FrmBack back(this);
    back.setConnectionValues(core::GetSpreadCellByField(m_grid, row, QStringLiteral("服务器名称")),
                             core::GetSpreadCellByField(m_grid, row, QStringLiteral("数据库名称")),
                             core::GetSpreadCellByField(m_grid, row, QStringLiteral("服务器登陆用户名")),
                             core::GetSpreadCellByField(m_grid, row, QStringLiteral("服务器登陆密码")));
    ui::runModal(back);
}

} // namespace vt::admin
