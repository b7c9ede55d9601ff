/*
 * Maintains the countries with a list window, an entry dialog and a search dialog. A click in the
 * continent tree sets the grid's SELECT in showCountries and refreshes it; the search dialog takes
 * over that SELECT, appends its terms and sets it back on the same grid. The entry dialog is
 * filled from the grid's current record by showCountry, which also keeps that record as the state
 * a later save is written against. After an entry or a delete the list is loaded again for the
 * continent last chosen in the tree.
 */
#include "client/basedata/frmCountry.h"

#include "client/basedata/BaseDataFrame.h"
#include "client/basedata/EditorRecords.h"
#include "client/core/DataErrorView.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/core/TextUtils.h"
#include "client/grid/GridExport.h"
#include "platform/db/LikePattern.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::basedata {

namespace {

const QString kCountryModule = QStringLiteral("00040025");
// Other code builds on the shape of this text: the list and the search append " AND ..." terms, so
// it must end inside its WHERE clause. The entry dialog cuts it at " WHERE" to look a country up
// by code alone, so the word must be preceded by a space and occur first at that clause.
const QString kCountryList = QStringLiteral("SELECT CouID, Continent, CName, EName, TelArea, Remark, DelFlag "
                                            "FROM inf_country WHERE DelFlag = 0");

// The six inputs of the entry and the search, laid out alike.
struct CountryInputs {
    QLineEdit *code, *cname, *ename, *tel, *remark;
    QComboBox *continent;
};

// Creates the inputs as children of the dialog and lays them out above the two buttons, which the
// caller must have created already. It sets the dialog's layout, so it is called once for each
// dialog. The combo box is returned without items, because the entry and the search fill it
// differently.
CountryInputs buildCountryInputs(QDialog *dialog, QPushButton *first, QPushButton *second)
{
    auto edit = [dialog](const char *name, int limit) {
        auto *e = new QLineEdit(dialog);
        e->setObjectName(QLatin1String(name));
        core::KeyFilter::install(e, 0, limit, -1, 1);
        return e;
    };
    // The values follow the order of the struct's fields, not the order on screen: the continent
    // stands last here but fourth in the form. Swapping two edits would compile and silently
    // exchange their columns.
    CountryInputs in{edit("txtCouID", 50), edit("txtCouCName", 50), edit("txtCouEName", 50),
                     edit("txtCouTelArea", 50), edit("txtCouRemark", 0), new QComboBox(dialog)};
    in.continent->setObjectName(QStringLiteral("cmbCouContinent"));
    auto *frame = new QGroupBox(QStringLiteral("国家地区"), dialog);
    auto *form = new QFormLayout(frame);
    form->addRow(QStringLiteral("国家代码:"), in.code);
    form->addRow(QStringLiteral("中文名称:"), in.cname);
    form->addRow(QStringLiteral("英文名称:"), in.ename);
    form->addRow(QStringLiteral("地区:"), in.continent);
    form->addRow(QStringLiteral("电话区号:"), in.tel);
    form->addRow(QStringLiteral("备注:"), in.remark);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(first);
    buttons->addWidget(second);
    auto *v = new QVBoxLayout(dialog);
    v->addWidget(frame);
    v->addLayout(buttons);
    dialog->resize(420, 280);
    return in;
}

} // namespace

// The order and the texts both matter. The position gives the tree key, and the text itself is
// compared with the Continent column and written into it, so a renamed entry no longer matches the
// countries already stored under the old name.
const QStringList &frmCountry::continents()
{
    static const QStringList names = {QStringLiteral("亚洲"),   QStringLiteral("非洲"),   QStringLiteral("欧洲"),
                                      QStringLiteral("大洋州"), QStringLiteral("北美洲"), QStringLiteral("南美洲")};
    return names;
}

frmCountry::frmCountry(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCountry"));
    setWindowTitle(QStringLiteral("国家/地区"));
    Toolbar1 = new BaseDataToolbar(this);
    tvwOrg = new QTreeWidget(this);
    tvwOrg->setObjectName(QStringLiteral("tvwOrg"));
    tvwOrg->setHeaderHidden(true);
    sp1 = new spread::SpreadGrid(this);
    sp1->setObjectName(QStringLiteral("sp1"));
    lblCount = new QLabel(QStringLiteral("记录共计：0条"), this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    auto *right = new QWidget(this);
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->addWidget(sp1, 1);
    rv->addWidget(lblCount);
    auto *split = new QSplitter(this);
    split->addWidget(tvwOrg);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 800});
    auto *v = new QVBoxLayout(this);
    v->setMenuBar(Toolbar1);
    v->addWidget(split, 1);
    resize(1000, 560);

    // The grid wrapper needs sp1 to exist, and the handlers below use the wrapper, so it is
    // created between the two.
    Adodc1 = new BoundGrid(sp1, recordKindOf<Inf_Country>(), QStringLiteral("frmCountry_sp1"), this);
    Adodc1->setRightsModule(kCountryModule, QStringLiteral("N0"));
    AskBeforeClosingWithPending(this, {Adodc1});
    Adodc1->setColumns({{QStringLiteral("CouID"), QStringLiteral("国家代码"), 9, true},
                        {QStringLiteral("EName"), QStringLiteral("英文名称"), 22, true},
                        {QStringLiteral("CName"), QStringLiteral("中文名称"), 14, true},
                        {QStringLiteral("Continent"), QStringLiteral("区域"), 8, true},
                        {QStringLiteral("TelArea"), QStringLiteral("电话区号"), 8, true},
                        {QStringLiteral("Remark"), QStringLiteral("备注"), 20, true}});
    connect(Toolbar1, &BaseDataToolbar::ButtonClick, this, &frmCountry::XComplexDataConsumer_ButtonClick);
    AnswerCommonButtons(Toolbar1, this, {Adodc1},
                        QStringLiteral("国家/地区：登记国家和地区的代码、中英文名称和电话区号，港口资料按国家归类。"));
    connect(tvwOrg, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { clickNode(item->data(0, Qt::UserRole).toString()); });
    connect(sp1, &QAbstractItemView::doubleClicked, this, [this] { editCurrent(); });

    // The node keys are what clickNode reads back: "A" for all regions, then "A1" to "A6". The
    // third name, 欧洲, has i = 2 and gets "A3".
    auto *root = new QTreeWidgetItem(tvwOrg, {QStringLiteral("全部地区")});
    root->setData(0, Qt::UserRole, QStringLiteral("A"));
    for (int i = 0; i < int(continents().size()); ++i) {
        auto *node = new QTreeWidgetItem(root, {continents()[i]});
        node->setData(0, Qt::UserRole, QStringLiteral("A%1").arg(i + 1));
    }
    root->setExpanded(true);
    SeatrchString.clear();
    // The first load comes last, when the grid has its columns and the count label exists; the
    // empty continent lists every region.
    showCountries(QString());
}

void frmCountry::showEvent(QShowEvent *event)
{
    Toolbar1->showOnly({QStringLiteral("List"), QStringLiteral("line1"), QStringLiteral("tFind"), QStringLiteral("line2"),
                        QStringLiteral("YNew"), QStringLiteral("tModify"), QStringLiteral("tDrop"), QStringLiteral("line3"),
                        QStringLiteral("tExp"), QStringLiteral("line4"), QStringLiteral("tHelp"), QStringLiteral("tQuit")});
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

// Replaces the grid's whole statement, so terms added by a search are dropped. The continent is
// remembered before the load, which lets reload() repeat the same choice even after a failed
// refresh. On failure the error is shown and the count keeps its former number.
bool frmCountry::showCountries(const QString &continent)
{
    m_continent = continent;
    if (continent.isEmpty())
        Adodc1->setRecordSource(kCountryList);
    else
        Adodc1->setRecordSource(kCountryList + QStringLiteral(" AND continent = ?"), {continent});
    if (!Adodc1->refresh()) {
        ShowBaseDataError(Adodc1->lastError());
        return false;
    }
    updateCount();
    return true;
}

void frmCountry::updateCount()
{
    lblCount->setText(QStringLiteral("记录共计： %1条").arg(Adodc1->rowCount()));
}

// Translates a tree key into a continent: "A" leaves it empty for all, and "A3" gives number 3 and
// so position 2, 欧洲. A key without a number or outside 1 to 6, such as "A0" or "A7", returns false
// and leaves the list unchanged.
bool frmCountry::clickNode(const QString &key)
{
    QString continent;
    if (key != u"A") {
        bool ok = false;
        const int i = key.mid(1).toInt(&ok);
        if (!ok || i < 1 || i > int(continents().size()))
            return false;
        continent = continents()[i - 1];
    }
    return showCountries(continent);
}

// Repeats the tree choice, not a search: after an entry or a delete the list is back to the whole
// continent.
void frmCountry::reload() { showCountries(m_continent); }

void frmCountry::XComplexDataConsumer_ButtonClick(const QString &key)
{
    // Adding, changing and deleting need the right; searching and closing do not. Keys without a
    // branch below, such as tExp, do nothing in this handler.
    const bool guarded = key == u"YNew" || key == u"tModify" || key == u"tDrop";
    if (guarded && !core::HasCmdRight(kCountryModule, QStringLiteral("N0"))) {
        core::ShowNoRight();
        return;
    }
    if (key == u"YNew") {
        openEntry(false);
    } else if (key == u"tModify") {
        // openEntry(true) dereferences the current record, so it may be called only with a current
        // row.
        if (Adodc1->currentRow())
            openEntry(true);
    } else if (key == u"tDrop") {
        dropCountry();
    } else if (key == u"tFind") {
        FrmCountryFind dialog(this, this);
        // The dialog lives on the stack, so openDialog is valid only while the modal run lasts and
        // is reset before the dialog goes out of scope.
        openDialog = &dialog;
        ui::runModal(dialog);
        openDialog = nullptr;
    } else if (key == u"tQuit") {
        close();
    }
}

void frmCountry::editCurrent()
{
    if (!Adodc1->currentRow())
        return;
    // The double click changes a country as 修改 does, under the same right.
    if (!core::HasCmdRight(kCountryModule, QStringLiteral("N0"))) {
        core::ShowNoRight();
        return;
    }
    openEntry(true);
}

// Runs the entry dialog with edit type "1" for a change and "0" for a new country. A change needs
// a current row, which both callers that pass true check first.
void frmCountry::openEntry(bool edit)
{
    frmCountryAdd dialog(edit ? QStringLiteral("1") : QStringLiteral("0"), this);
    if (edit)
        dialog.showCountry(*Adodc1->currentRecord());
    openDialog = &dialog;
    ui::runModal(dialog);
    openDialog = nullptr;
    // The list is loaded again after 退出 as well, so it also picks up what other desks changed
    // meanwhile.
    reload();
}

// Deletes the current row in stages: a row must be selected, the grid must allow its deletion, and
// the user must confirm. The grid is asked before the question is put, so nobody confirms a delete
// that is then refused. The success message and the reload follow only when deleteRow returns
// true.
void frmCountry::dropCountry()
{
    const int row = Adodc1->currentRow();
    if (row == 0)
        return;
    if (!Adodc1->mayDeleteRow(row))
        return;
    if (ui::showMessage(QStringLiteral("确认要删除该国家吗？"), ui::Icon::Warning, QString(), ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return;
    const bool removed = Adodc1->deleteRow(row, [](core::Record &old) {
        return DeleteLoadedBaseDataRow(old);
    });
    if (!removed)
        return;
    ui::showMessage(QStringLiteral("删除成功！"), ui::Icon::Information, QString());
    reload();
}

frmCountryAdd::frmCountryAdd(const QString &editType, QWidget *parent) : QDialog(parent), mEditType(editType)
{
    setObjectName(QStringLiteral("frmCountryAdd"));
    setWindowTitle(QStringLiteral("国家地区"));
    cmdSave = new QPushButton(QStringLiteral("&1、保存"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdExit = new QPushButton(QStringLiteral("&2、退出"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // The buttons are created above because the shared builder places them in the layout.
    const CountryInputs in = buildCountryInputs(this, cmdSave, cmdExit);
    txtCouID = in.code;
    txtCouCName = in.cname;
    txtCouEName = in.ename;
    cmbCouContinent = in.continent;
    txtCouTelArea = in.tel;
    txtCouRemark = in.remark;
    cmbCouContinent->addItems(frmCountry::continents());
    // Undoes the selection that adding the first item makes, so a new country does not start out
    // as 亚洲 unnoticed.
    cmbCouContinent->setCurrentIndex(-1);
    // The code can be typed only for a new country. In a change it is the key by which the save
    // finds the row, so it stays fixed.
    txtCouID->setEnabled(mEditType == u"0");
    connect(cmdSave, &QPushButton::clicked, this, &frmCountryAdd::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, [this] { mEditType.clear(); });
    core::InitFormLook(this);
    // The key is given as a function and is therefore read from the box when it is asked for; at
    // this point the box is still empty.
    m_stored.follow(this, {{QStringLiteral("inf_country"), QStringLiteral("couid"), [this] { return txtCouID->text().trimmed(); }}});
}

void frmCountryAdd::showCountry(const core::Record &rec)
{
    // What the boxes show is what a save is checked against.
    if (const auto *country = dynamic_cast<const Inf_Country *>(&rec))
        m_loaded = *country;
    txtCouID->setText(rec.value(Inf_Country::CouIDCol));
    // A continent that is not in the list gives index -1, which leaves the box without a
    // selection.
    cmbCouContinent->setCurrentIndex(int(frmCountry::continents().indexOf(rec.value(Inf_Country::ContinentCol))));
    txtCouCName->setText(rec.value(Inf_Country::CNameCol));
    txtCouEName->setText(rec.value(Inf_Country::ENameCol));
    txtCouTelArea->setText(rec.value(Inf_Country::TelAreaCol));
    txtCouRemark->setText(rec.value(Inf_Country::RemarkCol));
    // This call comes once every box holds the record's value, so the filling of a further box
    // belongs above it.
    m_stored.showsStored();
}

// Saves in a fixed order: look the code up, settle whether this is an insert or an update, set the
// columns, then write. Each step that fails returns with the dialog still open and the typed
// values in place.
void frmCountryAdd::cmdSave_Click()
{
    const QString code = txtCouID->text().trimmed();
    // The tests run from left to right, so readyToWrite() is asked only when there is a code and a
    // connection.
    if (code.isEmpty() || !core::IsConnected() || !m_stored.readyToWrite())
        return;
    auto failed = [](const QString &text) {
        ui::showMessage(text + QStringLiteral("\r保存失败！"), ui::Icon::Critical, ui::kDefaultTitle);
    };
    // Cutting the list statement before its WHERE drops the DelFlag condition, so the lookup sees
    // a country whatever its flag. A new entry is thus also refused when its code belongs to a row
    // the list does not show.
    auto rs = core::Db().query(kCountryList.left(kCountryList.indexOf(QLatin1String(" WHERE"))) + QStringLiteral(" WHERE CouID = ?"),
                               {code});
    if (!rs) {
        failed(core::Db().lastError().message);
        return;
    }
    // The two refusals below remove the mixed cases: new with a row found, and change with none.
    // From there on edit and exists agree, so exists alone can choose between update and insert.
    const bool edit = mEditType != u"0";
    const bool exists = rs->recordCount() > 0;
    if (!edit && exists) {
        failed(QStringLiteral("国家代码“%1”已存在。").arg(code));
        return;
    }
    // A country changed here and deleted at another desk is not added back as new.
    if (edit && !exists) {
        ShowRowGone(false);
        return;
    }
    // A change is written against the country as the boxes were filled:
    // only the boxes the clerk changed, refused where another desk changed them.
    Inf_Country before;
    // The record kept by showCountry serves as the old state if it has the same code; otherwise
    // the row just read takes its place. For a new country neither applies and before stays blank.
    if (edit && core::SameKey(m_loaded.CouID(), code))
        before = m_loaded;
    else if (exists)
        before.Db2Obj(*rs);
    // Starting from a copy lets columns that no box sets keep their old values.
    Inf_Country country = before;
    // Connected before the setters run, so that a refused value can be shown at its box. The
    // column name is lowered first because the keys of the table are in lower case.
    core::ShowDataErrors(country, [this](const QString &column) -> QWidget * {
        const QHash<QString, QWidget *> boxes = {{QStringLiteral("couid"), txtCouID},     {QStringLiteral("cname"), txtCouCName},
                                                 {QStringLiteral("ename"), txtCouEName},  {QStringLiteral("continent"), cmbCouContinent},
                                                 {QStringLiteral("telarea"), txtCouTelArea}, {QStringLiteral("remark"), txtCouRemark}};
        return boxes.value(column.toLower());
    });
    // The chain stops at the first refused value, so one column is reported at a time. DelFlag is
    // set to 0 only for a new country; an update leaves it alone.
    const bool ok = country.setCouID(code) && country.setContinent(cmbCouContinent->currentText())
                    && country.setCName(txtCouCName->text()) && country.setEName(txtCouEName->text())
                    && country.setTelArea(txtCouTelArea->text()) && country.setRemark(txtCouRemark->text())
                    && (exists || country.setDelFlag(QStringLiteral("0")));
    if (!ok)
        return;
    if (!(exists ? before.ObjToDb(country, &before) : country.ObjToDb(country))) {
        ReportRecordFailure(country);
        return;
    }
    // What was written becomes the new old state. The dialog stays open when afterWrite() returns
    // false, and a second save must then be compared with this version, not with the one first
    // loaded.
    m_loaded = country;
    if (m_stored.afterWrite(QStringLiteral("国家 %1 ").arg(code)))
        accept();
}

// Reads the country in the code box again and refills the dialog through showCountry, which also
// renews the record that the next save is compared with. On a failed query or a missing row it
// reports and returns false before any box is touched.
bool frmCountryAdd::readStored()
{
    const QString code = txtCouID->text().trimmed();
    auto rs = core::Db().query(kCountryList.left(kCountryList.indexOf(QLatin1String(" WHERE"))) + QStringLiteral(" WHERE CouID = ?"),
                               {code});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    if (rs->recordCount() == 0) {
        ShowRowGone(false);
        return false;
    }
    Inf_Country stored;
    stored.Db2Obj(*rs);
    showCountry(stored);
    return true;
}

// Takes over the list's statement and its values at opening, so a search narrows what the grid
// shows at that moment, be it a continent or the result of an earlier search. The list must
// therefore exist and be loaded already.
FrmCountryFind::FrmCountryFind(frmCountry *list, QWidget *parent) : QDialog(parent), m_list(list)
{
    setObjectName(QStringLiteral("FrmCountryFind"));
    setWindowTitle(QStringLiteral("国家地区"));
    cmdOK = new QPushButton(QStringLiteral("&1、确认"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdExit = new QPushButton(QStringLiteral("&2、退出"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    const CountryInputs in = buildCountryInputs(this, cmdOK, cmdExit);
    txtCouID = in.code;
    txtCouCName = in.cname;
    txtCouEName = in.ename;
    cmbCouContinent = in.continent;
    txtCouTelArea = in.tel;
    txtCouRemark = in.remark;
    // The empty first item lets the user take back a continent once chosen, which the initial
    // state without a selection could not offer.
    cmbCouContinent->addItem(QString());
    cmbCouContinent->addItems(frmCountry::continents());
    cmbCouContinent->setCurrentIndex(-1);
    Str = list->Adodc1->recordSource();
    StrParams = list->Adodc1->recordSourceParams();
    connect(cmdOK, &QPushButton::clicked, this, &FrmCountryFind::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, [this] {
        Str.clear();
        StrParams.clear();
    });
    core::InitFormLook(this);
}

// Each click starts from the statement saved at opening, so repeated searches in the open dialog
// replace one another and do not pile up. With 亚洲 chosen in the tree and a Chinese name typed, the
// list statement is followed by " AND continent = ? AND CName LIKE ?", and the values are 亚洲 and
// then the name pattern.
void FrmCountryFind::cmdOK_Click()
{
    QString sql = Str;
    // The saved values must stay in front, because their placeholders come first in the statement;
    // new ones are appended in step with their terms.
    QVariantList values = StrParams;
    const std::pair<const char *, QLineEdit *> inputs[] = {
        {"CouID", txtCouID}, {"CName", txtCouCName}, {"TelArea", txtCouTelArea}, {"EName", txtCouEName}, {"Remark", txtCouRemark}};
    for (const auto &[column, box] : inputs) {
        if (box->text().isEmpty())
            continue;
        sql += QStringLiteral(" AND %1 LIKE ?").arg(QLatin1String(column));
        values << db::likeContains(box->text());
    }
    if (cmbCouContinent->currentIndex() >= 0) {
        sql += QStringLiteral(" AND Continent LIKE ?");
        values << db::likeContains(cmbCouContinent->currentText());
    }
    // The dialog is not closed here, so the user sees the result in the grid behind it and can
    // refine the search until 退出.
    m_list->Adodc1->setRecordSource(sql, values);
    ShowBaseDataError(m_list->Adodc1->refresh() ? QString() : m_list->Adodc1->lastError());
}

} // namespace vt::basedata
