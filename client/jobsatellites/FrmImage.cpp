/*
 * Two dialogs over images kept as database blobs: one shows, stores and clears the scan of a
 * single record, the other lists a job's attachments and adds, replaces, deletes, voids, previews
 * or downloads them. Both load on first show, so the caller has to set the job number, and for the
 * scan its code, before showing them. Bytes come back through ReadBlob or ReadBlobToFile, while
 * changes go through the record classes after a right check. The attachment grid carries the
 * stored number, type and void mark in hidden columns, and commands on a stored row take their
 * record from these, not from what the clerk has typed. The scan dialog uses m_pathFromStore to
 * tell a path read from the database from a newly chosen file.
 */
#include "client/jobsatellites/FrmImage.h"
#include "ui_FrmImage1.h"

#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/grid/ListLoader.h"
#include "client/grid/ShownListRow.h"
#include "client/jobsatellites/DocumentRecords.h"
#include "client/jobsatellites/SatelliteRoutines.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace vt::jobsatellites {

namespace {
// Scans and attachments are the job's documents: changed only with the
// document right, and never on a finished, cancelled or locked job.
const QString kDocumentModule = QStringLiteral("00060005");
// Asked again at each changing command, even though the attachment buttons are already greyed on
// load. Callers stop on false without a message of their own.
bool mayChangeJobDocuments(const QString &job)
{
    return core::CheckCmdRight(kDocumentModule, QStringLiteral("N"), job.trimmed());
}
} // namespace

namespace {
// While set, it answers in place of the file dialog for both windows of this unit.
FileDialogHook g_fileDialogHook;

// An empty result means that no file was chosen, and the button handlers then do nothing.
QString askFileName(QWidget *parent, bool save, const QString &filter, const QString &proposed = QString())
{
    // The hook is not given the proposed name; it has to return a complete file name itself.
    if (g_fileDialogHook)
        return g_fileDialogHook(parent, save, filter);
    // A proposed name makes sense only for saving, so opening passes an empty one.
    return ui::chooseFile(parent, QString(), save ? proposed : QString(), filter, save);
}

// The folder of the local copies ("TP.JPG" and the attachment preview).
QString imageFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Qt returns an empty string when it can determine no writable location; the temp folder then
    // stands in so that the copy still has a target.
    if (dir.isEmpty())
        dir = QDir::tempPath();
    // The application data folder need not exist yet, and writing a file into it does not create
    // it.
    QDir().mkpath(dir);
    return dir;
}

// Shows bytes in the picture box; what is no picture is named as such.
void showPicture(QLabel *box, const QByteArray &bytes)
{
    QPixmap pm;
    // Empty bytes skip decoding and leave a blank box, while bytes that cannot be decoded get the
    // text with their size.
    if (!bytes.isEmpty() && pm.loadFromData(bytes)) {
        box->setPixmap(pm);
        // The scroll area does not resize its widget, so the label must take the picture's size
        // itself; otherwise the picture would be cut off and could not be scrolled.
        box->resize(pm.size());
    } else {
        box->setPixmap(QPixmap());
        box->setText(bytes.isEmpty() ? QString()
                                     : QStringLiteral("该文件不是可显示的图片（%1 字节），可下载到本地后查看。")
                                           .arg(bytes.size()));
        box->adjustSize();
    }
}

// A picture from a file: its image when the file is one, else its size.
// Only an image is read whole; any other file is only measured.
void showPictureFile(QLabel *box, const QString &path)
{
    QImageReader reader(path);
    QImage image;
    // The format check comes first, so a large file that is no image is turned away without being
    // read whole.
    if (reader.canRead() && reader.read(&image)) {
        const QPixmap pm = QPixmap::fromImage(image);
        box->setPixmap(pm);
        box->resize(pm.size());
        return;
    }
    // The size is 0 for a missing file as well as for an empty one, so both end in a blank box
    // instead of a message about 0 bytes.
    const qint64 n = QFileInfo(path).size();
    box->setPixmap(QPixmap());
    box->setText(n <= 0 ? QString()
                        : QStringLiteral("该文件不是可显示的图片（%1 字节），可下载到本地后查看。").arg(n));
    box->adjustSize();
}

// Hands back two widgets: the scroll area as the result and the label inside it through the
// reference. The area owns the label, so callers must not delete it separately.
QScrollArea *pictureArea(QWidget *parent, QLabel *&picture)
{
    auto *area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("Picture1"));
    area->setMinimumHeight(240);
    picture = new QLabel(area);
    picture->setObjectName(QStringLiteral("Picture2"));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    area->setWidget(picture);
    // The label keeps its own size, and scroll bars appear once a picture is larger than the area.
    area->setWidgetResizable(false);
    return area;
}

// Tells the user itself when it returns true, so callers just stop. A file of exactly
// kSmallestStoredFile bytes is still refused. The message names 50 bytes in plain text and has to
// be changed along with the constant.
bool fileTooSmall(qint64 n)
{
    if (n > kSmallestStoredFile)
        return false;
    ui::showMessage(QStringLiteral("该文件过小（不超过50字节），不能保存！"), ui::Icon::Warning, QString());
    return true;
}
} // namespace

// Returns the hook that was set before, so that a caller can put it back when done.
FileDialogHook setImageFileDialogHook(FileDialogHook hook)
{
    FileDialogHook old = std::move(g_fileDialogHook);
    g_fileDialogHook = std::move(hook);
    return old;
}

// The Ui object lives only during the constructor, but the widgets it makes belong to the dialog,
// so the pointers copied from it stay valid.
FrmImage1::FrmImage1(QWidget *parent) : QDialog(parent)
{
    Ui::FrmImage1 form;
    form.setupUi(this);
    TxtJobCode = form.TxtJobCode;
    TxtWJLX = form.TxtWJLX;
    Picture1 = form.Picture1;
    Picture2 = form.Picture2;
    txtPath = form.txtPath;
    CmdImage = form.CmdImage;
    txtPath1 = form.txtPath1;
    Com = form.Com;
    Command3 = form.Command3;
    Command1 = form.Command1;
    Command5 = form.Command5;

    // textEdited fires for typing but not for setText, so showing the stored path leaves the flag
    // alone. ChooseFile sets its path by code and therefore resets the flag itself.
    connect(txtPath, &QLineEdit::textEdited, this, [this] { m_pathFromStore = false; });
    connect(CmdImage, &QPushButton::clicked, this, [this] {
        const QString f = askFileName(this, false, QStringLiteral("*.*"));
        if (!f.isEmpty())
            ChooseFile(f);
    });
    connect(Com, &QPushButton::clicked, this, [this] {
        const QString f = askFileName(this, true, QStringLiteral("*.JPG"));
        if (!f.isEmpty())
            SaveCopyAs(f);
    });
    connect(Command3, &QPushButton::clicked, this, [this] { SaveImage(); });
    connect(Command1, &QPushButton::clicked, this, [this] { ClearImage(); });
    connect(Command5, &QPushButton::clicked, this, [this] { accept(); });
}

void FrmImage1::showEvent(QShowEvent *event)
{
    // A window that is hidden and shown again keeps its contents; only the look is applied at each
    // show.
    if (!m_loaded)
        LoadForm();
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

void FrmImage1::LoadForm()
{
    m_loaded = true;
    // Must be set before ShowStoredImage, which takes its target file from this field.
    txtPath1->setText(QDir(imageFolder()).filePath(QStringLiteral("TP.JPG")));
    TxtWJLX->setText(SWJLX);
    TxtJobCode->setText(SJobCode);
    ShowStoredImage();
}

// Copies the stored image into the file named in txtPath1 and shows it from there. An image that
// is missing or empty gives false without a message; a database or file error is reported. On
// false the picture box and txtPath stay as they were.
bool FrmImage1::ShowStoredImage()
{
    auto &db = core::Db();
    const QString path = db.scalar(QStringLiteral("SELECT cslj FROM bus_gzhwj WHERE wjcode = ?"), {SCode}).toString();
    QString reason;
    const QVariant stored = db.scalar(QStringLiteral("SELECT length(wjmc) FROM bus_gzhwj WHERE wjcode = ?"), {SCode});
    // Checked before the null test, because a failed query and a missing image both come back as
    // null.
    if (db.lastError().isError()) {
        ui::showMessage(QStringLiteral("READ PICTURE ERR:") + db.lastError().message, ui::Icon::None, QString());
        return false;
    }
    // Null covers a missing row as well as an empty column, since length of NULL is NULL.
    if (stored.isNull() || stored.toLongLong() <= 0)
        return false;
    // Straight from the column into the file, slice by slice.
    if (!ReadBlobToFile(this, QStringLiteral("SELECT length(wjmc) FROM bus_gzhwj WHERE wjcode = ?"),
                        QStringLiteral("SELECT substring(wjmc FROM ? FOR ?) FROM bus_gzhwj WHERE wjcode = ?"), {SCode},
                        txtPath1->text(), &reason)) {
        ui::showMessage(QStringLiteral("READ PICTURE ERR:") + reason, ui::Icon::None, QString());
        return false;
    }
    txtPath->setText(path);
    // The path shown is the one recorded in the database, so SaveImage must not take it for a new
    // choice.
    m_pathFromStore = true;
    showPictureFile(Picture2, txtPath1->text());
    return true;
}

// Only displays the file; nothing is stored until SaveImage, which reads it again from the path.
void FrmImage1::ChooseFile(const QString &path)
{
    txtPath->setText(path);
    m_pathFromStore = false;
    QFile f(path);
    // The limit is 67,108,864 bytes and concerns the display alone: a larger file leaves the box
    // blank but stays chosen in txtPath. A missing file has size 0 and fails at open.
    if (f.size() > 64 * 1024 * 1024 || !f.open(QIODevice::ReadOnly)) {
        showPicture(Picture2, QByteArray());
        return;
    }
    showPicture(Picture2, f.readAll());
}

void FrmImage1::SaveCopyAs(const QString &path)
{
    // The extension is added here, so "scan" becomes "scan.JPG". ShowStoredImage then writes to
    // that name, which stays the target for later reads by this window.
    txtPath1->setText(path + QStringLiteral(".JPG"));
    ShowStoredImage();
}

// Checks run from cheap to costly, and the database is written only after the path, the right, the
// new choice and the file itself have passed. An empty path returns quietly.
bool FrmImage1::SaveImage()
{
    const QString path = txtPath->text().trimmed();
    if (path.isEmpty())
        return false;
    if (!mayChangeJobDocuments(SJobCode))
        return false;
    if (m_pathFromStore) {
        // Only the stored image's old path is shown: no new file was chosen.
        ui::showMessage(QStringLiteral("没有选择新的图象文件，原有图象保持不变。"), ui::Icon::Information, QString());
        return false;
    }
    QFileInfo file(path);
    if (!file.isFile() || !file.isReadable()) {
        ui::showMessage(QStringLiteral("无法读取文件：") + path, ui::Icon::Warning, QString());
        return false;
    }
    if (fileTooSmall(file.size()))
        return false;
    Bus_GZHWJ image;
    if (!image.StoreFile(this, SCode, path)) {
        ui::showMessage(image.lastError().message, ui::Icon::Warning, QString());
        return false;
    }
    // The file is now the stored image, so pressing save again stores nothing until another file
    // is chosen or a path is typed.
    m_pathFromStore = true;
    ui::showMessage(QStringLiteral("该文件图象保存成功，请继续操作……"), ui::Icon::Information, QString());
    return true;
}

// The right is asked before the question, so a user without it is not made to confirm something
// that cannot happen.
bool FrmImage1::ClearImage()
{
    if (!mayChangeJobDocuments(SJobCode))
        return false;
    if (ui::showMessage(QStringLiteral("确实要清除该文件图象吗？"), ui::Icon::Warning, QString(), ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return false;
    Bus_GZHWJ image;
    if (!image.Clear(SCode)) {
        ui::showMessage(image.lastError().message, ui::Icon::Warning, QString());
        return false;
    }
    showPicture(Picture2, QByteArray());
    txtPath->clear();
    // The path is empty now, so SaveImage stops at its first check until a file is chosen.
    m_pathFromStore = false;
    ui::showMessage(QStringLiteral("该文件图象清除成功，请继续操作……"), ui::Icon::Information, QString());
    return true;
}

// Built in code instead of from a form. The widgets have the dialog as parent and are deleted with
// it.
FrmImage::FrmImage(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmImage"));
    setWindowTitle(QStringLiteral("工作号相关附件"));
    resize(900, 620);
    auto *outer = new QVBoxLayout(this);
    Grid1 = new spread::SpreadGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    outer->addWidget(Grid1, 1);
    auto *pathRow = new QHBoxLayout;
    txtPath = new QLineEdit(this);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    CmdBrowse = new QPushButton(QStringLiteral("&B"), this);
    CmdBrowse->setObjectName(QStringLiteral("CmdImage"));
    pathRow->addWidget(new QLabel(QStringLiteral("附件路径："), this));
    pathRow->addWidget(txtPath, 1);
    pathRow->addWidget(CmdBrowse);
    outer->addLayout(pathRow);
    Picture1 = pictureArea(this, Picture2);
    outer->addWidget(Picture1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const QString captions[7] = {QStringLiteral("&0、添加"), QStringLiteral("&1、删除"), QStringLiteral("&2、作废与取消作废"),
                                 QStringLiteral("&3、保存"), QStringLiteral("&4、预览"), QStringLiteral("&6、下载到本地"),
                                 QStringLiteral("&5、退出")};
    // Captions, numbers and buttonSlots run in parallel and must keep the same order. The numbers
    // are not the positions: index 5 is Command6 for download and index 6 is Command5 for exit,
    // which puts exit last in the row.
    const int numbers[7] = {0, 1, 2, 3, 4, 6, 5};
    QPushButton **buttonSlots[7] = {&Command0, &Command1, &Command2, &Command3, &Command4, &Command6, &Command5};
    for (int i = 0; i < 7; ++i) {
        *buttonSlots[i] = new QPushButton(captions[i], this);
        (*buttonSlots[i])->setObjectName(QStringLiteral("Command%1").arg(numbers[i]));
        // The slot holds the address of the member pointer, so the loop fills the member itself;
        // the connects below need all seven to be set.
        buttons->addWidget(*buttonSlots[i]);
    }
    outer->addLayout(buttons);
    connect(CmdBrowse, &QPushButton::clicked, this, [this] {
        const QString f = askFileName(this, false, QStringLiteral("*.*"));
        if (!f.isEmpty())
            txtPath->setText(f);
    });
    connect(Command0, &QPushButton::clicked, this, [this] { AddRow(); });
    connect(Command1, &QPushButton::clicked, this, [this] { DeleteAttachment(); });
    connect(Command2, &QPushButton::clicked, this, [this] { VoidAttachment(); });
    connect(Command3, &QPushButton::clicked, this, [this] { SaveAttachment(); });
    connect(Command4, &QPushButton::clicked, this, [this] { PreviewAttachment(); });
    connect(Command6, &QPushButton::clicked, this, [this] { DownloadAttachment(); });
    connect(Command5, &QPushButton::clicked, this, [this] { accept(); });
}

void FrmImage::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        LoadForm();
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

// Order matters: FillGrid uses m_types for the combo items and m_mayChange for the column locks,
// so both are set before it runs.
void FrmImage::LoadForm()
{
    m_loaded = true;
    m_types.clear();
    auto rs = core::Db().query(QStringLiteral("SELECT codevalue FROM inf_standardcodedetail "
                                              "WHERE yx = 1 AND codetype = 'CardType' ORDER BY lower(appendvalue::text), codeid"));
    // If the query fails, the type list stays empty and the window still opens.
    if (rs)
        for (; !rs->eof(); rs->moveNext())
            m_types << rs->text(QStringLiteral("codevalue")).trimmed();
    // Commands a user may not use are greyed; each still asks its right.
    m_mayChange = core::HasCmdRight(kDocumentModule, QStringLiteral("N"), SJobCode.trimmed());
    // Preview, download and exit are left out, so a user without the change right can still look
    // at attachments.
    for (QWidget *w : {static_cast<QWidget *>(Command0), static_cast<QWidget *>(Command1),
                       static_cast<QWidget *>(Command2), static_cast<QWidget *>(Command3),
                       static_cast<QWidget *>(CmdBrowse), static_cast<QWidget *>(txtPath)})
        w->setEnabled(m_mayChange);
    FillGrid();
}

namespace {
// Grid columns: the six shown, then the number and the stored values the
// desk's commands are checked against.
enum AttachmentCol { TypeCol = 1, PathCol, NameCol, UserCol, DateCol, VoidCol, NumberCol, ShownTypeCol, ShownVoidCol,
                     // Equals 9, the number of the last column, because columns count from 1. A
                     // column added at the end has to move this alias along with the headings,
                     // widths and field list.
                     AttachmentCols = ShownVoidCol };

const QString kAttachmentGoneAtPress = QStringLiteral("该附件已被其他用户删除或替换。\n本次操作未执行，请重新打开附件窗口。");

// A job's attachments as the list reads them, each field into its column.
grid::ListDefinition attachmentList(const QString &job)
{
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("the clerk types into these rows and the window saves them together: a row read again under him would lose his typing");
    // The type and the void mark are read twice, once for display and once as the stored value.
    // The name column strips everything up to the last slash and adds the size: "in/a.jpg" with
    // 2048 bytes shows as "a.jpg（2048 字节）", and an attachment without content counts as 0.
    def.columns = {{QStringLiteral("wjlx"), QStringLiteral("文件类型")},
                   {QStringLiteral("wjcspsth"), QStringLiteral("文件初始提交路径")},
                   {QStringLiteral("regexp_replace(coalesce(wjcspsth, ''), '^.*/', '') || '（' || "
                                   "coalesce(length(wjmc), 0) || ' 字节）'"),
                    QStringLiteral("文件名称")},
                   {QStringLiteral("tjry"), QStringLiteral("文件提交人员")},
                   {QStringLiteral("to_char(tjrq, 'YYYY-MM-DD HH24:MI:SS')"), QStringLiteral("文件提交日期")},
                   {QStringLiteral("CASE WHEN sc = 1 THEN '√' ELSE '' END"), QStringLiteral("作废")},
                   {QStringLiteral("xh"), QStringLiteral("序号")},
                   {QStringLiteral("wjlx"), QStringLiteral("原文件类型")},
                   {QStringLiteral("sc"), QStringLiteral("原作废")}};
    def.from = QStringLiteral(" FROM a_gzhfj");
    def.fixed = {QStringLiteral(" WHERE ywlsh = ?"), {job.trimmed()}};
    def.orderBy = QStringLiteral(" ORDER BY xh");
    def.intoGridColumns = true;
    // Pairs with def.columns by position: the first field goes to TypeCol, the ninth to
    // ShownVoidCol. A field inserted in one list needs its partner at the same place in the other.
    def.fieldColumns = {TypeCol, PathCol, NameCol, UserCol, DateCol, VoidCol, NumberCol, ShownTypeCol, ShownVoidCol};
    def.activateFirstRow = false;
    return def;
}
} // namespace

// Rebuilds the grid from the database, so rows added but not saved and types picked but not saved
// are dropped. Returns false when the list cannot be loaded, leaving the preview as it was.
bool FrmImage::FillGrid()
{
    // The attachment the clerk was on stays the active one after a reload.
    const int active = storedActiveRow();
    // Must be read before the rows are cleared below. The number is kept, not the row, because
    // rows can shift: when attachment 2 is deleted, attachment 3 moves from row 3 to row 2 and is
    // found again there.
    const QString activeNumber = active ? Grid1->GetText(NumberCol, active).trimmed() : QString();
    Grid1->setMaxRows(0);
    Grid1->setMaxCols(AttachmentCols);
    const QString heads[AttachmentCols] = {QStringLiteral("文件类型"), QStringLiteral("文件初始提交路径"),
                                           QStringLiteral("文件名称"), QStringLiteral("文件提交人员"),
                                           QStringLiteral("文件提交日期"), QStringLiteral("作废"), QStringLiteral("序号"),
                                           QStringLiteral("原文件类型"), QStringLiteral("原作废")};
    const double widths[AttachmentCols] = {10, 30, 16, 10, 16, 5, 5, 5, 5};
    for (int c = 1; c <= AttachmentCols; ++c) {
        Grid1->SetText(c, 0, heads[c - 1]);
        Grid1->setColWidth(c, widths[c - 1]);
        // Only the type can be edited, and only with the right to change; the other columns show
        // what is stored.
        Grid1->setColLocked(c, c != TypeCol || !m_mayChange);
        // The number and the two stored values are hidden, but the commands read them back from
        // the grid.
        Grid1->setColHidden(c, c >= NumberCol);
    }
    Grid1->setColCellType(TypeCol, spread::CellType::ComboBox);
    Grid1->setColComboItems(TypeCol, m_types);
    const grid::ListDefinition def = attachmentList(SJobCode);
    if (!grid::ListLoader(def).load(Grid1, {}))
        return false;
    bool previewListed = false;
    for (int row = 1; row <= Grid1->MaxRows(); ++row) {
        const QString number = Grid1->GetText(NumberCol, row).trimmed();
        if (!activeNumber.isEmpty() && number == activeNumber)
            Grid1->setActiveCell(TypeCol, row);
        // m_previewed is 0 when nothing is previewed, so the test above 0 keeps an empty preview
        // from matching a row.
        previewListed = previewListed || (m_previewed > 0 && number == QString::number(m_previewed));
    }
    // A preview shows a listed attachment only: one deleted here or
    // elsewhere goes with its row.
    if (!previewListed)
        clearPreview();
    return true;
}

void FrmImage::clearPreview()
{
    m_previewed = 0;
    showPicture(Picture2, QByteArray());
}

// Builds the record as it was read from the database, so that a change can be compared with it.
// Returns false for a row outside the grid and for an added row, which has no number yet.
bool FrmImage::shownRow(int row, A_GZHFJ &shown) const
{
    if (row < 1 || row > Grid1->MaxRows() || Grid1->GetText(NumberCol, row).trimmed().isEmpty())
        return false;
    // The type comes from the hidden column, since the visible one may already hold a new choice
    // that has not been saved.
    shown = A_GZHFJ::Shown(SJobCode.trimmed(), Grid1->GetText(NumberCol, row).toInt(), Grid1->GetText(ShownTypeCol, row),
                           Grid1->GetText(PathCol, row), Grid1->GetText(UserCol, row),
                           Grid1->GetText(ShownVoidCol, row).trimmed() == QLatin1String("1"));
    return true;
}

// Returns 0 when no stored attachment is active. Rows count from 1, so shownRow refuses 0 and a
// command can pass the result straight on.
int FrmImage::storedActiveRow() const
{
    const int row = Grid1->ActiveRow();
    return row >= 1 && row <= Grid1->MaxRows() && !Grid1->GetText(NumberCol, row).trimmed().isEmpty() ? row : 0;
}

// Adds a row to the grid only; it has no number until SaveAttachment stores it. Until then delete,
// void, preview and download find no stored row and do nothing.
void FrmImage::AddRow()
{
    const int row = Grid1->MaxRows() + 1;
    Grid1->setMaxRows(row);
    Grid1->setActiveCell(TypeCol, row);
}

// Returns true only when the press ended well. Nothing happens, and no message is given here, when
// the active row is not a stored one.
bool FrmImage::DeleteAttachment()
{
    if (!m_readBack.readyToWrite(ui::kDefaultTitle))
        return false;
    A_GZHFJ shown;
    if (!shownRow(storedActiveRow(), shown))
        return false;
    if (!mayChangeJobDocuments(SJobCode))
        return false;
    // The attachment as shown, checked before the question.
    core::PressResult done =
        core::PressOnShownRow(QStringLiteral("删除"), pressedRow(storedActiveRow()),
                              core::RecordWork<A_GZHFJ>([&shown](A_GZHFJ &attachment) { return attachment.Remove(shown); }),
                              [] {
                                  return ui::showMessage(QStringLiteral("确实要删除该附件吗？"), ui::Icon::Warning, QString(),
                                                         ui::Buttons::YesNo)
                                         == ui::Answer::Yes;
                              });
    // A quiet result needs no message, so the text is shown only for the others.
    if (!core::EndPress(m_readBack, done, QStringLiteral("附件的删除"))) {
        if (!done.quiet())
            ui::showMessage(done.message, ui::Icon::Warning, QString());
        return false;
    }
    return true;
}

// Works as a switch and asks no confirmation, since a second press can turn it back.
bool FrmImage::VoidAttachment()
{
    if (!m_readBack.readyToWrite(ui::kDefaultTitle))
        return false;
    A_GZHFJ shown;
    const int row = storedActiveRow();
    if (!shownRow(row, shown))
        return false;
    if (!mayChangeJobDocuments(SJobCode))
        return false;
    // Taken from the stored mark, not from the tick in the visible column: "1" calls SetVoid with
    // false, anything else calls it with true.
    const bool shownVoid = Grid1->GetText(ShownVoidCol, row).trimmed() == QLatin1String("1");
    core::PressResult done =
        core::PressOnShownRow(
            QStringLiteral("作废"), pressedRow(row), core::RecordWork<A_GZHFJ>([&shown, shownVoid](A_GZHFJ &attachment) {
                return attachment.SetVoid(shown, !shownVoid);
            }));
    if (!core::EndPress(m_readBack, done, QStringLiteral("附件的作废"))) {
        if (!done.quiet())
            ui::showMessage(done.message, ui::Icon::Warning, QString());
        return false;
    }
    return true;
}

// Describes the row for the check at the press: its key, its fields as displayed and the words to
// use when it is gone. The key columns ywlsh and xh pair by position with the job number and the
// attachment number.
core::ShownRow FrmImage::pressedRow(int row) const
{
    const QString number = Grid1->GetText(NumberCol, row).trimmed();
    core::ShownRow pressed = grid::ShownListRow(Grid1, row, attachmentList(SJobCode), QStringLiteral("附件 %1").arg(number),
                                                QStringLiteral("a_gzhfj"), {QStringLiteral("ywlsh"), QStringLiteral("xh")},
                                                {SJobCode.trimmed(), number});
    // The visible type may hold an unsaved choice. If the clerk picked B over a stored A, the
    // field must still say A, or his own typing would look like a change made elsewhere.
    for (core::ShownField &f : pressed.fields)
        if (f.caption == u"文件类型")
            f.shown = Grid1->GetText(ShownTypeCol, row);
    // Voided or made live elsewhere: the attachment's own words say it.
    pressed.stateFields = {QStringLiteral("作废")};
    pressed.goneText = kAttachmentGoneAtPress;
    return pressed;
}

// Stores the file in txtPath under the type picked in the active row, either as a new attachment
// or in place of the stored one.
bool FrmImage::SaveAttachment()
{
    // The plain active row is taken here, not storedActiveRow, because an added row without a
    // number has to be saved too.
    const int row = Grid1->ActiveRow();
    const QString path = txtPath->text().trimmed();
    if (row < 1 || row > Grid1->MaxRows()) {
        ui::showMessage(QStringLiteral("请先选择或添加一行附件！"), ui::Icon::Warning, QString());
        return false;
    }
    const QString type = Grid1->GetText(TypeCol, row).trimmed();
    if (type.isEmpty() || path.isEmpty()) {
        ui::showMessage(QStringLiteral("请选择文件类型和附件文件！"), ui::Icon::Warning, QString());
        return false;
    }
    QFileInfo file(path);
    if (!file.isFile() || !file.isReadable()) {
        ui::showMessage(QStringLiteral("无法读取文件：") + path, ui::Icon::Warning, QString());
        return false;
    }
    if (fileTooSmall(file.size()))
        return false;
    if (!mayChangeJobDocuments(SJobCode))
        return false;
    A_GZHFJ replaced;
    // A row with a number hands over its record as the one to be replaced; an added row passes a
    // null pointer, and the file goes in as new.
    const bool replacing = shownRow(row, replaced);
    A_GZHFJ attachment;
    if (!attachment.AddFile(this, SJobCode.trimmed(), replacing ? &replaced : nullptr, type, path,
                            core::login().userName)) {
        ui::showMessage(attachment.lastError().message, ui::Icon::Warning, QString());
        return false;
    }
    // Reads the list again so that the row shows its number, file name and size, which the later
    // commands rely on.
    FillGrid();
    ui::showMessage(QStringLiteral("该文件类型保存成功，请继续操作……"), ui::Icon::Information, QString());
    return true;
}

namespace {
const QString kAttachmentLength = QStringLiteral("SELECT length(wjmc) FROM a_gzhfj WHERE ywlsh = ? AND xh = ?");
// The start and length of the slice come first among the placeholders, ahead of the job and
// number, so the key values must follow them in that order.
const QString kAttachmentSlice = QStringLiteral("SELECT substring(wjmc FROM ? FOR ?) FROM a_gzhfj WHERE ywlsh = ? AND xh = ?");
const QString kAttachmentGone = QStringLiteral("该附件已被其他用户删除或替换，请重新打开附件窗口。");
} // namespace

// Shows the active attachment when it is an image, otherwise offers to download it. After a failed
// read the earlier preview stays, while a deleted attachment or one that is no picture clears it.
bool FrmImage::PreviewAttachment()
{
    A_GZHFJ shown;
    if (!shownRow(storedActiveRow(), shown))
        return false;
    const QVariantList keys{SJobCode.trimmed(), shown.value(A_GZHFJ::XHCol).toInt()};
    // The beginning tells whether it is a picture; only a picture is read whole.
    auto &db = core::Db();
    // Fetches the full length and the first 64 KB in one query; SQL counts bytes from 1.
    const auto head = db.query(QStringLiteral("SELECT length(wjmc), substring(wjmc FROM 1 FOR 65536) FROM a_gzhfj "
                                              "WHERE ywlsh = ? AND xh = ?"),
                               keys);
    if (!head) {
        ui::showMessage(QStringLiteral("READ PICTURE ERR:") + db.lastError().message, ui::Icon::None, QString());
        return false;
    }
    if (head->eof()) {
        clearPreview();
        ui::showMessage(kAttachmentGone, ui::Icon::Warning, QString());
        return false;
    }
    const qint64 size = head->value(0).toLongLong();
    QByteArray start = head->value(1).toByteArray();
    // The buffer reads from start without copying it, so start must outlive the probe.
    QBuffer probe(&start);
    probe.open(QIODevice::ReadOnly);
    // canRead judges by the beginning of the data, so a large file of another kind is not
    // transferred just to be refused.
    if (size <= 0 || !QImageReader(&probe).canRead()) {
        clearPreview();
        if (ui::showMessage(QStringLiteral("该文件不是可显示的图片（%1 字节），是否下载到本地后查看？").arg(size),
                            ui::Icon::Question, QString(), ui::Buttons::YesNo)
            != ui::Answer::Yes)
            return false;
        return DownloadAttachment();
    }
    QString reason;
    const std::optional<QByteArray> bytes = ReadBlob(this, kAttachmentLength, kAttachmentSlice, keys, &reason);
    if (!bytes) {
        ui::showMessage(QStringLiteral("READ PICTURE ERR:") + reason, ui::Icon::None, QString());
        return false;
    }
    showPicture(Picture2, *bytes);
    // Set only once the picture is shown, so that FillGrid can drop the preview when this number
    // is no longer listed.
    m_previewed = keys.at(1).toInt();
    return true;
}

// Asks no change right, because it only reads. With an empty path the user is asked for a target,
// and cancelling returns false without a message.
bool FrmImage::DownloadAttachment(const QString &path)
{
    A_GZHFJ shown;
    if (!shownRow(storedActiveRow(), shown))
        return false;
    QString target = path;
    if (target.isEmpty()) {
        // The stored file's own name is proposed.
        const QString name = QFileInfo(shown.value(A_GZHFJ::WJCSPSTHCol).replace(QLatin1Char('\\'), QLatin1Char('/')))
                                 .fileName();
        // Backslashes are turned into slashes first, since Qt outside Windows does not split at
        // them: "C:\docs\a.pdf" proposes "a.pdf".
        target = askFileName(this, true, QStringLiteral("*.*"), name);
        if (target.isEmpty())
            return false;
    }
    const QVariantList keys{SJobCode.trimmed(), shown.value(A_GZHFJ::XHCol).toInt()};
    // Asked before the target file is touched. Null means either no such row or a failed query,
    // and lastError decides which of the two messages appears.
    if (core::Db().scalar(QStringLiteral("SELECT 1 FROM a_gzhfj WHERE ywlsh = ? AND xh = ?"), keys).isNull()) {
        ui::showMessage(core::Db().lastError().isError() ? core::Db().lastError().message : kAttachmentGone,
                        ui::Icon::Warning, QString());
        return false;
    }
    QString reason;
    // Straight from the column into the file, slice by slice.
    if (!ReadBlobToFile(this, kAttachmentLength, kAttachmentSlice, keys, target, &reason)) {
        ui::showMessage(QStringLiteral("附件未能保存到本地：") + reason, ui::Icon::Warning, QString());
        return false;
    }
    ui::showMessage(QStringLiteral("附件已保存到：") + QDir::toNativeSeparators(target), ui::Icon::Information, QString());
    return true;
}

void OpenJobAttachments(QWidget *parent, const QString &jobNo)
{
    FrmImage w(parent);
    // Must be set before the window is shown, because the first show loads the list for this job.
    w.SJobCode = jobNo;
    ui::runModal(w);
}

} // namespace vt::jobsatellites
