/*
 * Drives the user editor window against a real test database and checks what it offers, what it
 * refuses and what it stores. A slot opens the window for a new user or for an existing id, fills
 * its widgets, saves through CmdOK or SaveUser, and reads inf_user back by SQL. MessageRecorder
 * collects the texts that the window shows, so a refusal can be told by its message. The slots
 * share one database and one signed-in user, so rows and sign-ins left by one slot reach the slots
 * after it.
 */
#include "tests/support/OtherDesk.h"
#include "tests/support/TestMain.h"
#include "client/admin/AdminRoutines.h"
#include "client/admin/FrmUserSet.h"
#include "client/core/Session.h"
#include "client/core/UserAccountRecord.h"
#include "tests/admin/AdminTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "ui_FrmUserSet.h"

#include <QtTest>

using namespace vt;

// Qt Test runs the private slots in the order they are declared, and initTestCase fills the
// database once for all of them. administratorCannotLockHimselfOut depends on that order: SMITH,
// who gets the administrator role in newUserIsHashedAndLogsIn, has to exist by then, or ADMIN
// would be the last administrator. Keep the order, or insert the needed row, when slots are moved.
class TstFrmUserSet : public QObject {
    Q_OBJECT

    static void tickRole(admin::FrmUserSet &w, const QString &name)
    {
        // Column 1 holds the role's name and column 0 its tick. A name that is not in the list
        // ticks nothing and raises no failure here; it would show only in the role codes compared
        // later.
        for (int i = 0; i < w.form()->ListView1->topLevelItemCount(); ++i) {
            if (w.form()->ListView1->topLevelItem(i)->text(1) == name)
                w.form()->ListView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
        }
    }

    // Fills the boxes a new user needs and leaves the rest alone. Department and position keep the
    // first entry, which the window selects by itself, and Check1 stays off so that no sales grade
    // is asked for. A test then spoils or changes just the box it is about.
    static void fillNew(admin::FrmUserSet &w, const QString &id)
    {
        w.form()->txtCode->setText(id);
        w.form()->txtCName->setText(QStringLiteral("新用户 smith"));
        w.form()->txtPWD->setText(QStringLiteral("pass word"));
        w.form()->txtPWD2->setText(QStringLiteral("pass word"));
        w.form()->TxtEmail->setText(QStringLiteral("smith@example.com"));
    }

    static int users() { return test::value(QStringLiteral("SELECT count(*) FROM inf_user")).toInt(); }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        // A department's code starts with the code of the one above it, two digits for each level:
        // 010101 lies under 0101, which lies under 01. 0102 has yx 0 and must not be offered, and
        // the 02 branch lies outside ADMIN's department.
        QVERIFY(test::exec(QStringLiteral(
            "INSERT INTO inf_depart (code, zwjc, yx) VALUES ('01', '上海', 1), ('0101', '操作部', 1), "
            "('010101', '海运组', 1), ('0102', '撤销部', 0), ('02', '北京', 1), ('0201', '北京操作', 1)")));
        QVERIFY(test::exec(QStringLiteral("UPDATE inf_user SET depid = '01' WHERE userid = 'ADMIN'")));
        // One live role and one with yx 0, so a list that forgets the filter shows a role too
        // many.
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_role (codeid, cname, yx) VALUES (20, '操作', 1), (21, '旧角色', 0)")));
        test::signIn(QStringLiteral("ADMIN"));
    }

    void choices()
    {
        admin::FrmUserSet w(true, QString());
        QStringList deps;
        for (int i = 0; i < w.form()->CboDep->count(); ++i)
            deps << w.form()->CboDep->itemText(i) + QLatin1Char('=') + w.form()->CboDep->itemData(i).toString();
        // The list holds what lies below ADMIN's department 01, not 01 itself. The indent is two
        // blanks for each digit of the code: eight for 0101, twelve for 010101.
        QCOMPARE(deps, (QStringList{QStringLiteral("        操作部=0101"), QStringLiteral("            海运组=010101")}));
        QCOMPARE(w.form()->CboDep->currentIndex(), 0);
        QCOMPARE(w.form()->CboZW->count(), 4);
        QCOMPARE(w.form()->CboZW->currentIndex(), 0);
        QVERIFY(!w.form()->cboSaleGrade->isEnabled());
        // The grade box follows the salesman tick; it is disabled until Check1 is set.
        w.form()->Check1->setChecked(true);
        QVERIFY(w.form()->cboSaleGrade->isEnabled());
        QCOMPARE(w.form()->ListView1->topLevelItemCount(), 2); // live roles only
        QVERIFY(w.form()->ListView1->isColumnHidden(2));
        QVERIFY(w.form()->txtCode->isEnabled());

        // An administrator without a department is offered every live one.
        QVERIFY(test::exec(QStringLiteral("UPDATE inf_user SET depid = NULL WHERE userid = 'ADMIN'")));
        // The departments are read while the window is being constructed, so ADMIN's own
        // department can be restored before the count is compared. Restoring it first matters
        // because a failing QCOMPARE leaves the slot at once, and later slots need depid 01.
        admin::FrmUserSet all(true, QString());
        QVERIFY(test::exec(QStringLiteral("UPDATE inf_user SET depid = '01' WHERE userid = 'ADMIN'")));
        // The live rows are 01, 0101, 010101, 02 and 0201; 0102 is the sixth row and stays out.
        QCOMPARE(all.form()->CboDep->count(), 5);
    }

    void checksInOrder_data()
    {
        // The first column is a tag that checksInOrder turns into spoiled boxes, the second the
        // one message expected for it.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("no login name") << "code" << "请录入用户名！";
        QTest::newRow("no department") << "dep" << "请录入部门名称";
        QTest::newRow("no position") << "zw" << "请录入用户职位";
        QTest::newRow("salesman without grade") << "grade" << "请录入销售员登记";
        QTest::newRow("passwords differ") << "pwd" << "登陆密码与确认密码录入不一致！";
        QTest::newRow("existing login name") << "dup" << "用户号码重复！请重新设置！";
        QTest::newRow("empty password") << "nopwd" << "登陆密码不能为空！";
    }
    void checksInOrder()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        admin::FrmUserSet w(true, QString());
        fillNew(w, QStringLiteral("checked"));
        // Every later check fails too, so the order shows.
        if (change == u"code")
            w.form()->txtCode->clear();
        // The conditions widen step by step. For the tag "zw" the login name and the department
        // stay good, while the position, the grade and the repeated password are all bad, and the
        // position's message must win.
        if (change == u"code" || change == u"dep")
            w.form()->CboDep->setCurrentIndex(-1);
        if (change == u"code" || change == u"dep" || change == u"zw")
            w.form()->CboZW->setCurrentIndex(-1);
        // Both boxes are cleared together, so they still agree and the check for differing
        // passwords lets them pass.
        if (change == u"nopwd") {
            w.form()->txtPWD->clear();
            w.form()->txtPWD2->clear();
        }
        // A grade is required only of a salesman, so Check1 has to be ticked before an empty grade
        // box counts as a gap.
        if (change != u"pwd" && change != u"dup" && change != u"nopwd") {
            w.form()->Check1->setChecked(true);
            w.form()->cboSaleGrade->setCurrentIndex(-1);
        }
        // Both "dup" and "nopwd" use the taken name, typed in lower case although the stored one
        // is ADMIN. As "nopwd" expects the message about the empty password, that check has to
        // come ahead of the one for a repeated name.
        if (change != u"dup" && change != u"nopwd")
            w.form()->txtPWD2->setText(QStringLiteral("other"));
        else
            w.form()->txtCode->setText(QStringLiteral("admin"));
        const int before = users();
        test::MessageRecorder rec;
        // Without show() the window would never be visible and the last check of this slot could
        // not tell a closed window from an open one.
        w.show();
        w.form()->CmdOK->click();
        // Comparing the whole list also proves that the save stops at the first failing check and
        // does not go on to report the others.
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(users(), before);
        QVERIFY(w.isVisible()); // what was typed is kept
    }

    // The boxes take no more than their columns hold; a longer name that
    // comes in another way is refused with the column's message.
    void namesBoundedByTheirColumns()
    {
        admin::FrmUserSet w(true, QString());
        fillNew(w, QStringLiteral("bounded"));
        QCOMPARE(w.form()->txtCName->maxLength(), 50);
        QCOMPARE(w.form()->txtCode->maxLength(), 20);
        // QLineEdit cuts text set by code to its maxLength, so about a million characters arrive
        // as 50.
        w.form()->txtCName->setText(QString(1024 * 1024, u'名'));
        QCOMPARE(w.form()->txtCName->text().size(), 50);
        // Goes round the window and its boxes to the record class itself, with 51 characters, one
        // more than the column takes. Add has to return false and put the limit into its message.
        core::Inf_UserAccount account;
        QVERIFY(!account.Add({{QStringLiteral("USERID"), QStringLiteral("LONGNAME")},
                              {QStringLiteral("CNAME"), QString(51, u'名')}}));
        QVERIFY2(account.lastError().message.contains(QStringLiteral("50")), qPrintable(account.lastError().message));
        // The refused name must not have been cut to 50 characters and stored.
        QCOMPARE(test::value(QStringLiteral("SELECT count(*) FROM inf_user WHERE userid = 'LONGNAME'")).toInt(), 0);
        // The server bounds it for every other writer too.
        QVERIFY(!test::exec(QStringLiteral("INSERT INTO inf_user (userid, cname, nullity) VALUES ('LONGNAME', ?, 1)"),
                            {QString(51, u'名')}));
    }

    // Saves a salesman with two roles and follows the row to the login. Each value is chosen away
    // from its default where the window has one, so a field that is not written shows up in the
    // comparison.
    void newUserIsHashedAndLogsIn()
    {
        admin::FrmUserSet w(true, QString());
        fillNew(w, QStringLiteral("smith"));
        w.form()->Check1->setChecked(true);
        w.form()->cboSaleGrade->setCurrentIndex(1);
        // Index 1 is 海运组, so depid must come out as 010101, the entry's data and not its indented
        // text.
        w.form()->CboDep->setCurrentIndex(1);
        tickRole(w, QStringLiteral("系统管理员"));
        tickRole(w, QStringLiteral("操作"));
        test::MessageRecorder rec;
        w.show();
        w.form()->CmdOK->click();
        QVERIFY(rec.isEmpty());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The casts and names matter to the reads below: the row is looked up as SMITH although
        // smith was typed, because the login name, the full name and the e-mail address are stored
        // in capitals.
        auto rs = core::Db().query(QStringLiteral("SELECT userid::text, cname, password, rolecode, depid, issales, xsydj, "
                                                  "email, nullity, zw FROM inf_user WHERE userid = 'SMITH'"));
        QVERIFY(rs && !rs->eof());
        QCOMPARE(rs->text(QStringLiteral("userid")), QStringLiteral("SMITH"));
        QCOMPARE(rs->text(QStringLiteral("cname")), QStringLiteral("新用户 SMITH"));
        // An Argon2id hash in its usual text form starts with this mark, so the password is not
        // stored as typed. The salted rest differs from run to run and cannot be compared.
        QVERIFY(rs->text(QStringLiteral("password")).startsWith(QStringLiteral("$argon2id$")));
        // The codes of the ticked roles, each followed by a semicolon: 1 for 系统管理员 and 20 for 操作.
        QCOMPARE(rs->text(QStringLiteral("rolecode")), QStringLiteral("1;20;"));
        QCOMPARE(rs->text(QStringLiteral("depid")), QStringLiteral("010101"));
        QCOMPARE(rs->text(QStringLiteral("issales")), QStringLiteral("1"));
        QCOMPARE(rs->text(QStringLiteral("xsydj")), w.form()->cboSaleGrade->itemText(1));
        QCOMPARE(rs->text(QStringLiteral("email")), QStringLiteral("SMITH@EXAMPLE.COM"));
        QCOMPARE(rs->text(QStringLiteral("nullity")), QStringLiteral("1"));
        // fillNew does not touch the position, so the code of the preselected first entry is
        // expected.
        QCOMPARE(rs->value(QStringLiteral("zw")).toInt(), w.form()->CboZW->itemData(0).toInt());

        // CheckLoginUser works on the session's own user and password, so the signed-in id is kept
        // aside and signed in again afterwards. The wrong password differs in its last letter
        // alone.
        const QString admin = core::login().userId;
        core::editLogin().userId = QStringLiteral("smith");
        core::editLogin().password = QStringLiteral("pass word");
        QVERIFY(core::CheckLoginUser());
        core::editLogin().password = QStringLiteral("pass wort");
        QVERIFY(!core::CheckLoginUser());
        test::signIn(admin);
    }

    void loginNameIsStoredTrimmed_data()
    {
        // An empty message means that the save has to succeed under the name in "stored";
        // otherwise the message is expected and no row may be added.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("blanks around") << "  blanky  " << "BLANKY" << "";
        // Trimming has to take a tab as well as blanks. The stored names are also in capitals, as
        // for any new user here.
        QTest::newRow("tab behind") << "tabby\t" << "TABBY" << "";
        QTest::newRow("blanks only") << "   " << "" << "请录入用户名！";
        // The box takes no more than the column holds.
        QTest::newRow("longer than the column") << "abcdefghijklmnopqrstuvwxy" << "ABCDEFGHIJKLMNOPQRST" << "";
    }
    void loginNameIsStoredTrimmed()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        admin::FrmUserSet w(true, QString());
        fillNew(w, typed);
        const int before = users();
        test::MessageRecorder rec;
        w.show();
        w.form()->CmdOK->click();
        // A name of blanks alone is treated like an empty one. The user count shows that nothing
        // was inserted under an empty id.
        if (!message.isEmpty()) {
            QCOMPARE(rec.texts(), QStringList{message});
            QCOMPARE(users(), before);
            return;
        }
        QVERIFY(rec.isEmpty());
        // Comparing as text makes letter case and surrounding blanks count, so neither "blanky"
        // nor "BLANKY " would be found.
        QCOMPARE(test::value(QStringLiteral("SELECT count(*) FROM inf_user WHERE userid::text = ?"), {stored}).toInt(), 1);
        // The login trims what is typed: the stored name signs in.
        const QString admin = core::login().userId;
        // Typed in lower case on purpose, since the login has to find the name that was stored in
        // capitals. For the longest row that is the 20 letters a to t, not the 25 that were typed.
        core::editLogin().userId = stored.toLower();
        core::editLogin().password = QStringLiteral("pass word");
        QVERIFY(core::CheckLoginUser());
        test::signIn(admin);
    }

    void existingUserNeverShowsPassword()
    {
        // OFFSET 1 takes the second position by codevalue, which is why index 1 is expected in
        // CboZW below. The role list names the live role 20 and the dead role 21, and HASHED is
        // plain text that an unwanted rewrite of the password would replace.
        QVERIFY(test::exec(QStringLiteral(
            "INSERT INTO inf_user (userid, cname, password, rolecode, depid, issales, zw, xsydj, tel, nullity) "
            "SELECT 'OLDHAND', '老手', 'HASHED', '20;21;', '0101', 1, "
            "(SELECT codeid FROM inf_standardcodedetail WHERE codetype = 'ZWMC' ORDER BY codevalue OFFSET 1 LIMIT 1), "
            "'高级', '123', 1")));
        admin::FrmUserSet w(false, QStringLiteral("OLDHAND"));
        QVERIFY(!w.form()->txtCode->isEnabled());
        QCOMPARE(w.form()->txtCode->text(), QStringLiteral("OLDHAND"));
        QVERIFY(w.form()->txtPWD->text().isEmpty());
        QCOMPARE(w.form()->txtPWD->echoMode(), QLineEdit::Password);
        QCOMPARE(w.form()->CboDep->currentData().toString(), QStringLiteral("0101"));
        QCOMPARE(w.form()->CboZW->currentIndex(), 1);
        QVERIFY(w.form()->Check1->isChecked() && w.form()->cboSaleGrade->isEnabled());
        QCOMPARE(w.form()->cboSaleGrade->currentText(), QStringLiteral("高级"));
        // Row 0 is the administrator role and row 1 is role 20. Role 21 has no row to tick.
        QCOMPARE(w.form()->ListView1->topLevelItem(1)->checkState(0), Qt::Checked);
        QCOMPARE(w.form()->ListView1->topLevelItem(0)->checkState(0), Qt::Unchecked);
        // Untick every role and save without a password: the role list is
        // NULL and the stored password stays.
        w.form()->ListView1->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        w.form()->TxtTel->setText(QStringLiteral("456"));
        test::MessageRecorder rec;
        QVERIFY(w.SaveUser());
        QVERIFY(rec.isEmpty());
        // Role 21 had no row in the list and goes too: the field is rebuilt from the ticks, and no
        // tick at all is written as NULL, not as an empty text.
        QVERIFY(test::value(QStringLiteral("SELECT rolecode FROM inf_user WHERE userid = 'OLDHAND'")).isNull());
        // In SQL a NULL on either side makes the whole concatenation NULL, so this one value
        // proves both that the password stayed and that the new phone was written.
        QCOMPARE(test::value(QStringLiteral("SELECT password || tel FROM inf_user WHERE userid = 'OLDHAND'")).toString(),
                 QStringLiteral("HASHED456"));

        // A position that is no longer live shows none and is asked for.
        QVERIFY(test::exec(QStringLiteral("UPDATE inf_user SET zw = -5, depid = '02' WHERE userid = 'OLDHAND'")));
        // Both boxes come up empty here. The message is the department's because that check runs
        // before the one for the position.
        admin::FrmUserSet again(false, QStringLiteral("OLDHAND"));
        QCOMPARE(again.form()->CboZW->currentIndex(), -1);
        QCOMPARE(again.form()->CboDep->currentIndex(), -1); // outside the administrator's department
        QVERIFY(!again.SaveUser());
        QCOMPARE(rec.lastText(), QStringLiteral("请录入部门名称"));
    }

    // Two administrators on one user: B takes the role away and saves; A,
    // opened earlier, changes only the phone and saves: the role stays
    // taken. A field both changed refuses the later save naming it.
    void staleWindowKeepsAnotherDesksChange()
    {
        // The position is any existing one, needed so that the saves below are not stopped for a
        // missing position.
        QVERIFY(test::exec(QStringLiteral(
            "INSERT INTO inf_user (userid, cname, rolecode, depid, zw, tel, nullity) "
            "SELECT 'TWODESK', '两台', '20;', '0101', (SELECT min(codeid) FROM inf_standardcodedetail "
            "WHERE codetype = 'ZWMC'), '111', 1")));
        // This window has to load before b saves: it then still holds role 20 and phone 111, which
        // is what makes it stale.
        admin::FrmUserSet a(false, QStringLiteral("TWODESK"));
        // b and c are another desk's windows.
        auto bp = test::atSecondDesk([] { return std::make_unique<admin::FrmUserSet>(false, QStringLiteral("TWODESK")); });
        admin::FrmUserSet &b = *bp;
        QTreeWidgetItem *role = nullptr;
        for (int i = 0; i < b.form()->ListView1->topLevelItemCount(); ++i)
            if (b.form()->ListView1->topLevelItem(i)->text(1) == QStringLiteral("操作"))
                role = b.form()->ListView1->topLevelItem(i);
        QVERIFY(role);
        QCOMPARE(role->checkState(0), Qt::Checked);
        role->setCheckState(0, Qt::Unchecked);
        test::MessageRecorder rec;
        // The save runs at the second desk too, like the construction of the window, so that its
        // write counts as another desk's.
        QVERIFY(test::atSecondDesk([&] { return b.SaveUser(); }));
        a.form()->TxtTel->setText(QStringLiteral("222"));
        QVERIFY(a.SaveUser());
        QVERIFY(rec.isEmpty());
        // Window a still showed the role ticked when it saved. NULL here means that it did not
        // write back a field its user had left alone.
        QVERIFY(test::value(QStringLiteral("SELECT rolecode FROM inf_user WHERE userid = 'TWODESK'")).isNull());
        QCOMPARE(test::value(QStringLiteral("SELECT tel FROM inf_user WHERE userid = 'TWODESK'")).toString(),
                 QStringLiteral("222"));

        auto cp = test::atSecondDesk([] { return std::make_unique<admin::FrmUserSet>(false, QStringLiteral("TWODESK")); });
        admin::FrmUserSet &c = *cp;
        // Both c and d load phone 222 before either saves, so each changes the same field from the
        // same starting value.
        admin::FrmUserSet d(false, QStringLiteral("TWODESK"));
        c.form()->TxtTel->setText(QStringLiteral("333"));
        QVERIFY(test::atSecondDesk([&] { return c.SaveUser(); }));
        d.form()->TxtTel->setText(QStringLiteral("444"));
        // Nobody else touched the e-mail address, yet it must not be written: one contested field
        // refuses the whole save.
        d.form()->TxtEmail->setText(QStringLiteral("not@written"));
        QVERIFY(!d.SaveUser());
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().contains(QStringLiteral("电话")), qPrintable(rec.lastText()));
        // The address is still NULL, and without coalesce it would turn the whole result into NULL
        // and hide the phone.
        QCOMPARE(test::value(QStringLiteral("SELECT tel || '|' || coalesce(email, '') FROM inf_user WHERE userid = 'TWODESK'"))
                     .toString(),
                 QStringLiteral("333|"));
    }

    void administratorCannotLockHimselfOut()
    {
        // A save without a department or a position ends at those checks, so ADMIN is given both
        // before the window loads the row.
        QVERIFY(test::exec(QStringLiteral("UPDATE inf_user SET depid = '0101', zw = (SELECT min(codeid) FROM "
                                          "inf_standardcodedetail WHERE codetype = 'ZWMC') WHERE userid = 'ADMIN'")));
        admin::FrmUserSet w(false, QStringLiteral("ADMIN"));
        QCOMPARE(w.form()->ListView1->topLevelItem(0)->checkState(0), Qt::Checked);
        // Role 20 is ticked in exchange for the administrator role. The new role list is therefore
        // not empty, and the refusal can only be about the lost administrator role.
        w.form()->ListView1->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        w.form()->ListView1->topLevelItem(1)->setCheckState(0, Qt::Checked);
        test::MessageRecorder rec;
        QVERIFY(!w.SaveUser());
        // SMITH still holds the administrator role, so it is the user's own access that is refused.
        QCOMPARE(rec.texts(), QStringList{admin::kSelfLockText});
        QCOMPARE(test::value(QStringLiteral("SELECT rolecode FROM inf_user WHERE userid = 'ADMIN'")).toString(),
                 QStringLiteral("1;"));
    }

    void writesNeedTheRight()
    {
        // The role has F3 on this module and no other command, so READER can have the window built
        // but may not save with it.
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) "
                                          "VALUES (30, '00050010', ';F3', 1)")));
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, depid, nullity) "
                                          "VALUES ('READER', '只读', '30;', '01', 1)")));
        test::signIn(QStringLiteral("READER"));
        admin::FrmUserSet w(true, QString());
        fillNew(w, QStringLiteral("notmade"));
        test::MessageRecorder rec;
        QVERIFY(!w.SaveUser());
        // The administrator is signed in again before the comparisons, because a failing one would
        // leave READER signed in for whatever runs next.
        test::signIn(QStringLiteral("ADMIN"));
        QCOMPARE(rec.texts(), QStringList{core::kNoRightText});
        // Looked up in capitals, the form in which a saved name would have been stored.
        QCOMPARE(test::value(QStringLiteral("SELECT count(*) FROM inf_user WHERE userid = 'NOTMADE'")).toInt(), 0);
    }
};

// The class is declared in a .cpp file, so the moc output that Q_OBJECT needs has to be included
// at its end.
VT_TEST_MAIN(TstFrmUserSet)
#include "tst_frmuserset.moc"
