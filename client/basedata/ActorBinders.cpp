/*
 * Connects edit boxes and combos to the lookup tables, so that a typed code or a pick from the
 * search dialog becomes a checked code with its name. Each of the three binder classes follows one
 * path: Enter runs resolve, which looks the code up and falls back to browse when no name is
 * found, and browse opens the dialog; results leave as signals. clsActorOperatorNew also settles a
 * typed code when the focus leaves its box. Codes are remembered as a property on the boxes, read
 * with BinderTag. The file-wide flag binderLookupFailed separates a failed query from an unknown
 * code.
 */
#include "client/basedata/ActorBinders.h"

#include "client/basedata/CustomerLookups.h"
#include "client/core/BaseSettings.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupRoutines.h"
#include "client/grid/frmSearchSmall.h"
#include "controls/ZvCommand.h"
#include "platform/ui/Messages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace vt::basedata {

namespace {

// The kinds of data of the lookup dialog.
using Kind = grid::frmSearchSmall::Kind;

// The columns of Sys_SelectMode, with the installation's fixed form of each
// for a database that does not carry the table yet.
QString binderFixedSelectMode(const QString &column, bool *known)
{
    const core::ClsBaseinf b;
    const QHash<QString, QString> fixed{
        {QStringLiteral("BGTS"), b.SBGTS}, {QStringLiteral("XSQJ"), b.SXSQJ}, {QStringLiteral("WTDW"), b.SWTDW},
        {QStringLiteral("CGS"), b.SCGS},   {QStringLiteral("CCGS"), b.SCCGS}, {QStringLiteral("GHDW"), b.SGHDW},
        {QStringLiteral("TZR"), b.STZR},   {QStringLiteral("SHR"), b.SSHR},   {QStringLiteral("FHR"), b.SFHR},
        {QStringLiteral("HYDL"), b.SHYDL}, {QStringLiteral("TCH"), b.STCH},   {QStringLiteral("BJBGH"), b.SBJBGH},
        {QStringLiteral("MJGDL"), b.SMJGDL}, {QStringLiteral("DCDL"), b.SDCDL}, {QStringLiteral("BXGS"), b.SBXGS},
        {QStringLiteral("JSDW"), b.SJSDW}, {QStringLiteral("QT"), b.SQT},     {QStringLiteral("GK"), b.SGK},
        {QStringLiteral("HX"), b.SHX},     {QStringLiteral("GJ"), b.SGJ}};
    // The keys are upper case, so the column may come in either case. The known flag is needed
    // because an empty setting and an unknown column both return an empty string. ReadSelectMode
    // also relies on it to let only these names into its SQL text.
    const auto it = fixed.constFind(column.toUpper());
    *known = it != fixed.constEnd();
    return *known ? it.value() : QString();
}

void binderPlainError(const QString &text)
{
    ui::showMessage(text, ui::Icon::None, ui::programTitle());
}

void binderSetTag(QObject *box, const QString &code)
{
    // The tag is a dynamic property on the widget itself, so the window can read the code with
    // BinderTag without knowing the binder. A null box is skipped, which lets callers pass a name
    // box that was never bound.
    if (box)
        box->setProperty(kBinderTagProperty, code);
}

bool binderIsEnter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // The cast holds only because the event type was checked first. Key_Return is the main key and
    // Key_Enter the one on the keypad.
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Opens the small lookup dialog for the kind with a starting text.
grid::frmSearchSmall::Pick binderOpenDialog(QWidget *near, int kind, const QString &selectType, const QString &text,
                                            const QStringList &alsoListed = {})
{
    grid::frmSearchSmall dialog(kind, near ? near->window() : nullptr);
    dialog.strSelectType = selectType;
    dialog.alsoListed = alsoListed;
    // A dialog that could not load is not shown; the empty pick returned looks to the callers like
    // a cancelled one.
    if (dialog.loadFailed())
        return {};
    if (!text.isEmpty())
        dialog.setSearchText(text);
    ui::runModal(dialog);
    return dialog.picked();
}

// Set when a lookup of the running resolve failed: the failure is shown and
// the code is not taken for an unknown one.
bool binderLookupFailed = false;

QString binderLookup(const QString &table, const QString &key, const QString &column, const QString &code)
{
    // No value means the query failed, while an empty string means it ran and gave no text. Only
    // the first failure shows a message: a kind that reads two columns would otherwise report the
    // same broken connection twice. The flag stays set until a caller clears it, which lookupName
    // and the combo's resolve do before they look anything up.
    const std::optional<QString> v = core::TryLookupValue(table, key, column, code);
    if (!v) {
        if (!binderLookupFailed)
            binderPlainError(core::IsConnected() ? core::Db().lastError().message : QStringLiteral("数据库未连接"));
        binderLookupFailed = true;
        return QString();
    }
    return *v;
}

// The customer checks of a business party; false when the customer is
// refused or the check failed (its message shown). An unknown code passes
// on to the name lookup, which finds nothing.
bool binderPartyAllowed(const QString &code, const QStringList &alsoAllowed = {})
{
    // The lookup's rule first: a customer the lookup does not list is not
    // taken from a typed code either, and the clerk is told which and why.
    const std::optional<bool> visible = grid::frmSearchSmall::customerVisible(code, alsoAllowed);
    // No value means the check itself could not be made. It counts as a failed lookup, not as a
    // refusal, so the caller does not go on to call the code unknown.
    if (!visible) {
        binderPlainError(core::IsConnected() ? core::Db().lastError().message : QStringLiteral("数据库未连接"));
        binderLookupFailed = true;
        return false;
    }
    if (!*visible) {
        ui::showMessage(QStringLiteral("客户“%1”是未授权给您的委托单位，不能在此使用。\n如需使用，请在该客户资料的“授权用户”中授权。")
                            .arg(code.trimmed()),
                        ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    switch (core::CheckBusinessParty(code)) {
    case core::PartyCheck::Refused:
        return false;
    case core::PartyCheck::Failed:
        binderLookupFailed = true;
        return false;
    default:
        return true;
    }
}

// The table and key column of a kind's codes; empty for a kind without a
// name rule of its own.
std::pair<QString, QString> codeTable(int kind)
{
    // An empty pair has two effects: take keeps the code as typed, and knownKind is false, which
    // opens the short-name fallback in settleTyped. A kind added here therefore loses that
    // fallback and needs its own case in lookupName.
    switch (kind) {
    case Kind::Port: return {QStringLiteral("inf_port"), QStringLiteral("portid")};
    case Kind::Lane: return {QStringLiteral("inf_lane"), QStringLiteral("lineid")};
    case Kind::Subject: return {QStringLiteral("f_km"), QStringLiteral("kmdm")};
    case Kind::FeeType: return {QStringLiteral("info_expensetype"), QStringLiteral("expensetypecode")};
    case Kind::Customer:
    case Kind::Consignee:
    case Kind::AirCarrier:
    case Kind::OverseasAgent:
    case Kind::Client:
    case Kind::SettlementUnit:
    case Kind::CustomerWithWarehouse: return {QStringLiteral("d_khzb"), QStringLiteral("khbm")};
    default: return {};
    }
}

} // namespace

QString BinderTag(const QObject *box)
{
    return box ? box->property(kBinderTagProperty).toString() : QString();
}

int ReadSelectMode(const QString &column)
{
    // Without a column the answer is 0. The fixed setting is used when there is no connection or
    // no table; once the table exists, a user without a row, or with a null in the column, gets 0
    // and not the fixed setting.
    if (column.isEmpty())
        return 0;
    bool known = false;
    const QString fixed = binderFixedSelectMode(column, &known);
    if (!known) {
        binderPlainError(QStringLiteral("显示方式字段无效：%1").arg(column));
        return 0;
    }
    if (!core::IsConnected())
        return fixed.toInt();
    // to_regclass gives null instead of an error for a table that does not exist, so this probe is
    // harmless on a database without it.
    const QVariant exists = core::Db().scalar(QStringLiteral("SELECT to_regclass('sys_selectmode') IS NOT NULL"));
    if (!exists.toBool())
        return fixed.toInt();
    // The column name is one of the known ones checked above.
    const auto rs = core::Db().query(
        QStringLiteral("SELECT %1 FROM sys_selectmode WHERE userid = ?").arg(column.toLower()), {core::login().userId});
    if (!rs) {
        binderPlainError(core::Db().lastError().message);
        return 0;
    }
    if (rs->recordCount() == 0 || rs->value(0).isNull())
        return 0;
    return rs->value(0).toInt();
}

// clsActorOperatorNew ---------------------------------------------------------

clsActorOperatorNew::clsActorOperatorNew(QObject *parent) : QObject(parent) {}

void clsActorOperatorNew::bind(QLineEdit *codeBox, QLineEdit *nameBox, QAbstractButton *browseButton,
                               controls::zvCommand *browse2)
{
    Txt1 = codeBox;
    Txt2 = nameBox;
    if (codeBox) {
        codeBox->installEventFilter(this);
        // textEdited fires for the user's typing only, not for setText. The code that take or
        // browse writes into the box therefore does not mark it as typed again.
        connect(codeBox, &QLineEdit::textEdited, this, [this](const QString &text) {
            // The name box no longer names what the code box holds.
            m_typed = true;
            if (!text.isEmpty())
                return;
            binderSetTag(Txt1, QString());
            if (Txt2) {
                Txt2->clear();
                binderSetTag(Txt2, QString());
            }
        });
    }
    if (browseButton)
        connect(browseButton, &QAbstractButton::clicked, this, [this] { browse(); });
    if (browse2)
        connect(browse2, &controls::zvCommand::Click, this, [this] { browse(); });
}

bool clsActorOperatorNew::eventFilter(QObject *watched, QEvent *event)
{
    // The event first: comparing with the guarded pointer casts it, which is
    // wrong while the watched box is being destroyed.
    if (binderIsEnter(event) && watched == Txt1) {
        // Enter is consumed here; passed on, it could reach the window and press its default
        // button while the code is still being looked up.
        resolve();
        return true;
    }
    // Tab, a click elsewhere or another window: the pair is settled as Enter
    // would, without the lookup dialog. A popup of the box itself is no leave.
    // A box going away with its window is no leave either.
    if (event->type() == QEvent::FocusOut && watched == Txt1 && m_typed && !m_settling && Txt1->isVisible()
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        settleTyped();
    // Events other than the handled Enter go on to the box, the focus loss included, so the box
    // still does its own work on leaving.
    return QObject::eventFilter(watched, event);
}

QString clsActorOperatorNew::cmnGetActorName(const QString &code, bool *refused)
{
    if (refused)
        *refused = false;
    if (code.isEmpty() || !core::IsConnected())
        return QString();
    // The lookup's rule first, as for every customer binder.
    if (!binderPartyAllowed(code, alsoAllowed)) {
        if (refused)
            *refused = true;
        return QString();
    }
    const auto rs = core::Db().query(QStringLiteral("SELECT zwqc, ywqc FROM d_khzb WHERE khbm = ?"), {code});
    if (!rs) {
        binderPlainError(core::Db().lastError().message);
        return QString();
    }
    if (rs->recordCount() == 0)
        return QString();
    // The user's mode for the column named in SZ picks the name: 1 takes ywqc, while 0, 2 and 3
    // take zwqc. Any other mode leaves the name empty, as if none had been found.
    const int mode = ReadSelectMode(SZ);
    QString name;
    if (mode == 1)
        name = rs->text(QStringLiteral("ywqc"));
    else if (mode == 0 || mode == 2 || mode == 3)
        name = rs->text(QStringLiteral("zwqc"));
    if (rs->recordCount() > 1)
        ui::showMessage(QStringLiteral("存在客户名称重复的项目,其名字为%1!请正确维护客户资料!").arg(code),
                        ui::Icon::Warning, QStringLiteral("提示"));
    return name;
}

QString clsActorOperatorNew::cmnGetTDAddress(const QString &code)
{
    if (code.isEmpty() || !core::IsConnected())
        return QString();
    // A customer may have several addresses; the one with the lowest xh is taken, and id settles
    // ties so that the choice is stable.
    const auto rs = core::Db().query(
        QStringLiteral("SELECT xh, tddzxx FROM d_khtdxx WHERE khbm = ? ORDER BY xh, id LIMIT 1"), {code});
    if (!rs) {
        binderPlainError(core::Db().lastError().message);
        return QString();
    }
    return rs->recordCount() > 0 ? rs->text(QStringLiteral("tddzxx")) : QString();
}

QString clsActorOperatorNew::cmnGetCKAddress(const QString &code)
{
    if (code.isEmpty() || !core::IsConnected())
        return QString();
    const auto rs = core::Db().query(QStringLiteral("SELECT dzmc FROM d_khzb WHERE khbm = ?"), {code});
    if (!rs) {
        binderPlainError(core::Db().lastError().message);
        return QString();
    }
    return rs->recordCount() > 0 ? rs->text(QStringLiteral("dzmc")) : QString();
}

QString clsActorOperatorNew::take(const QString &typed, const QString &name)
{
    // Codes compare without regard to case; the box and what is saved
    // from it hold the code as the table keeps it ("wt001" is "WT001").
    QString code = typed;
    const auto [table, key] = codeTable(strType);
    if (!table.isEmpty() && !typed.trimmed().isEmpty()) {
        // The key column is both searched and returned, which yields the code in the table's own
        // spelling. When that read fails or gives nothing, the typed text is kept.
        const std::optional<QString> stored = core::TryLookupValue(table, key, key, typed.trimmed());
        if (stored && !stored->trimmed().isEmpty())
            code = stored->trimmed();
    }
    m_typed = false;
    // Writing only on a difference avoids needless change signals. An empty code never clears the
    // box here, so browse sets the box itself before it calls this.
    if (Txt1 && Txt1->text() != code && !code.isEmpty())
        Txt1->setText(code);
    if (Txt2) {
        // Both boxes are tagged with the same stored code, so either one can be asked for it while
        // the name box shows the name.
        Txt2->setText(name);
        binderSetTag(Txt2, code);
    }
    binderSetTag(Txt1, code);
    return code;
}

bool clsActorOperatorNew::knownKind() const { return !codeTable(strType).first.isEmpty(); }

QString clsActorOperatorNew::lookupName(const QString &code, QStringList &further, bool &refused)
{
    // Returns the name and collects other texts of the same record in further. Callers take any
    // filled text as proof that the code exists, so a customer with a blank name but an address is
    // still found. The failure flag is cleared first, since a value left from an earlier lookup
    // would make this one look failed.
    QString name;
    refused = false;
    binderLookupFailed = false;
    switch (strType) {
    case Kind::Port:
        name = binderLookup(QStringLiteral("inf_port"), QStringLiteral("portid"),
                            ReadSelectMode(SZ) != 0 ? QStringLiteral("ename") : QStringLiteral("cname"), code);
        break;
    case Kind::Customer:
        name = cmnGetActorName(code, &refused);
        // No address is read for a refused customer; one found in further would make the refused
        // code count as found.
        if (!refused)
            further << cmnGetTDAddress(code);
        break;
    case Kind::Lane:
        name = binderLookup(QStringLiteral("inf_lane"), QStringLiteral("lineid"),
                            ReadSelectMode(SZ) != 0 ? QStringLiteral("ename") : QStringLiteral("cname"), code);
        break;
    case Kind::Subject:
        name = binderLookup(QStringLiteral("f_km"), QStringLiteral("kmdm"), QStringLiteral("kmmc"), code);
        break;
    case Kind::FeeType:
        name = binderLookup(QStringLiteral("info_expensetype"), QStringLiteral("expensetypecode"), QStringLiteral("cname"), code);
        break;
    case Kind::Consignee:
    case Kind::AirCarrier:
    case Kind::OverseasAgent:
        // A party of the business: the customer checks first, the names fixed.
        if (!binderPartyAllowed(code, alsoAllowed))
            break;
        name = binderLookup(QStringLiteral("d_khzb"), QStringLiteral("khbm"), QStringLiteral("zwqc"), code);
        further << binderLookup(QStringLiteral("d_khzb"), QStringLiteral("khbm"), QStringLiteral("ywqc"), code);
        break;
    case Kind::Client:
    case Kind::CustomerWithWarehouse:
        if (!binderPartyAllowed(code, alsoAllowed))
            break;
        name = binderLookup(QStringLiteral("d_khzb"), QStringLiteral("khbm"), QStringLiteral("zwqc"), code);
        break;
    case Kind::SettlementUnit:
        name = cmnGetActorName(code, &refused);
        if (!refused)
            further << cmnGetTDAddress(code)
                    << binderLookup(QStringLiteral("d_khzb"), QStringLiteral("khbm"), QStringLiteral("ywqc"), code);
        break;
    default:
        break;
    }
    return name;
}

bool clsActorOperatorNew::settleTyped()
{
    // True means that no typed code is left open. Without a code box or a kind nothing can be
    // looked up, so the answer is simply whether something was typed.
    if (!Txt1 || !m_typed || strType == -1)
        return !m_typed;
    // A message box shown during the lookup takes the focus from the code box, and that focus loss
    // would start this method again. Every return below must therefore clear the flag, or later
    // leaves would be ignored.
    m_settling = true;
    const QString code = Txt1->text().trimmed();
    // An emptied box is a valid answer: both tags and the name are cleared and no message appears.
    if (code.isEmpty()) {
        binderSetTag(Txt1, QString());
        if (Txt2) {
            Txt2->clear();
            binderSetTag(Txt2, QString());
        }
        m_typed = false;
        m_settling = false;
        return true;
    }
    QStringList further;
    bool refused = false;
    QString name = lookupName(code, further, refused);
    // A kind without a name rule of its own (the rate windows' carriers)
    // lists customers by their Chinese short name: a code typed and left
    // takes the name a pick of it would.
    if (name.isEmpty() && further.isEmpty() && !refused && !binderLookupFailed && !knownKind()
        && binderPartyAllowed(code, alsoAllowed)) {
        // The short name is tried first and the full name only when it is blank. A failed first
        // read skips the second.
        name = binderLookup(QStringLiteral("d_khzb"), QStringLiteral("khbm"), QStringLiteral("zwjc"), code);
        if (name.isEmpty() && !binderLookupFailed)
            name = binderLookup(QStringLiteral("d_khzb"), QStringLiteral("khbm"), QStringLiteral("zwqc"), code);
    }
    bool found = !name.isEmpty();
    for (const QString &v : std::as_const(further))
        found = found || !v.isEmpty();
    // The failure flag is tested as well, because one column may have been read before another
    // failed, and half a record must not be accepted.
    if (found && !binderLookupFailed) {
        const QString stored = take(code, name);
        emit getDataComplete(stored, name);
        m_settling = false;
        return true;
    }
    // No name for the code: the old name must not stay beside it.
    binderSetTag(Txt1, QString());
    if (Txt2) {
        Txt2->clear();
        binderSetTag(Txt2, QString());
    }
    if (!refused && !binderLookupFailed)
        ui::showMessage(QStringLiteral("代码“%1”不存在，请重新输入或从列表中选择！").arg(code), ui::Icon::Warning,
                        QStringLiteral("提示"));
    // The typed text stays in the box for correction and m_typed stays true, so the next leave
    // checks it again.
    m_settling = false;
    return false;
}

void clsActorOperatorNew::resolve()
{
    if (!Txt1)
        return;
    // The Enter path differs from settleTyped: a code without a result opens the dialog instead of
    // a warning, and the address signals follow the name.
    const QString code = Txt1->text();
    QStringList further;
    bool refused = false;
    m_settling = true;
    const QString name = lookupName(code, further, refused);
    m_settling = false;
    // The error has been shown already; opening the dialog on a failed query would only treat the
    // code as unknown.
    if (binderLookupFailed)
        return;
    bool found = !name.isEmpty();
    for (const QString &v : std::as_const(further))
        found = found || !v.isEmpty();
    if (!found) {
        // The typed text is still in the box and becomes the dialog's starting search text. A
        // refused customer comes here too, as it has neither name nor further texts.
        browse();
        return;
    }
    const QString stored = take(code, name);
    emit getDataComplete(stored, name);
    // The range test depends on the numeric order of the Kind values: a kind placed between
    // Consignee and Client would start sending addresses as well.
    if (strType == Kind::Customer || (strType >= Kind::Consignee && strType <= Kind::Client)) {
        const QString address = cmnGetTDAddress(code);
        if (!address.isEmpty())
            emit getTDAdress(code, address);
    } else if (strType == Kind::CustomerWithWarehouse) {
        const QString address = cmnGetCKAddress(code);
        if (!address.isEmpty())
            emit getCCAdress(code, address);
    }
}

void clsActorOperatorNew::browse()
{
    if (strType == -1 || !Txt1)
        return;
    // The dialog takes the focus: that is no leave of the code box.
    m_settling = true;
    const auto pick = binderOpenDialog(Txt1, strType, strSelectType, Txt1->text(), alsoAllowed);
    m_settling = false;
    const QString code = pick.code;
    const QString name = pick.text;
    // Only a pick with neither code nor name counts as cancelled; one of the two is enough here,
    // whereas the other two binders need both.
    if (code.isEmpty() && name.isEmpty())
        return;
    Txt1->setText(code);
    take(code, name);
    // A pick sends getDataComplete as a typed code does, then btnClick, so a receiver can tell a
    // pick from typing. A receiver connected to both is called twice for one pick.
    emit getDataComplete(code, name);
    emit btnClick(code, name);
    if (strType == Kind::Customer) {
        const QString address = cmnGetTDAddress(code);
        if (!address.isEmpty())
            emit getTDAdress(code, address);
    } else if (strType == Kind::CustomerWithWarehouse) {
        const QString address = cmnGetCKAddress(code);
        if (!address.isEmpty())
            emit getCCAdress(code, address);
    }
}

// clsActorOperatorCbo ---------------------------------------------------------

clsActorOperatorCbo::clsActorOperatorCbo(QObject *parent) : QObject(parent) {}

void clsActorOperatorCbo::bind(QComboBox *combo, QAbstractButton *browseButton)
{
    cbo1 = combo;
    btn1 = browseButton;
    if (combo) {
        combo->installEventFilter(this);
        // An editable combo receives its keys in the inner line edit, so the filter must sit there
        // too; a combo that is not editable has none.
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
        connect(combo, &QComboBox::textActivated, this, [this](const QString &text) {
            if (btn1)
                btn1->setEnabled(text != QStringLiteral("全部"));
        });
        // This signal also fires when setEditText is called by the binder. Only an empty text
        // drops the tag, so the name written after a lookup leaves the code in place.
        connect(combo, &QComboBox::editTextChanged, this, [this](const QString &text) {
            if (text.isEmpty())
                binderSetTag(cbo1, QString());
        });
    }
    if (browseButton)
        connect(browseButton, &QAbstractButton::clicked, this, [this] { browse(); });
}

bool clsActorOperatorCbo::eventFilter(QObject *watched, QEvent *event)
{
    if (binderIsEnter(event) && cbo1 && (watched == cbo1 || watched == cbo1->lineEdit())) {
        resolve();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QString clsActorOperatorCbo::cmnGetActorName(const QString &code)
{
    if (code.isEmpty() || !core::IsConnected())
        return QString();
    const auto rs = core::Db().query(QStringLiteral("SELECT zwqc FROM d_khzb WHERE khbm = ?"), {code});
    if (!rs) {
        binderPlainError(core::Db().lastError().message);
        return QString();
    }
    // A missing customer gets its own message here, and resolve then opens the dialog because the
    // name is empty.
    if (rs->recordCount() == 0) {
        ui::showMessage(QStringLiteral("已经不存在该客户,其名字为%1!请正确维护客户资料!").arg(code), ui::Icon::Warning,
                        QStringLiteral("提示"));
        return QString();
    }
    if (rs->recordCount() > 1)
        ui::showMessage(QStringLiteral("存在客户名称重复的项目,其名字为%1!请正确维护客户资料!").arg(code),
                        ui::Icon::Warning, QStringLiteral("提示"));
    // Only Allowed passes, so a code the check reports as unknown gives no name either.
    if (core::CheckBusinessParty(code) != core::PartyCheck::Allowed)
        return QString();
    return rs->text(QStringLiteral("zwqc"));
}

void clsActorOperatorCbo::resolve()
{
    if (!cbo1)
        return;
    const QString code = cbo1->currentText();
    QString name;
    binderLookupFailed = false;
    switch (strType) {
    case 0: name = binderLookup(QStringLiteral("inf_port"), QStringLiteral("portid"), QStringLiteral("cname"), code); break;
    case 2: name = binderLookup(QStringLiteral("inf_lane"), QStringLiteral("lineid"), QStringLiteral("cname"), code); break;
    case 4: name = binderLookup(QStringLiteral("f_km"), QStringLiteral("kmdm"), QStringLiteral("kmmc"), code); break;
    // Every kind other than 0, 2 and 4 is treated as a customer, including -1, for which browse
    // then does nothing.
    default: name = cmnGetActorName(code); break;
    }
    if (binderLookupFailed)
        return;
    if (name.isEmpty()) {
        browse();
        return;
    }
    // The combo shows the name from here on, so the tag is the only place where the code is kept.
    binderSetTag(cbo1, code);
    cbo1->setEditText(name);
    emit getDataComplete(code, name);
}

void clsActorOperatorCbo::browse()
{
    if (strType == -1 || !cbo1)
        return;
    const QString text = cbo1->currentText();
    // These two entries are choices of the combo and not names; used as search text they would
    // narrow the dialog's list for no reason.
    const bool all = text == QStringLiteral("全部") || text == QStringLiteral("单一");
    const auto pick = binderOpenDialog(cbo1, strType, strSelectType, all ? QString() : text);
    if (pick.code.isEmpty() || pick.text.isEmpty())
        return;
    const QString code = pick.code;
    const QString name = pick.text;
    binderSetTag(cbo1, code);
    cbo1->setEditText(name);
    emit btnClick(code, name);
}

// clsActorOperator ------------------------------------------------------------

clsActorOperator::clsActorOperator(QObject *parent) : QObject(parent) {}

void clsActorOperator::bind(QLineEdit *box, QAbstractButton *browseButton)
{
    // A single box serves for both: the user types a code into it, and after a pick it shows the
    // name while the tag holds the code. Emptying it by hand drops the tag.
    Txt1 = box;
    if (box) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (text.isEmpty())
                binderSetTag(Txt1, QString());
        });
    }
    if (browseButton)
        connect(browseButton, &QAbstractButton::clicked, this, [this] { browse(); });
}

bool clsActorOperator::eventFilter(QObject *watched, QEvent *event)
{
    // The event first: comparing with the guarded pointer casts it, which is
    // wrong while the watched box is being destroyed.
    if (binderIsEnter(event) && watched == Txt1) {
        resolve();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void clsActorOperator::resolve()
{
    if (!Txt1)
        return;
    const QString code = Txt1->text();
    QString name;
    switch (strType) {
    case 0: name = binderLookup(QStringLiteral("inf_port"), QStringLiteral("portid"), QStringLiteral("cname"), code); break;
    case 2: name = binderLookup(QStringLiteral("inf_lane"), QStringLiteral("lineid"), QStringLiteral("cname"), code); break;
    default: {
        // A customer: one that may not be a party of the business is refused.
        const core::PartyCheck check = core::CheckBusinessParty(code);
        // Unknown is let through as well as Allowed, so the name lookup decides whether the code
        // exists; without a name the dialog opens.
        if (check == core::PartyCheck::Allowed || check == core::PartyCheck::Unknown)
            name = GetActorCNameByID(code);
        break;
    }
    }
    if (name.isEmpty()) {
        browse();
        return;
    }
    // The box and its tag are not written here; the code and name go only to the receivers of the
    // signal, unlike a pick in browse.
    emit getDataComplete(code, name);
}

void clsActorOperator::browse()
{
    if (strType == -1 || !Txt1)
        return;
    const auto pick = binderOpenDialog(Txt1, strType, strSelectType, Txt1->text());
    if (pick.code.isEmpty() || pick.text.isEmpty())
        return;
    const QString code = pick.code;
    const QString name = pick.text;
    // setText does not raise textEdited, so the handler from bind does not run and the tag set
    // here survives the change to the name.
    binderSetTag(Txt1, code);
    Txt1->setText(name);
    emit btnClick(code, name);
}

} // namespace vt::basedata
