// Commands pressed on a listed row (confirm, audit, un-audit, void, delete,
// flag) act on the row as the clerk saw it. The commands are read from the
// code: every call of the one routine, by file and command, must have its
// row in kCommands, and a call of a row command's record write from a
// window that does not pass through the routine fails naming its line.
// Per case, desk A lists the row, desk B (a committed second connection)
// changes a shown field, a money field or the state, or deletes the row;
// desk A presses: refused naming what changed (or saying the row is gone),
// and nothing of the row is written.
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/OnePress.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/frmFee.h"
#include "client/fees/frmFeeYw.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/fees/FeeTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "ui_frmFee.h"
#include "ui_frmFeeYw.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>

using namespace vt;
using test::feeExec;
using test::feeValue;

namespace {

// Every command the code passes through the one routine, as "file|command",
// and the case that drives it through its window (or where it is driven).
const QHash<QString, QString> kCommands = {
    {QStringLiteral("frmFeeYw.cpp|删除"), QStringLiteral("feeListCommands")},
    {QStringLiteral("frmFeeYw.cpp|业务确认"), QStringLiteral("feeListCommands")},
    {QStringLiteral("frmFeeYw.cpp|取消业务确认"), QStringLiteral("feeListCommands")},
    {QStringLiteral("frmFee.cpp|审核"), QStringLiteral("feeListCommands")},
    {QStringLiteral("frmFee.cpp|取消审核"), QStringLiteral("feeListCommands")},
    {QStringLiteral("frmFee.cpp|删除"), QStringLiteral("feeListCommands")},
    {QStringLiteral("frmFeeEdit.cpp|删除"), QStringLiteral("routine: the loaded fee (ShownRecordRow), pending a window case")},
    {QStringLiteral("frmFeeYwDetail.cpp|审核"), QStringLiteral("routine: the dialog's loaded fee, pending a window case")},
    {QStringLiteral("frmFeeYwDetail.cpp|取消审核"), QStringLiteral("routine: the dialog's loaded fee, pending a window case")},
    {QStringLiteral("frmFeeYwDetail.cpp|保存并业务确认"), QStringLiteral("routine: the dialog's loaded fee, pending a window case")},
    {QStringLiteral("frmFeeYwDetail.cpp|保存"), QStringLiteral("routine: the dialog's audit state, pending a window case")},
    {QStringLiteral("frmStatementAccount.cpp|客户确认"), QStringLiteral("pending a window case")},
    {QStringLiteral("frmStatementAccount.cpp|作废对帐单"), QStringLiteral("pending a window case")},
    {QStringLiteral("FeeGridRoutines.cpp|帐单作废"), QStringLiteral("pending a window case")},
    {QStringLiteral("FeeGridRoutines.cpp|帐单确认"), QStringLiteral("pending a window case")},
    {QStringLiteral("FeeGridRoutines.cpp|取消帐单确认"), QStringLiteral("pending a window case")},
    {QStringLiteral("frmPZ.cpp|审核"), QStringLiteral("pending a window case")},
    {QStringLiteral("frmPZ.cpp|取消审核"), QStringLiteral("pending a window case")},
    {QStringLiteral("frmPZ.cpp|作废"), QStringLiteral("pending a window case")},
    {QStringLiteral("frmPZ.cpp|取消作废"), QStringLiteral("pending a window case")},
    {QStringLiteral("frmPZLB.cpp|审核"), QStringLiteral("pending a window case")},
    {QStringLiteral("frmPZLB.cpp|取消审核"), QStringLiteral("pending a window case")},
    {QStringLiteral("frmPZLB.cpp|作废"), QStringLiteral("pending a window case")},
    {QStringLiteral("frmPZLB.cpp|取消作废"), QStringLiteral("pending a window case")},
    {QStringLiteral("frmBJD.cpp|作废"), QStringLiteral("pending a window case")},
    {QStringLiteral("frmBJD.cpp|审核"), QStringLiteral("pending a window case")},
    {QStringLiteral("frmBJD.cpp|确认"), QStringLiteral("pending a window case")},
    {QStringLiteral("frmBJLB.cpp|审核"), QStringLiteral("pending a window case")},
    {QStringLiteral("frmBJLB.cpp|确认"), QStringLiteral("pending a window case")},
    {QStringLiteral("frmBJLB.cpp|作废"), QStringLiteral("pending a window case")},
    {QStringLiteral("WriteOffReceiptWindows.cpp|作废收付"), QStringLiteral("pending a window case")},
    {QStringLiteral("frmInvoice.cpp|作废"), QStringLiteral("pending a window case")},
    {QStringLiteral("mdlConsign.cpp|删除"), QStringLiteral("pending a window case")},
};

// Record writes that confirm, audit, void or delete a listed row: a window
// calls them only inside the one routine's work.
const QStringList kRowCommandWrites = {
    QStringLiteral(".ConfirmByID("),        QStringLiteral(".ValidateByID("), QStringLiteral(".AuditingByID("),
    QStringLiteral(".DeleteWithWriteOffs("), QStringLiteral(".DeleteWithRatesAndWriteOffs("),
    QStringLiteral("SetQuotationFlag("),    QStringLiteral(".ChangeState("),  QStringLiteral("VoidAccount("),
    QStringLiteral("ConfirmAccount("),      QStringLiteral("DeleteJob("),
};

// Files that call those writes for work that is not a command on a listed
// row, and why.
const QHash<QString, QString> kNotRowCommands = {
    // The quotation import replaces the fees it made before, inside its own
    // transaction with the job held: no row a clerk pressed on.
    {QStringLiteral("QuotationImport.cpp"), QStringLiteral("import replaces its own fees")},
};

QString sourceDir() { return qEnvironmentVariable("VT_SOURCE_DIR"); }

struct SourceFile {
    QString name;
    QString text;
};

std::vector<SourceFile> clientSources()
{
    std::vector<SourceFile> files;
    QDirIterator it(sourceDir() + QStringLiteral("/client"), {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            files.push_back({QFileInfo(f).fileName(), QString::fromUtf8(f.readAll())});
    }
    return files;
}

// The text of a call's first argument, from just after "(".
QString firstArgument(const QString &text, qsizetype at)
{
    int depth = 0;
    for (qsizetype i = at; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'(' || c == u'[' || c == u'{')
            ++depth;
        else if (c == u')' || c == u']' || c == u'}') {
            if (depth == 0)
                return text.mid(at, i - at);
            --depth;
        } else if (c == u',' && depth == 0)
            return text.mid(at, i - at);
    }
    return {};
}

QStringList literalsIn(const QString &text)
{
    static const QRegularExpression literal(QStringLiteral("QStringLiteral\\(\"([^\"]+)\"\\)"));
    QStringList out;
    for (auto m = literal.globalMatch(text); m.hasNext();)
        out << m.next().captured(1);
    return out;
}

// The commands of one call: its literal, the literals of the array it
// indexes, or those its enclosing function's callers in the file pass.
QStringList commandsOf(const SourceFile &file, qsizetype callAt, const QString &argument)
{
    QStringList found = literalsIn(argument);
    if (!found.isEmpty())
        return found;
    static const QRegularExpression array(QStringLiteral("^\\s*(\\w+)\\["));
    if (const auto m = array.match(argument); m.hasMatch()) {
        const QRegularExpression def(QStringLiteral("%1\\[\\]\\s*=\\s*\\{([^}]*)\\}").arg(m.captured(1)));
        const qsizetype before = file.text.lastIndexOf(def, callAt);
        if (before >= 0)
            return literalsIn(def.match(file.text, before).captured(1));
    }
    // A parameter: the function holding the call is called with literals.
    const qsizetype head = file.text.lastIndexOf(QRegularExpression(QStringLiteral("\\n\\S[^\\n]*::(\\w+)\\(")), callAt);
    const auto fn = QRegularExpression(QStringLiteral("\\n\\S[^\\n]*::(\\w+)\\(")).match(file.text, head);
    if (fn.hasMatch()) {
        const QString name = fn.captured(1);
        for (auto m = QRegularExpression(name + QStringLiteral("\\(")).globalMatch(file.text); m.hasNext();) {
            const auto call = m.next();
            if (call.capturedStart() == fn.capturedStart(1))
                continue;
            found << literalsIn(firstArgument(file.text, call.capturedEnd()));
        }
    }
    return found;
}

QStringList commandsInCode()
{
    static const QRegularExpression call(QStringLiteral("\\b(?:core::)?(PressOnShownRows?|CheckShownRow)\\("));
    QStringList out;
    for (const SourceFile &file : clientSources()) {
        if (file.name == QLatin1String("OnePress.cpp"))
            continue;
        for (auto m = call.globalMatch(file.text); m.hasNext();) {
            const auto hit = m.next();
            // A declaration or definition of the routine is not a call.
            const QString argument = firstArgument(file.text, hit.capturedEnd());
            if (argument.contains(QLatin1String("const QString &")))
                continue;
            const QStringList commands = commandsOf(file, hit.capturedStart(), argument);
            if (commands.isEmpty())
                out << file.name + QStringLiteral("|?") + argument.trimmed();
            for (const QString &c : commands)
                out << file.name + u'|' + c;
        }
    }
    out.removeDuplicates();
    out.sort();
    return out;
}

} // namespace

class TstOnePress : public QObject {
    Q_OBJECT

    static void listed(QWidget *w)
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(!sourceDir().isEmpty());
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        QVERIFY(test::consignorFixture());
    }

    void init() { test::setUser(QStringLiteral("ADMIN")); }

    // Every command that passes through the routine has its row here: a
    // command added later fails, named, until it has one.
    void everyCommandHasItsCase()
    {
        const QStringList inCode = commandsInCode();
        QVERIFY2(!inCode.isEmpty(), "no call of the routine found");
        QStringList missing;
        for (const QString &c : inCode)
            if (!kCommands.contains(c))
                missing << c;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("commands without a row: ") + missing.join(u' ')));
        QStringList gone;
        for (auto it = kCommands.cbegin(); it != kCommands.cend(); ++it)
            if (!inCode.contains(it.key()))
                gone << it.key();
        QVERIFY2(gone.isEmpty(), qPrintable(QStringLiteral("rows whose command is no longer in the code: ") + gone.join(u' ')));
    }

    // A row command's write called from a window outside the routine (a
    // command that would act on the row as stored, not as shown).
    void noRowCommandBesideTheRoutine()
    {
        QStringList unguarded;
        for (const SourceFile &file : clientSources()) {
            if (file.name.endsWith(QLatin1String("Records.cpp")) || file.name == QLatin1String("QuotationWork.cpp")
                || file.name == QLatin1String("OnePress.cpp"))
                continue;
            const QStringList lines = file.text.split(u'\n');
            for (int i = 0; i < lines.size(); ++i) {
                const QString &line = lines[i];
                if (line.startsWith(u'/') || line.trimmed().startsWith(QLatin1String("//")))
                    continue;
                bool calls = false;
                for (const QString &w : kRowCommandWrites)
                    calls = calls || (line.contains(w) && !line.startsWith(QLatin1String("bool ")));
                if (!calls)
                    continue;
                // The function holding the line, from its head to the line.
                int head = i;
                while (head > 0 && (lines[head].isEmpty() || lines[head][0].isSpace() || lines[head][0] == u'{'))
                    --head;
                const QString body = lines.mid(head, i - head + 1).join(u'\n');
                if (!body.contains(QLatin1String("Shown")) && !body.contains(QLatin1String("PressWork"))
                    && !kNotRowCommands.contains(file.name))
                    unguarded << QStringLiteral("%1:%2").arg(file.name).arg(i + 1);
            }
        }
        QVERIFY2(unguarded.isEmpty(), qPrintable(QStringLiteral("row commands outside the routine: ") + unguarded.join(u' ')));
    }

    // The fee lists' commands: desk B changes what the row shows, desk A
    // presses.
    void feeListCommands_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("named");
        const QString confirmed = QStringLiteral("UPDATE bus_expense SET validateflag = 1 WHERE expenseid = ?");
        const QString audited = QStringLiteral("UPDATE bus_expense SET validateflag = 1, bauditing = 1 WHERE expenseid = ?");
        const QString none = QStringLiteral("SELECT ?::text");
        struct Desk {
            const char *name;
            QString sql;
            QString named;
        };
        const Desk desks[] = {
            {"shown field", QStringLiteral("UPDATE bus_expense SET expenseremark = '改了' WHERE expenseid = ?"),
             QStringLiteral("备注")},
            {"money", QStringLiteral("UPDATE bus_expense SET unitprice = 1000, expensesum = 1000 WHERE expenseid = ?"),
             QStringLiteral("金额 100.00 → 1000.00")},
            {"type", QStringLiteral("UPDATE bus_expense SET expensetypeid = '3201', expensetypename = '文件费' WHERE expenseid = ?"),
             QStringLiteral("费用种类")},
            {"deleted", QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = ?"),
             QStringLiteral("已被其他用户删除")},
        };
        struct Command {
            const char *name;
            const char *window;
            const char *button;
            QString setup;
            QString state; // desk B's change of the row's state
            QString stateNamed;
        };
        const Command commands[] = {
            {"业务确认", "frmFeeYw", "CmdAudSimpleI", none, QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"),
             QStringLiteral("财务审核")},
            {"取消业务确认", "frmFeeYw", "CmdAudSimpleI", confirmed,
             QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"), QStringLiteral("财务审核")},
            {"删除(业务)", "frmFeeYw", "CmdDelI", none, confirmed, QStringLiteral("业务确认")},
            {"审核", "frmFee", "CmdAudSimpleI", confirmed, QStringLiteral("UPDATE bus_expense SET validateflag = 0 WHERE expenseid = ?"),
             QStringLiteral("业务确认")},
            {"取消审核", "frmFee", "CmdCancelAudI", audited,
             QStringLiteral("UPDATE bus_expense SET validateflag = 0 WHERE expenseid = ?"), QStringLiteral("业务确认")},
            {"删除(财务)", "frmFee", "CmdDelI", none, confirmed, QStringLiteral("业务确认")},
        };
        for (const Command &c : commands) {
            for (const Desk &d : desks) {
                // An audited fee's money is frozen by the database: desk B cannot change it.
                if (c.setup == audited && d.named.startsWith(QStringLiteral("金额")))
                    continue;
                QTest::addRow("%s / %s", c.name, d.name) << c.window << c.button << c.setup << d.sql << d.named;
            }
            QTest::addRow("%s / state", c.name) << c.window << c.button << c.setup << c.state << c.stateNamed;
        }
    }
    void feeListCommands()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, setup);
        QFETCH(QString, otherDesk);
        QFETCH(QString, named);
        static int n = 0;
        const QString fee = QStringLiteral("OP-%1").arg(++n);
        fees::bus_expense f = test::newFee(fee, QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("100.00"));
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        QVERIFY(feeExec(setup, {fee}));

        std::unique_ptr<QWidget> w;
        spread::SpreadGrid *grid = nullptr;
        QPushButton *press = nullptr;
        if (window == QLatin1String("frmFeeYw")) {
            fees::editFeeAccount().context.ConsignCode = QStringLiteral("J1");
            auto *yw = new fees::frmFeeYw;
            w.reset(yw);
            yw->start();
            grid = yw->ui()->Grid1;
        } else {
            auto *fin = new fees::frmFee;
            w.reset(fin);
            fin->strYWLSH = QStringLiteral("J1");
            fin->start();
            grid = fin->ui()->Grid1;
        }
        press = w->findChild<QPushButton *>(button);
        QVERIFY(press);
        listed(w.get());
        const int row = test::rowOf(grid, fee);
        QVERIFY(row > 0);
        grid->setActiveCell(1, row);
        press->setEnabled(true);

        // Desk B, committed.
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(otherDesk, {fee}), qPrintable(other.lastError().message));
        const QString before = feeValue(QStringLiteral("SELECT row(e.*)::text FROM bus_expense e WHERE expenseid = ?"), {fee});
        const int history = test::feeCount(QStringLiteral("SELECT count(*) FROM bus_expensechghistory WHERE expenseid = ?"), {fee});

        test::MessageRecorder rec;
        QTest::mouseClick(press, Qt::LeftButton);
        const QString said = rec.texts().join(u'\n');
        QVERIFY2(said.contains(named), qPrintable(said));
        for (const char *done : {"完成", "成功"})
            QVERIFY2(!said.contains(QString::fromUtf8(done)), qPrintable(said));
        QCOMPARE(feeValue(QStringLiteral("SELECT row(e.*)::text FROM bus_expense e WHERE expenseid = ?"), {fee}), before);
        QCOMPARE(test::feeCount(QStringLiteral("SELECT count(*) FROM bus_expensechghistory WHERE expenseid = ?"), {fee}),
                 history);
    }

    // 全部 over several rows says what it did to which: the unchanged fee
    // is confirmed, the changed one named and left.
    void confirmAllSaysWhich()
    {
        for (const char *id : {"ALL-1", "ALL-2"}) {
            fees::bus_expense f = test::newFee(QString::fromLatin1(id), QStringLiteral("J2"));
            QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        }
        fees::editFeeAccount().context.ConsignCode = QStringLiteral("J2");
        fees::frmFeeYw w;
        w.start();
        listed(&w);
        QVERIFY(test::rowOf(w.ui()->Grid1, QStringLiteral("ALL-1")) > 0);
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET expensecurrid = 'CNY' WHERE expenseid = 'ALL-2'")));
        test::MessageRecorder rec;
        QTest::mouseClick(w.ui()->CmdAudAllI, Qt::LeftButton);
        const QString said = rec.lastText();
        QVERIFY2(said.contains(QStringLiteral("业务确认完成：费用 ALL-1")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("费用 ALL-2 的以下内容已被其他用户修改：币种 USD → CNY")), qPrintable(said));
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(expenseid || '=' || validateflag, ',' ORDER BY expenseid)"
                                         " FROM bus_expense WHERE consigncode = 'J2'")),
                 QStringLiteral("ALL-1=1,ALL-2=0"));
    }
};

VT_TEST_MAIN(TstOnePress)
#include "tst_onepress.moc"
