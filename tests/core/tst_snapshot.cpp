/*
 * Checks two ways of finding out what a user has changed. For database rows, two snapshots of the
 * same record are compared column by column, with the column types of snap_t deciding what counts
 * as equal. For windows, the control values are collected once into the shared
 * ControlValueSnapshot and compared with the controls later, so the collecting call must come
 * first. A last test covers the red marks on invalid controls. The row tests need the table and
 * column list from initTestCase() and only read the row, so they do not disturb each other.
 */
#include "tests/support/TestMain.h"
#include "client/core/FormInputRoutines.h"
#include "client/core/LoginSession.h"
#include "client/core/RecordSnapshot.h"
#include "platform/db/Recordset.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace vt;

class TstSnapshot : public QObject {
    Q_OBJECT

    // A loaded row of a table with text, number, nullable number and date.
    std::optional<core::TableColumns> columns;

    // Queries afresh on each call, so every snapshot starts from the stored row. A failed query
    // gives an empty recordset, which SnapshotRecord refuses, and the test fails there instead of
    // reading an empty optional.
    db::Recordset loaded()
    {
        auto rs = core::Db().query("SELECT code, name, qty, amount, ondate FROM snap_t WHERE code = 'K1'");
        return rs ? *rs : db::Recordset();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(core::Db().execute("CREATE TABLE snap_t (code citext PRIMARY KEY, name citext, "
                                   "qty integer NOT NULL DEFAULT 0, amount numeric(19, 4), ondate date)"));
        // The values are chosen for the edge cases: a name with blanks around it, a number that is
        // 0 and may not be NULL, and a number that is NULL.
        QVERIFY(core::Db().execute("INSERT INTO snap_t VALUES ('K1', ' 甲 ', 0, NULL, '2024-01-02')"));
        columns = core::TableColumns::load(core::Db(), "snap_t");
        QVERIFY(columns);
    }

    void emptyRecordsetFails()
    {
        core::RecordSnapshot s;
        QVERIFY(core::SnapshotRecord(s, loaded(), &*columns));
        auto rs = core::Db().query("SELECT * FROM snap_t WHERE false");
        QVERIFY(!core::SnapshotRecord(s, *rs, &*columns));
        db::Recordset past = loaded();
        // The query yields one row, so a single step leaves the recordset past its end.
        past.moveNext();
        QVERIFY(!core::SnapshotRecord(s, past, &*columns));
        QCOMPARE(s.value("name"), QStringLiteral("甲")); // unchanged, trimmed
        // NULL is kept as a flag of its own, apart from the 0 stored in qty.
        QVERIFY(s.items[size_t(s.indexOf("amount"))].null);
        QCOMPARE(s.items[size_t(s.indexOf("qty"))].value, QStringLiteral("0"));
    }

    void changedColumns_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("written"); // the value handed on; empty: NULL
        QTest::newRow("unchanged") << "name" << "甲" << false << "";
        QTest::newRow("blanks only") << "name" << "  甲 " << false << "";
        QTest::newRow("text emptied") << "name" << "" << true << "";
        QTest::newRow("apostrophe") << "name" << "O'Neil" << true << "O'Neil";
        QTest::newRow("date") << "ondate" << "2024-02-03" << true << "2024-02-03";
        // An emptied number is judged by its column. amount may be NULL, so empty equals the
        // stored NULL and 0 is a change. qty may not be NULL, so empty counts as 0 and equals the
        // stored 0. The spelling 0.00 also equals 0, as numbers are compared by value.
        QTest::newRow("NULL number stays NULL") << "amount" << "" << false << "";
        QTest::newRow("NULL number set to 0") << "amount" << "0" << true << "0";
        QTest::newRow("number emptied, not nullable") << "qty" << "" << false << "";
        QTest::newRow("same number, other spelling") << "qty" << "0.00" << false << "";
        QTest::newRow("number") << "qty" << "12" << true << "12";
    }
    void changedColumns()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(bool, changed);
        QFETCH(QString, written);
        // Both snapshots come from the same row and only one column is then set in the new one, so
        // at most one change can be found.
        core::RecordSnapshot oldSnap, newSnap;
        QVERIFY(core::SnapshotRecord(oldSnap, loaded(), &*columns));
        QVERIFY(core::SnapshotRecord(newSnap, loaded(), &*columns));
        QVERIFY(newSnap.setValue(column, value));
        auto changes = core::ChangedColumnValues(oldSnap, newSnap);
        QVERIFY(changes);
        QCOMPARE(changes->size(), changed ? size_t(1) : size_t(0));
        if (changed) {
            QCOMPARE(changes->front().first, column);
            QCOMPARE(changes->front().second, written);
        }
        // Brings the old snapshot up to the new one, as is needed after saving; a second
        // comparison must then find nothing.
        core::CopyChangedValues(oldSnap, newSnap);
        QVERIFY(core::ChangedColumnValues(oldSnap, newSnap)->empty());
    }

    void missingColumnIsAnError()
    {
        core::RecordSnapshot oldSnap, newSnap;
        QVERIFY(core::SnapshotRecord(oldSnap, loaded(), &*columns));
        auto rs = core::Db().query("SELECT code, name FROM snap_t");
        QVERIFY(core::SnapshotRecord(newSnap, *rs, &*columns));
        // The new snapshot has only two of the five columns. The result must be no list at all,
        // which callers can tell apart from an empty list meaning that nothing changed.
        QVERIFY(!core::ChangedColumnValues(oldSnap, newSnap));
    }

    void unsavedChanges_data()
    {
        QTest::addColumn<QString>("exclusion");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("changed");
        QTest::newRow("text box changed") << "" << "Text1" << "x" << 1;
        // Text1 starts as 1, so setting 1 again leaves nothing to save.
        QTest::newRow("changed back") << "" << "Text1" << "1" << 0;
        // "|Text1" + "2" + "|" is also the piece of the empty Text12.
        QTest::newRow("value matching another control's piece") << "" << "Text1" << "2" << 1;
        // The exclusion is a list of control names separated by blanks. Text1 does change here,
        // but being named it is not counted.
        QTest::newRow("excluded control") << "lblSum Text1" << "Text1" << "x" << 0;
        QTest::newRow("check box") << "" << "Check1" << "1" << 1;
        QTest::newRow("combo box") << "" << "Combo1" << "乙" << 1;
        QTest::newRow("date") << "" << "Date1" << "2024-05-06" << 1;
        QTest::newRow("grid row count only") << "lblSum" << "Grid1" << "9" << 0;
    }
    void unsavedChanges()
    {
        QFETCH(QString, exclusion);
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(int, changed);
        QWidget w;
        // Names the control and hands it to the window, which deletes its children when it goes
        // out of scope.
        auto add = [&](QWidget *c, const char *name) {
            c->setObjectName(QString::fromLatin1(name));
            c->setParent(&w);
        };
        auto *t1 = new QLineEdit("1");
        add(t1, "Text1");
        add(new QLineEdit, "Text12");
        add(new QLineEdit("s"), "lblSum");
        auto *check = new QCheckBox;
        add(check, "Check1");
        auto *combo = new QComboBox;
        combo->addItems({"甲", "乙"});
        add(combo, "Combo1");
        auto *date = new QDateEdit(QDate(2024, 1, 2));
        date->setDisplayFormat("yyyy-MM-dd");
        add(date, "Date1");
        auto *grid = new spread::SpreadGrid;
        grid->setMaxRows(3);
        add(grid, "Grid1");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        core::CollectControlValues(&w, exclusion);
        QCOMPARE(core::ControlValueSnapshot.values.contains("lblSum"), exclusion.isEmpty());
        // The grid is collected only when an exclusion is given. That is why the grid row in the
        // data names lblSum: with an empty exclusion the grid would not be looked at, and the case
        // would prove nothing.
        QCOMPARE(core::ControlValueSnapshot.values.contains("Grid1"), !exclusion.isEmpty());
        if (control == u"Text1")
            t1->setText(value);
        else if (control == u"Check1")
            check->setChecked(true);
        else if (control == u"Combo1")
            combo->setCurrentText(value);
        else if (control == u"Date1")
            date->setDate(QDate::fromString(value, Qt::ISODate));
        else
            grid->setMaxRows(value.toInt());
        QCOMPARE(core::CollectFormValues(&w, exclusion), changed);
    }

    void invalidMarks()
    {
        QWidget w;
        auto *box = new QLineEdit(&w);
        box->setEnabled(false); // cannot take the focus, still marked
        auto *label = new QLabel("x", &w);
        w.show();
        core::MarkInvalidControl(box);
        core::MarkInvalidControl(label);
        // The palette of a disabled widget answers with its disabled colours, so the mark has to
        // reach those too.
        QCOMPARE(box->palette().color(QPalette::Base), QColor(Qt::red));
        core::ClearInvalidMarks(&w);
        // The test disabled the box itself, yet expects it to be enabled once it has been marked
        // and cleared.
        QVERIFY(box->isEnabled());
        QVERIFY(box->palette().color(QPalette::Base) != QColor(Qt::red));
        // A label is checked by its Window colour and an input box by its Base colour, the roles
        // that paint their backgrounds.
        QVERIFY(label->palette().color(QPalette::Window) != QColor(Qt::red));
    }

private:
    static QString SpreadTextOf(const QVariant &v) { return spread::SpreadGrid::valueText(v); }
};

VT_TEST_MAIN(TstSnapshot)
#include "tst_snapshot.moc"
