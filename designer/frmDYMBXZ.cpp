/*
 * Lets the user pick a print category in a tree and then design a template from that category's
 * folder. buildTree() fills the tree from b_dyfl and keeps each row's code and query text on its
 * node. A click copies them into the shared designer state, derives the folder from the names
 * along the code and lists the files there. The design and new buttons set the template file name
 * in that same state and open the designer window, so what they work on follows from the last
 * category clicked.
 */
#include "designer/frmDYMBXZ.h"

#include "client/core/LoginSession.h"
#include "designer/StampelState.h"
#include "designer/TemplateListView.h"
#include "designer/frmDYMBXZ_2.h"
#include "designer/frmDYWJLJSZ.h"
#include "designer/modBegin.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::designer {

namespace {

// Holds the category code with an "A" in front, the form that node() searches for.
constexpr int kKeyRole = Qt::UserRole;
// The first letter gives the kind, "A" for a group and "B" for a category whose templates are
// listed. After "B" comes the text of sqlyj.
constexpr int kTagRole = Qt::UserRole + 1;

} // namespace

frmDYMBXZ::frmDYMBXZ(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDYMBXZ"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("打印模板选择"));
    Label1 = new QLabel(QStringLiteral("模板分类："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    tvw = new QTreeWidget(this);
    tvw->setObjectName(QStringLiteral("tvw"));
    tvw->setHeaderHidden(true);
    Label2 = new QLabel(QStringLiteral("模板列表："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    lv = new TemplateListView(this);
    lv->setObjectName(QStringLiteral("lv"));
    Label3 = new QLabel(QStringLiteral("查看:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    cboXSFS = new QComboBox(this);
    cboXSFS->setObjectName(QStringLiteral("cboXSFS"));
    cboXSFS->addItems(TemplateListView::viewNames());
    Labzt = new QLabel(this);
    Labzt->setObjectName(QStringLiteral("Labzt"));
    cmdNew = new QPushButton(QStringLiteral("新建(&N)"), this);
    cmdNew->setObjectName(QStringLiteral("cmdNew"));
    Command1 = new QPushButton(QStringLiteral("设计(&D)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command3 = new QPushButton(QStringLiteral("设置..."), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command2 = new QPushButton(QStringLiteral("取消(&C)"), this);
    Command2->setObjectName(QStringLiteral("Command2"));

    auto *left = new QWidget(this);
    auto *leftLay = new QVBoxLayout(left);
    leftLay->setContentsMargins(0, 0, 0, 0);
    leftLay->addWidget(Label1);
    leftLay->addWidget(tvw, 1);
    auto *right = new QWidget(this);
    auto *rightLay = new QVBoxLayout(right);
    rightLay->setContentsMargins(0, 0, 0, 0);
    auto *listTop = new QHBoxLayout;
    listTop->addWidget(Label2, 1);
    listTop->addWidget(Label3);
    listTop->addWidget(cboXSFS);
    rightLay->addLayout(listTop);
    rightLay->addWidget(lv, 1);
    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Labzt, 1);
    for (QPushButton *b : {cmdNew, Command1, Command3, Command2})
        buttons->addWidget(b);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(split, 1);
    lay->addLayout(buttons);
    resize(760, 460);

    connect(tvw, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { tvw_NodeClick(item); });
    connect(Command1, &QPushButton::clicked, this, &frmDYMBXZ::Command1_Click);
    connect(cmdNew, &QPushButton::clicked, this, &frmDYMBXZ::cmdNew_Click);
    connect(Command3, &QPushButton::clicked, this, &frmDYMBXZ::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &frmDYMBXZ::Command2_Click);
    connect(cboXSFS, &QComboBox::currentIndexChanged, this, &frmDYMBXZ::cboXSFS_Click);
    // Activating a row does what the design button does, and nothing while that button is
    // disabled.
    connect(lv, &TemplateListView::rowActivated, this, [this] {
        if (Command1->isEnabled())
            Command1_Click();
    });
    // Comes last, since it uses the widgets made above and relies on the slots being connected.
    load();
}

void frmDYMBXZ::load()
{
    // The account set the program reads, when a request named one.
    Labzt->setText(QStringLiteral("当前帐套：") + designer::state().requestAccountSet);
    // No signal is emitted when the index is already Details, so the view is also set by a direct
    // call.
    cboXSFS->setCurrentIndex(TemplateListView::Details);
    cboXSFS_Click();
    // New and design write shared templates: the same right as the list of
    // one category.
    cmdNew->setEnabled(designer::state().canDesignTemplates);
    Command1->setEnabled(designer::state().canDesignTemplates);
    QString why;
    // A build that stops early leaves the nodes added so far in the tree, and they can still be
    // clicked.
    if (!buildTree(&why))
        ui::showMessage(why, ui::Icon::Critical);
}

bool frmDYMBXZ::buildTree(QString *error)
{
    tvw->clear();
    db::Connection *connection = ServerConnection();
    if (!connection) {
        *error = QStringLiteral("没有数据库连接");
        return false;
    }
    auto rs = connection->query(
        QStringLiteral("SELECT lxdm, lxmc, sqlyj, isend FROM b_dyfl WHERE sc = 0 ORDER BY lxdm, id"));
    if (!rs) {
        *error = connection->lastError().message;
        return false;
    }
    const QIcon group = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon leaf = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    // Rows come sorted by code, so a parent is there before its children;
    // a code whose parent is missing stops the build there.
    while (!rs->eof()) {
        const QString code = rs->text(QStringLiteral("lxdm"));
        const QString trimmed = code.trimmed();
        // A second row with the same code would make node() ambiguous for the children and for
        // clicks, so it ends the build.
        if (node(code)) {
            *error = QStringLiteral("打印类别代码“%1”重复").arg(code);
            return false;
        }
        QTreeWidgetItem *parent = nullptr;
        // Codes grow by two characters a level: "01" is top level, "0102" belongs under "01" and
        // "010203" under "0102".
        if (trimmed.size() != 2) {
            parent = node(trimmed.left(trimmed.size() - 2));
            // A one-character code such as "1" ends here too: left(-1) returns the whole string,
            // and no node has that code.
            if (!parent) {
                *error = QStringLiteral("打印类别“%1”（%2）的上级类别不存在").arg(rs->text(QStringLiteral("lxmc")), code);
                return false;
            }
        }
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvw);
        const bool isGroup = rs->value(QStringLiteral("isend")).toInt() == 0;
        item->setText(0, rs->text(QStringLiteral("lxmc")));
        item->setData(0, kKeyRole, QStringLiteral("A") + code);
        // The condition covers the whole expression: a group gets a bare "A" and its sqlyj is
        // dropped, while a leaf gets "B" joined with its query text.
        item->setData(0, kTagRole, isGroup ? QStringLiteral("A") : QStringLiteral("B") + rs->text(QStringLiteral("sqlyj")));
        item->setIcon(0, isGroup ? group : leaf);
        rs->moveNext();
    }
    return true;
}

// Compares the code exactly, blanks included, and walks the whole tree until the first match.
QTreeWidgetItem *frmDYMBXZ::node(const QString &code) const
{
    const QString key = QStringLiteral("A") + code;
    for (QTreeWidgetItemIterator it(tvw); *it; ++it)
        if ((*it)->data(0, kKeyRole).toString() == key)
            return *it;
    return nullptr;
}

void frmDYMBXZ::tvw_NodeClick(QTreeWidgetItem *item)
{
    // Cleared first, so that a group, a refused folder name or a failed read does not leave the
    // previous category's templates on show.
    lv->clearRows();
    if (!item)
        return;
    // Must be stored before the loop below, which reads the code back from the designer state.
    designer::editState().categoryCode = item->data(0, kKeyRole).toString().mid(1);
    designer::editState().categoryName = item->text(0);
    const QString tag = item->data(0, kTagRole).toString();
    designer::editState().categoryQuery = tag.mid(1);
    // The folder from the node texts, top-level ancestor first.
    QString folder;
    // For "010203" i runs 3, 2, 1 and the prefixes are "010203", "0102" and "01". Each name goes
    // in front, so with the names C, B and A the folder grows from "C/" to "B/C/" and "A/B/C/". A
    // level without a node is left out.
    for (int i = int(designer::state().categoryCode.size()) / 2; i >= 1; --i) {
        QTreeWidgetItem *n = node(designer::state().categoryCode.left(2 * i));
        if (!n)
            continue;
        // A separator or ".." in a name would lead the path to a folder other than the category's
        // own.
        if (!IsCategoryFolderName(n->text(0))) {
            ui::showMessage(QStringLiteral("打印类别名称“%1”不能用作文件夹名").arg(n->text(0)), ui::Icon::Critical);
            return;
        }
        folder.prepend(n->text(0) + QLatin1Char('/'));
    }
    designer::editState().categoryFolder = folder;
    // For a group the folder is recorded in the state, but no files are listed.
    if (tag.startsWith(QLatin1Char('A')))
        return;
    QString why;
    if (!lv->fillFromFolder(QDir(designer::state().templateRoot).filePath(designer::state().categoryFolder), &why))
        ui::showMessage(why, ui::Icon::Critical);
}

void frmDYMBXZ::cboXSFS_Click()
{
    lv->setView(cboXSFS->currentIndex());
}

void frmDYMBXZ::Command1_Click()
{
    // Tested here as well, because the slot is public and can be called without the button.
    if (!designer::state().canDesignTemplates)
        return;
    const int row = lv->selectedRow();
    if (row < 0)
        return;
    designer::editState().templateFileName = lv->name(row) + QStringLiteral(".rpx");
    // This window stays open beside the designer, whereas frmDYMBXZ_2 closes itself when the call
    // returns true.
    ShowDesignerWindow(false, false);
}

void frmDYMBXZ::cmdNew_Click()
{
    if (!designer::state().canDesignTemplates)
        return;
    // A category named 发票 gives 新建发票.rpx. The first argument below is true for a new template,
    // where Command1_Click passes false.
    designer::editState().templateFileName = QStringLiteral("新建") + designer::state().categoryName + QStringLiteral(".rpx");
    ShowDesignerWindow(true, false);
}

void frmDYMBXZ::Command3_Click()
{
    // The dialog writes its choice to the path file and does not touch templateRoot, so this list
    // still belongs to the old folder after it closes.
    frmDYWJLJSZ dlg(this);
    ui::runModal(dlg);
}

void frmDYMBXZ::Command2_Click()
{
    // Ends the program without looking for other open windows, unlike the cancel button of
    // frmDYMBXZ_2.
    ExitApplication();
}

} // namespace vt::designer
