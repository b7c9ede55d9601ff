/*
 * Edits one row of inf_user in a dialog, either a new one or the one named by SUserID. The
 * constructor fills the combo boxes and the role list first, because LoadUser can only select and
 * tick entries that are already there. LoadUser then shows the row and keeps a copy in m_loaded,
 * which SaveUser uses to tell edits from untouched boxes. SaveUser checks the input and the right,
 * hashes a new password, and writes inside one transaction by Add, ChangeLoaded or Change,
 * depending on IsNew and m_hasLoaded. m_stored is asked before a save and told after the save of a
 * loaded user.
 */
#include "client/admin/FrmUserSet.h"
#include "ui_FrmUserSet.h"

#include "client/admin/AdminRoutines.h"
#include "client/admin/UserRecords.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupRoutines.h"
#include "client/core/Rights.h"
#include "platform/auth/PasswordHash.h"
#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"

#include <QTreeWidgetItem>

namespace vt::admin {

namespace {
const QString kDuplicateUserText = QStringLiteral("用户号码重复！请重新设置！");
// PostgreSQL's code for a broken unique constraint; SaveUser answers it with kDuplicateUserText
// instead of the database's own message.
const QString kUserSetUniqueViolation = QStringLiteral("23505");

// What the user typed, stored in capitals as the users know it.
QString userSetStored(const QLineEdit *box)
{
    return box->text().toUpper();
}

// Each entry shows codevalue and carries codeid as an integer, so LoadUser finds the entry of
// CboZW by number and that of cboSaleGrade by text. A failed query leaves the list empty, and
// SaveUser then refuses for want of a position.
void userSetFillCodeCombo(QComboBox *combo, const QString &codeType)
{
    combo->clear();
    auto rs = core::Db().query(QStringLiteral("SELECT codeid, codevalue FROM inf_standardcodedetail "
                                              "WHERE codetype = ? AND yx = 1 ORDER BY codevalue"),
                               {codeType});
    if (!rs) {
        showDataError(core::Db().lastError().message);
        return;
    }
    for (; !rs->eof(); rs->moveNext())
        combo->addItem(rs->text(QStringLiteral("codevalue")).trimmed(), rs->value(QStringLiteral("codeid")).toInt());
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}
} // namespace

FrmUserSet::FrmUserSet(bool isNew, const QString &userId, QWidget *parent)
    : QDialog(parent), IsNew(isNew), SUserID(userId), ui(std::make_unique<Ui::FrmUserSet>())
{
    ui->setupUi(this);
    // Column 2 holds each role's codeid, read back by LoadUser and selectedRoles; column 0 carries
    // the tick and column 1 the name.
    ui->ListView1->setColumnHidden(2, true);
    ui->cboSaleGrade->setEditable(false); // a grade is only chosen from the list
    // As long as the columns take them.
    ui->txtCode->setMaxLength(Inf_UserAccount::Columns[Inf_UserAccount::USERIDCol].length);
    ui->txtCName->setMaxLength(Inf_UserAccount::Columns[Inf_UserAccount::CNAMECol].length);
    connect(ui->Check1, &QCheckBox::toggled, ui->cboSaleGrade, &QWidget::setEnabled);
    connect(ui->CmdOK, &QPushButton::clicked, this, [this] {
        if (SaveUser())
            accept();
    });
    connect(ui->CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit *box : {ui->txtCode, ui->txtCName, ui->txtPWD, ui->txtPWD2})
        connect(box, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });

    if (core::IsConnected()) {
        // The first two characters of the login user's depid, for example "01" from "0102". It has
        // to be set before FillUserChoices, whose department query takes it as its parameter.
        m_topDepartment = core::LookupValue(QStringLiteral("inf_user"), QStringLiteral("userid"),
                                            QStringLiteral("depid"), core::login().userId)
                              .left(2);
        FillUserChoices();
    }
    ClearUserFields();
    ui->txtCode->setEnabled(IsNew);
    // A changed user keeps his password unless a new one is typed twice.
    ui->txtPWD->setPlaceholderText(IsNew ? QString() : QStringLiteral("不修改请留空"));
    if (!IsNew && core::IsConnected())
        LoadUser();
    // The lambda captures the window, not a value, so it gives no key while the user is new and
    // the saved name once SaveUser has set SUserID and cleared IsNew.
    m_stored.follow(this, {{QStringLiteral("inf_user"), QStringLiteral("userid"), [this] { return IsNew ? QString() : SUserID; }}});
}

FrmUserSet::~FrmUserSet() = default;

void FrmUserSet::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

void FrmUserSet::FillUserChoices()
{
    userSetFillCodeCombo(ui->CboZW, QStringLiteral("ZWMC"));
    userSetFillCodeCombo(ui->cboSaleGrade, QStringLiteral("SaleGrade"));

    // With top "01" the query below lists "0102", but neither "01" itself, which is not longer
    // than the top, nor "0201", which starts differently. coalesce turns a NULL parameter into '',
    // so that case also lists every department with yx = 1.
    ui->CboDep->clear();
    // The departments below the administrator's own top level; all of them
    // when he has none.
    auto rs = core::Db().query(
        QStringLiteral("WITH t AS (SELECT coalesce(CAST(? AS text), '') AS top) SELECT d.code, d.zwjc FROM inf_depart d, t "
                       "WHERE d.yx = 1 AND (t.top = '' OR (left(d.code::text, length(t.top)) = t.top "
                       "AND length(d.code) > length(t.top))) ORDER BY d.code"),
        {m_topDepartment});
    if (!rs) {
        showDataError(core::Db().lastError().message);
    } else {
        for (; !rs->eof(); rs->moveNext()) {
            const QString code = rs->text(QStringLiteral("code")).trimmed();
            // Two blanks per character of the code draw the hierarchy: "01" is indented by four
            // and "0102" by eight.
            ui->CboDep->addItem(QString(code.size() * 2, QLatin1Char(' ')) + rs->text(QStringLiteral("zwjc")).trimmed(),
                                code);
        }
        ui->CboDep->setCurrentIndex(ui->CboDep->count() > 0 ? 0 : -1);
    }
    FillRoleList();
    ClearUserFields();
}

void FrmUserSet::FillRoleList()
{
    ui->ListView1->clear();
    auto rs = core::Db().query(QStringLiteral("SELECT codeid, cname FROM inf_role WHERE yx = 1 ORDER BY codeid"));
    if (!rs) {
        showDataError(core::Db().lastError().message, QStringLiteral("系统提示："));
        return;
    }
    for (; !rs->eof(); rs->moveNext()) {
        auto *item = new QTreeWidgetItem(ui->ListView1);
        item->setText(1, rs->text(QStringLiteral("cname")).trimmed());
        item->setText(2, rs->text(QStringLiteral("codeid")).trimmed());
        // A tree item has no tick box until its check state is set, so even an unticked role needs
        // this.
        item->setCheckState(0, Qt::Unchecked);
    }
}

void FrmUserSet::ClearUserFields()
{
    for (QLineEdit *box : {ui->txtCode, ui->txtCName, ui->txtPWD, ui->txtPWD2, ui->TxtTel, ui->TxtSJ, ui->TxtEmail,
                           ui->TxtQQMSN, ui->TxtXZD})
        box->clear();
    ui->Check1->setChecked(false);
    for (int i = 0; i < ui->ListView1->topLevelItemCount(); ++i)
        ui->ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

// Reads the row twice: as a record for the later comparison and as a query for the boxes. Each
// failure returns before m_loaded or a box is touched, so the copy and the display stay in step. A
// missing row gives false without a message.
bool FrmUserSet::LoadUser()
{
    if (SUserID.isEmpty())
        return false;
    bool found = false;
    Inf_UserAccount account;
    if (!account.Load(SUserID, found)) {
        showDataError(account.lastError().message);
        return false;
    }
    if (!found)
        return false;
    auto rs = core::Db().query(QStringLiteral("SELECT userid, cname, rydm, tel, xzd, sj, email, qqmsn, issales, xsydj, "
                                              "zw, depid, rolecode FROM inf_user WHERE userid = ?"),
                               {SUserID});
    if (!rs) {
        showDataError(core::Db().lastError().message);
        return false;
    }
    if (rs->eof())
        return false;
    // The copy the next save compares with only together with the boxes
    // showing it.
    m_loaded = account;
    m_hasLoaded = true;
    ui->txtCode->setText(rs->text(QStringLiteral("userid")));
    ui->txtCName->setText(rs->text(QStringLiteral("cname")));
    ui->TxtRYDM->setText(rs->text(QStringLiteral("rydm")));
    ui->TxtTel->setText(rs->text(QStringLiteral("tel")));
    ui->TxtXZD->setText(rs->text(QStringLiteral("xzd")));
    ui->TxtSJ->setText(rs->text(QStringLiteral("sj")));
    ui->TxtEmail->setText(rs->text(QStringLiteral("email")));
    ui->TxtQQMSN->setText(rs->text(QStringLiteral("qqmsn")));
    ui->Check1->setChecked(rs->value(QStringLiteral("issales")).toInt() == 1);
    // toggled fires only when the tick changes; if the box was already clear, the connection made
    // in the constructor would not run, so the combo box is set here directly.
    ui->cboSaleGrade->setEnabled(ui->Check1->isChecked());
    ui->cboSaleGrade->setCurrentIndex(ui->cboSaleGrade->findText(rs->text(QStringLiteral("xsydj"))));
    // NULL would convert to 0 and could match an entry with codeid 0, so it is tested first and
    // selects nothing.
    const QVariant zw = rs->value(QStringLiteral("zw"));
    ui->CboZW->setCurrentIndex(zw.isNull() ? -1 : ui->CboZW->findData(zw.toInt()));
    // A department outside the listed ones gives -1, and SaveUser then asks for one before it
    // writes.
    ui->CboDep->setCurrentIndex(ui->CboDep->findData(rs->text(QStringLiteral("depid")).trimmed()));
    const QList<int> held = core::SplitRoleCode(rs->text(QStringLiteral("rolecode")));
    for (int i = 0; i < ui->ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ui->ListView1->topLevelItem(i);
        item->setCheckState(0, held.contains(item->text(2).toInt()) ? Qt::Checked : Qt::Unchecked);
    }
    m_stored.showsStored();
    return true;
}

// Walks the list from top to bottom, so the numbers come in the codeid order of FillRoleList,
// whatever order they were ticked in.
QString FrmUserSet::selectedRoles() const
{
    QList<int> roles;
    for (int i = 0; i < ui->ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ui->ListView1->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            roles << item->text(2).toInt();
    }
    return joinRoleCode(roles);
}

// The input is checked before the right is asked for and before the transaction starts, so these
// refusals leave the database untouched. Once the transaction is open, each failure returns
// without a commit.
bool FrmUserSet::SaveUser()
{
    if (!m_stored.readyToWrite())
        return false;
    const QString roles = selectedRoles();
    const auto refuse = [](const QString &text) {
        ui::showMessage(text, ui::Icon::Warning);
        return false;
    };
    // The login trims the typed name, so a blank kept here would lock the user out.
    const QString loginName = ui->txtCode->text().trimmed().toUpper();
    if (loginName.isEmpty())
        return refuse(QStringLiteral("请录入用户名！"));
    if (ui->CboDep->currentIndex() < 0)
        return refuse(QStringLiteral("请录入部门名称"));
    if (ui->CboZW->currentIndex() < 0)
        return refuse(QStringLiteral("请录入用户职位"));
    if (ui->Check1->isChecked() && ui->cboSaleGrade->currentText().isEmpty())
        return refuse(QStringLiteral("请录入销售员登记"));
    // For an existing user one filled box is enough to mean a new password: text only in txtPWD2
    // counts, and then fails the comparison with the empty txtPWD.
    const bool newPassword = IsNew || !ui->txtPWD->text().isEmpty() || !ui->txtPWD2->text().isEmpty();
    if (newPassword && ui->txtPWD->text() != ui->txtPWD2->text())
        return refuse(QStringLiteral("登陆密码与确认密码录入不一致！"));
    // The login trims what is typed: a password of blanks would be none.
    if (newPassword && ui->txtPWD->text().trimmed().isEmpty())
        return refuse(QStringLiteral("登陆密码不能为空！"));
    if (!requireUsersRight(IsNew ? QStringLiteral("N") : QStringLiteral("M")))
        return false;

    QString hash;
    if (newPassword) {
        hash = auth::hashPassword(ui->txtPWD->text());
        if (hash.isEmpty()) {
            showDataError(QStringLiteral("密码加密失败！"));
            return false;
        }
    }
    const QString dep = ui->CboDep->currentData().toString();
    const int zw = ui->CboZW->currentData().toInt();
    const QString grade = ui->cboSaleGrade->currentIndex() >= 0 ? ui->cboSaleGrade->currentText().toUpper() : QString();
    // A box still showing what was loaded keeps the stored text (not
    // rewritten in capitals).
    const auto typed = [this](const QLineEdit *box, int column) {
        // A stored "Zone a" left alone goes back as "Zone a"; edited to "Zone b" it is written as
        // "ZONE B".
        if (m_hasLoaded && !IsNew && box->text() == m_loaded.value(column))
            return box->text();
        return userSetStored(box);
    };
    // No role at all is stored as none (NULL).
    core::Record::ColumnValues values{{QStringLiteral("CNAME"), typed(ui->txtCName, Inf_UserAccount::CNAMECol)},
                                      {QStringLiteral("ROLECODE"), roles},
                                      {QStringLiteral("TEL"), typed(ui->TxtTel, Inf_UserAccount::TELCol)},
                                      {QStringLiteral("SJ"), typed(ui->TxtSJ, Inf_UserAccount::SJCol)},
                                      {QStringLiteral("ZW"), QString::number(zw)},
                                      {QStringLiteral("EMAIL"), typed(ui->TxtEmail, Inf_UserAccount::EMAILCol)},
                                      {QStringLiteral("QQMSN"), typed(ui->TxtQQMSN, Inf_UserAccount::QQMSNCol)},
                                      {QStringLiteral("XZD"), typed(ui->TxtXZD, Inf_UserAccount::XZDCol)},
                                      {QStringLiteral("DEPID"), dep},
                                      {QStringLiteral("ISSALES"), ui->Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
                                      {QStringLiteral("RYDM"), typed(ui->TxtRYDM, Inf_UserAccount::RYDMCol)},
                                      {QStringLiteral("XSYDJ"), grade}};
    // Without a new password the stored one stays.
    if (newPassword)
        values.push_back({QStringLiteral("PASSWORD"), hash});

    db::Transaction tx(core::Db());
    Inf_UserAccount account;
    bool ok = tx.started();
    if (ok && IsNew) {
        values.insert(values.begin(), {QStringLiteral("USERID"), loginName});
        ok = account.Add(values);
    } else if (ok && m_hasLoaded) {
        // Roles ticked as loaded keep the stored text: only a change of the
        // set is a change.
        if (core::SplitRoleCode(roles) == core::SplitRoleCode(m_loaded.value(Inf_UserAccount::ROLECODECol)))
            for (auto &v : values)
                if (v.first == QLatin1String("ROLECODE"))
                    v.second = m_loaded.value(Inf_UserAccount::ROLECODECol);
        ok = account.ChangeLoaded(m_loaded, values);
    } else if (ok) {
        // Reached when no row was loaded, as in a second SaveUser after a user was created: there
        // is no copy to compare with, so only the key is given.
        ok = account.Change(SUserID, values);
    }
    if (!ok) {
        // When the transaction did not start, account was never used, so the reason is with the
        // connection.
        const db::DbError &e = tx.started() ? account.lastError() : core::Db().lastError();
        if (e.code == QLatin1String("02000") || e.code == core::kDeletedElsewhere
            || e.code == core::kChangedElsewhere)
            showDataError(e.message); // the user was removed meanwhile
        else
            showDataError(e.code == kUserSetUniqueViolation ? kDuplicateUserText : e.message, QStringLiteral("系统提示："));
        return false;
    }
    // Asked after the write but before the commit, so a non-empty answer can still stop the save.
    const QString refusal = lockOutText();
    if (!refusal.isEmpty()) {
        showDataError(refusal);
        return false;
    }
    if (!tx.commit()) {
        showDataError(core::Db().lastError().message);
        return false;
    }
    // The next save starts from the stored row, shown: another desk's
    // change since the load is no edit of this one.
    if (m_hasLoaded && !IsNew) {
        // Text left in these boxes would count as a new password in the next save.
        ui->txtPWD->clear();
        ui->txtPWD2->clear();
        m_stored.afterWrite(QStringLiteral("用户 %1 ").arg(SUserID));
    }
    // The name is taken over while IsNew still tells a new user; from here on a further save
    // changes this row instead of adding another.
    if (IsNew)
        SUserID = loginName;
    IsNew = false;
    return true;
}

} // namespace vt::admin
