// The search library: the filter-condition text and its errors, the
// look-up by key, the search window's steps and returned value, and the
// quick-search field settings.
#include "tests/support/TestMain.h"
#include "controls/ZvCheckBox.h"
#include "controls/ZvEdit.h"
#include "platform/spread/SpreadGrid.h"
#include "settingslibs/ClsSearch.h"
#include "settingslibs/FrmQuickFields.h"
#include "settingslibs/FrmSearch.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QDialog>
#include <QListWidget>
#include <QToolButton>
#include <QtTest>

using namespace vt;
using namespace vt::settingslibs;

namespace {

// This form and button lead to the search S_PORT, which the SQL in the cases names directly.
const QString kSearchForm = QStringLiteral("frmPortSearch");
const QString kButton = QStringLiteral("cmdPort");

// Builds one condition; several are joined with kSplit1Default.
QString cond(const QString &name, const QString &value)
{
    return name + kSplit2Default + value;
}

// The full text of a box for a failure with number -168. The headline differs per method called,
// the reason per cause.
QString failureBox(const QString &text, const QString &reason)
{
    return text + QStringLiteral("\n错误码:-168\n错误原因:") + reason;
}

} // namespace

// The cases use one connection and steer the search window and the quick-field window through
// `drive`, which the modal hook runs in place of a user. The look-up by key needs no window and is
// tested by its answer, its returned value and its messages. init() clears each user's saved
// fields before a case, but the port and the conditions added at the start remain, so row counts
// are read from the database where possible.
class TstZvSearch : public QObject {
    Q_OBJECT
    db::Connection conn;
    // Serves whichever window opens next, so a case that opens a second window from inside the
    // first must assign it again in between.
    std::function<void(QDialog &)> drive;
    // Counted in the modal hook and reset by init(), so that a case can tell that no window was
    // opened.
    int windowsShown = 0;

    int count(const QString &sql, const QVariantList &params = {})
    {
        return conn.scalar(sql, params).toInt();
    }

    // Runs fnSearch with the window driven by `how`.
    bool search(QString &ret, const std::function<void(frmSearch &)> &how, const QString &user = QStringLiteral("U1"),
                const QString &where = QString(), const QString &def = QString(), QStringList *cln = nullptr)
    {
        // Copies `how`, as the member lives longer than this call. The cast makes the case fail if
        // another kind of window opens.
        drive = [how](QDialog &d) {
            auto *w = qobject_cast<frmSearch *>(&d);
            QVERIFY(w);
            how(*w);
        };
        // The result is true when the window was left with OK and a value was returned; the value
        // itself arrives in `ret`.
        return clsSearch().fnSearch(ret, conn, kSearchForm, kButton, user, QStringLiteral("港口"), kSplit1Default,
                                    kSplit2Default, where, def, cln);
    }

    // Runs the step directly, so its rows are in the grid as soon as this returns.
    static void type(frmSearch &w, const QString &text)
    {
        w.edtSearchCond()->setText(text);
        w.SearchStep();
    }

    // Switches from a new search to searching within the rows found so far. After this each text
    // adds a step; without it each text replaces the earlier ones, as in
    // newSearchReplacesTheSteps().
    static void refine(frmSearch &w)
    {
        w.findChild<controls::zvRadioButton *>(QStringLiteral("rdo1"))->setValue(false);
        w.findChild<controls::zvRadioButton *>(QStringLiteral("rdo0"))->setValue(true);
    }

    // Sorted, so that the comparisons do not depend on the order of the rows.
    static QStringList column(const spread::SpreadGrid *g, int col)
    {
        QStringList out;
        for (int r = 1; r <= g->MaxRows(); ++r)
            out << g->GetText(col, r);
        out.sort();
        return out;
    }

private slots:
    void initTestCase()
    {
        const db::ConnectionParams p = test::freshDatabase();
        QVERIFY(!p.server.isEmpty());
        QVERIFY(conn.open(p));
        // A port whose name holds an apostrophe, and two faulty conditions.
        QVERIFY(conn.execute(QStringLiteral("INSERT INTO inf_port (portid, cname, ename, couid, lineid, city) "
                                            "VALUES ('CASJF', '圣约翰斯', 'ST. JOHN''S', 'CA', 'CAN', 'ST. JOHN''S')")));
        // The negative isortid keeps these rows out of the quick-field list, but conditions can
        // still name them. 'not like' is a valid operator; the other three differ from valid ones
        // by a trailing blank, by being empty and by a doubled blank.
        QVERIFY(conn.execute(QStringLiteral("INSERT INTO tb_sea_searchsetting_detail (vsearchid, vfieldname, isortid, "
                                            "vwhereobject, vwherecond) VALUES ('S_PORT', 'CouID', -2, '坏条件', '= '), "
                                            "('S_PORT', 'City', -3, '空条件', ''), ('S_PORT', 'City', -4, '双空格', "
                                            "'Not  Like'), ('S_PORT', 'CName', -5, '不含', 'not like')")));
        ui::setModalHook([this](QDialog &d) {
            // Windows opened from within another window are counted too.
            ++windowsShown;
            // A driver may set the next one while it runs.
            const auto current = drive;
            if (current)
                current(d);
            // Is 0, meaning rejected, unless a handler has accepted the window.
            return d.result();
        });
    }

    void cleanupTestCase() { ui::setModalHook({}); }

    // Runs before each data row as well. The two tables hold the user's quick-search fields and
    // the remembered return field.
    void init()
    {
        drive = nullptr;
        windowsShown = 0;
        QVERIFY(conn.execute(QStringLiteral("DELETE FROM tb_sea_usersearchsetting")));
        QVERIFY(conn.execute(QStringLiteral("DELETE FROM tb_sea_usersearchsetting_return")));
    }

    // Each row breaks one rule of the condition or key text, or names a form without a search.
    // `reason` is the last line of the box.
    void whereErrors_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("reason");
        // A condition must split into exactly two parts, name and value. This one gives 国家, CN and
        // X; the next one has no separator and gives a single part.
        QTest::newRow("three parts") << kSearchForm << cond(QStringLiteral("国家"), QStringLiteral("CN")) + kSplit2Default + "X"
                                     << QString() << QStringLiteral("筛选条件赋值有误!");
        QTest::newRow("no second separator") << kSearchForm << QStringLiteral("国家CN") << QString()
                                             << QStringLiteral("筛选条件赋值有误!");
        QTest::newRow("unknown name") << kSearchForm << cond(QStringLiteral("无此条件"), QStringLiteral("CN")) << QString()
                                      << QStringLiteral("筛选条件赋值在设置中不存在!");
        // The stored operator is "= ". It is compared as it stands, without trimming, and so is
        // not recognised.
        QTest::newRow("operator with a blank") << kSearchForm << cond(QStringLiteral("坏条件"), QStringLiteral("CN"))
                                               << QString() << QStringLiteral("筛选条件设置不正确!");
        QTest::newRow("empty operator") << kSearchForm << cond(QStringLiteral("空条件"), QStringLiteral("x")) << QString()
                                        << QStringLiteral("筛选条件设置不正确!");
        // Letter case in an operator does not matter, but its inner blank must be single:
        // returnById() uses 'not like' with success.
        QTest::newRow("two blanks in Not Like") << kSearchForm << cond(QStringLiteral("双空格"), QStringLiteral("x"))
                                                << QString() << QStringLiteral("筛选条件设置不正确!");
        // Key values are separated by kSplit2Default too. The search has one key field, and two
        // values are passed.
        QTest::newRow("key count") << kSearchForm << QString() << QStringLiteral("CNSHA") + kSplit2Default + "X"
                                   << QStringLiteral("查询主键赋值个数与设置个数不符!");
        QTest::newRow("no search") << QStringLiteral("frmNone") << QString() << QString()
                                   << QStringLiteral("要求的查询没有设置!");
    }

    void whereErrors()
    {
        QFETCH(QString, form);
        QFETCH(QString, where);
        QFETCH(QString, keys);
        QFETCH(QString, reason);
        test::MessageRecorder messages;
        // Both outputs start with a value, because they behave differently on an error: the text
        // is emptied, the list stays as it was.
        QString ret = QStringLiteral("before");
        QStringList cln{QStringLiteral("kept")};
        QVERIFY(!clsSearch().fnReturnByID(ret, conn, form, kButton, QStringLiteral("U1"), kSplit1Default, kSplit2Default,
                                          where, keys, &cln));
        QCOMPARE(ret, QString());
        QCOMPARE(cln, QStringList{QStringLiteral("kept")});
        // One box per failure, even though the error arises below the method that reports it.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, failureBox(QStringLiteral("按关键字返回值失败!"), reason));
        QCOMPARE(messages.last().title, QStringLiteral("程序错误"));
        QCOMPARE(messages.last().icon, ui::Icon::Critical);
    }

    // `answer` is what the method returns and `value` what the text must hold afterwards. Finding
    // no row, or more than one, is an ordinary false without a message, unlike the cases in
    // whereErrors().
    void returnById_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("value");
        QTest::newRow("by key") << "U1" << QString() << "CNSHA" << true << "CNSHA";
        // The key matches in any letter case, and the value returned is the stored one, not the
        // one typed.
        QTest::newRow("key in small letters") << "U1" << QString() << "cnsha" << true << "CNSHA";
        QTest::newRow("one row by name") << "U1" << cond("中文名", "天津") << QString() << true << "CNTXG";
        // Finds the port added in initTestCase(), as JOHN'S is part of ST. JOHN'S.
        QTest::newRow("apostrophe in a value") << "U1" << cond("英文名", "JOHN'S") << QString() << true << "CASJF";
        // The separator after the last condition is allowed and does not count as a further, empty
        // condition.
        QTest::newRow("two conditions") << "U1" << cond("国家", "JP") + kSplit1Default + cond("中文名", "东京") + kSplit1Default
                                        << QString() << true << "JPTYO";
        // 港口代码 compares the beginning in any letter case: krp fits KRPUS but not KRINC.
        QTest::newRow("begins with") << "U1" << cond("港口代码", "krp") << QString() << true << "KRPUS";
        // The condition added as 不含 excludes the HK port, so no row is left.
        QTest::newRow("does not contain") << "U1" << cond("国家", "HK") + kSplit1Default + cond("不含", "港")
                                          << QString() << false << QString();
        QTest::newRow("several rows") << "U1" << cond("国家", "JP") << QString() << false << QString();
        QTest::newRow("no row") << "U1" << QString() << "NOPORT" << false << QString();
        QTest::newRow("wildcard is text") << "U1" << cond("中文名", "%") << QString() << false << QString();
        QTest::newRow("user's return field") << "U2" << QString() << "CNSHA" << true << "上海";
        // The row is found, so the answer is true and the list is filled. With no such column
        // there is nothing to put in the text, which keeps what the caller passed.
        QTest::newRow("return field names no column") << "U3" << QString() << "CNSHA" << true << "passed in";
    }

    void returnById()
    {
        QFETCH(QString, user);
        QFETCH(QString, where);
        QFETCH(QString, keys);
        QFETCH(bool, answer);
        QFETCH(QString, value);
        // Inserted for each data row, since init() empties the table in between. U1 gets no row
        // and so shows the default return field.
        QVERIFY(conn.execute(QStringLiteral("INSERT INTO tb_sea_usersearchsetting_return VALUES "
                                            "('U2', 'S_PORT', 'cname'), ('U3', 'S_PORT', 'Nothing')")));
        test::MessageRecorder messages;
        QString ret = QStringLiteral("passed in");
        QStringList cln;
        QCOMPARE(clsSearch().fnReturnByID(ret, conn, kSearchForm, kButton, user, kSplit1Default, kSplit2Default, where, keys,
                                          &cln),
                 answer);
        QCOMPARE(ret, value);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join('|')));
        // The list takes the whole row found, six columns, and not just the return field.
        QCOMPARE(cln.size(), answer ? 6 : 0);
    }

    void findSearchId()
    {
        test::MessageRecorder messages;
        QString ret = QStringLiteral("x");
        // The form name is found in any letter case.
        QVERIFY(clsSearch().fnFindSearchID(ret, conn, QStringLiteral("FRMPORTSEARCH"), kButton));
        QCOMPARE(ret, QStringLiteral("S_PORT"));
        QVERIFY(!clsSearch().fnFindSearchID(ret, conn, kSearchForm, QStringLiteral("cmdNone")));
        QCOMPARE(ret, QString());
        QCOMPARE(messages.lastText(), failureBox(QStringLiteral("查找表格编号失败!"), QStringLiteral("要求的查询没有设置!")));
    }

    // The settings are read before a window is made, so a missing search leads to the box alone.
    void searchWithoutSettingsOpensNoWindow()
    {
        test::MessageRecorder messages;
        QString ret = QStringLiteral("x");
        QVERIFY(!clsSearch().fnSearch(ret, conn, QStringLiteral("frmNone"), kButton, QStringLiteral("U1"),
                                      QStringLiteral("港口")));
        QCOMPARE(ret, QString());
        QCOMPARE(windowsShown, 0);
        QCOMPARE(messages.lastText(), failureBox(QStringLiteral("查询程序出错!"), QStringLiteral("要求的查询没有设置!")));
    }

    void openingShowsAllRowsNarrowedByConditions()
    {
        // Counted rather than written as a number, so that the case holds when ports are added to
        // the test data.
        const int ports = count(QStringLiteral("SELECT count(*) FROM inf_port WHERE couid = 'JP'"));
        QString ret = QStringLiteral("x");
        QVERIFY(!search(ret, [&](frmSearch &w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("查找港口..."));
            QCOMPARE(w.Grid()->MaxRows(), ports);
            QCOMPARE(w.Grid()->MaxCols(), 6);
            QCOMPARE(w.Grid()->headerText(1, 0), QStringLiteral("PortID"));
            // No step has been made yet, so there is nothing to go back to or to repeat. The
            // condition passed in is not a step.
            QVERIFY(!w.findChild<QToolButton *>(QStringLiteral("sxbUnDo"))->isEnabled());
            QVERIFY(!w.findChild<QToolButton *>(QStringLiteral("sxbReDo"))->isEnabled());
            w.cmdCancel_Click();
        }, QStringLiteral("U1"), cond(QStringLiteral("国家"), QStringLiteral("JP"))));
        QCOMPARE(ret, QString());
        QCOMPARE(windowsShown, 1);
    }

    // iCondIndex is the number of steps in force. aCondHistory has one entry more than there are
    // steps, because entry 0 is the state before the first.
    void stepsBackAndForth()
    {
        QString ret;
        search(ret, [&](frmSearch &w) {
            refine(w);
            type(w, QStringLiteral("CN"));
            type(w, QStringLiteral("上"));
            type(w, QStringLiteral("SHA"));
            QCOMPARE(w.iCondIndex(), 3);
            // Each step in force adds one line to the statement, so earlier steps still narrow the
            // rows.
            QCOMPARE(w.lastStatement().lines.filter(QRegularExpression(QStringLiteral("^AND "))).size(), 3);
            QCOMPARE(column(w.Grid(), 1), QStringList{QStringLiteral("CNSHA")});
            w.sxbUnDo_Click();
            w.sxbUnDo_Click();
            QCOMPARE(w.iCondIndex(), 1);
            QVERIFY(w.findChild<QToolButton *>(QStringLiteral("sxbReDo"))->isEnabled());
            // A step made after going back drops the ones that were undone. Of CN, 上 and SHA only
            // CN is left, then 宁 follows: three entries with the start, index 2, and nothing to
            // redo.
            type(w, QStringLiteral("宁"));
            QCOMPARE(w.iCondIndex(), 2);
            QCOMPARE(w.aCondHistory().size(), 3);
            QVERIFY(!w.findChild<QToolButton *>(QStringLiteral("sxbReDo"))->isEnabled());
            QCOMPARE(column(w.Grid(), 1), QStringList{QStringLiteral("CNNGB")});
            w.sxbUnDo_Click();
            w.sxbUnDo_Click();
            QCOMPARE(w.iCondIndex(), 0);
            QCOMPARE(w.Grid()->MaxRows(), count(QStringLiteral("SELECT count(*) FROM inf_port")));
            // Repeats CN and then 宁, which shows that the dropped steps do not come back.
            w.sxbReDo_Click();
            w.sxbReDo_Click();
            QCOMPARE(column(w.Grid(), 1), QStringList{QStringLiteral("CNNGB")});
            w.cmdCancel_Click();
        });
    }

    void newSearchReplacesTheSteps()
    {
        QString ret;
        search(ret, [&](frmSearch &w) {
            type(w, QStringLiteral("JP"));
            // Together the two texts would match no port. Finding KRPUS shows that the second has
            // replaced the first, and the index stays at 1.
            type(w, QStringLiteral("釜山"));
            QCOMPARE(w.iCondIndex(), 1);
            QCOMPARE(w.aCondHistory().size(), 2);
            QCOMPARE(column(w.Grid(), 1), QStringList{QStringLiteral("KRPUS")});
            // An apostrophe is plain text; a wildcard matches only itself.
            type(w, QStringLiteral("john's"));
            QCOMPARE(column(w.Grid(), 1), QStringList{QStringLiteral("CASJF")});
            // Taken as a wildcard, this would match every port; as plain text it matches none.
            type(w, QStringLiteral("%"));
            QCOMPARE(w.Grid()->MaxRows(), 0);
            // An empty text is a new search without a condition and lists all ports.
            type(w, QString());
            QCOMPARE(w.Grid()->MaxRows(), count(QStringLiteral("SELECT count(*) FROM inf_port")));
            w.cmdCancel_Click();
        });
    }

    // Searches twice for the same user: the first search changes the return field, the second must
    // start with it.
    void okReturnsTheFieldAndRemembersIt()
    {
        QString ret;
        QStringList cln;
        QVERIFY(search(ret, [&](frmSearch &w) {
            QCOMPARE(w.iCondIndex(), 1); // the default text ran as a step
            QVERIFY(w.findChild<QToolButton *>(QStringLiteral("sxbUnDo"))->isEnabled());
            QCOMPARE(w.Grid()->MaxRows(), 1);
            QCOMPARE(w.edtReturnField()->text(), QStringLiteral("PortID"));
            // The field may be changed up to OK, which returns that field of the row and stores
            // the field name for the user.
            w.edtReturnField()->setText(QStringLiteral("CName"));
            w.cmdOK_Click();
        }, QStringLiteral("U1"), QString(), QStringLiteral("釜山"), &cln));
        QCOMPARE(ret, QStringLiteral("釜山"));
        // The list holds the row in column order, so PortID comes first even though CName is the
        // return field.
        QCOMPARE(cln.size(), 6);
        QCOMPARE(cln.first(), QStringLiteral("KRPUS"));
        QCOMPARE(conn.scalar(QStringLiteral("SELECT vfieldname FROM tb_sea_usersearchsetting_return WHERE vuserid = 'U1'"))
                     .toString(),
                 QStringLiteral("CName"));
        QVERIFY(search(ret, [&](frmSearch &w) {
            QCOMPARE(w.edtReturnField()->text(), QStringLiteral("CName"));
            w.cmdOK_Click();
        }, QStringLiteral("U1"), QString(), QStringLiteral("CNSHA")));
        // The search text was CNSHA, but the remembered field makes the port's name the value
        // returned.
        QCOMPARE(ret, QStringLiteral("上海"));
    }

    void quickFieldsNarrowTheStep()
    {
        // Stored before the window opens, as the window reads the quick fields when it starts.
        QVERIFY(conn.execute(QStringLiteral("INSERT INTO tb_sea_usersearchsetting VALUES ('U1', 'S_PORT', 'CouID')")));
        QString ret;
        search(ret, [&](frmSearch &w) {
            QCOMPARE(w.aQuickField(), QStringList{QStringLiteral("CouID")});
            type(w, QStringLiteral("HK"));
            QCOMPARE(column(w.Grid(), 1), QStringList{QStringLiteral("HKHKG")});
            // A port has this name, but only CouID is searched, so nothing is found.
            type(w, QStringLiteral("上海"));
            QCOMPARE(w.Grid()->MaxRows(), 0);
            w.cmdCancel_Click();
        });
    }

    // Opens the settings window three times, each starting from the rows the last one stored, and
    // finally looks at the effect on a search.
    void quickFieldSettings()
    {
        // Leaves out rows with a negative isortid, as the list does; the four added in
        // initTestCase() are among them.
        const int fields = count(QStringLiteral("SELECT count(*) FROM tb_sea_searchsetting_detail "
                                                "WHERE vsearchid = 'S_PORT' AND isortid >= 0"));
        // No saved fields: every listed field is selected; 确定 stores them all.
        drive = [&](QDialog &d) {
            auto *w = qobject_cast<frmQuickFields *>(&d);
            QVERIFY(w);
            QCOMPARE(w->windowTitle(), QStringLiteral("筛选条件"));
            QCOMPARE(w->lst()->count(), fields);
            QCOMPARE(w->lst()->selectedItems().size(), fields);
            // No entry is current, so the selection alone shows what is chosen.
            QCOMPARE(w->lst()->currentRow(), -1);
            w->cmdOK_Click();
        };
        QVERIFY(clsSearch().fnSearchUserSetting(conn, kSearchForm, kButton, QStringLiteral("U1")));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tb_sea_usersearchsetting WHERE vuserid = 'U1'")), fields);
        // Two of them.
        drive = [&](QDialog &d) {
            auto *w = qobject_cast<frmQuickFields *>(&d);
            w->lst()->clearSelection();
            w->lst()->item(1)->setSelected(true);
            w->lst()->item(3)->setSelected(true);
            w->cmdOK_Click();
        };
        QVERIFY(clsSearch().fnSearchUserSetting(conn, kSearchForm, kButton, QStringLiteral("U1")));
        // Also shows that the saved fields are selected again. The selection is then cleared
        // before leaving, to prove that cancelling does not store it.
        drive = [&](QDialog &d) {
            auto *w = qobject_cast<frmQuickFields *>(&d);
            QCOMPARE(w->lst()->selectedItems().size(), 2);
            QVERIFY(w->lst()->item(1)->isSelected());
            QVERIFY(w->lst()->item(3)->isSelected());
            w->lst()->clearSelection();
            w->cmdCancel_Click();
        };
        // 退出 keeps the rows and answers False, also after an earlier save.
        QVERIFY(!clsSearch().fnSearchUserSetting(conn, kSearchForm, kButton, QStringLiteral("U1")));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tb_sea_usersearchsetting WHERE vuserid = 'U1'")), 2);
        // None selected: the rows go and the search falls back to every detail row.
        drive = [&](QDialog &d) {
            auto *w = qobject_cast<frmQuickFields *>(&d);
            w->lst()->clearSelection();
            w->cmdOK_Click();
        };
        QVERIFY(clsSearch().fnSearchUserSetting(conn, kSearchForm, kButton, QStringLiteral("U1")));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tb_sea_usersearchsetting WHERE vuserid = 'U1'")), 0);
        QString ret;
        // Here the count has no limit on isortid: the fallback also searches the rows that the
        // settings list does not offer.
        search(ret, [&](frmSearch &w) {
            QCOMPARE(w.aQuickField().size(),
                     count(QStringLiteral("SELECT count(*) FROM tb_sea_searchsetting_detail WHERE vsearchid = 'S_PORT'")));
            w.cmdCancel_Click();
        });
    }

    // Saves new quick fields from inside an open search. The steps in force stay, while those that
    // were undone are dropped.
    void savedQuickFieldsKeepTheStepsInForce()
    {
        QString ret;
        search(ret, [&](frmSearch &w) {
            refine(w);
            type(w, QStringLiteral("CN"));
            type(w, QStringLiteral("SHA"));
            // Leaves CN in force and SHA ready to be repeated, so that the loss of the redo step
            // can be seen below.
            w.sxbUnDo_Click();
            // Replaces the driver that is running at this moment. That works because the hook
            // calls a copy, and the next window to open is the one for the quick fields.
            drive = [](QDialog &d) {
                auto *q = qobject_cast<frmQuickFields *>(&d);
                q->lst()->clearSelection();
                q->lst()->item(0)->setSelected(true);
                q->cmdOK_Click();
            };
            w.sxbSearchAttr_Click();
            QCOMPARE(w.aQuickField(), QStringList{QStringLiteral("PortID")});
            QCOMPARE(w.iCondIndex(), 1);
            // The start and CN remain; the entry for SHA has gone, which is why the redo button is
            // off.
            QCOMPARE(w.aCondHistory().size(), 2);
            QVERIFY(!w.findChild<QToolButton *>(QStringLiteral("sxbReDo"))->isEnabled());
            w.cmdCancel_Click();
        });
    }
};

VT_TEST_MAIN(TstZvSearch)
#include "tst_zvsearch.moc"
