#include "designer/frmDYMBXZ_2.h"

#include "designer/StampelState.h"
#include "designer/arPreview.h"
#include "designer/frmDYWJLJSZ.h"
#include "designer/modBegin.h"
#include "platform/ui/Messages.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::designer {

namespace {

bool isFolderName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

bool BuildCategoryFolder(const QString &code, const QString &name, QString *folder, QString *error)
{
    if (!isFolderName(name)) {
        *error = QStringLiteral("打印类别名称“%1”不能用作文件夹名").arg(name);
        return false;
    }
    QString out = name + QLatin1Char('/');
    for (int i = 1; i <= int(code.size()) / 2; ++i) {
        const QString ancestor = code.left(code.size() - 2 * i);
        if (ancestor.isEmpty())
            break;
        auto rs = core::Db().query(QStringLiteral("SELECT lxmc FROM b_dyfl WHERE lxdm = ? AND sc = 0 ORDER BY id LIMIT 1"),
                                   {ancestor});
        if (!rs) {
            *error = core::Db().lastError().message;
            return false;
        }
        if (rs->recordCount() == 0)
            continue;
        const QString parent = rs->text(QStringLiteral("lxmc")).trimmed();
        if (!isFolderName(parent)) {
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
    lv = new QTreeWidget(this);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setHeaderLabels({QStringLiteral("文件名"), QStringLiteral("修改时间")});
    lv->setRootIsDecorated(false);
    lv->setColumnWidth(0, 300);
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

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdNew, cmdDesign, cmdOK, CmdSetPath})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(lv, 1);
    lay->addLayout(buttons);
    resize(520, 360);

    connect(cmdOK, &QPushButton::clicked, this, &frmDYMBXZ_2::cmdOK_Click);
    connect(cmdNew, &QPushButton::clicked, this, &frmDYMBXZ_2::cmdNew_Click);
    connect(cmdDesign, &QPushButton::clicked, this, &frmDYMBXZ_2::cmdDesign_Click);
    connect(CmdSetPath, &QPushButton::clicked, this, &frmDYMBXZ_2::CmdSetPath_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDYMBXZ_2::cmdCancel_Click);
    connect(lv, &QTreeWidget::itemDoubleClicked, this, &frmDYMBXZ_2::cmdOK_Click);
    load();
}

void frmDYMBXZ_2::load()
{
    cmdNew->setEnabled(CanDesignTemplates);
    cmdDesign->setEnabled(CanDesignTemplates);
    QString folder, why;
    if (!BuildCategoryFolder(CategoryCode, CategoryName, &folder, &why)) {
        ui::showMessage(why, ui::Icon::Critical);
        return;
    }
    CategoryFolder = folder;
    Label1->setText(QDir::toNativeSeparators(CategoryFolder) + QLatin1Char(':'));
    const QDir dir(QDir(TemplateRoot).filePath(CategoryFolder));
    if (!dir.exists()) {
        ui::showMessage(QStringLiteral("路径不存在：%1").arg(QDir::toNativeSeparators(dir.path())), ui::Icon::Critical);
        return;
    }
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.rpx")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &f : files) {
        const QString name = f.fileName().left(f.fileName().lastIndexOf(QLatin1Char('.')));
        auto *item = new QTreeWidgetItem(lv, {name, QLocale().toString(f.lastModified(), QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
        item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    }
    if (lv->topLevelItemCount() > 0)
        lv->setCurrentItem(lv->topLevelItem(0));
}

void frmDYMBXZ_2::cmdOK_Click()
{
    QTreeWidgetItem *item = lv->currentItem();
    if (!item)
        return;
    TemplateFileName = item->text(0) + QStringLiteral(".rpx");
    auto *preview = new arPreview;
    QString why;
    if (!preview->load(TemplatePath(), &why)) {
        delete preview;
        ui::showMessage(why, ui::Icon::None, ui::programTitle());
        return;
    }
    m_preview = preview;
    preview->show();
    close();
}

void frmDYMBXZ_2::cmdNew_Click()
{
    // The designer window comes with a later version.
    ui::showMessage(QStringLiteral("该功能尚未在本版本中提供。"), ui::Icon::Information);
}

void frmDYMBXZ_2::cmdDesign_Click()
{
    if (!lv->currentItem())
        return;
    ui::showMessage(QStringLiteral("该功能尚未在本版本中提供。"), ui::Icon::Information);
}

void frmDYMBXZ_2::CmdSetPath_Click()
{
    frmDYWJLJSZ dlg(this);
    ui::runModal(dlg);
}

void frmDYMBXZ_2::cmdCancel_Click()
{
    ExitApplication();
}

} // namespace vt::designer
