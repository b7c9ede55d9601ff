/*
 * Runs the template designer window, which switches between editing a layout and viewing the pages
 * it produces. Opening fills the list of category queries, loads either the template or the
 * category's starting layout, and reads the query's column names for the designer. The preview
 * runs the layout as it stands in the designer, so unsaved changes show there. Saving depends on
 * four pieces of shared state: the target path, whether this window owns that file, the path last
 * in step with the designer, and a stamp of the file as last seen. saveAs changes this state and
 * then goes through save, so both follow the same checks.
 */
#include "designer/frmMain.h"

#include "designer/ReportDesigner.h"
#include "designer/StampelState.h"
#include "designer/arPreview.h"
#include "designer/frmExport.h"
#include "designer/modBegin.h"
#include "platform/report/LayoutXml.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/RowSource.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

namespace vt::designer {

namespace {


// The columns a query gives, without fetching a row.
QStringList queryColumns(const QString &source, QString *error)
{
    QString sql = source.trimmed();
    // The text goes inside parentheses below, where a closing semicolon would be a syntax error.
    // "SELECT 1;;" becomes "SELECT 1".
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    if (sql.isEmpty()) {
        *error = QStringLiteral("数据源为空");
        return {};
    }
    db::Connection *connection = ServerConnection();
    if (!connection) {
        *error = QStringLiteral("没有数据库连接");
        return {};
    }
    // The query becomes a subquery with LIMIT 0, so the server describes the columns and returns
    // no rows. The line break before the bracket matters: if the query ends in a "--" comment, the
    // bracket would otherwise be part of that comment.
    auto rows = report::QueryRowSource::open(*connection, QStringLiteral("SELECT * FROM (%1\n) AS vt_fields LIMIT 0").arg(sql),
                                             report::requestParameters(designer::state().requestKeys, core::login().userName), error);
    return rows ? rows->fieldNames() : QStringList();
}

} // namespace

QString frmMain::startingLayoutPath()
{
    // With the root D:/T and the category code " 01 " this gives D:/T/Templet/01.rpx. save
    // compares its target with this path to protect the file.
    return QDir(designer::state().templateRoot).filePath(QStringLiteral("Templet/") + designer::state().categoryCode.trimmed() + QStringLiteral(".rpx"));
}

frmMain::frmMain(bool isNew, QWidget *parent) : QWidget(parent), mIsNew(isNew)
{
    setObjectName(QStringLiteral("frmMain"));
    // The window deletes itself once a close is accepted, so no caller may delete it or keep using
    // the pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("打印模板设计"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAutoFillBackground(true);
    QPalette strip = Image1->palette();
    strip.setColor(QPalette::Window, QColor(58, 95, 150));
    Image1->setPalette(strip);
    Label1 = new QLabel(QStringLiteral("设计(D)"), Image1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("预览(P)"), Image1);
    Label2->setObjectName(QStringLiteral("Label2"));
    // The tabs are labels: their Alt letters are the window's own keys.
    const auto altKey = [this](Qt::Key key, void (frmMain::*open)()) {
        auto *s = new QShortcut(QKeyCombination(Qt::AltModifier, key), this);
        // The keys work whichever child has the focus, as long as this window is the active one.
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, open);
    };
    altKey(Qt::Key_D, &frmMain::Label1_Click);
    altKey(Qt::Key_P, &frmMain::Label2_Click);
    for (QLabel *tab : {Label1, Label2}) {
        tab->setAlignment(Qt::AlignCenter);
        tab->setMinimumWidth(72);
        tab->setMargin(4);
        tab->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so eventFilter turns a mouse release on a tab into the
        // matching call.
        tab->installEventFilter(this);
    }
    CboBB = new QComboBox(Image1);
    CboBB->setObjectName(QStringLiteral("CboBB"));
    CboBB->setEditable(false);
    CboBB->setMinimumWidth(360);
    CboBB->setToolTip(QStringLiteral("数据源"));
    CboBB->installEventFilter(this);
    auto *stripLay = new QHBoxLayout(Image1);
    stripLay->setContentsMargins(6, 4, 6, 0);
    stripLay->addWidget(Label1);
    stripLay->addWidget(Label2);
    stripLay->addStretch();
    stripLay->addWidget(CboBB);
    // A label sizes itself by its own text: the strip takes its tabs' height.
    Image1->setFixedHeight(qMax(32, stripLay->sizeHint().height()));
    ard = new ReportDesigner(this);
    ard->setObjectName(QStringLiteral("ard"));
    arv = new report::ReportViewer(this);
    arv->setObjectName(QStringLiteral("arv"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(Image1);
    lay->addWidget(ard, 1);
    lay->addWidget(arv, 1);
    lay->addWidget(StatusBar1);
    // Fits a 1280x720 screen with the window frame.
    const QSize room = screen() ? screen()->availableGeometry().size() : QSize(1280, 720);
    resize(qMin(1180, room.width()), qMin(760, room.height() - 40));

    connect(ard, &ReportDesigner::dataSourceRequested, this, &frmMain::ard_DataSourceRequested);
    connect(ard, &ReportDesigner::saveRequested, this, [this] { save(); });
    connect(ard, &ReportDesigner::saveAsRequested, this, [this] { saveAs(); });
    // A query set by the request, typed in the properties or undone: the
    // field list follows it.
    connect(ard, &ReportDesigner::sourceChanged, this, [this] { readFieldNames(true); });
    connect(ard, &ReportDesigner::changed, this, [this] {
        StatusBar1->showMessage(ard->isModified() ? QStringLiteral("已修改") : QStringLiteral("已保存"));
    });
    connect(arv, &report::ReportViewer::toolClicked, this, [this](QAction *tool) {
        // The viewer reports its tools through one signal, so the export tool is recognised by its
        // text. Without pages there is nothing to export and the click is ignored.
        if (!tool || tool->text() != kExportTool || arv->pageCount() == 0)
            return;
        frmExport dlg(this);
        // The dialog shares ownership of the pages, so they stay alive for as long as it is open.
        // They must be set before it runs.
        dlg.Pages = arv->sharedDocument();
        ui::runModal(dlg);
    });

    // Load.
    fillDataSourceList();
    // Needs the designer and the status bar to exist already. If loading fails the window still
    // opens, and saving, previewing and choosing a query each check hasLayout first.
    openLayout();
    arv->addTool(kExportTool);
    setActiveTab(true);
}

bool frmMain::previewShown() const
{
    // isVisible would be false for both pages until the window itself is shown. isHidden reflects
    // only what setActiveTab asked for, so the answer is right even before that.
    return !arv->isHidden();
}

void frmMain::fillDataSourceList()
{
    db::Connection *connection = ServerConnection();
    if (!connection) {
        ui::showMessage(QStringLiteral("没有数据库连接"), ui::Icon::Warning, ui::programTitle());
        return;
    }
    // Every leaf category's query, deleted ones too; the current category's
    // own query is chosen.
    auto rs = connection->query(QStringLiteral(
        "SELECT DISTINCT lxdm, sqlyj FROM b_dyfl WHERE isend = 1 AND sqlyj IS NOT NULL AND sqlyj <> '' ORDER BY lxdm, sqlyj"));
    if (!rs) {
        ui::showMessage(connection->lastError().message, ui::Icon::Warning, ui::programTitle());
        return;
    }
    int chosen = -1;
    while (!rs->eof()) {
        const QString code = rs->text(QStringLiteral("lxdm"));
        const QString sql = rs->text(QStringLiteral("sqlyj"));
        // DISTINCT works on the pair of code and query, so one code can appear with several
        // queries. The last match in sort order is the one chosen.
        if (code.compare(designer::state().categoryCode, Qt::CaseInsensitive) == 0)
            chosen = CboBB->count();
        // Only the displayed text is flattened and cut to 90 characters. The full query goes along
        // as item data, which ard_DataSourceRequested reads, and as the tooltip.
        QString shown = sql.simplified();
        if (shown.size() > 90)
            shown = shown.left(90) + QStringLiteral("…");
        CboBB->addItem(QStringLiteral("[%1] %2").arg(code, shown), sql);
        CboBB->setItemData(CboBB->count() - 1, sql, Qt::ToolTipRole);
        rs->moveNext();
    }
    // Qt selects the first item by itself when an empty list is filled. Setting -1 undoes that
    // when no query belongs to the current category, so a foreign query is not taken by accident.
    CboBB->setCurrentIndex(chosen);
    // For an existing template the list is hidden but still filled, so a data source request can
    // still take the category's query from it.
    CboBB->setVisible(mIsNew);
}

void frmMain::openLayout()
{
    if (designer::state().templateRoot.isEmpty()) {
        ui::showMessage(QStringLiteral("没有设置文件存放路径！"), ui::Icon::Warning);
        return;
    }
    // Folder and file name are joined without a separator, so categoryFolder has to end in its own
    // slash: root D:/T, folder "A/" and name "x.rpx" give D:/T/A/x.rpx.
    m_templatePath = QDir(designer::state().templateRoot).filePath(designer::state().categoryFolder + designer::state().templateFileName);
    setWindowTitle(QStringLiteral("打印模板 - [") + QDir::toNativeSeparators(m_templatePath) + QLatin1Char(']'));
    const QString from = mIsNew ? startingLayoutPath() : m_templatePath;
    // Taken before the file is read. A change made by someone else during loading then differs
    // from the stamp, and save notices it. For a new template the stamp describes the target file,
    // not the starting layout that is loaded.
    m_opened = localstore::FileStamp::of(m_templatePath);
    report::Layout layout;
    QString why;
    if (!report::loadLayoutFile(from, &layout, &why)) {
        ui::showMessage(why, ui::Icon::Critical);
        return;
    }
    ard->setLayout(layout);
    // Left empty for a new template, so save cannot conclude that an unmodified layout is already
    // on disk and skip the first write.
    m_savedPath = mIsNew ? QString() : QFileInfo(m_templatePath).absoluteFilePath();
    // Errors stay quiet while opening: a template must remain editable when its query cannot run
    // at the moment.
    readFieldNames(false);
    StatusBar1->showMessage(QDir::toNativeSeparators(from));
}

void frmMain::readFieldNames(bool showErrors)
{
    QString why;
    const QStringList names = queryColumns(ard->layout().source, &why);
    // Set even when the query failed, which empties the list, so no names of an earlier query stay
    // on offer.
    ard->setFieldNames(names);
    if (names.isEmpty() && showErrors && !why.isEmpty())
        ui::showMessage(why, ui::Icon::Warning, ui::programTitle());
}

void frmMain::ard_DataSourceRequested()
{
    const QString sql = CboBB->currentIndex() >= 0 ? CboBB->currentData().toString() : QString();
    if (sql.isEmpty()) {
        ui::showMessage(QStringLiteral("请选择相应的执行过程"), ui::Icon::Warning, ui::programTitle());
        return;
    }
    if (!ard->hasLayout())
        return;
    // A new query re-reads the field list through sourceChanged.
    if (sql == ard->layout().source)
        readFieldNames(true);
    else
        ard->setSource(sql);
}

void frmMain::setActiveTab(bool design)
{
    const auto look = [](QLabel *tab, bool active) {
        tab->setAutoFillBackground(active);
        QPalette p = tab->palette();
        p.setColor(QPalette::Window, QColor(240, 240, 240));
        p.setColor(QPalette::WindowText, active ? QColor(Qt::black) : QColor(Qt::white));
        tab->setPalette(p);
    };
    look(Label1, design);
    look(Label2, !design);
    ard->setVisible(design);
    arv->setVisible(!design);
}

void frmMain::Label1_Click()
{
    // The pages are dropped when going back to the design. Each switch to the preview runs the
    // template again, so it never shows pages of an older layout.
    arv->clear();
    setActiveTab(true);
}

void frmMain::Label2_Click()
{
    setActiveTab(false);
    if (!ard->hasLayout()) {
        arv->clear();
        return;
    }
    QString why, detail;
    std::shared_ptr<const report::Document> pages = RunTemplate(ard->layout(), this, &why, &detail);
    // The viewer gets the new result before any message is shown, so the box does not stand in
    // front of the previous pages.
    arv->setDocument(pages);
    if (!why.isEmpty()) {
        ui::Message m;
        m.text = why;
        m.icon = ui::Icon::Warning;
        m.title = ui::programTitle();
        m.detail = detail;
        ui::showMessage(m);
    }
}

bool frmMain::saveAs()
{
    if (!ard->hasLayout() || designer::state().templateRoot.isEmpty())
        return false;
    QFileDialog dlg(this, QStringLiteral("另存为"));
    dlg.setObjectName(QStringLiteral("dlgSaveAs"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setOption(QFileDialog::DontConfirmOverwrite); // asked below, once
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilter(QStringLiteral("打印模板 (*.rpx)"));
    dlg.setDefaultSuffix(QStringLiteral("rpx"));
    // m_templatePath is empty when no template root was set at opening. If the root has been set
    // since, the start path is built here from the current state.
    const QString start = m_templatePath.isEmpty() ? QDir(designer::state().templateRoot).filePath(designer::state().categoryFolder + designer::state().templateFileName) : m_templatePath;
    dlg.setDirectory(QFileInfo(start).absolutePath());
    dlg.selectFile(QFileInfo(start).fileName());
    if (ui::runModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    QString path = dlg.selectedFiles().constFirst();
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".rpx");
    // True when the chosen path is the file this window already edits. Then no question is asked
    // and the old stamp stays in force, so save still notices a change made at another desk.
    const bool ours = (m_ownsFile || !mIsNew) && QFileInfo(path).absoluteFilePath() == QFileInfo(m_templatePath).absoluteFilePath();
    if (!ours && QFileInfo::exists(path)
        && ui::showMessage(QStringLiteral("文件已存在，是否覆盖？"), ui::Icon::Question, ui::kDefaultTitle, ui::Buttons::YesNo)
               != ui::Answer::Yes)
        return false;
    // These three values describe the current target. They are kept so that a failed save leaves
    // the window editing the same file as before.
    const QString previous = m_templatePath;
    const bool previouslyOwned = m_ownsFile;
    const localstore::FileStamp previousStamp = m_opened;
    // Path and ownership must be set before save is called, because it reads both. With m_ownsFile
    // set, save does not ask about overwriting a second time and cannot lead back into saveAs.
    m_templatePath = path;
    m_ownsFile = true;
    // The file chosen is written over as it stands now: asked above, or our own.
    if (!ours)
        m_opened = localstore::FileStamp::of(path);
    if (!save()) {
        m_templatePath = previous;
        m_ownsFile = previouslyOwned;
        m_opened = previousStamp;
        return false;
    }
    setWindowTitle(QStringLiteral("打印模板 - [") + QDir::toNativeSeparators(m_templatePath) + QLatin1Char(']'));
    return true;
}

bool frmMain::save()
{
    if (!ard->hasLayout() || m_templatePath.isEmpty())
        return false;
    // A new template's name may already be taken by another template: it
    // is overwritten only when the user says so, else saved under another.
    if (mIsNew && !m_ownsFile && QFileInfo::exists(m_templatePath)) {
        // A refusal moves on to saveAs, and its result becomes the result of this save.
        if (ui::showMessage(QStringLiteral("文件已存在，是否覆盖？\n%1").arg(QDir::toNativeSeparators(m_templatePath)),
                            ui::Icon::Question, ui::kDefaultTitle, ui::Buttons::YesNo)
            != ui::Answer::Yes)
            return saveAs();
        m_ownsFile = true;
        // The user agreed to replace the file as it is now, so the stamp is renewed. With the one
        // from opening, a later change to that file would make the check below refuse the save.
        m_opened = localstore::FileStamp::of(m_templatePath);
    }
    // The starting layout stays as it came.
    if (QFileInfo(m_templatePath).absoluteFilePath() == QFileInfo(startingLayoutPath()).absoluteFilePath()) {
        // Checked on every save, including one that comes from saveAs, so the starting layout
        // cannot be picked as a target there either. Both sides are made absolute before they are
        // compared.
        ui::showMessage(QStringLiteral("不能覆盖类别的初始模板：%1").arg(QDir::toNativeSeparators(m_templatePath)),
                        ui::Icon::Warning, ui::programTitle());
        return false;
    }
    // Nothing changed here: the file keeps its bytes (another desk that has
    // it open may still save there), whatever this window would write.
    if (!ard->isModified() && !m_savedPath.isEmpty() && QFileInfo(m_templatePath).isFile()
        && m_savedPath == QFileInfo(m_templatePath).absoluteFilePath()) {
        StatusBar1->showMessage(QStringLiteral("没有修改，无需保存：") + QDir::toNativeSeparators(m_templatePath));
        return true;
    }
    // Another desk's change since this window read the file is not written over.
    if (const QString changed = localstore::changedSinceOpened(m_templatePath, m_opened); !changed.isEmpty()) {
        ui::showMessage(changed, ui::Icon::Warning, ui::programTitle());
        return false;
    }
    QString why;
    // mkpath also succeeds when the folder is already there, so this stops only when it is missing
    // and cannot be created.
    if (!QDir().mkpath(QFileInfo(m_templatePath).absolutePath())) {
        ui::showMessage(QStringLiteral("无法建立文件夹：%1").arg(QDir::toNativeSeparators(QFileInfo(m_templatePath).absolutePath())),
                        ui::Icon::Warning, ui::programTitle());
        return false;
    }
    if (!report::saveLayoutFile(m_templatePath, ard->layout(), &why)) {
        ui::showMessage(why, ui::Icon::Warning, ui::programTitle());
        return false;
    }
    // The state is brought up to date only after the file was written. The fresh stamp is needed
    // because this window's own write would otherwise look like another desk's change at the next
    // save.
    ard->markSaved();
    m_ownsFile = true;
    m_savedPath = QFileInfo(m_templatePath).absoluteFilePath();
    m_opened = localstore::FileStamp::of(m_templatePath);
    StatusBar1->showMessage(QStringLiteral("已保存：") + QDir::toNativeSeparators(m_templatePath));
    return true;
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // The conditions run from left to right: the question comes only for a modified layout, and
    // save only after Yes. Answering No closes the window and drops the changes.
    if (ard->isModified()
        && ui::showMessage(QStringLiteral("文件已修改，是否保存？"), ui::Icon::Question, ui::kDefaultTitle, ui::Buttons::YesNo)
               == ui::Answer::Yes
        && !save()) {
        // A failed save keeps the window, so the changes are not lost.
        event->ignore();
        return;
    }
    event->accept();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label1) {
            Label1_Click();
            // Returning true ends the event here, so the label does not handle the release as
            // well.
            return true;
        }
        if (watched == Label2) {
            Label2_Click();
            return true;
        }
    }
    // The data-source list changes only by choosing an item.
    if (watched == CboBB && event->type() == QEvent::KeyPress && !static_cast<QKeyEvent *>(event)->text().isEmpty()
        && static_cast<QKeyEvent *>(event)->text().at(0).isPrint())
        return true;
    // Other events go on as usual. Arrow keys carry no text and Enter carries a control character,
    // so the list can still be worked from the keyboard while a typed letter is swallowed.
    return QWidget::eventFilter(watched, event);
}

QWidget *ShowDesignerWindow(bool isNew, bool reuse)
{
    // The program's one designer window is loaded afresh.
    if (reuse)
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<frmMain *>(w); f && f->isVisible())
                f->close();
    // Created without a parent, which makes it a top-level widget that the loop above can find on
    // a later call. The returned pointer is valid only until the window is closed.
    auto *w = new frmMain(isNew);
    w->show();
    return w;
}

} // namespace vt::designer
