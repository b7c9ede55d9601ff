/*
 * Two dialogs let the user tick entries in a three-column grid and hand the result to the load and
 * save functions of the settings data. The grid is the only store in between: the caption sits in
 * column 2 and the field key in hidden column 3, so each row can be turned back into an item
 * without a lookup. XObject or StlProjectName must be set before the first show, because
 * showEvent() loads the list once and later saves use the same name. FrmMHJS also exchanges its
 * ticks with the server, while frmSearchSet closes once its save succeeds.
 */
#include "client/listsettings/SearchSettings.h"

#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::listsettings {

namespace {

QPushButton *ssButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of them while the user works in the grid.
    b->setAutoDefault(false);
    return b;
}

void ssWarn(const QString &text)
{
    ui::showMessage(text, ui::Icon::Warning, ui::programTitle());
}

// A check column, a caption column and a hidden key column.
void ssSetupGrid(spread::SpreadGrid *g, const char *caption2, const char *caption3, double checkWidth, double width2)
{
    // Column 0 and row 0 hold the headings. Data rows therefore count from 1, and list index i
    // lands in row i + 1.
    g->setMaxCols(3);
    g->setMaxRows(0);
    g->SetText(0, 0, QStringLiteral("序号"));
    g->SetText(1, 0, QStringLiteral("选择"));
    g->SetText(2, 0, QString::fromUtf8(caption2));
    g->SetText(3, 0, QString::fromUtf8(caption3));
    g->setColCellType(1, spread::CellType::CheckBox);
    g->setColAlignment(1, spread::HAlign::Center);
    g->setColWidth(1, checkWidth);
    // The caption is read back from this column on save, so it is locked against typing.
    g->setColLocked(2, true);
    g->setColWidth(2, width2);
    g->setColHidden(3, true);
}

} // namespace

// ================================================================ FrmMHJS

FrmMHJS::FrmMHJS(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmMHJS"));
    setWindowTitle(QStringLiteral("模糊查询项目"));
    resize(420, 480);
    auto *v = new QVBoxLayout(this);
    auto *frame = new QGroupBox(QStringLiteral("模糊查询项目"), this);
    auto *fv = new QVBoxLayout(frame);
    Sp1 = new spread::SpreadGrid(frame);
    Sp1->setObjectName(QStringLiteral("Sp1"));
    ssSetupGrid(Sp1, "名称", "地段组合", 5, 20);
    fv->addWidget(Sp1);
    v->addWidget(frame, 1);
    auto *h = new QHBoxLayout;
    auto *up = ssButton(QStringLiteral("cmdUp"), QStringLiteral("上传(&U)"), this);
    auto *down = ssButton(QStringLiteral("cmdDown"), QStringLiteral("下载(&D)"), this);
    auto *resetButton = ssButton(QStringLiteral("cmdReset"), QStringLiteral("重置(&R)"), this);
    auto *ok = ssButton(QStringLiteral("CmdOK"), QStringLiteral("确认(&O)"), this);
    auto *cancel = ssButton(QStringLiteral("CmdCancel"), QStringLiteral("退出(&C)"), this);
    for (QPushButton *b : {up, down, resetButton})
        h->addWidget(b);
    h->addStretch(1);
    h->addWidget(ok);
    h->addWidget(cancel);
    v->addLayout(h);
    connect(ok, &QPushButton::clicked, this, &FrmMHJS::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(up, &QPushButton::clicked, this, &FrmMHJS::upload);
    connect(down, &QPushButton::clicked, this, [this] { refill(false); });
    connect(resetButton, &QPushButton::clicked, this, [this] { refill(true); });
}

FrmMHJS::~FrmMHJS() { XObject.clear(); }

void FrmMHJS::showEvent(QShowEvent *event)
{
    // Qt sends a show event each time the dialog is shown again, not just the first time;
    // loadWindow() filters out the repeats so that ticks being edited are not overwritten.
    QDialog::showEvent(event);
    loadWindow();
}

void FrmMHJS::fill(const std::vector<FuzzyItem> &list)
{
    // The row count follows the list exactly, and all three cells of each row are written, so
    // nothing of an earlier fill remains. An empty list leaves no data rows.
    Sp1->setMaxRows(int(list.size()));
    for (int i = 0; i < int(list.size()); ++i) {
        const FuzzyItem &it = list[size_t(i)];
        Sp1->SetText(1, i + 1, it.ticked ? QStringLiteral("1") : QStringLiteral("0"));
        Sp1->SetText(2, i + 1, it.cName);
        Sp1->SetText(3, i + 1, it.fieldName);
    }
}

std::vector<FuzzyItem> FrmMHJS::items() const
{
    // Reverses fill(), keeping the grid's order. Only the exact text "1" counts as ticked: a row
    // holding "1", a caption and a key gives an item with ticked true, while "0" or a blank box
    // gives false.
    std::vector<FuzzyItem> out;
    for (int r = 1; r <= Sp1->MaxRows(); ++r)
        out.push_back({Sp1->GetText(1, r) == u"1", Sp1->GetText(2, r), Sp1->GetText(3, r)});
    return out;
}

void FrmMHJS::loadWindow()
{
    if (m_loaded)
        return;
    // Set before the load, so a load that fails is reported once and not tried again on the next
    // show. The download and reset buttons do not look at this flag.
    m_loaded = true;
    core::InitFormLook(this);
    setWindowTitle(QStringLiteral("模糊查询项目"));
    QString error;
    const auto list = LoadFuzzyLocal(XObject, &error);
    if (!list) {
        ssWarn(error);
        return;
    }
    fill(*list);
}

void FrmMHJS::save()
{
    QString error;
    // The dialog stays open after a successful save, so the user can still upload the same ticks
    // or change them.
    if (!SaveFuzzyLocal(XObject, items(), &error)) {
        ssWarn(error);
        return;
    }
    ui::showMessage(QStringLiteral("系统保存成功！"), ui::Icon::Information, ui::programTitle());
}

void FrmMHJS::upload()
{
    QString error;
    // Takes the rows as they stand in the grid, including ticks that have not been saved with the
    // confirm button.
    if (!UploadFuzzy(XObject, items(), &error)) {
        ssWarn(error);
        return;
    }
    ui::showMessage(QStringLiteral("系统上传成功！"), ui::Icon::Information, ui::programTitle());
}

void FrmMHJS::refill(bool defaults)
{
    // The old rows go before the server is asked. If the load fails, the grid is left empty
    // instead of showing rows that could be taken for the downloaded ones.
    Sp1->setMaxRows(0);
    QString error;
    // Download and reset share this path and differ only in the user id asked for and in the
    // closing message.
    const auto list = LoadFuzzyServer(XObject, defaults ? QString(QLatin1String("")) : core::login().userId, &error);
    if (!list) {
        ssWarn(error);
        return;
    }
    // The rows only go into the grid here; this method does not call SaveFuzzyLocal(), which
    // save() does.
    fill(*list);
    ui::showMessage(defaults ? QStringLiteral("系统重置成功！") : QStringLiteral("系统下载成功！"), ui::Icon::Information, ui::programTitle());
}

// ================================================================ frmSearchSet

frmSearchSet::frmSearchSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSearchSet"));
    setWindowTitle(QStringLiteral("查询选项"));
    resize(400, 440);
    auto *v = new QVBoxLayout(this);
    GRID1 = new spread::SpreadGrid(this);
    GRID1->setObjectName(QStringLiteral("GRID1"));
    ssSetupGrid(GRID1, "数据库字段", "字段名称", 5, 18);
    v->addWidget(GRID1, 1);
    auto *h = new QHBoxLayout;
    auto *all = ssButton(QStringLiteral("Command2"), QStringLiteral("全选"), this);
    auto *invertButton = ssButton(QStringLiteral("Command3"), QStringLiteral("反向选定"), this);
    auto *ok = ssButton(QStringLiteral("cmdSave"), QStringLiteral("确认(&O)"), this);
    auto *exit = ssButton(QStringLiteral("Command1"), QStringLiteral("退出(&X)"), this);
    h->addWidget(all);
    h->addWidget(invertButton);
    h->addStretch(1);
    h->addWidget(ok);
    h->addWidget(exit);
    v->addLayout(h);
    connect(all, &QPushButton::clicked, this, &frmSearchSet::selectAll);
    connect(invertButton, &QPushButton::clicked, this, &frmSearchSet::invert);
    // The dialog is accepted only when save() returns true. After a failure it stays open with the
    // ticks intact, so the user can try again or leave with the exit button.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

frmSearchSet::~frmSearchSet() = default;

void frmSearchSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    loadWindow();
}

void frmSearchSet::loadWindow()
{
    if (m_loaded)
        return;
    // As in FrmMHJS, the flag is set ahead of the load, so a failed load shows its message once
    // and leaves the grid without rows.
    m_loaded = true;
    GRID1->setMaxRows(0);
    QString error;
    const auto list = LoadSearchFields(StlProjectName, &error);
    if (!list) {
        ui::showMessage(error, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    GRID1->setMaxRows(int(list->size()));
    for (int i = 0; i < int(list->size()); ++i) {
        const SearchFieldItem &it = (*list)[size_t(i)];
        // The tick is kept as text here, not as a bool as in FuzzyItem, and goes into the cell
        // unchanged; save() brings it back to "0" or "1".
        GRID1->SetText(1, i + 1, it.used);
        GRID1->SetText(2, i + 1, it.zdxsm);
        GRID1->SetText(3, i + 1, it.zdm);
    }
}

void frmSearchSet::selectAll()
{
    for (int r = 1; r <= GRID1->MaxRows(); ++r)
        GRID1->SetText(1, r, QStringLiteral("1"));
}

void frmSearchSet::invert()
{
    for (int r = 1; r <= GRID1->MaxRows(); ++r)
        GRID1->SetText(1, r, GRID1->GetText(1, r) == u"0" ? QStringLiteral("1") : QStringLiteral("0"));
}

bool frmSearchSet::save()
{
    // Unticked rows are collected too, so SaveSearchFields() receives the whole list in grid
    // order. Three rows with boxes "1", blank and "0" give three items with used "1", "0" and "0".
    std::vector<SearchFieldItem> list;
    for (int r = 1; r <= GRID1->MaxRows(); ++r) {
        // A box never set counts as unticked.
        const QString used = GRID1->GetText(1, r) == u"1" ? QStringLiteral("1") : QStringLiteral("0");
        list.push_back({used, GRID1->GetText(2, r), GRID1->GetText(3, r)});
    }
    QString error;
    if (!SaveSearchFields(StlProjectName, list, &error)) {
        ui::showMessage(error, ui::Icon::None, ui::programTitle());
        return false;
    }
    ui::showMessage(QStringLiteral("设置成功!"), ui::Icon::Information, QStringLiteral("提示"));
    return true;
}

} // namespace vt::listsettings
