/*
 * Exercises the account-set store against real database files in a temporary directory that is
 * removed along with the test object. Each test works on its own file name, so rows written by one
 * cannot affect another, whatever the order. Most write rows through replaceAll or save and then
 * read them back with defaultAccountSet or readAll, while failures are judged by the returned
 * value and the text left in why.
 */
#include "tests/support/TestMain.h"
#include "platform/localstore/AccountSetFile.h"
#include "platform/localstore/LocalFile.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace vt::localstore;

class TstLocalStore : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // The voucher flag follows from the last letter of the name: "BV" gives true and database
    // "BV_db", "A" gives false. The password holds a semicolon and a quote so that a quoting or
    // splitting mistake in storage would show up.
    AccountSet set(const QString &name, bool isDefault)
    {
        AccountSet s;
        s.name = name;
        s.server = QStringLiteral("/run/pg:5432");
        s.database = name + QStringLiteral("_db");
        s.login = QStringLiteral("vantorra");
        s.password = QStringLiteral("p;w'd");
        s.isDefault = isDefault;
        s.isVoucherDb = name.endsWith(QLatin1Char('V'));
        return s;
    }

private slots:
    void missingFileSaysSo()
    {
        AccountSetFile f(dir.filePath(QStringLiteral("none.db")));
        QString why;
        QVERIFY(!f.defaultAccountSet(&why));
        QVERIFY(why.contains(QStringLiteral("未找到帐套文件")));
        QVERIFY(!f.exists()); // reading never creates the file
    }

    void defaultIsTheFirstFlaggedRow()
    {
        AccountSetFile f(dir.filePath(QStringLiteral("sets.db")));
        QString why;
        // Two rows carry the flag, so expecting BV rather than C pins the choice to row order.
        QVERIFY(f.replaceAll({set(QStringLiteral("A"), false), set(QStringLiteral("BV"), true), set(QStringLiteral("C"), true)}, &why));
        const auto d = f.defaultAccountSet(&why);
        QVERIFY(d);
        QCOMPARE(d->name, QStringLiteral("BV"));
        QCOMPARE(d->password, QStringLiteral("p;w'd"));
        QVERIFY(d->isVoucherDb);
        // Only the owner may read a file that holds database logins.
        QCOMPARE(QFile::permissions(f.path()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
    }

    void noDefaultRow()
    {
        AccountSetFile f(dir.filePath(QStringLiteral("nodefault.db")));
        QString why;
        // A lone unflagged row must not be promoted to default.
        QVERIFY(f.replaceAll({set(QStringLiteral("A"), false)}, &why));
        QVERIFY(!f.defaultAccountSet(&why));
        QCOMPARE(why, QStringLiteral("帐套文件中没有默认帐套"));
    }

    void saveMovesTheDefault()
    {
        AccountSetFile f(dir.filePath(QStringLiteral("save.db")));
        QString why;
        QVERIFY(f.save(set(QStringLiteral("A"), true), &why));
        QVERIFY(f.save(set(QStringLiteral("B"), true), &why));
        QVERIFY(f.save(set(QStringLiteral("a"), false), &why)); // same name, other case: replaced
        const auto all = f.readAll(&why);
        QVERIFY(all);
        // Three saves leave two rows because "a" took the place of "A"; B stays default since the
        // last save was unflagged.
        QCOMPARE(all->size(), 2);
        QCOMPARE(f.defaultAccountSet(&why)->name, QStringLiteral("B"));
    }

    void failedReplaceKeepsRows()
    {
        const QString path = dir.filePath(QStringLiteral("keep.db"));
        AccountSetFile f(path);
        QString why;
        QVERIFY(f.replaceAll({set(QStringLiteral("A"), true)}, &why));
        {
            // A row the table refuses makes the whole replacement fail.
            LocalFile lf(path);
            QVERIFY(lf.open(false, &why));
            // Declared after lf, so q is destroyed first, and both are gone before f writes to
            // this file again.
            QSqlQuery q(lf.database());
            // The trigger is stored in the file, so it also fires for inserts made through f.
            // ABORT undoes only the failing statement, so keeping A relies on replaceAll rolling
            // back its earlier steps, including the accepted "new" row.
            QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Sys_DataBaseLink WHEN NEW.Cname = 'bad'"
                                          " BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        }
        QVERIFY(!f.replaceAll({set(QStringLiteral("new"), true), set(QStringLiteral("bad"), false)}, &why));
        const auto all = f.readAll(&why);
        QVERIFY(all);
        QCOMPARE(all->size(), 1);
        QCOMPARE(all->first().name, QStringLiteral("A"));
    }
};

// Q_OBJECT in a .cpp file needs the moc output included below, after the class definition.
VT_TEST_GUILESS_MAIN(TstLocalStore)
#include "tst_localstore.moc"
