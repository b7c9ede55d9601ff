/*
 * Lets a user arrange list columns and set tooltip looks, initial states and lookup defaults in
 * two dialogs that share one columns page. The columns page moves fields between a grid of shown
 * columns and a tree of hidden ones, and writes both lists back on save. The larger dialog adds
 * three more pages and reloads a page from its store whenever its tab is turned to. Edits clear a
 * clean flag, which decides whether turning the tab or closing asks to save. Loading waits for the
 * first show, because the list's object name must be set by then.
 */
#include "client/listsettings/FrmListSet.h"
#include "ui_FrmListSet.h"
#include "ui_ListColumnsPage.h"

#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/UnsavedWork.h"
#include "client/grid/GridLayout.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::listsettings {

namespace {

const QString kChangedQuestion = QStringLiteral("数据已更改，是否保存？");
// The order is part of the stored data: the system page saves the index of the chosen form, so
// index 2 means 中文简称. The base boxes offer just the first two entries.
const QStringList kNameForms = {QStringLiteral("中文全称"), QStringLiteral("英文全称"), QStringLiteral("中文简称"),
                                QStringLiteral("英文简称")};
const char *const kPartyLabels[kPartyForms] = {"委托单位", "供货人",   "发货人",   "收货人", "通知人",
                                               "货运代理", "拖车行",   "报关报检行", "目的港代理", "船公司",
                                               "订舱代理", "航空公司", "仓库",     "其他",   "结算单位"};
const char *const kBaseLabels[kBaseForms] = {"港口", "航线", "国家"};
// Tree nodes carry a key whose first letter tells the kind: "A" plus the group name for a group,
// "B" plus a suffix for a column. The tag role holds the field name and is filled on column nodes.
const int kKeyRole = Qt::UserRole;
const int kTagRole = Qt::UserRole + 1;

void lsShowError(const QString &text)
{
    ui::showMessage(text, ui::Icon::Critical, ui::kDefaultTitle);
}

// Colours are kept as numbers with red in the low byte.
qint64 lsColourNumber(const QColor &c) { return c.red() | (c.green() << 8) | (qint64(c.blue()) << 16); }

void lsPaintSwatch(QLabel *swatch, qint64 number)
{
    const QColor c = spread::colorFromNumber(number);
    swatch->setStyleSheet(QStringLiteral("background:%1; border:1px solid gray;").arg(c.name()));
}

} // namespace

QString ListSetCaption()
{
    return QStringLiteral("个性化设置 - [") + core::login().userName + QStringLiteral("]");
}

// ================================================================ columns page

ListColumnsPage::ListColumnsPage(bool fallbackToDefault, QWidget *parent)
    : QWidget(parent), m_fallbackToDefault(fallbackToDefault)
{
    // The form object is local, but setupUi makes the widgets children of this page, so the
    // pointers copied from it stay valid after the constructor ends.
    Ui::ListColumnsPage form;
    form.setupUi(this);
    g1 = form.g1;
    tvw1 = form.tvw1;
    lblShow = form.lblShow;
    lblHide = form.lblHide;
    CmdOK = form.CmdOK;
    CmdCancel = form.CmdCancel;
    // Columns 1 to 3 hold field, group and caption; row 0 is the header. The first two are hidden
    // but not spare: save reads the field and hideActive reads both.
    g1->setMaxCols(3);
    g1->setMaxRows(0);
    g1->SetText(0, 0, QStringLiteral("序号"));
    // These arrays count from 0 and grid columns from 1, hence the c - 1 below.
    const char *fields[] = {"FieldName", "GroupName", "CName"};
    const char *captions[] = {"字段", "分组名", "显示列名"};
    for (int c = 1; c <= 3; ++c) {
        g1->SetText(c, 0, QString::fromUtf8(captions[c - 1]));
        g1->setDataField(c, QString::fromLatin1(fields[c - 1]));
    }
    g1->setColHidden(1, true);
    g1->setColHidden(2, true);
    g1->setColLocked(3, true);
    g1->setColWidth(3, 20);
    g1->setSelectionBehavior(QAbstractItemView::SelectRows);
    g1->setSelectionMode(QAbstractItemView::SingleSelection);
    g1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *command1 = form.Command1; // "<<": back from the hidden list
    auto *command2 = form.Command2; // ">>": over to the hidden list
    auto *first = form.cmdMoveFirst;
    auto *previous = form.cmdMovePrevious;
    auto *next = form.cmdMoveNext;
    auto *last = form.cmdMoveLast;
    auto *up = form.cmdUp;
    auto *down = form.cmdDown;
    auto *resetButton = form.cmdReset;

    connect(command1, &QPushButton::clicked, this, &ListColumnsPage::showSelected);
    connect(command2, &QPushButton::clicked, this, &ListColumnsPage::hideActive);
    // The double-clicked item is the current one by then, and showSelected refuses group nodes, so
    // a double click on a group moves nothing.
    connect(tvw1, &QTreeWidget::itemDoubleClicked, this, [this] { showSelected(); });
    connect(g1, &QAbstractItemView::doubleClicked, this, [this] { hideActive(); });
    // Columns hidden later are appended at the end of their group; opening the group puts them in
    // caption order again.
    connect(tvw1, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem *item) { item->sortChildren(0, Qt::AscendingOrder); });
    connect(first, &QPushButton::clicked, this, &ListColumnsPage::moveFirst);
    connect(previous, &QPushButton::clicked, this, &ListColumnsPage::movePrevious);
    connect(next, &QPushButton::clicked, this, &ListColumnsPage::moveNext);
    connect(last, &QPushButton::clicked, this, &ListColumnsPage::moveLast);
    // The signal goes out from this button alone. Code that calls save() directly gets no saved
    // signal and has to update its own clean flag.
    connect(CmdOK, &QPushButton::clicked, this, [this] {
        if (save())
            emit saved();
    });
    connect(up, &QPushButton::clicked, this, &ListColumnsPage::upload);
    connect(down, &QPushButton::clicked, this, &ListColumnsPage::download);
    connect(resetButton, &QPushButton::clicked, this, &ListColumnsPage::reset);
}

// The labels are also where the counts are kept: showSelected and hideActive read the numbers back
// from the text, so it must stay a bare integer.
void ListColumnsPage::setCounters(int shown, int hidden)
{
    lblShow->setText(QString::number(shown));
    lblHide->setText(QString::number(hidden));
}

QTreeWidgetItem *ListColumnsPage::groupNode(const QString &group)
{
    // The name is trimmed for the key, and a blank group gives the bare key "A", which
    // showSelected later recognises as "no group name".
    const QString key = QStringLiteral("A") + group.trimmed();
    for (int i = 0; i < tvw1->topLevelItemCount(); ++i)
        if (tvw1->topLevelItem(i)->data(0, kKeyRole).toString() == key)
            return tvw1->topLevelItem(i);
    // A group the loaded layout did not have: a node of its own.
    auto *node = new QTreeWidgetItem(tvw1, {group.trimmed().isEmpty() ? QStringLiteral("其它") : group.trimmed()});
    node->setData(0, kKeyRole, key);
    return node;
}

bool ListColumnsPage::load()
{
    // Both lists and the counters are emptied before reading, so a failed load leaves an empty
    // page instead of the previous columns.
    tvw1->clear();
    g1->setMaxRows(0);
    setCounters(0, 0);
    m_sequence = 0;
    QString error;
    const auto page = LoadColumnsPage(objectName_, &error);
    if (!page) {
        lsShowError(error);
        return false;
    }
    for (const QString &g : page->groups) {
        QString text = g;
        // An unnamed group needs a caption: 全部 when it is the sole group, 其它 beside others. The
        // key stays "A" in both cases, so the made-up caption is not taken for a group name.
        if (text.isEmpty())
            text = page->groups.size() == 1 ? QStringLiteral("全部") : QStringLiteral("其它");
        auto *node = new QTreeWidgetItem(tvw1, {text});
        node->setData(0, kKeyRole, QStringLiteral("A") + g);
    }
    for (const ColumnItem &c : page->hidden) {
        // With exactly one top node every hidden column goes under it, whatever its own group.
        // With no groups at all, the first column makes a node through groupNode and the rest
        // follow it there.
        QTreeWidgetItem *parent = tvw1->topLevelItemCount() == 1 ? tvw1->topLevelItem(0) : groupNode(c.groupName);
        auto *node = new QTreeWidgetItem(parent, {c.cName});
        // The running number just makes keys distinct, B1, B2 and so on; hideActive builds its
        // keys from the field name instead. The field itself is always read from the tag.
        node->setData(0, kKeyRole, QStringLiteral("B%1").arg(++m_sequence));
        node->setData(0, kTagRole, c.fieldName);
    }
    g1->setMaxRows(int(page->shown.size()));
    for (int i = 0; i < int(page->shown.size()); ++i) {
        const ColumnItem &c = page->shown[size_t(i)];
        g1->SetText(1, i + 1, c.fieldName);
        g1->SetText(2, i + 1, c.groupName);
        g1->SetText(3, i + 1, c.cName);
    }
    setCounters(int(page->shown.size()), int(page->hidden.size()));
    tvw1->expandAll();
    return true;
}

void ListColumnsPage::showSelected()
{
    QTreeWidgetItem *node = tvw1->currentItem();
    // Just column nodes can be moved. A group node has no parent, and its key starts with "A".
    if (!node || !node->parent() || node->data(0, kKeyRole).toString().startsWith(u'A'))
        return;
    // The column goes in below the active row: active row 2 of 5 gives row 3. In an empty grid the
    // clamp gives 0, so the new row is 1; an active row past the end appends.
    const int row = std::clamp(g1->ActiveRow(), 0, g1->MaxRows()) + 1;
    g1->insertRows(row, 1);
    g1->SetText(1, row, node->data(0, kTagRole).toString());
    g1->SetText(3, row, node->text(0));
    // The key "A" marks a group without a name, whose caption is display text, so an empty group
    // is stored. Node and parent must be read before the node is deleted below.
    const QString parentKey = node->parent()->data(0, kKeyRole).toString();
    g1->SetText(2, row, parentKey == u"A" ? QString() : node->parent()->text(0));
    delete node; // its group node stays, even when empty
    // Making the new row active keeps repeated moves in order: two columns shown after row 2 land
    // in rows 3 and 4.
    g1->setActiveCell(1, row);
    setCounters(lblShow->text().toInt() + 1, lblHide->text().toInt() - 1);
    emit changed();
}

void ListColumnsPage::hideActive()
{
    const int row = g1->ActiveRow();
    // Row 0 is the header and must not be hidden; an empty grid has nothing to move.
    if (g1->MaxRows() == 0 || row < 1 || row > g1->MaxRows())
        return;
    const QString field = g1->GetText(1, row);
    // The same single-node rule as in load. Otherwise the hidden group cell picks the node, and
    // groupNode makes one if the group has none.
    QTreeWidgetItem *parent = tvw1->topLevelItemCount() == 1 ? tvw1->topLevelItem(0) : groupNode(g1->GetText(2, row));
    auto *node = new QTreeWidgetItem(parent, {g1->GetText(3, row)});
    node->setData(0, kKeyRole, QStringLiteral("B") + field);
    node->setData(0, kTagRole, field);
    parent->setExpanded(true);
    g1->deleteRows(row, 1);
    // The row that moved up becomes active, so the button can be pressed again at once. Hiding row
    // 5 of 5 activates row 4; an emptied grid has no row to activate.
    if (g1->MaxRows() > 0)
        g1->setActiveCell(1, std::min(row, g1->MaxRows()));
    setCounters(lblShow->text().toInt() - 1, lblHide->text().toInt() + 1);
    emit changed();
}

// Moves the active row so that it ends up at row "to". The callers check the range first; nothing
// is checked here.
void ListColumnsPage::moveRow(int to)
{
    const int from = g1->ActiveRow();
    QStringList cells;
    for (int c = 1; c <= 3; ++c)
        cells << g1->GetText(c, from);
    // Deleting before inserting makes "to" the final position in both directions. Moving row 2 to
    // 4 of 5 leaves 1, 3, 4, 5, and inserting at 4 gives 1, 3, 4, 2, 5.
    g1->deleteRows(from, 1);
    g1->insertRows(to, 1);
    for (int c = 1; c <= 3; ++c)
        g1->SetText(c, to, cells[c - 1]);
    g1->setActiveCell(1, to);
    emit changed();
}

void ListColumnsPage::moveFirst()
{
    const int row = g1->ActiveRow();
    // Row 1 is already at the top, and row 0 is the header, so neither moves.
    if (row > 1 && row <= g1->MaxRows())
        moveRow(1);
}

void ListColumnsPage::movePrevious()
{
    const int row = g1->ActiveRow();
    if (row > 1 && row <= g1->MaxRows())
        moveRow(row - 1);
}

void ListColumnsPage::moveNext()
{
    const int row = g1->ActiveRow();
    if (row >= 1 && row < g1->MaxRows())
        moveRow(row + 1);
}

void ListColumnsPage::moveLast()
{
    const int row = g1->ActiveRow();
    // MaxRows is read before moveRow deletes the row. With 5 rows the target is 5, which is one
    // past the 4 left at that moment and so appends.
    if (row >= 1 && row < g1->MaxRows())
        moveRow(g1->MaxRows());
}

bool ListColumnsPage::save()
{
    // The tree is two levels deep, groups and columns, so one inner loop finds every hidden field.
    // Empty groups add nothing.
    QStringList hidden;
    for (int i = 0; i < tvw1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *group = tvw1->topLevelItem(i);
        for (int k = 0; k < group->childCount(); ++k)
            hidden << group->child(k)->data(0, kTagRole).toString();
    }
    // Fields are collected from top to bottom, so the row order the user arranged is the order
    // handed to the store.
    QStringList shown;
    for (int r = 1; r <= g1->MaxRows(); ++r)
        shown << g1->GetText(1, r);
    QString error;
    if (!SaveColumnsPage(objectName_, hidden, shown, &error)) {
        lsShowError(error);
        return false;
    }
    ui::showMessage(QStringLiteral("保存成功！"), ui::Icon::Information, ui::kDefaultTitle);
    // Marks a successful save for whoever opened the dialog. loadWindow empties the code at the
    // start, so it stays empty if nothing was saved.
    core::editPicked().code = QStringLiteral("True");
    return true;
}

void ListColumnsPage::upload()
{
    if (!ui::askYesNo(QStringLiteral("把本地个人配置文件上传到服务器上吗？")))
        return;
    QString error;
    // Nothing from the grid is passed here, so the page's unsaved moves are not handed over; save
    // comes first if they are to count.
    if (!UploadLayout(&error)) {
        lsShowError(error);
        return;
    }
    ui::showMessage(QStringLiteral("上传成功！"), ui::Icon::Information, ui::kDefaultTitle);
}

void ListColumnsPage::download()
{
    if (!ui::askYesNo(QStringLiteral("从服务器上下载个人配置文件吗，这将覆盖本地原有配置？")))
        return;
    QString error;
    // The flag comes from the constructor: the general dialog passes true, the sea lists' dialog
    // false. Failed and NoRows both leave the page untouched.
    switch (DownloadLayout(m_fallbackToDefault, &error)) {
    case CopyResult::Failed:
        lsShowError(error);
        return;
    case CopyResult::NoRows:
        ui::showMessage(QStringLiteral("你从未上传过个人配置文件到服务器，不能下载！"), ui::Icon::Warning, ui::kDefaultTitle);
        return;
    case CopyResult::Copied:
        break;
    }
    load();
    // load itself emits nothing, so the signal is sent by hand; the dialog then counts the page as
    // edited and asks before it is left.
    emit changed();
    ui::showMessage(QStringLiteral("下载成功！"), ui::Icon::Information, ui::kDefaultTitle);
}

void ListColumnsPage::reset()
{
    if (!ui::askYesNo(QStringLiteral("重新配置本地文件吗，这将清除本地所有个人配置？")))
        return;
    QString error;
    // Just Failed stops here. NoRows goes on to the reload like Copied, unlike in download.
    if (ResetLayout(&error) == CopyResult::Failed) {
        lsShowError(error);
        return;
    }
    load();
    emit changed();
    ui::showMessage(QStringLiteral("重置成功！"), ui::Icon::Information, ui::kDefaultTitle);
}

// ================================================================ FrmListSet

FrmListSet::FrmListSet(QWidget *parent) : QDialog(parent)
{
    Ui::FrmListSet form;
    form.setupUi(this);
    setWindowTitle(ListSetCaption());
    m_tab = form.tab1;
    // The columns page is a form of its own, shared with the sea lists' dialog.
    m_columns = new ListColumnsPage(true, m_tab);
    // Inserting at 0 pushes the designed tabs up by one. loadPage and savePage rely on the result:
    // 0 columns, 1 tips, 2 states, 3 system.
    m_tab->insertTab(0, m_columns, QStringLiteral("列设置"));
    m_tab->setCurrentIndex(0);
    wireTips(form);
    wireStates(form);
    wireSystem(form);

    connect(m_columns, &ListColumnsPage::changed, this, [this] { markChanged(); });
    connect(m_columns, &ListColumnsPage::saved, this, [this] { m_clean = true; });
    connect(m_columns->CmdCancel, &QPushButton::clicked, this, &QWidget::close);
    // Connected last, so inserting the page and choosing the first tab above do not run
    // switchPage.
    connect(m_tab, &QTabWidget::currentChanged, this, &FrmListSet::switchPage);
}

FrmListSet::~FrmListSet() = default;

void FrmListSet::wireTips(const Ui::FrmListSet &form)
{
    cboFType = form.cboFType;
    cboFType->addItems(QFontDatabase::families());
    txtFType = form.txtFType;
    cboFSize = form.cboFSize;
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        cboFSize->addItem(QString::number(s));
    cboFSize->setCurrentText(QStringLiteral("9"));
    chkFBold = form.chkFBold;
    chkFItalic = form.chkFItalic;
    lblQJS = form.lblQJS;
    lblBJS = form.lblBJS;
    // A QLabel has no clicked signal; eventFilter catches the mouse release instead.
    for (QLabel *s : {lblQJS, lblBJS})
        s->installEventFilter(this);
    lsPaintSwatch(lblQJS, m_textColor);
    lsPaintSwatch(lblBJS, m_backColor);
    lblFont = form.lblFont;
    lblYHM = form.lblYHM;
    // The hidden label is storage: it carries the yhm value of the loaded tip row to the next
    // saveTips.
    lblYHM->hide();
    auto *qjsButton = form.cmdQJS;
    auto *bjsButton = form.cmdBJS;
    auto *ok = form.Command3;
    auto *exit = form.Command4;

    // Shared by all the font controls. Without the flag, filling them in loadTips would mark the
    // page as edited.
    auto edited = [this] {
        if (m_loadingTips)
            return;
        updatePreview();
        markChanged();
    };
    // The box just copies the chosen family into the text field; the preview and the save read the
    // field, so a typed name works too.
    connect(cboFType, &QComboBox::textActivated, this, [this](const QString &f) { txtFType->setText(f); });
    connect(txtFType, &QLineEdit::textChanged, this, edited);
    connect(cboFSize, &QComboBox::currentTextChanged, this, edited);
    connect(chkFBold, &QCheckBox::toggled, this, edited);
    connect(chkFItalic, &QCheckBox::toggled, this, edited);
    connect(qjsButton, &QPushButton::clicked, this, [this] { chooseColour(lblQJS, true); });
    connect(bjsButton, &QPushButton::clicked, this, [this] { chooseColour(lblBJS, false); });
    connect(ok, &QPushButton::clicked, this, [this] { saveTips(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

bool FrmListSet::eventFilter(QObject *watched, QEvent *event)
{
    // A click on a colour swatch chooses its colour.
    if (event->type() == QEvent::MouseButtonRelease && (watched == lblQJS || watched == lblBJS)) {
        // Returning true ends the event here, so the label does not handle the release as well.
        chooseColour(static_cast<QLabel *>(watched), watched == lblQJS);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmListSet::chooseColour(QLabel *swatch, bool text)
{
    const QColor start = spread::colorFromNumber(text ? m_textColor : m_backColor);
    const QColor c = ui::chooseColour(start, this);
    // An invalid colour means nothing was chosen; the colour, the swatch and the clean flag stay
    // as they were.
    if (!c.isValid())
        return;
    (text ? m_textColor : m_backColor) = lsColourNumber(c);
    // The number packs red lowest and blue highest: pure red is 255, pure blue 255 << 16 =
    // 16711680.
    lsPaintSwatch(swatch, lsColourNumber(c));
    updatePreview();
    markChanged();
}

void FrmListSet::updatePreview()
{
    QFont f(txtFType->text());
    f.setBold(chkFBold->isChecked());
    f.setItalic(chkFItalic->isChecked());
    // toInt gives 0 for text that is no number. Qt rejects point sizes of 0 or less, so the font
    // then keeps its default size.
    const int size = cboFSize->currentText().toInt();
    if (size > 0)
        f.setPointSize(size);
    lblFont->setFont(f);
    lblFont->setStyleSheet(QStringLiteral("background:%1; color:%2;")
                               .arg(spread::colorFromNumber(m_backColor).name(),
                                    spread::colorFromNumber(m_textColor).name()));
}

void FrmListSet::loadTips()
{
    QString error;
    const auto tip = LoadTips(&error);
    if (!tip) {
        lsShowError(error);
        return;
    }
    m_loadingTips = true;
    // Without a stored row the controls keep their present values.
    if (tip->found) {
        lblYHM->setText(tip->yhm);
        txtFType->setText(tip->fontName);
        // A size that is not in the list, such as 13, leaves the box unchanged.
        const int i = cboFSize->findText(QString::number(tip->size));
        if (i >= 0)
            cboFSize->setCurrentIndex(i);
        chkFBold->setChecked(tip->bold);
        chkFItalic->setChecked(tip->italic);
        m_backColor = tip->backColor;
        m_textColor = tip->textColor;
        lsPaintSwatch(lblBJS, m_backColor);
        lsPaintSwatch(lblQJS, m_textColor);
    }
    m_loadingTips = false;
    // The edited handler was held back during the loading, so the preview is refreshed once here.
    updatePreview();
}

bool FrmListSet::saveTips()
{
    TipRow t;
    t.yhm = lblYHM->text();
    t.fontName = txtFType->text();
    t.size = cboFSize->currentText().toInt();
    // Empty or non-numeric text gives 0 and is stored as 9, the size the box starts with.
    if (t.size <= 0)
        t.size = 9;
    t.bold = chkFBold->isChecked();
    t.italic = chkFItalic->isChecked();
    t.textColor = m_textColor;
    t.backColor = m_backColor;
    QString error;
    if (!SaveTips(t, &error)) {
        lsShowError(error + QLatin1Char('\r') + QStringLiteral("保存失败！"));
        return false;
    }
    lblYHM->setText(t.yhm);
    // The next grid laid out shows the new tips.
    grid::GridTextTip = {t.fontName, t.size, t.bold, t.italic, spread::colorFromNumber(t.textColor),
                         spread::colorFromNumber(t.backColor)};
    ui::showMessage(QStringLiteral("保存成功！"), ui::Icon::Information, ui::kDefaultTitle);
    core::editPicked().code = QStringLiteral("True");
    m_clean = true;
    return true;
}

void FrmListSet::wireStates(const Ui::FrmListSet &form)
{
    g2 = form.g2;
    g2->setMaxCols(4);
    g2->setMaxRows(0);
    g2->SetText(0, 0, QStringLiteral("序号"));
    const char *fields[] = {"YWDM", "YWMC", "ZTDM", "ZTMC"};
    const char *captions[] = {"业务代码", "业务名称", "状态代码", "状态名称"};
    for (int c = 1; c <= 4; ++c) {
        g2->SetText(c, 0, QString::fromUtf8(captions[c - 1]));
        g2->setDataField(c, QString::fromLatin1(fields[c - 1]));
    }
    // The hidden code columns feed the logic: column 1 looks up the states a row may have, and
    // column 3 is saved with the name.
    g2->setColHidden(1, true);
    g2->setColHidden(3, true);
    g2->setColLocked(2, true);
    g2->setColWidth(2, 24);
    g2->setColWidth(4, 24);
    auto *ok = form.Command6;
    auto *exit = form.Command5;
    // Just the cell being edited has a drop-down. The cell left turns back to plain text before
    // enterStateCell prepares the new one.
    connect(g2, &spread::SpreadGrid::LeaveCell, this, [this](int col, int row, int newCol, int newRow) {
        if (col == 4 && row >= 1 && row <= g2->MaxRows())
            g2->setCellType(col, row, spread::CellType::Edit);
        enterStateCell(newCol, newRow);
    });
    connect(g2, &spread::SpreadGrid::Change, this, [this](int col, int row) {
        // Column 3 is written by this handler itself, so changes outside the name column are not
        // treated as edits.
        if (col != 4)
            return;
        // The state's code goes with its name, so lists by name and by code agree.
        if (row == m_stateRow)
            for (const FlowState &s : m_rowStates)
                if (s.name == g2->GetText(4, row))
                    g2->SetText(3, row, s.id);
        markChanged();
    });
    connect(ok, &QPushButton::clicked, this, [this] { saveStates(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

void FrmListSet::enterStateCell(int col, int row)
{
    // Cleared before any early return, so states of the row left cannot be matched to another one;
    // m_stateRow 0 fits no data row.
    m_rowStates.clear();
    m_stateRow = 0;
    if (col != 4 || row < 1 || row > g2->MaxRows())
        return;
    QString error;
    const auto states = FlowStatesOf(g2->GetText(1, row), &error);
    if (!states) {
        lsShowError(error);
        return;
    }
    // Without any states for the row the cell stays plain text.
    if (states->empty())
        return;
    m_rowStates = *states;
    m_stateRow = row;
    QStringList names;
    for (const FlowState &s : m_rowStates)
        names << s.name;
    g2->setCellType(4, row, spread::CellType::ComboBox);
    g2->setCellComboItems(4, row, names);
}

void FrmListSet::loadStates()
{
    QString error;
    const auto rows = LoadInitialStates(&error);
    // The rows go before the error check. After a failed load the grid is empty, and saveStates
    // then returns without writing.
    g2->setMaxRows(0);
    if (!rows) {
        lsShowError(error);
        return;
    }
    g2->setMaxRows(int(rows->size()));
    for (int i = 0; i < int(rows->size()); ++i) {
        const StateRow &r = (*rows)[size_t(i)];
        g2->SetText(1, i + 1, r.ywdm);
        g2->SetText(2, i + 1, r.ywmc);
        g2->SetText(3, i + 1, r.ztdm);
        g2->SetText(4, i + 1, r.ztmc);
    }
}

bool FrmListSet::saveStates()
{
    if (g2->MaxRows() == 0)
        return true;
    std::vector<StateRow> rows;
    // Every row is sent, changed or not.
    for (int r = 1; r <= g2->MaxRows(); ++r)
        rows.push_back({g2->GetText(1, r), g2->GetText(2, r), g2->GetText(3, r), g2->GetText(4, r)});
    QString error;
    if (!SaveInitialStates(rows, &error)) {
        lsShowError(error + QLatin1Char('\r') + QStringLiteral("保存失败！"));
        return false;
    }
    ui::showMessage(QStringLiteral("保存成功！"), ui::Icon::Information, ui::kDefaultTitle);
    m_clean = true;
    return true;
}

void FrmListSet::wireSystem(const Ui::FrmListSet &form)
{
    Combo1 = form.Combo1;
    Combo2 = form.Combo2;
    // The boxes are found by object name, Combo3_0 upwards. The form must have one for each index,
    // since loadSystem and saveSystem use the pointers unchecked.
    for (int i = 0; i < kPartyForms; ++i)
        Combo3[i] = findChild<QComboBox *>(QStringLiteral("Combo3_%1").arg(i));
    for (int i = 0; i < kBaseForms; ++i)
        Combo4[i] = findChild<QComboBox *>(QStringLiteral("Combo4_%1").arg(i));
    auto *ok = form.Command7;
    auto *cancel = form.Command8;
    connect(ok, &QPushButton::clicked, this, [this] { saveSystem(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void FrmListSet::loadSystem()
{
    QStringList dayItems;
    for (int d = 1; d <= 365; ++d)
        dayItems << QString::number(d);
    // The page is loaded again on each turn of the tab, so the items are cleared first or they
    // would pile up. 30 stands if the stored values cannot be read.
    for (QComboBox *c : {Combo1, Combo2}) {
        c->clear();
        c->addItems(dayItems);
        c->setCurrentText(QStringLiteral("30"));
    }
    for (QComboBox *c : Combo3) {
        c->clear();
        c->addItems(kNameForms);
    }
    for (QComboBox *c : Combo4) {
        c->clear();
        c->addItems(kNameForms.mid(0, 2));
    }
    QString error;
    const auto mode = LoadSelectMode(&error);
    if (!mode) {
        lsShowError(error);
        return;
    }
    Combo1->setCurrentText(QString::number(mode->xsqj));
    Combo2->setCurrentText(QString::number(mode->bgts));
    // The stored number is the index into kNameForms, which is why the items must be filled before
    // this point.
    for (int i = 0; i < kPartyForms; ++i)
        Combo3[i]->setCurrentIndex(mode->party[size_t(i)]);
    for (int i = 0; i < kBaseForms; ++i)
        Combo4[i]->setCurrentIndex(mode->base[size_t(i)]);
}

bool FrmListSet::saveSystem()
{
    SelectMode m;
    m.xsqj = Combo1->currentText().toInt();
    m.bgts = Combo2->currentText().toInt();
    // Zero, a negative number or text that is no number falls back to 30, the same default as in
    // loadSystem.
    if (m.xsqj <= 0)
        m.xsqj = 30;
    if (m.bgts <= 0)
        m.bgts = 30;
    // A box without a form stores the first form: -1 would make the lookups find no name.
    for (int i = 0; i < kPartyForms; ++i)
        m.party[size_t(i)] = std::max(0, Combo3[i]->currentIndex());
    for (int i = 0; i < kBaseForms; ++i)
        m.base[size_t(i)] = std::max(0, Combo4[i]->currentIndex());
    QString error;
    if (!SaveSelectMode(m, &error)) {
        lsShowError(error + QLatin1Char('\r') + QStringLiteral("保存失败！"));
        return false;
    }
    ui::showMessage(QStringLiteral("系统参数设置完成！"), ui::Icon::Information, ui::programTitle());
    return true;
}

namespace {
// The start both dialogs share: caption, the columns grid, and the user's
// layout file made when missing; false when it cannot be made.
bool listSetPrepareColumns(QDialog &dialog, ListColumnsPage &page, const QString &objectName)
{
    dialog.setWindowTitle(ListSetCaption());
    // The page's load and save pass this name on, so it must be set before either runs.
    page.objectName_ = objectName;
    grid::SetupSpreadColumns(QString(), page.g1, 0, false, true);
    grid::LocalGridLayout local(core::login().userId);
    // The file belongs to the user, not to one list: an existing one is kept, and a new one is
    // made just when none exists.
    if (!local.exists() && !grid::CreateLocalGridFile(objectName)) {
        ui::showMessage(QStringLiteral("用户配置文件生成失败！"), ui::Icon::Critical, ui::kDefaultTitle);
        // Without a layout file the page cannot be saved with its button, and the callers stop
        // before loading.
        page.CmdOK->setEnabled(false);
        return false;
    }
    return true;
}
} // namespace

void FrmListSet::loadWindow()
{
    // showEvent comes again each time the window is shown; the flag keeps a second show from
    // discarding edits. It is set before the preparation, so a failed one is not repeated.
    if (m_loaded)
        return;
    m_loaded = true;
    if (!listSetPrepareColumns(*this, *m_columns, mObjectName))
        return;
    m_clean = true;
    m_page = m_tab->currentIndex();
    loadPage(m_page);
    core::editPicked().code.clear();
}

void FrmListSet::loadPage(int index)
{
    switch (index) {
    case 0:
        m_columns->load();
        break;
    case 1:
        loadTips();
        break;
    case 2:
        loadStates();
        break;
    case 3:
        loadSystem();
        break;
    default:
        break;
    }
}

bool FrmListSet::savePage(int index)
{
    switch (index) {
    case 0:
        if (!m_columns->save())
            return false;
        // A direct save() sends no saved signal, so the flag is set here as well.
        m_clean = true;
        return true;
    case 1:
        return saveTips();
    case 2:
        return saveStates();
    case 3:
        return saveSystem();
    default:
        return true;
    }
}

void FrmListSet::switchPage(int index)
{
    if (m_switching || !m_loaded)
        return;
    // A user's own list settings need no right. The page has turned
    // already: Cancel leaves the edits unsaved as No does.
    if (!m_clean)
        core::AskSaveOnLeave(kChangedQuestion, [this] { return savePage(m_page); }, true);
    // Until this line m_page is still the page being left, and the question above needs that: its
    // save must write the old page, not the one now in view.
    m_page = index;
    loadPage(index);
    // Set after loading, so nothing that happens while the controls are filled counts as the
    // user's edit.
    m_clean = true;
}

void FrmListSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    loadWindow();
}

void FrmListSet::closeEvent(QCloseEvent *event)
{
    // A user's own list settings need no right; a failed save has been
    // said and the window closes as before.
    if (!m_clean && !core::AskSaveOnLeave(kChangedQuestion, [this] {
            savePage(m_page);
            return true;
        }, true)) {
        // Ignoring the event keeps the window open with its edits.
        event->ignore();
        return;
    }
    m_clean = true;
    QDialog::closeEvent(event);
}

// ================================================================ FrmseaListSet

FrmseaListSet::FrmseaListSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmseaListSet"));
    setWindowTitle(QStringLiteral("显示设置"));
    resize(720, 480);
    auto *v = new QVBoxLayout(this);
    m_columns = new ListColumnsPage(false, this);
    v->addWidget(m_columns);
    connect(m_columns, &ListColumnsPage::changed, this, [this] { m_clean = false; });
    connect(m_columns, &ListColumnsPage::saved, this, [this] {
        // The flag must be set before close(), or closeEvent would ask about changes that have
        // just been saved.
        m_clean = true;
        close();
    });
    connect(m_columns->CmdCancel, &QPushButton::clicked, this, [this] {
        // Cleared before close(): if the closing question leads to a save, that save sets the code
        // to "True" again and the opener still learns of it.
        core::editPicked().code.clear();
        close();
    });
}

void FrmseaListSet::loadWindow()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (!listSetPrepareColumns(*this, *m_columns, mObjectName))
        return;
    m_clean = true;
    m_columns->load();
    core::editPicked().code.clear();
}

void FrmseaListSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    loadWindow();
}

void FrmseaListSet::closeEvent(QCloseEvent *event)
{
    // A user's own list settings need no right.
    if (!m_clean) {
        // save() is called directly, so no saved signal goes out; its handler would call close()
        // again from inside this event. The result of the save is passed back, unlike in
        // FrmListSet, which reports true even after a failure.
        if (!core::AskSaveOnLeave(kChangedQuestion, [this] { return m_columns->save(); }, true)) {
            event->ignore();
            return;
        }
        m_clean = true;
    }
    QDialog::closeEvent(event);
}

} // namespace vt::listsettings
