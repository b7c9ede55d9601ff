/*
 * Edits the paper documents of one job and takes each through four stages: received, sent out,
 * returned and handed back. The opener sets SJobCode, SCode, IsNew and toFrm before showing the
 * window; LoadForm then fills the header, the list and the chosen document. Loading keeps the row
 * as a snapshot (m_old) and a record (m_doc). Saving builds m_new from the boxes, writes only the
 * differences and derives the overall state from the stored stages, all in one transaction. The
 * stages share one array built from StageLayout, and m_stored is asked before a write and reads
 * the data back.
 */
#include "client/jobsatellites/FrmFileManager.h"
#include "client/core/DbRoutines.h"
#include "client/core/OnePress.h"
#include "ui_FrmFileManager.h"
#include "client/listsettings/FrmListSet.h"

#include "client/basedata/ActorBinders.h"
#include "client/basedata/FrmBZ.h"
#include "client/core/CommandKeys.h"
#include "client/core/DatePicker.h"
#include "client/core/StoredDateTime.h"
#include "client/core/UnsavedWork.h"
#include "client/core/ErrorReport.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupRoutines.h"
#include "client/core/Numbering.h"
#include "client/core/RecordLoad.h"
#include "client/core/Rights.h"
#include "client/core/TextUtils.h"
#include "client/grid/GridLayout.h"
#include "client/grid/ListLoader.h"
#include "client/jobsatellites/FrmImage.h"
#include "client/jobsatellites/SatelliteRecords.h"
#include "client/jobsatellites/SatelliteRoutines.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vt::jobsatellites {

// The names one stage is built from: the object names of its widgets in the form, which wireStage
// looks up, and its columns in bus_filemanager.
struct FrmFileManager::StageLayout {
    const char *caption;
    const char *check, *frame, *state, *date, *handler, *party, *partyId, *partyButton, *reference, *remark,
        *remarkButton;
    const char *partyLabel;
    QStringList states;
    // Fixed order: flag, state, date, handler, party, reference, remark. Loading and saving use
    // the positions, so cols[2] must be the date in each stage. Position 5 is empty for the first
    // two stages, which have no reference box; code using it tests s.reference first.
    QString cols[7];
};

namespace {
const QString kDocTitle = QStringLiteral("系统提示");
// The rights module of a job's documents.
const QString kDocRightsModule = QStringLiteral("00060005");
// Snapshot and save both write times in this form. If the two differed, each loaded date would
// look edited.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The input limit of a box of the form.
QLineEdit *limited(QLineEdit *e, int limit)
{
    if (limit > 0)
        core::KeyFilter::install(e, 0, limit, -1, 1);
    return e;
}
} // namespace

FrmFileManager::FrmFileManager(QWidget *parent) : QDialog(parent)
{
    Ui::FrmFileManager form;
    form.setupUi(this);
    // A dialog's form has no tool bar: it goes above the form's boxes.
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    form.outer->insertWidget(0, Toolbar1);
    auto act = [this](const char *key, const QString &caption) {
        QAction *a = Toolbar1->addAction(caption);
        a->setObjectName(QLatin1String(key));
        return a;
    };
    CmdNew = act("CmdNew", QStringLiteral("增加"));
    CmdOK = act("CmdOK", QStringLiteral("保存"));
    CmdDel = act("CmdDel", QStringLiteral("删除"));
    CmdTP = act("CmdTP", QStringLiteral("图像"));
    tGet = act("tGet", QStringLiteral("设置"));
    CmdExit = act("CmdExit", QStringLiteral("关闭"));
    const std::pair<QAction *, char> letters[] = {{CmdNew, 'A'}, {CmdOK, 'O'}, {CmdDel, 'D'},
                                                  {CmdTP, 'T'},  {tGet, 'G'},  {CmdExit, 'X'}};
    for (const auto &[a, letter] : letters)
        core::AddToolLetter(this, a, letter);

    // The job's header.
    TxtGZH = limited(form.TxtGZH, 0);
    TxtGZH->setStyleSheet(QStringLiteral("QLineEdit { background: yellow; }"));
    TxtWTDWMC = form.TxtWTDWMC;
    TxtKHRQ = form.TxtKHRQ;
    TxtWTBH = form.TxtWTBH;
    TxtHB = form.TxtHB;
    TxtKHGSMC = form.TxtKHGSMC;
    for (auto *e : {TxtWTDWMC, TxtKHRQ, TxtWTBH, TxtHB, TxtKHGSMC})
        e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
    LblKHRQ = form.LblKHRQ;
    LblHB = form.LblHB;
    LblKHGSMC = form.LblKHGSMC;

    // The document and the job's list.
    CboCardTypeName = form.CboCardTypeName;
    TXTSSGS = limited(form.TXTSSGS, 255);
    TXTSSGSID = form.TXTSSGSID;
    auto *cmd5 = form.Cmd5;
    TxtFileNo = limited(form.TxtFileNo, 50);
    fpSpread1 = form.fpSpread1;
    fpSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fpSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *ssgs = new basedata::clsActorOperatorNew(this);
    ssgs->strType = 1;
    ssgs->bind(TXTSSGSID, TXTSSGS, cmd5);

    // The party column names the other side of the step: receiving stores the sender in SCF,
    // sending stores the receiver in JSF.
    const StageLayout stageDefs[4] = {
        {"接收", "CheckJS", "FramJS", "CboJS", "DTPJSDate", "TxtJSJBR", "TxtSCF", "TxtSCFID", "Cmd1", nullptr, "TxtJSBZ",
         "CmdJSBZ", "从", {QStringLiteral("未接收"), QStringLiteral("已接收")},
         {QStringLiteral("JS"), QStringLiteral("JSState"), QStringLiteral("JSDate"), QStringLiteral("JSJBR"),
          QStringLiteral("SCF"), QString(), QStringLiteral("JSBZ")}},
        {"送出", "CheckSC", "FramSC", "CboSC", "DTPSCDATE", "TxtSCJBR", "TxtJSF", "TxtJSFID", "Cmd2", nullptr, "TxtSCBZ",
         "CmdSCBZ", "送出至", {QStringLiteral("未送出"), QStringLiteral("已送出")},
         {QStringLiteral("SC"), QStringLiteral("SCState"), QStringLiteral("SCDate"), QStringLiteral("SCJBR"),
          QStringLiteral("JSF"), QString(), QStringLiteral("SCBZ")}},
        {"退回", "CheckTH", "FramTH", "CboTH", "DTPTHDATE", "TxtTHJBR", "TxtTHF", "TxtTHFID", "Cmd3", "TxtTHCKH",
         "TxtTHBZ", "CmdTHBZ", "从", {QStringLiteral("未退回"), QStringLiteral("已退回")},
         {QStringLiteral("TH"), QStringLiteral("THState"), QStringLiteral("THDate"), QStringLiteral("THJBR"),
          QStringLiteral("THF"), QStringLiteral("THCKH"), QStringLiteral("THBZ")}},
        {"退还", "CheckBack", "FramBACK", "CboBack", "DTPBackDate", "TxtBackJBR", "TxtBackF", "TxtBackFID", "Cmd4",
         "TxtBackCKH", "TxtBackBZ", "CmdBackBZ", "退还至", {QStringLiteral("未退还"), QStringLiteral("已退还")},
         {QStringLiteral("Back"), QStringLiteral("BackState"), QStringLiteral("BackDate"), QStringLiteral("BackJBR"),
          QStringLiteral("BackF"), QStringLiteral("BackCKH"), QStringLiteral("BackBZ")}},
    };
    for (int i = 0; i < 4; ++i)
        wireStage(i, stageDefs[i]);

    connect(CmdNew, &QAction::triggered, this, [this] { NewDocument(); });
    connect(CmdOK, &QAction::triggered, this, [this] { SaveDocument(); });
    connect(CmdDel, &QAction::triggered, this, [this] { DeleteDocument(); });
    connect(CmdTP, &QAction::triggered, this, [this] { OpenImage(); });
    connect(tGet, &QAction::triggered, this, [this] {
        listsettings::FrmListSet settings(this);
        settings.mObjectName = QStringLiteral("00060010");
        ui::runModal(settings);
        // The columns may have changed: lay the list out again and refill it.
        grid::SetupSpreadColumns(QStringLiteral("00060010"), fpSpread1, 0, true, true);
        FillsPREAD();
    });
    connect(CmdExit, &QAction::triggered, this, [this] { reject(); });
    connect(TxtGZH, &QLineEdit::textChanged, this, [this] {
        // LoadForm sets the number itself and then calls JobNumberChanged once; m_filling keeps
        // this signal from doing the same work twice. When the clerk types, each change of the
        // text reads the job again.
        if (m_loaded && !m_filling)
            JobNumberChanged();
    });
    connect(fpSpread1, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        const int row = i.row() + 1;
        const int col = fpSpread1->columnOfField(QStringLiteral("编号"));
        if (col < 1 || row > fpSpread1->MaxRows())
            return;
        // Choosing a row ends the entry of a new document: from here saving, deleting and reading
        // back go by SCode.
        IsNew = false;
        SCode = fpSpread1->GetText(col, row).trimmed();
        LoadDocumentRecord(SCode);
    });
    connect(fpSpread1, &spread::SpreadGrid::HeaderClick, this, [this](int col) {
        if (col >= 1)
            fpSpread1->sortRows(col, true);
    });
    connect(fpSpread1, &spread::SpreadGrid::ColWidthChange, this,
            [this](int col) { grid::SaveColumnWidth(fpSpread1, col, QStringLiteral("00060010")); });
}

// Finds one stage's widgets by name and connects them. It must run after setupUi, and the names
// must match the form: a missing widget gives a null pointer that is used right away.
void FrmFileManager::wireStage(int i, const StageLayout &def)
{
    Stage &s = stages[i];
    for (int c = 0; c < 7; ++c)
        s.cols[c] = def.cols[c];
    s.check = findChild<QCheckBox *>(QLatin1String(def.check));
    s.frame = findChild<QGroupBox *>(QLatin1String(def.frame));
    s.state = findChild<QComboBox *>(QLatin1String(def.state));
    s.date = findChild<QDateTimeEdit *>(QLatin1String(def.date));
    core::ShowEmptyDateBlank(s.date);
    // The label names are built from the flag column: JS gives lblJSDate and lblJSHandler, Back
    // gives lblBackDate.
    s.dateLabel = s.frame->findChild<QLabel *>(QStringLiteral("lbl%1Date").arg(def.cols[0]));
    s.handler = limited(findChild<QLineEdit *>(QLatin1String(def.handler)), 255);
    s.handlerLabel = s.frame->findChild<QLabel *>(QStringLiteral("lbl%1Handler").arg(def.cols[0]));
    s.partyCode = findChild<QLineEdit *>(QLatin1String(def.partyId));
    s.party = limited(findChild<QLineEdit *>(QLatin1String(def.party)), 255);
    auto *pb = findChild<QToolButton *>(QLatin1String(def.partyButton));
    auto *binder = new basedata::clsActorOperatorNew(this);
    binder->strType = 1;
    binder->bind(s.partyCode, s.party, pb);
    if (def.reference)
        s.reference = limited(findChild<QLineEdit *>(QLatin1String(def.reference)), 255);
    s.remark = limited(findChild<QLineEdit *>(QLatin1String(def.remark)), 255);
    auto *rb = findChild<QToolButton *>(QLatin1String(def.remarkButton));

    // The reference points into the member array stages, so it stays valid as long as the window.
    // toggled fires only on a change, which is why loading and clearing also set the frame's
    // visibility themselves.
    connect(s.check, &QCheckBox::toggled, this, [&s](bool on) { s.frame->setVisible(on); });
    // activated comes only from the clerk's choice, not from setCurrentIndex, so loading a
    // document does not stamp it with a new name and time.
    connect(s.state, &QComboBox::activated, this, [this, i](int) { stateChosen(i, true); });
    connect(rb, &QToolButton::clicked, this, [this, &s] {
        QString t = s.remark->text();
        if (basedata::FrmBZ::edit(t, this))
            s.remark->setText(t);
    });
}

// Shows date and handler only in the second state, the done one, and for a clerk's choice fills in
// the logged-in user and the present time. Going back to the first state only hides them;
// SaveDocumentChanges then stores both as empty.
void FrmFileManager::stateChosen(int i, bool byUser)
{
    Stage &s = stages[i];
    const bool done = s.state->currentIndex() == 1;
    for (QWidget *w : {static_cast<QWidget *>(s.date), static_cast<QWidget *>(s.dateLabel),
                       static_cast<QWidget *>(s.handler), static_cast<QWidget *>(s.handlerLabel)})
        w->setVisible(done);
    if (done && byUser) {
        s.handler->setText(core::login().userName);
        s.date->setDateTime(core::GetNow());
    }
}

// LoadForm comes first because the title and the rights use the job number it puts in TxtGZH. The
// test for 【 keeps a second showing from adding the number again.
void FrmFileManager::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        LoadForm();
    core::InitFormLook(this);
    if (!windowTitle().contains(QStringLiteral("【")))
        setWindowTitle(windowTitle() + QStringLiteral("【") + TxtGZH->text().trimmed() + QStringLiteral("】"));
    RefreshRights();
    QDialog::showEvent(event);
}

bool FrmFileManager::MayWriteDocuments()
{
    // Asked at each press, as the buttons were at the window's opening: a
    // job finished, cancelled or locked since refuses before anything.
    return core::CheckCmdRight(kDocRightsModule, QStringLiteral("N"), TxtGZH->text().trimmed());
}

// Sets the three writing buttons by the job's rights at this moment. It does not replace the
// question MayWriteDocuments asks at the press.
void FrmFileManager::RefreshRights()
{
    const bool may = core::HasCmdRight(kDocRightsModule, QStringLiteral("N"), TxtGZH->text().trimmed());
    CmdNew->setEnabled(may);
    CmdOK->setEnabled(may);
    CmdDel->setEnabled(may);
}

// Fills the window from what the opener set. The job's header must be read before TXTSSGS can take
// the client's name, and ClearDocumentFields must run before that, since it empties TXTSSGS. A
// document loaded last overwrites these defaults.
void FrmFileManager::LoadForm()
{
    m_loaded = true;
    CboCardTypeName->clear();
    auto rs = core::Db().query(QStringLiteral("SELECT codeid, codevalue FROM inf_standardcodedetail "
                                              "WHERE yx = 1 AND codetype = 'Cardtype' ORDER BY lower(appendvalue::text), codeid"));
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, QString());
    } else {
        for (; !rs->eof(); rs->moveNext())
            CboCardTypeName->addItem(rs->text(QStringLiteral("codevalue")).trimmed(), rs->text(QStringLiteral("codeid")));
        if (CboCardTypeName->count() > 0)
            CboCardTypeName->setCurrentIndex(0);
    }
    grid::SetupSpreadColumns(QStringLiteral("00060010"), fpSpread1, 0, true, true);
    // setText would start JobNumberChanged through the signal, but not when SJobCode equals the
    // text already there. Blocking it and calling the method directly gives one run in both cases.
    m_filling = true;
    TxtGZH->setText(SJobCode);
    m_filling = false;
    JobNumberChanged();
    ClearDocumentFields();
    TXTSSGS->setText(TxtWTDWMC->text());
    if (!IsNew && !SCode.trimmed().isEmpty())
        LoadDocumentRecord(SCode);
    TxtGZH->setReadOnly(toFrm);
    rememberShownEntry();
}

// Reads the header of the job typed in TxtGZH and its document list. The header boxes are emptied
// first, so an unknown number leaves them blank and does not keep the previous job's data.
void FrmFileManager::JobNumberChanged()
{
    for (auto *e : {TxtWTDWMC, TxtKHRQ, TxtWTBH, TxtHB, TxtKHGSMC})
        e->clear();
    const QString job = TxtGZH->text().trimmed();
    const QString type = core::LookupValue(QStringLiteral("A_GZZB"), QStringLiteral("YWLSH"), QStringLiteral("YWLX"), job);
    // For a type other than these two, stype keeps the value it had, and with it the choice of
    // date below.
    if (type == u"空运出口") {
        stype = 0;
        LblKHRQ->setText(QStringLiteral("开航日期"));
    } else if (type == u"空运进口") {
        stype = 1;
        LblKHRQ->setText(QStringLiteral("到港日期"));
    }
    // A sea job has a vessel and a shipping line where an air job has a
    // flight and an airline.
    const bool sea = type.startsWith(u"海运");
    LblHB->setText(sea ? QStringLiteral("船名航次") : QStringLiteral("航班号"));
    LblKHGSMC->setText(sea ? QStringLiteral("船公司") : QStringLiteral("航空公司"));
    auto rs = core::Db().query(QStringLiteral("SELECT wtbh, wtdwmc, hc, hb, hkgsmc, khrq, yjddrq FROM a_wtjh2 WHERE ywlsh = ?"),
                               {job});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, QString());
    } else if (!rs->eof()) {
        TxtWTBH->setText(rs->text(QStringLiteral("wtbh")));
        TxtWTDWMC->setText(rs->text(QStringLiteral("wtdwmc")));
        TxtHB->setText(rs->text(QStringLiteral("hb")));
        TxtKHGSMC->setText(rs->text(QStringLiteral("hkgsmc")));
        const QVariant d = rs->value(stype == 1 ? QStringLiteral("yjddrq") : QStringLiteral("khrq"));
        TxtKHRQ->setText(d.isNull() ? QString() : d.toDate().toString(QStringLiteral("yyyy-MM-dd")));
        LblKHRQ->setText(stype == 1 ? QStringLiteral("到港日期") : QStringLiteral("开航日期"));
    }
    FillsPREAD();
}

// Reads the job's documents into the grid, by the number now in the box and not by SJobCode. A
// false result makes readStored fail too.
bool FrmFileManager::FillsPREAD()
{
    // The rows fill the columns of the user's layout, by caption.
    grid::ListDefinition def;
    // The window follows its desk's writes as a whole (its read-back reads
    // this list with the document), so the list does not re-read on its own.
    def.notFollowed = QStringLiteral("the window reads its documents again through its own read-back");
    def.selectList = QStringLiteral(
        "SELECT code AS 编号, filestate AS 文件状态, cardtypename AS 文件类型, ssgs AS 所属公司, fileno AS 文件编号, "
        "CASE WHEN js = 1 THEN '√' ELSE '' END AS 是否接收, jsstate AS 接收状态, "
        "to_char(jsdate, 'YYYY-MM-DD HH24:MI:SS') AS 接收日期, scf AS 送出人, jsbz AS 接收备注, "
        "CASE WHEN sc = 1 THEN '√' ELSE '' END AS 是否送出, scstate AS 送出状态, "
        "to_char(scdate, 'YYYY-MM-DD HH24:MI:SS') AS 送出日期, jsf AS 接收方, scbz AS 送出备注, "
        "CASE WHEN th = 1 THEN '√' ELSE '' END AS 是否退回, thstate AS 退回状态, "
        "to_char(thdate, 'YYYY-MM-DD HH24:MI:SS') AS 退回日期, thf AS 退回方, thbz AS 退回备注, "
        "CASE WHEN back = 1 THEN '√' ELSE '' END AS 是否退还, backstate AS 退还状态, "
        "to_char(backdate, 'YYYY-MM-DD HH24:MI:SS') AS 退还日期, backf AS 退还方, backbz AS 退还备注");
    def.from = QStringLiteral(" FROM bus_filemanager");
    def.fixed = {QStringLiteral(" WHERE jobcode = ?"), {TxtGZH->text().trimmed()}};
    def.orderBy = QStringLiteral(" ORDER BY cardtype, lower(code::text)");
    def.intoGridColumns = true;
    def.activateFirstRow = false;
    def.errorTitle = kDocTitle;
    grid::ListLoader loader(def);
    if (!loader.load(fpSpread1, {}))
        return false;
    m_stored.follow(this, {{QStringLiteral("bus_filemanager")}});
    return true;
}

// Keeps the stored row as what later edits are compared with: m_old as texts, m_doc as the record
// for the write. A row that does not exist gives false without a message. m_old, m_doc and
// m_hasRow belong together and must change together.
bool FrmFileManager::takeSnapshots(const QString &code)
{
    auto &db = core::Db();
    auto rs = db.query(QStringLiteral("SELECT * FROM bus_filemanager WHERE code = ?"), {code});
    if (!rs) {
        ui::showMessage(db.lastError().message, ui::Icon::Warning, QString());
        return false;
    }
    if (rs->eof())
        return false;
    const auto kinds = core::TableColumns::load(db, QStringLiteral("bus_filemanager"));
    m_old = {};
    if (!core::SnapshotRecord(m_old, *rs, kinds ? &*kinds : nullptr))
        return false;
    // Times compare as the window writes them.
    for (const Stage &s : stages) {
        // Stage times are put in as text of kTimeFormat, the form SaveDocumentChanges builds from
        // the boxes. An untouched 09:07:00 then gives equal texts, and no change is found.
        const QVariant d = rs->value(s.cols[2].toLower());
        m_old.setValue(s.cols[2], d.isNull() ? QString() : d.toDateTime().toString(kTimeFormat));
    }
    for (const char *c : {"khrq", "dgrq"}) {
        const QVariant d = rs->value(QLatin1String(c));
        m_old.setValue(QLatin1String(c), d.isNull() ? QString() : d.toDateTime().toString(kTimeFormat));
    }
    auto doc = std::make_shared<Bus_FileManager>();
    doc->Db2Obj(*rs);
    m_doc = std::move(doc);
    // Starting m_new as a copy means that columns no box sets compare equal and are not written.
    m_new = m_old;
    m_hasRow = true;
    return true;
}

// Shows one document in the boxes. The snapshot is taken before a box changes, so a failed read
// leaves the boxes as they were. Neither SCode nor IsNew is set here; the caller does that.
bool FrmFileManager::LoadDocumentRecord(const QString &code)
{
    auto rs = core::Db().query(QStringLiteral("SELECT * FROM bus_filemanager WHERE code = ?"), {code});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, QString());
        return false;
    }
    if (rs->eof())
        return false;
    if (!takeSnapshots(code))
        return false;
    const int idx = CboCardTypeName->findData(rs->text(QStringLiteral("cardtype")).trimmed());
    CboCardTypeName->setCurrentIndex(rs->isNull(QStringLiteral("cardtype")) ? -1 : idx);
    TxtFileNo->setText(rs->text(QStringLiteral("fileno")).trimmed());
    TXTSSGS->setText(rs->text(QStringLiteral("ssgs")).trimmed());
    for (int i = 0; i < 4; ++i) {
        Stage &s = stages[i];
        const bool on = rs->value(s.cols[0].toLower()).toInt() == 1;
        s.check->setChecked(on);
        s.frame->setVisible(on);
        const QString st = rs->text(s.cols[1].toLower()).trimmed();
        // Empty or the first entry's text means not done; other text counts as done. For the first
        // stage 未接收 gives 0 and 已接收 gives 1.
        s.state->setCurrentIndex(st.isEmpty() || st == s.state->itemText(0) ? 0 : 1);
        stateChosen(i, false);
        core::SetStoredDateTime(s.date, rs->value(s.cols[2].toLower()));
        s.handler->setText(rs->text(s.cols[3].toLower()).trimmed());
        s.party->setText(rs->text(s.cols[4].toLower()).trimmed());
        if (s.reference)
            s.reference->setText(rs->text(s.cols[5].toLower()).trimmed());
        s.remark->setText(rs->text(s.cols[6].toLower()).trimmed());
    }
    rememberShownEntry();
    return true;
}

// Compares the boxes with the loaded document and, with apply, writes the differences. The result
// is true when something differs, false when nothing does or no row is loaded, and nullopt when a
// step failed and its message was shown.
std::optional<bool> FrmFileManager::SaveDocumentChanges(bool apply)
{
    if (!m_hasRow)
        return false;
    const QString job = TxtGZH->text().trimmed();
    m_new.setValue(QStringLiteral("JobCode"), job);
    m_new.setValue(QStringLiteral("CardTypeName"), CboCardTypeName->currentText());
    m_new.setValue(QStringLiteral("CardType"),
                   CboCardTypeName->currentIndex() < 0 ? QString() : CboCardTypeName->currentData().toString());
    m_new.setValue(QStringLiteral("SSGS"), TXTSSGS->text().trimmed());
    m_new.setValue(QStringLiteral("FileNo"), TxtFileNo->text().trimmed());
    for (const Stage &s : stages) {
        const bool on = s.check->isChecked();
        const bool done = s.state->currentIndex() == 1;
        // A stage that is not ticked is stored with flag 0 and its other columns empty, whatever
        // its hidden boxes hold. Ticked but still in the first state, it keeps state, party and
        // remark, while date and handler go in empty.
        m_new.setValue(s.cols[0], on ? QStringLiteral("1") : QStringLiteral("0"));
        m_new.setValue(s.cols[1], on ? s.state->currentText() : QString());
        m_new.setValue(s.cols[2], on && done ? core::StoredDateTimeText(s.date, kTimeFormat) : QString());
        m_new.setValue(s.cols[3], on && done ? s.handler->text().trimmed() : QString());
        m_new.setValue(s.cols[4], on ? s.party->text().trimmed() : QString());
        if (s.reference)
            m_new.setValue(s.cols[5], on ? s.reference->text().trimmed() : QString());
        m_new.setValue(s.cols[6], on ? s.remark->text().trimmed() : QString());
    }
    // The job's texts and dates (read-only boxes) come along with a change
    // of the clerk's, never alone: a save of what was loaded writes nothing.
    const auto typed = core::ChangedColumnValues(m_old, m_new);
    if (typed && typed->empty())
        return false;
    m_new.setValue(QStringLiteral("WTDWMC"), TxtWTDWMC->text().trimmed());
    m_new.setValue(QStringLiteral("WTBH"), TxtWTBH->text().trimmed());
    m_new.setValue(QStringLiteral("HB"), TxtHB->text().trimmed());
    m_new.setValue(QStringLiteral("HKGSMC"), TxtKHGSMC->text().trimmed());
    // Only with stype 0 are both dates fetched from the job again; otherwise KHRQ and DGRQ keep
    // the loaded values and are not written. The job's yjddrq goes into DGRQ.
    if (stype == 0) {
        auto rs = core::Db().query(QStringLiteral("SELECT khrq, yjddrq FROM a_wtjh2 WHERE ywlsh = ?"), {job});
        if (!rs) {
            ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, kDocTitle);
            return std::nullopt;
        }
        const auto when = [&](const char *c) {
            if (rs->eof())
                return QString();
            const QVariant v = rs->value(QLatin1String(c));
            return v.isNull() ? QString() : v.toDateTime().toString(kTimeFormat);
        };
        m_new.setValue(QStringLiteral("KHRQ"), when("khrq"));
        m_new.setValue(QStringLiteral("DGRQ"), when("yjddrq"));
    }
    const auto changes = core::ChangedColumnValues(m_old, m_new);
    if (!changes) {
        ui::showMessage(QStringLiteral("无法生成文件的更新语句！"), ui::Icon::Warning, kDocTitle);
        return std::nullopt;
    }
    if (changes->empty())
        return false;
    if (apply) {
        // Only what the clerk changed, against the document as loaded:
        // refused where another desk changed the same field or removed it.
        db::DbError error;
        if (!m_doc || !core::SaveLoadedValues(*m_doc, *changes, error)) {
            ui::showMessage(!m_doc || error.code == core::kDeletedElsewhere ? QStringLiteral("该文件已被其他用户删除！")
                                                                             : error.message,
                            ui::Icon::Warning, kDocTitle);
            return std::nullopt;
        }
        // A changed copy replaces m_doc, and the old record is left untouched, because
        // SaveDocument still holds it in oldDoc and puts it back if a later step fails.
        auto saved = std::make_shared<Bus_FileManager>(*m_doc);
        saved->setValues(*changes);
        m_doc = std::move(saved);
        // m_old now holds what was written, so a second save without edits finds nothing to do.
        core::CopyChangedValues(m_old, m_new);
    }
    return true;
}

// Derives the document's overall state from its four stages and stores it. It has to run after
// SaveDocumentChanges and inside the same transaction: it reads the stages from the table, and
// there it sees the values just written.
bool FrmFileManager::UpdateFileState(const QString &code)
{
    auto &db = core::Db();
    // FOR UPDATE locks the row until the transaction ends, so no other desk can change a stage
    // between this read and the write of the state.
    auto rs = db.query(QStringLiteral("SELECT js, jsdate, sc, scdate, th, thdate, back, backdate, filestate "
                                      "FROM bus_filemanager WHERE code = ? FOR UPDATE"),
                       {code});
    if (!rs) {
        ui::showMessage(db.lastError().message, ui::Icon::Warning, kDocTitle);
        return false;
    }
    if (rs->eof()) {
        ui::showMessage(QStringLiteral("该文件已被其他用户删除！"), ui::Icon::Warning, kDocTitle);
        return false;
    }
    DocumentStage st[4];
    const char *cols[4][2] = {{"js", "jsdate"}, {"sc", "scdate"}, {"th", "thdate"}, {"back", "backdate"}};
    for (int i = 0; i < 4; ++i) {
        // Each stage passes on whether it is ticked and whether it has a date. SaveDocumentChanges
        // stores a date only in the done state, so the second fact tells done from open.
        st[i].on = rs->value(QLatin1String(cols[i][0])).toInt() == 1;
        st[i].dated = !rs->isNull(QLatin1String(cols[i][1]));
    }
    // A state that stays as stored is not written.
    const QString state = DeriveFileState(st);
    if (rs->text(QStringLiteral("filestate")).trimmed() == state)
        return true;
    Bus_FileManager doc;
    if (!doc.Change(code, {{QStringLiteral("FILESTATE"), state}})) {
        core::ShowRecordError(doc, ui::Icon::Warning, kDocTitle);
        return false;
    }
    return true;
}

// Writes the document and its overall state as one unit. The right, the job number and the choice
// of a document are tested before a number is drawn or a transaction started. On failure the boxes
// keep their edits and IsNew stays as it was.
bool FrmFileManager::SaveDocument()
{
    if (!MayWriteDocuments())
        return false;
    if (!m_stored.readyToWrite(QStringLiteral("提示信息")))
        return false;
    const QString job = TxtGZH->text().trimmed();
    if (job.isEmpty()) {
        ui::showMessage(QStringLiteral("请录入该文件的工作号"), ui::Icon::Warning, QString());
        return false;
    }
    auto &db = core::Db();
    const QVariant found = db.scalar(QStringLiteral("SELECT 1 FROM a_wtjh2 WHERE ywlsh = ?"), {job});
    if (db.lastError().isError()) {
        ui::showMessage(db.lastError().message, ui::Icon::Warning, QString());
        return false;
    }
    if (found.isNull()) {
        ui::showMessage(QStringLiteral("录入的工作号不存在，请录入有效的工作号！"), ui::Icon::Warning, QString());
        return false;
    }
    // m_hasRow is false after a deletion, when SCode still names the removed row; this test stops
    // such a save.
    if (!IsNew && (SCode.trimmed().isEmpty() || !m_hasRow)) {
        ui::showMessage(QStringLiteral("请先增加或选择一个文件，再保存！"), ui::Icon::Warning, QString());
        return false;
    }
    QString code = SCode.trimmed();
    if (IsNew) {
        code = core::GetAutoID(QStringLiteral("WJGLCode"));
        if (code.isEmpty())
            return false; // the draw has said why
    }
    // One document, one transaction: a failed step leaves the row as it was.
    db::Transaction tx(db);
    if (!tx.started()) {
        ui::showMessage(db.lastError().message, ui::Icon::Warning, QString());
        return false;
    }
    const bool wasNew = IsNew;
    // takeSnapshots and SaveDocumentChanges change these three during the transaction. The copies
    // let fail put them back, so they describe the database again once the writes are undone.
    const auto oldSnap = m_old;
    const auto oldDoc = m_doc;
    const bool hadRow = m_hasRow;
    // With reported true no message is shown here, so a step that showed its own is not followed
    // by a second.
    auto fail = [&](bool reported) {
        if (!reported)
            ui::showMessage(db.lastError().message, ui::Icon::Warning, QString());
        m_old = oldSnap;
        m_doc = oldDoc;
        m_hasRow = hadRow;
        return false;
    };
    // A new document is first added with its code and job only, then read as a snapshot, so that
    // the rest goes through the same comparing write as an existing one.
    if (wasNew) {
        Bus_FileManager doc;
        if (!doc.Add(code, job)) {
            core::ShowRecordError(doc, ui::Icon::Warning, QString());
            return fail(true);
        }
        SCode = code;
        if (!takeSnapshots(code)) {
            // SCode must not name a row that was never committed. IsNew is still true, so the next
            // press starts again with a newly drawn number.
            SCode.clear();
            return fail(true);
        }
    }
    // A result of false means nothing differed, which is no failure: only the empty optional stops
    // the save, and the state is derived in either case.
    const auto changed = SaveDocumentChanges(true);
    if (!changed || !UpdateFileState(code)) {
        if (wasNew)
            SCode.clear();
        return fail(true);
    }
    if (!tx.commit()) {
        if (wasNew)
            SCode.clear();
        return fail(false);
    }
    IsNew = false;
    rememberShownEntry();
    m_stored.afterSave(QStringLiteral("保存成功!"), QStringLiteral("文件 %1 ").arg(code), ui::Icon::Information,
                       QStringLiteral("提示信息"));
    return true;
}

// Reads the shown document and the list again. A document that has gone is not an error: the boxes
// are emptied and the list still loads. Without a stored document only the list is read.
bool FrmFileManager::readStored()
{
    if (m_hasRow) {
        const auto kept = core::Db().query(QStringLiteral("SELECT 1 FROM bus_filemanager WHERE code = ?"), {SCode});
        if (!kept)
            return false;
        if (kept->eof())
            showDeleted();
        else if (!LoadDocumentRecord(SCode))
            return false;
    }
    return FillsPREAD();
}

// Puts the window into the state of showing no document. SCode stays, but with m_hasRow false
// SaveDocument refuses until a document is added or chosen, and the empty m_doc stops
// DeleteDocument.
void FrmFileManager::showDeleted()
{
    m_doc.reset();
    ClearDocumentFields();
    rememberShownEntry();
    m_hasRow = false;
}

// Removes the shown document after the clerk's yes. m_doc, the record as loaded, is what the
// stored row is held against.
bool FrmFileManager::DeleteDocument()
{
    if (!m_stored.readyToWrite(kDocTitle))
        return false;
    if (!MayWriteDocuments())
        return false;
    if (!m_doc) {
        ui::showMessage(QStringLiteral("该文件已被其他用户删除！"), ui::Icon::Warning, kDocTitle);
        FillsPREAD();
        return false;
    }
    // The document as the window shows it: one another desk changed or
    // removed since is named, not deleted, before the question.
    const QString code = SCode.trimmed();
    core::ShownRow shown = core::ShownRecordRow(*m_doc, QStringLiteral("文件“%1”").arg(TxtFileNo->text().trimmed()));
    shown.goneText = QStringLiteral("该文件已被其他用户删除！");
    core::PressResult done = core::PressOnShownRow(
        QStringLiteral("删除"), shown, core::RecordWork<Bus_FileManager>([&code](Bus_FileManager &doc) {
            return doc.Remove(code);
        }),
        [] {
            return ui::showMessage(QStringLiteral("确实要删除该文件类型吗？"), ui::Icon::Warning, QString(), ui::Buttons::YesNo)
                   == ui::Answer::Yes;
        });
    // Done: the window shows no document and the list reads again.
    if (done.done())
        showDeleted();
    // showDeleted has already run for a finished deletion, so a read-back from here finds m_hasRow
    // false and reads only the list instead of looking for the removed row.
    if (!core::EndPress(m_stored, done, QStringLiteral("文件 %1 的删除").arg(code), {}, kDocTitle)) {
        if (!done.quiet()) {
            ui::showMessage(done.message, ui::Icon::Warning, kDocTitle);
            FillsPREAD();
        }
        return false;
    }
    return true;
}

// Empties the boxes of the document, not the job's header. CboCardTypeName is left alone, so a new
// document starts with the type last shown.
void FrmFileManager::ClearDocumentFields()
{
    TxtFileNo->clear();
    TXTSSGS->clear();
    TXTSSGSID->clear();
    for (int i = 0; i < 4; ++i) {
        Stage &s = stages[i];
        s.check->setChecked(false);
        s.state->setCurrentIndex(0);
        stateChosen(i, false);
        s.party->clear();
        s.partyCode->clear();
        s.handler->clear();
        if (s.reference)
            s.reference->clear();
        s.remark->clear();
        s.frame->setVisible(false);
    }
}

// Only prepares the window: no row is written and no number drawn until SaveDocument. The entry
// with the client's name filled in becomes the new baseline, so leaving it untouched asks no
// question.
void FrmFileManager::NewDocument()
{
    if (!MayWriteDocuments())
        return;
    // What was typed is not dropped unasked: saved first, dropped, or kept.
    if (EntryTyped()
        && !core::AskSaveOnLeave(QStringLiteral("当前文件的资料已修改，是否保存？"), [this] { return SaveDocument(); },
                                 CmdOK->isEnabled()))
        return;
    IsNew = true;
    ClearDocumentFields();
    TXTSSGS->setText(TxtWTDWMC->text());
    rememberShownEntry();
}

// Puts the clerk's entry into one string for comparing. A stage that is off adds only 0, and date
// and handler count only when done, as in SaveDocumentChanges, so hidden boxes do not count as
// edits. The job number is not included.
QString FrmFileManager::shownEntry() const
{
    QStringList parts{CboCardTypeName->currentText(), TXTSSGS->text(), TxtFileNo->text()};
    for (const Stage &s : stages) {
        const bool on = s.check->isChecked();
        parts << (on ? QStringLiteral("1") : QStringLiteral("0"));
        if (!on)
            continue;
        parts << s.state->currentText() << s.party->text() << s.remark->text()
              << (s.reference ? s.reference->text() : QString());
        if (s.state->currentIndex() == 1)
            parts << s.handler->text() << s.date->dateTime().toString(Qt::ISODate);
    }
    // The separator is a control character that is not typed in normal use. Without one, AB and C
    // would give the same text as A and BC.
    return parts.join(QChar(0x1f));
}

bool FrmFileManager::EntryTyped() const { return shownEntry() != m_entryShown; }

// Opens the images of the active list row, which need not be the document in the boxes. Nothing
// opens without a code and a job number, so a document has to be saved and listed first.
void FrmFileManager::OpenImage()
{
    const int row = fpSpread1->ActiveRow();
    if (row < 1 || row > fpSpread1->MaxRows())
        return;
    const int codeCol = fpSpread1->columnOfField(QStringLiteral("编号"));
    const int typeCol = fpSpread1->columnOfField(QStringLiteral("文件类型"));
    const QString code = codeCol > 0 ? fpSpread1->GetText(codeCol, row).trimmed() : QString();
    const QString job = TxtGZH->text().trimmed();
    if (code.isEmpty() || job.isEmpty())
        return;
    FrmImage1 w(this);
    w.SCode = code;
    w.SWJLX = typeCol > 0 ? fpSpread1->GetText(typeCol, row).trimmed() : QString();
    w.SJobCode = job;
    ui::runModal(w);
}

// Opens the window for a whole job without choosing a document. Only the two air directions set
// BustID and stype here; for other types both keep their defaults. JobNumberChanged looks the type
// up again by job number.
void OpenJobDocuments(QWidget *parent, const QString &jobNo, const QString &typeText)
{
    FrmFileManager w(parent);
    const QString type = typeText.trimmed();
    if (type == u"空运出口") {
        w.BustID = QStringLiteral("00010020");
        w.stype = 0;
    } else if (type == u"空运进口") {
        w.BustID = QStringLiteral("00080005");
        w.stype = 1;
    }
    w.SJobCode = jobNo;
    ui::runModal(w);
}

} // namespace vt::jobsatellites
