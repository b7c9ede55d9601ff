/*
 * Checks how core decides what the signed-in user may do, by running its rights routines against a
 * fresh test database and comparing both the answers and the messages shown. initTestCase fills
 * the role, user and job tables once, and the tests then choose a user through
 * core::editLogin().userId. Grants are cached, so a test that depends on them calls
 * core::ResetRightsCache() after it sets the user and before it asks. The last two tests leave the
 * database alone: they read the program's sources under VT_SOURCE_DIR and check the order of
 * rights and questions in each function body.
 */
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>

using namespace vt;

// Qt Test runs the private slots in declaration order on one connection, so a row inserted or
// changed by one test stays for those after it. A test that alters a shared row or renames a table
// has to put it back. The expected values lean on the fixture as a whole: a new user in department
// 01, or another right for role 11, can change results several tests away.
class TstRights : public QObject {
    Q_OBJECT

    static bool exec(const QString &sql)
    {
        const bool ok = core::Db().execute(sql);
        // QVERIFY reports only the failed expression, so the database's own message is logged
        // here, while the failure is still the connection's last error.
        if (!ok)
            qWarning() << core::Db().lastError().message;
        return ok;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        // A cmdcode is a list of entries led by semicolons, each a letter and a scope digit, and a
        // row with yx 0 counts as withdrawn. Role 11 holds both F1 and F3 but not F2, and role 15
        // holds F2 alone, which is what tells the scopes apart in the tests below. Role 14 has
        // NULL in place of a string, so it must grant nothing without spoiling the roles listed
        // beside it.
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES "
            "(11, '99990001', ';D0;E0;F1;N1;F3', 1), (12, '99990001', ';K0', 1), (13, '99990001', ';X0', 0), "
            "(14, '99990001', NULL, 1), (15, '99990001', ';F2', 1), (11, '99990002', ';A0', 1), "
            // The jobs' business: any right of its module makes it the user's.
            "(11, '00210020', ';F1', 1), (15, '00210020', ';F1', 1)")));
        // The rolecode column lists role ids parted by semicolons, and nullity 1 marks a live
        // user. T_DEAD shares role 11 and department 01 with T_ONE, so its refusals can come only
        // from nullity 0. T_BAD's list holds a word and an empty entry before the valid 11.
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO inf_user (userid, cname, rolecode, depid, nullity) VALUES "
            "('T_ONE', '一', '11;', '01', 1), ('T_TWO', '二', '14;13;12', '0101', 1), "
            "('T_DEAD', '三', '11;', '01', 0), ('T_NONE', '四', '', '0201', 1), ('T_DEP', '五', '15;', '', 1), "
            "('T_BAD', '六', 'x;;11', '02', 1)")));
        // Jobs differ in state and in business. T_ONE has a right in 00210020, the sea export job
        // module, so the 海运出口 jobs are within its business and the 空运出口 ones are not. J_AIRDONE is
        // both finished and foreign, which lets a test see which reason is given first.
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO a_gzzb (ywlsh, gzh, gzhztmc, ywlx) VALUES ('J_OPEN', 'J_OPEN', '操作中', '海运出口'), "
            "('J_DONE', 'J_DONE', '已结束', '海运出口'), ('J_CANC', 'J_CANC', '已取消', '海运出口'), "
            "('J_NULL', 'J_NULL', NULL, '海运出口'), ('J_AIR', 'J_AIR', '操作中', '空运出口'), "
            "('J_AIRDONE', 'J_AIRDONE', '已结束', '空运出口'), ('J_NOTYPE', 'J_NOTYPE', '操作中', '')")));
    }

    void hasCmdRight_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("broken"); // table renamed for the call
        QTest::addColumn<bool>("result");
        const QString m = QStringLiteral("99990001");
        QTest::newRow("letter, any scope") << "T_ONE" << m << "F" << "" << "" << true;
        QTest::newRow("letter with scope") << "T_ONE" << m << "F3" << "" << "" << true;
        // The scope digit is matched exactly: role 11 has F1 and F3, yet F2 is refused, although
        // the bare letter F above accepts whichever scope is held.
        QTest::newRow("other scope") << "T_ONE" << m << "F2" << "" << "" << false;
        QTest::newRow("scope 0") << "T_ONE" << m << "D0" << "" << "" << true;
        QTest::newRow("lower-case letter") << "T_ONE" << m << "f" << "" << "" << false;
        QTest::newRow("user id in any case") << "t_one" << m << "N1" << "" << "" << true;
        QTest::newRow("empty letters") << "T_ONE" << m << "" << "" << "" << false;
        QTest::newRow("empty module") << "T_ONE" << "" << "F" << "" << "" << false;
        QTest::newRow("other module") << "T_ONE" << "99990002" << "F" << "" << "" << false;
        QTest::newRow("unknown module") << "T_ONE" << "99999999" << "A" << "" << "" << false;
        QTest::newRow("second role grants") << "T_TWO" << m << "K0" << "" << "" << true;
        QTest::newRow("withdrawn role row") << "T_TWO" << m << "X" << "" << "" << false;
        QTest::newRow("role without string") << "T_TWO" << m << "F" << "" << "" << false;
        QTest::newRow("user not live") << "T_DEAD" << m << "F" << "" << "" << false;
        QTest::newRow("user without roles") << "T_NONE" << m << "F" << "" << "" << false;
        QTest::newRow("unknown user") << "NOBODY" << m << "F" << "" << "" << false;
        // From "x;;11" the entries that are no role id are passed over and role 11 still grants
        // F3, so one bad entry does not cost the user the rest.
        QTest::newRow("odd role list") << "T_BAD" << m << "F3" << "" << "" << true;
        QTest::newRow("open job") << "T_ONE" << m << "F" << "J_OPEN" << "" << true;
        QTest::newRow("job without state") << "T_ONE" << m << "F" << "J_NULL" << "" << true;
        QTest::newRow("finished job") << "T_ONE" << m << "F" << "J_DONE" << "" << false;
        QTest::newRow("cancelled job") << "T_ONE" << m << "F3" << "J_CANC" << "" << false;
        QTest::newRow("job state any case") << "T_ONE" << m << "F" << "j_done" << "" << false;
        // A job number with no row blocks nothing: the answer is then the module right alone. This
        // differs from a job table that cannot be read, which refuses, as the last row of this
        // table expects.
        QTest::newRow("unknown job") << "T_ONE" << m << "F" << "J_NONE" << "" << true;
        // The job's business must be the user's too, whatever the module.
        QTest::newRow("job of another business") << "T_ONE" << m << "F" << "J_AIR" << "" << false;
        QTest::newRow("job of no business") << "T_ONE" << m << "F" << "J_NOTYPE" << "" << false;
        // T_TWO holds K0 in the module through role 12, but none of its roles has a row for
        // 00210020, so a sea export job is refused even though it is open.
        QTest::newRow("business right alone") << "T_TWO" << m << "K0" << "J_OPEN" << "" << false;
        QTest::newRow("rights unreadable") << "T_ONE" << m << "F" << "" << "inf_role_mode" << false;
        QTest::newRow("user unreadable") << "T_ONE" << m << "F" << "" << "inf_user" << false;
        QTest::newRow("job unreadable") << "T_ONE" << m << "F" << "J_OPEN" << "a_gzzb" << false;
    }
    void hasCmdRight()
    {
        QFETCH(QString, user);
        QFETCH(QString, module);
        QFETCH(QString, letters);
        QFETCH(QString, job);
        QFETCH(QString, broken);
        QFETCH(bool, result);
        test::MessageRecorder rec;
        core::editLogin().userId = user;
        // Without this, the grants cached for T_ONE by an earlier row would answer the
        // "unreadable" rows, and the renamed table would never be read.
        core::ResetRightsCache();
        if (!broken.isEmpty())
            QVERIFY(exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_off").arg(broken)));
        // The answer is kept and the table's name restored before anything is compared. QCOMPARE
        // returns from the function on failure, which would otherwise leave the table renamed and
        // fail the rows after it for the wrong reason.
        const bool got = core::HasCmdRight(module, letters, job);
        if (!broken.isEmpty())
            QVERIFY(exec(QStringLiteral("ALTER TABLE %1_off RENAME TO %1").arg(broken)));
        QCOMPARE(got, result);
        // HasCmdRight is silent about a plain refusal, since callers may use it just to ask. Only
        // a read that fails shows a message, exactly one, and the answer is then false.
        QCOMPARE(rec.count(), broken.isEmpty() ? 0 : 1);
        if (!broken.isEmpty())
            QCOMPARE(rec.last().icon, ui::Icon::Warning);
    }

    // A write command's check says one thing: the failed read (a stopped
    // server, a table it cannot read) alone, never the refusal after it.
    void checkCmdRightSaysOneThing_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("message");
        // An empty expected message means that the wording of the database failure is not fixed
        // here. The test then only requires that it is not one of the refusal texts.
        QTest::newRow("job unreadable") << "J_OPEN" << "a_gzzb" << "";
        QTest::newRow("rights unreadable") << "J_OPEN" << "inf_role_mode" << "";
        QTest::newRow("user unreadable") << "" << "inf_user" << "";
        // A refusal names the one reason that holds.
        QTest::newRow("finished job") << "J_DONE" << "" << "工作号 J_DONE 的状态为“已结束”，不能进行此操作！";
        QTest::newRow("cancelled job") << "J_CANC" << "" << "工作号 J_CANC 的状态为“已取消”，不能进行此操作！";
        QTest::newRow("no right, open job") << "J_OPEN" << "" << core::kNoRightText;
        // Another business's job is refused for its business before its state.
        QTest::newRow("job of another business") << "J_AIRDONE" << ""
                                                 << "工作号 J_AIRDONE 属于“空运出口”业务，当前用户没有该业务的权限，不能进行此操作！";
        QTest::newRow("job of no business") << "J_NOTYPE" << "" << "工作号 J_NOTYPE 没有业务类型，不能进行此操作！";
        QTest::newRow("no right") << "" << "" << core::kNoRightText;
    }
    void checkCmdRightSaysOneThing()
    {
        QFETCH(QString, job);
        QFETCH(QString, broken);
        QFETCH(QString, message);
        test::MessageRecorder rec;
        core::editLogin().userId = QStringLiteral("T_ONE");
        core::ResetRightsCache();
        if (!broken.isEmpty())
            QVERIFY(exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_off").arg(broken)));
        // T_ONE has no Q, so with readable tables the check must refuse, and the job's business
        // and state are named ahead of the missing letter. With a broken table the letter is F,
        // which T_ONE does hold, so the failed read is the only possible cause of the refusal.
        const bool got = core::CheckCmdRight(QStringLiteral("99990001"), broken.isEmpty() ? QStringLiteral("Q") : QStringLiteral("F"), job);
        if (!broken.isEmpty())
            QVERIFY(exec(QStringLiteral("ALTER TABLE %1_off RENAME TO %1").arg(broken)));
        QVERIFY(!got);
        // Exactly one message: a failed read that went on to the ordinary refusal would make two,
        // and a silent refusal none.
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.lastText() != core::kJobClosedOrNoRightText);
        if (message.isEmpty()) {
            QVERIFY(rec.lastText() != core::kNoRightText);
        } else {
            QCOMPARE(rec.lastText(), message);
        }
    }

    // Each business's bills have their own module; the import businesses'
    // bills answer to the business's own.
    void billModuleOfType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("module");
        QTest::newRow("air export") << "空运出口" << "00010055";
        // The blanks around the type are deliberate: the lookup must ignore them. A type outside
        // the four known ones gives an empty module, as the last row shows.
        QTest::newRow("sea export") << " 海运出口 " << "00210055";
        QTest::newRow("air import") << "空运进口" << "00080005";
        QTest::newRow("sea import") << "海运进口" << "00280005";
        QTest::newRow("other") << "陆运" << "";
    }
    void billModuleOfType()
    {
        QFETCH(QString, type);
        QFETCH(QString, module);
        QCOMPARE(core::BillModuleOfType(type), module);
    }

    // A role that may save a business's jobs may save that business's
    // bills, and no other business's.
    void billRightFollowsItsJobRight()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_role (codeid, cname, yx) VALUES (41, '海出', 1), (42, '空出', 1), "
                                    "(43, '海进', 1)")));
        // Role 41 has F3 and N0 on the sea export job module, role 42 has N0 on the air export
        // one, and role 43 has N0 on 00280005, where sea import bills are already checked.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES "
                                    "(41, '00210020', ';F3;N0', 1), (42, '00010020', ';N0', 1), (43, '00280005', ';N0', 1)")));
        QVERIFY(exec(QStringLiteral("SELECT grant_bill_right_with_job_rights()")));
        // Only modules ending in 0055, the export bill modules, are listed. Role 41 gains 00210055
        // with N0 but not its F3, role 42 gains 00010055 with N0, and role 43 must not appear,
        // because its bills need no separate grant. The ORDER BY keeps the joined text stable for
        // the comparison.
        const QVariant got = core::Db().scalar(QStringLiteral(
            "SELECT string_agg(rolecodeid || ':' || modecode || cmdcode, ',' ORDER BY rolecodeid, modecode) "
            "FROM inf_role_mode WHERE rolecodeid IN (41, 42, 43) AND modecode LIKE '%0055'"));
        QCOMPARE(got.toString(), QStringLiteral("41:00210055;N0,42:00010055;N0"));
    }

    void grantsReadOncePerUser()
    {
        core::editLogin().userId = QStringLiteral("T_ONE");
        core::ResetRightsCache();
        QVERIFY(core::HasCmdRight(QStringLiteral("99990002"), QStringLiteral("A0")));
        // The row is changed behind the cache's back. The next check must still say yes from the
        // grants already read, and only after the reset does the NULL string take effect, so a
        // change of rights reaches a running session once its cache is dropped.
        QVERIFY(exec(QStringLiteral("UPDATE inf_role_mode SET cmdcode = NULL WHERE rolecodeid = 11 AND modecode = '99990002'")));
        QVERIFY(core::HasCmdRight(QStringLiteral("99990002"), QStringLiteral("A0")));
        core::ResetRightsCache();
        QVERIFY(!core::HasCmdRight(QStringLiteral("99990002"), QStringLiteral("A0")));
        // Puts the shared row of role 11 back as the fixture had it.
        QVERIFY(exec(QStringLiteral("UPDATE inf_role_mode SET cmdcode = ';A0' WHERE rolecodeid = 11 AND modecode = '99990002'")));
        core::editLogin().userId = QStringLiteral("T_TWO"); // another user reads afresh
        QVERIFY(!core::HasCmdRight(QStringLiteral("99990002"), QStringLiteral("A0")));
    }

    void administratorHoldsEverything()
    {
        core::editLogin().userId = QStringLiteral("admin");
        core::ResetRightsCache();
        // Each live command in the catalogue is tried as letter plus scope, so a command added to
        // the catalogue later is covered without touching this test.
        const auto rs = core::Db().query(QStringLiteral(
            "SELECT modecode, cmdkey || type AS letters FROM inf_modecmd WHERE yx = 1 ORDER BY codeid"));
        // An empty catalogue would let the loop below pass without checking anything.
        QVERIFY(rs && rs->recordCount() > 0);
        for (int i = 0; i < rs->recordCount(); ++i)
            QVERIFY2(core::HasCmdRight(rs->at(i, 0).toString(), rs->at(i, 1).toString()),
                     qPrintable(rs->at(i, 0).toString() + rs->at(i, 1).toString()));
    }

    void scope_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("job");
        QTest::addColumn<int>("scope");
        // T_ONE holds F1 and F3, and the result is the wide scope. T_DEP holds only F2, which
        // limits it to its department, and T_TWO has no F at all.
        QTest::newRow("all rows") << "T_ONE" << "" << int(core::RightScope::All);
        QTest::newRow("department") << "T_DEP" << "" << int(core::RightScope::Department);
        QTest::newRow("none") << "T_TWO" << "" << int(core::RightScope::None);
        QTest::newRow("finished job") << "T_ONE" << "J_DONE" << int(core::RightScope::None);
        QTest::newRow("job of another business") << "T_ONE" << "J_AIR" << int(core::RightScope::None);
    }
    void scope()
    {
        QFETCH(QString, user);
        QFETCH(QString, job);
        QFETCH(int, scope);
        core::editLogin().userId = user;
        core::ResetRightsCache();
        // Asks with the bare letter and gets back how far the right reaches. A job that is
        // finished or of another business brings the scope down to None, just as HasCmdRight
        // refuses it. Both sides are compared as int because the data column is an int.
        QCOMPARE(int(core::CmdRightScope(QStringLiteral("99990001"), QLatin1Char('F'), job)), scope);
    }

    void department_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("result");
        QTest::newRow("01 over 0101") << "01" << "0101" << true;
        QTest::newRow("01 over 0201") << "01" << "0201" << false;
        // Codes nest by prefix at any depth: 01 contains 0101 and 010203 but not 0201, and a child
        // never contains its parent.
        QTest::newRow("01 over 010203") << "01" << "010203" << true;
        QTest::newRow("same") << "0101" << "0101" << true;
        QTest::newRow("same length, other") << "01" << "02" << false;
        QTest::newRow("child over parent") << "0101" << "01" << false;
        QTest::newRow("padded") << "01  " << "0102" << true;
        // An empty string is a prefix of every code, so a bare prefix test would give a user
        // without a department power over all. Empty must contain only empty, as the next row
        // says.
        QTest::newRow("none over 01") << "" << "01" << false;
        QTest::newRow("none and none") << "" << "" << true;
    }
    void department()
    {
        QFETCH(QString, current);
        QFETCH(QString, other);
        QFETCH(bool, result);
        QCOMPARE(core::DepartmentContains(current, other), result);
    }

    void userDepartment_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("result");
        QTest::newRow("01 over 0101") << "T_ONE" << "T_TWO" << true;
        QTest::newRow("01 over 0201") << "T_ONE" << "T_NONE" << false;
        QTest::newRow("0101 over 01") << "T_TWO" << "T_ONE" << false;
        QTest::newRow("none over 01") << "T_DEP" << "T_ONE" << false;
        QTest::newRow("unknown user") << "T_ONE" << "NOBODY" << false;
    }
    void userDepartment()
    {
        QFETCH(QString, current);
        QFETCH(QString, other);
        QFETCH(bool, result);
        core::editLogin().userId = current;
        // Here the current user's department is the outer one and the other user's the inner.
        // T_ONE in 01 covers T_TWO in 0101, but not the reverse, and a user id with no row is
        // refused, not treated as having an empty department.
        QCOMPARE(core::IsInUserDepartment(other), result);
    }

    void departmentUsers()
    {
        core::editLogin().userId = QStringLiteral("T_ONE");
        bool ok = false;
        // T_ONE's own id is part of the list, and T_TWO comes in through 0101. T_DEAD sits in 01
        // too but is left out as not live. The flag is checked as well, so that a failed read
        // cannot pass for a result.
        QCOMPARE(core::DepartmentUserIds(&ok), QStringList({"T_ONE", "T_TWO"}));
        QVERIFY(ok);
    }

    void refusalMessage()
    {
        test::MessageRecorder rec;
        core::editLogin().userId = QStringLiteral("T_TWO");
        core::ResetRightsCache();
        QVERIFY(!core::CheckButtonRight(QStringLiteral("CmdOk"), QString(), QStringLiteral("99990001")));
        // T_TWO's only grant in this module is K0. This accepted button runs under the same
        // recorder as the refused one, so the count of one below also shows that an allowed
        // command says nothing.
        QVERIFY(core::CheckButtonRight(QStringLiteral("tModify"), QString(), QStringLiteral("99990001")));
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().text, QStringLiteral("当前用户未设置操作权限"));
        QCOMPARE(rec.last().icon, ui::Icon::Warning);
        QCOMPARE(rec.last().title, ui::programTitle());
    }

    void runRoleAndAreas()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_role_qy (rolecodeid, qy) VALUES (14, ';01;03;'), (12, ';05;')")));
        core::editLogin().userId = QStringLiteral("T_TWO");
        core::ResetRightsCache();
        // The areas of roles 14 and 12 are merged into one quoted, comma-separated list: ";01;03;"
        // and ";05;" become '01','03','05', with the empty pieces at the outer semicolons dropped.
        QCOMPARE(core::GetRoleAreas(), QStringLiteral("'01','03','05'"));
        // Starts at a value the call must overwrite, so the 0 compared below is known to come from
        // GetRunRole and not from the initialiser.
        int run = -1;
        QVERIFY(core::GetRunRole(QStringLiteral("t_two"), run));
        QCOMPARE(run, 0);
        QVERIFY(!core::GetRunRole(QStringLiteral("T_DEAD"), run));
    }

    // A command a user may not use is refused before it asks anything: in
    // every function of the program's windows that both asks a question and
    // checks a right, the right comes first (read from the sources, so a
    // command added later is checked too).
    void rightBeforeQuestion()
    {
        const QDir root(qEnvironmentVariable("VT_SOURCE_DIR"));
        // An unset variable gives an empty path, which QDir takes as the current folder, so the
        // presence of client is tested and not just that of the root.
        QVERIFY2(root.exists(QStringLiteral("client")), "VT_SOURCE_DIR is not set");
        // A function body: from a line that opens a definition to the next.
        static const QRegularExpression definition(QStringLiteral("\n(?=[A-Za-z][^\n;]*\\)\\s*(?:const\\s*)?\n\\{)"));
        static const QRegularExpression question(
            QStringLiteral("askYesNo\\(|Buttons::YesNo|Buttons::OkCancel|askCustomer\\(|mayCloseAfterSaving\\("));
        // The routines that check a right themselves count as the check.
        static const QRegularExpression right(QStringLiteral(
            "CheckCmdRight\\(|HasCmdRight\\(|ShowNoRight\\(|requireUsersRight\\(|deleteRow\\(|mayDeleteRow\\("));
        QStringList asksFirst;
        int scanned = 0;
        for (const QString &folder : {QStringLiteral("client"), QStringLiteral("designer")}) {
            QDirIterator it(root.filePath(folder), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(f.readAll());
                ++scanned;
                // The pattern consumes only the line break and looks ahead at the rest, so each
                // piece still begins with its signature, and its first line can name the function
                // in the report. A definition is recognised by a one-line signature starting in
                // the first column with the brace on the next line. Whatever stands between two of
                // these belongs to the earlier piece.
                for (const QString &body : text.split(definition)) {
                    const auto q = question.match(body);
                    const auto r = right.match(body);
                    // Only the first question and the first right in a body are compared, by
                    // position in the text. A body with a question and no right is not reported
                    // here, since many questions guard nothing that needs a right.
                    if (q.hasMatch() && r.hasMatch() && q.capturedStart() < r.capturedStart())
                        asksFirst << QFileInfo(f).fileName() + QStringLiteral(": ") + body.section(u'\n', 0, 0).left(80);
                }
            }
        }
        // Guards against a scan that finds few files and so passes with nothing to report.
        QVERIFY(scanned > 100);
        QVERIFY2(asksFirst.isEmpty(), qPrintable(QStringLiteral("asks before the right: ") + asksFirst.join(QStringLiteral("; "))));
    }

    // Every save question (是否保存) goes through the one leave routine, whose
    // save right the caller must give, or follows the right in its body: a
    // user who may not save is never asked whether to save.
    void saveQuestionOnlyToWhoMaySave()
    {
        const QDir root(qEnvironmentVariable("VT_SOURCE_DIR"));
        QVERIFY2(root.exists(QStringLiteral("client")), "VT_SOURCE_DIR is not set");
        static const QRegularExpression definition(QStringLiteral("\n(?=[A-Za-z][^\n;]*\\)\\s*(?:const\\s*)?\n\\{)"));
        static const QRegularExpression literal(QStringLiteral("QStringLiteral\\(\"[^\"]*是否保存[？?]"));
        static const QRegularExpression named(QStringLiteral("(k\\w+)\\s*=\\s*QStringLiteral\\(\"[^\"]*是否保存[？?][^\"]*\"\\);"));
        // The routine, or the right itself, or the right the caller gave.
        static const QRegularExpression right(QStringLiteral("AskSaveOnLeave\\(|CheckCmdRight\\(|HasCmdRight\\(|\\bmaySave\\b"));
        QHash<QString, QString> texts; // file -> text
        QStringList names;
        // The print designer saves its files on the clerk's disk, under no right.
        {
            QDirIterator it(root.filePath(QStringLiteral("client")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                QVERIFY(f.open(QIODevice::ReadOnly));
                QString text = QString::fromUtf8(f.readAll());
                // A named question counts where it is asked, not where it is named.
                for (auto m = named.globalMatch(text); m.hasNext();)
                    names << m.next().captured(1);
                // The definitions are cut out only after their names are collected. Left in, the
                // question's text would match the literal pattern and count as a question asked in
                // whatever piece holds the definition.
                text.remove(named);
                // Headers serve only to supply names. The key is the full path, so files of the
                // same name in different folders do not replace each other.
                if (f.fileName().endsWith(QStringLiteral(".cpp")))
                    texts.insert(f.fileName(), text);
            }
        }
        // Also keeps the pattern below sound: with no names its second branch would be an empty
        // group between word boundaries and would match in nearly any text.
        QVERIFY2(names.contains(QStringLiteral("kFeeLeaveQuestion")), qPrintable(names.join(u',')));
        // Built after all files are read, because a question named in one file may be asked in
        // another.
        const QRegularExpression question(literal.pattern() + QStringLiteral("|\\b(?:") + names.join(u'|') + QStringLiteral(")\\b"));
        QStringList unguarded;
        int asked = 0;
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            for (const QString &body : it.value().split(definition)) {
                const auto q = question.match(body);
                if (!q.hasMatch())
                    continue;
                ++asked;
                const auto r = right.match(body);
                // Stricter than the test above: a save question with no right at all is reported
                // too. A question passed as an argument to AskSaveOnLeave passes, because the
                // routine's name stands before it in the text.
                if (!r.hasMatch() || r.capturedStart() > q.capturedStart())
                    unguarded << QFileInfo(it.key()).fileName() + QStringLiteral(": ") + body.section(u'\n', 0, 0).left(80);
            }
        }
        // The job, bill, fee, invoice, voucher, consolidation and rate windows at least.
        QVERIFY2(asked > 10, qPrintable(QString::number(asked)));
        QVERIFY2(unguarded.isEmpty(), qPrintable(QStringLiteral("asks to save before the right: ") + unguarded.join(QStringLiteral("; "))));
    }
};

VT_TEST_MAIN(TstRights)
#include "tst_rights.moc"
