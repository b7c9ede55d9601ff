/*
 * Offers the templates of the category held in the designer state, to preview one, design one or
 * start a new one. load() works out the category folder from b_dyfl, lists its files and selects
 * the one the document should print on. The buttons put a file name into the shared state, open an
 * arPreview or the designer window, and close this chooser once that has worked. The two free
 * functions hold the folder rules, and the check of a single name is shared with frmDYMBXZ.
 */
#include "designer/frmDYMBXZ_2.h"

#include "designer/StampelState.h"
#include "designer/TemplateListView.h"
#include "designer/arPreview.h"
#include "designer/frmDYWJLJSZ.h"
#include "designer/modBegin.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::designer {

// Tests one path level as it stands, without trimming. "a/b" fails because it would become two
// levels, and ".." because it would lead back up out of the category's place.
bool IsCategoryFolderName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// Walks from the category up to the top level. For the code "010203" the ancestors are "0102" and
// "01"; at i = 3 the rest is empty and ends the loop. With the names A, B and C the path grows
// from "C/" to "B/C/" and "A/B/C/". folder is written only at the end, so a failure leaves it
// untouched.
bool BuildCategoryFolder(const QString &code, const QString &categoryName, QString *folder, QString *error)
{
    const QString name = categoryName.trimmed();
    if (!IsCategoryFolderName(name)) {
        *error = QStringLiteral("打印类别名称“%1”不能用作文件夹名").arg(name);
        return false;
    }
    QString out = name + QLatin1Char('/');
    for (int i = 1; i <= int(code.size()) / 2; ++i) {
        const QString ancestor = code.left(code.size() - 2 * i);
        if (ancestor.isEmpty())
            break;
        // Where several live rows share a code, the one with the lowest id gives the name.
        auto rs = core::Db().query(QStringLiteral("SELECT lxmc FROM b_dyfl WHERE lxdm = ? AND sc = 0 ORDER BY id LIMIT 1"),
                                   {ancestor});
        if (!rs) {
            *error = core::Db().lastError().message;
            return false;
        }
        // An ancestor without a live row is left out of the path and the walk goes on. A null
        // result set is different: there the query itself failed.
        if (rs->recordCount() == 0)
            continue;
        const QString parent = rs->text(QStringLiteral("lxmc")).trimmed();
        if (!IsCategoryFolderName(parent)) {
            *error = QStringLiteral("打印类别名称“%1”不能用作文件夹名").arg(parent);
            return false;
        }
        out.prepend(parent + QLatin1Char('/'));
    }
    *folder = out;
    return true;
}

frmDYMBXZ_2::frmDYMBXZ_2(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDYMBXZ_2"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("模板选择..."));
    Label1 = new QLabel(QStringLiteral("模板选择："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lv = new TemplateListView(this);
    lv->setObjectName(QStringLiteral("lv"));
    Label2 = new QLabel(QStringLiteral("查看:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    cboXSFS = new QComboBox(this);
    cboXSFS->setObjectName(QStringLiteral("cboXSFS"));
    cboXSFS->addItems(TemplateListView::viewNames());
    cmdNew = new QPushButton(QStringLiteral("新建(&N)"), this);
    cmdNew->setObjectName(QStringLiteral("cmdNew"));
    cmdDesign = new QPushButton(QStringLiteral("设计(&D)"), this);
    cmdDesign->setObjectName(QStringLiteral("cmdDesign"));
    cmdOK = new QPushButton(QStringLiteral("预览(&P)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    CmdSetPath = new QPushButton(QStringLiteral("路径设置(&S)"), this);
    CmdSetPath->setObjectName(QStringLiteral("CmdSetPath"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *top = new QHBoxLayout;
    top->addWidget(Label1, 1);
    top->addWidget(Label2);
    top->addWidget(cboXSFS);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdNew, cmdDesign, cmdOK, CmdSetPath})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(lv, 1);
    lay->addLayout(buttons);
    resize(560, 380);

    connect(cmdOK, &QPushButton::clicked, this, &frmDYMBXZ_2::cmdOK_Click);
    connect(cmdNew, &QPushButton::clicked, this, &frmDYMBXZ_2::cmdNew_Click);
    connect(cmdDesign, &QPushButton::clicked, this, &frmDYMBXZ_2::cmdDesign_Click);
    connect(CmdSetPath, &QPushButton::clicked, this, &frmDYMBXZ_2::CmdSetPath_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDYMBXZ_2::cmdCancel_Click);
    // Activating a row previews it here, while in frmDYMBXZ the same signal opens the designer.
    connect(lv, &TemplateListView::rowActivated, this, &frmDYMBXZ_2::cmdOK_Click);
    connect(cboXSFS, &QComboBox::currentIndexChanged, this, &frmDYMBXZ_2::cboXSFS_Click);
    load();
}

void frmDYMBXZ_2::load()
{
    cboXSFS->setCurrentIndex(TemplateListView::Details);
    cboXSFS_Click();
    cmdNew->setEnabled(designer::state().canDesignTemplates);
    cmdDesign->setEnabled(designer::state().canDesignTemplates);
    QString folder, why;
    if (!BuildCategoryFolder(designer::state().categoryCode, designer::state().categoryName, &folder, &why)) {
        ui::showMessage(why, ui::Icon::Critical);
        return;
    }
    // The state gets the folder only after it has been built without error, and both the label and
    // the listing below read it from there.
    designer::editState().categoryFolder = folder;
    Label1->setText(QDir::toNativeSeparators(designer::state().categoryFolder) + QLatin1Char(':'));
    if (!lv->fillFromFolder(QDir(designer::state().templateRoot).filePath(designer::state().categoryFolder), &why)) {
        ui::showMessage(why, ui::Icon::Critical);
        return;
    }
    // Needs the filled list, because it searches the rows by name.
    selectDocumentTemplate();
}

void frmDYMBXZ_2::selectDocumentTemplate()
{
    // The database knows which template a document of this kind prints on
    // (a debit note on its note, not on the invoice form); else the
    // category's own template, named as the category: a template someone
    // added beside it is chosen by hand, never by its place in the list.
    const QString firstKey = designer::state().requestKeys.section(QLatin1Char(','), 0, 0);
    // With the keys "1201,1202" firstKey is "1201", so the first document decides for the whole
    // request.
    QString preferred =
        core::Db().scalar(QStringLiteral("SELECT vt_print_template(?, ?)"), {designer::state().categoryCode, firstKey}).toString();
    // A NULL from the function becomes an empty string and falls back to the category name.
    if (preferred.isEmpty())
        preferred = designer::state().categoryName.trimmed();
    // Case is ignored, so "Invoice" finds a row named "invoice". Without a match this method
    // selects nothing and the user has to choose.
    for (int row = 0; row < lv->rowCount(); ++row)
        if (lv->name(row).compare(preferred, Qt::CaseInsensitive) == 0) {
            lv->selectRow(row);
            return;
        }
}

void frmDYMBXZ_2::cboXSFS_Click()
{
    lv->setView(cboXSFS->currentIndex());
}

void frmDYMBXZ_2::cmdOK_Click()
{
    const int row = lv->selectedRow();
    if (row < 0)
        return;
    designer::editState().templateFileName = lv->name(row) + QStringLiteral(".rpx");
    auto *preview = new arPreview;
    QString why;
    if (!preview->load(TemplatePath(), &why)) {
        // No viewer owns the preview before show(), so it has to be deleted here. The chooser
        // stays open for another choice.
        delete preview;
        ui::showMessage(why, ui::Icon::None, ui::programTitle());
        return;
    }
    // A plain pointer without ownership: the preview belongs to its viewer window and is destroyed
    // with it.
    m_preview = preview;
    // Returns only after the report has run and its messages are closed, so this window goes away
    // after that. The preview survives, as it is not a child of the chooser.
    preview->show();
    close();
}

void frmDYMBXZ_2::cmdNew_Click()
{
    if (!designer::state().canDesignTemplates)
        return;
    // With the category name 发票 the proposed file is 新建发票.rpx.
    designer::editState().templateFileName = QStringLiteral("新建") + designer::state().categoryName + QStringLiteral(".rpx");
    // The program's one designer window starts again from the starting layout.
    if (ShowDesignerWindow(true, true))
        close();
}

void frmDYMBXZ_2::cmdDesign_Click()
{
    if (!designer::state().canDesignTemplates)
        return;
    const int row = lv->selectedRow();
    if (row < 0)
        return;
    designer::editState().templateFileName = lv->name(row) + QStringLiteral(".rpx");
    // When the designer call returns false, the chooser stays open with its selection.
    if (ShowDesignerWindow(false, false))
        close();
}

void frmDYMBXZ_2::CmdSetPath_Click()
{
    frmDYWJLJSZ dlg(this);
    ui::runModal(dlg);
}

// Hidden top-level widgets do not count. With a preview still visible only this chooser closes;
// with nothing else visible the call goes to ExitApplication().
void frmDYMBXZ_2::cmdCancel_Click()
{
    // Other requests' windows stay open: only the last one ends the program.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) {
            close();
            return;
        }
    ExitApplication();
}

} // namespace vt::designer
