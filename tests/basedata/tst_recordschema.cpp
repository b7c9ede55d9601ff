// Every record class's column list against the columns the schema made: a
// class that drifts from its table is caught here, not by a user's save.
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/Record.h"
#include "client/jobs/JobRecords.h"
#include "tests/support/DbCheck.h"
#include "tests/support/TestDatabase.h"

#include <QRegularExpression>
#include <functional>
#include <QtTest>

using namespace vt;
using core::ColumnType;

namespace {

// One column as the server's catalog describes it. Length and scale are -1 where the catalog gives
// none, as for text or dates. Integer types do report a precision (32 for integer), so length
// means something only for character and decimal columns, and only those are compared by it.
struct ServerColumn {
    QString type;
    int length = -1; // characters, or the precision of numeric
    int scale = -1;
    bool nullable = true;
    bool generated = false; // identity or sequence default
};

// The server types a column type may have here.
QStringList serverTypes(ColumnType t)
{
    // The names are compared as exact strings, so they must be spelled as the catalog spells them.
    // Several declared types share one stored type: a class may say Bit where another says
    // TinyInt, and both match smallint.
    switch (t) {
    case ColumnType::VarChar: case ColumnType::NVarChar: case ColumnType::Char: case ColumnType::NChar:
    case ColumnType::Text: case ColumnType::NText:
        // citext comes from an extension, so the catalog's data_type for it is only USER-DEFINED;
        // serverColumns reads the type's own name in that case, which is what makes this entry
        // match.
        return {QStringLiteral("citext"), QStringLiteral("text"), QStringLiteral("character varying")};
    case ColumnType::BigInt: return {QStringLiteral("bigint")};
    case ColumnType::Int: return {QStringLiteral("integer")};
    case ColumnType::SmallInt: case ColumnType::TinyInt: case ColumnType::Bit: return {QStringLiteral("smallint")};
    case ColumnType::Money: case ColumnType::SmallMoney: case ColumnType::Decimal: case ColumnType::Numeric:
        return {QStringLiteral("numeric")};
    case ColumnType::Float: return {QStringLiteral("double precision")};
    case ColumnType::Real: return {QStringLiteral("real")};
    case ColumnType::DateTime: case ColumnType::SmallDateTime:
        return {QStringLiteral("timestamp without time zone")};
    case ColumnType::Date: return {QStringLiteral("date")};
    case ColumnType::Time: return {QStringLiteral("time without time zone")};
    case ColumnType::Image: return {QStringLiteral("bytea")};
    }
    // Reached by a type the switch does not name. An empty list contains no stored type, so such a
    // column is reported as drift and does not pass unnoticed.
    return {};
}

// A record of any registered table, through the record layer alone.
class AnyRow : public core::Record {
public:
    explicit AnyRow(const core::TableDef &def) : Record(def) {}
};

// A new row of def under owner key `owner`: every written column given a
// value of its type (keys told apart by `tag`).
AnyRow newOwnedRow(const core::TableDef &def, const QString &owner, const QString &tag)
{
    AnyRow row(def);
    // The values are filled in under ModeDefaults and the row is put back to ModeNormal before it
    // is returned, so a caller's later setValue runs in normal mode. A return added in between
    // would hand out a row in the wrong mode.
    row.dr = core::Record::ModeDefaults;
    for (int i = 0; i < int(def.columns.size()); ++i) {
        const auto &c = def.columns[size_t(i)];
        // Skipped columns get no value here. An identity key therefore stays empty until the
        // server numbers it, and a test that needs the number must read it back after the insert.
        if (c.has(core::Identity) || c.has(core::NotWritten) || c.type == ColumnType::Image)
            continue;
        QString v;
        // Only character keys carry the tag, cut to the column's length: "K12" in a key of length
        // 2 becomes "K1", and a key without a length takes up to 16 characters. A key of another
        // type gets the same fixed value in each row, so such rows differ only by their owner.
        if (core::isCharacterType(c.type))
            v = c.has(core::Key) ? tag.left(c.length > 0 ? c.length : 16) : QStringLiteral("1");
        else if (c.type == ColumnType::DateTime || c.type == ColumnType::SmallDateTime || c.type == ColumnType::Date)
            v = QStringLiteral("2026-01-02");
        else
            v = QStringLiteral("1");
        row.setValue(i, v);
    }
    // Runs after the loop because an owner column can also be a key: the owner's value has to
    // replace the tag or the "1" set there. It is not cut, so the caller must pass an owner that
    // fits the column.
    for (int c : def.ownerColumns)
        row.setValue(c, owner);
    row.dr = core::Record::ModeNormal;
    return row;
}

const core::TableDef *registeredTable(const QString &name, int index)
{
    // The index comes from a data row and the name is a cross-check on it. An index out of range,
    // or one that leads to another table, gives nullptr, so the test stops at its QVERIFY and does
    // not go on with the wrong class. The caller does not own the definition.
    const auto &tables = core::registeredTables();
    if (index < 0 || index >= int(tables.size()))
        return nullptr;
    const core::TableDef &def = tables[size_t(index)]();
    return def.name.compare(name, Qt::CaseInsensitive) == 0 ? &def : nullptr;
}

} // namespace

// Two kinds of test over one registry of record classes. The first compare declarations (columns,
// keys, captions, owners) with the catalog or with the job delete's list; the later ones write
// rows and expect refusals. All work in the one database opened by initTestCase, so owners and key
// tags carry the class's registry index to keep one data row's records apart from another's.
class TstRecordSchema : public QObject {
    Q_OBJECT

    QHash<QString, ServerColumn> serverColumns(const QString &table, QString &error)
    {
        QHash<QString, ServerColumn> cols;
        // The length is the character length if there is one, else the numeric precision:
        // varchar(50) gives 50, numeric(18,4) gives 18 with scale 4, text gives -1. A sequence
        // default counts as generated just like a true identity. The schema filter keeps a table
        // of the same name elsewhere from mixing its columns in.
        auto rs = core::Db().query(QStringLiteral(
            "SELECT c.column_name, CASE WHEN c.data_type = 'USER-DEFINED' THEN c.udt_name ELSE c.data_type END AS t, "
            "coalesce(c.character_maximum_length, c.numeric_precision, -1) AS len, "
            "coalesce(c.numeric_scale, -1) AS sc, c.is_nullable = 'YES' AS nullable, "
            "(c.is_identity = 'YES' OR coalesce(c.column_default, '') LIKE 'nextval(%') AS generated "
            "FROM information_schema.columns c WHERE c.table_schema = current_schema() AND c.table_name = ?"),
            {table.toLower()});
        // Only a failed query sets the error. A table that does not exist is no error but an empty
        // hash, so the caller has to test for both.
        if (!rs) {
            error = core::Db().lastError().message;
            return cols;
        }
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            ServerColumn s;
            s.type = rs->text(QStringLiteral("t"));
            s.length = rs->text(QStringLiteral("len")).toInt();
            s.scale = rs->text(QStringLiteral("sc")).toInt();
            s.nullable = rs->value(QStringLiteral("nullable")).toBool();
            s.generated = rs->value(QStringLiteral("generated")).toBool();
            // The hash is keyed by the name as stored, and its lookups are case-sensitive; callers
            // lower-case the declared name first, as is done for the table name above.
            cols.insert(rs->text(QStringLiteral("column_name")), s);
        }
        return cols;
    }

    // The column sets of the table's unique indexes (its keys).
    QList<QStringList> uniqueKeys(const QString &table, QString &error)
    {
        QList<QStringList> keys;
        // One result row per unique index, primary key included, with its column names joined in
        // alphabetical order. An index on (b, a) reads "a,b", so the order of columns inside the
        // index is lost on purpose and a caller must sort its own list before comparing.
        auto rs = core::Db().query(QStringLiteral(
            "SELECT string_agg(a.attname, ',' ORDER BY a.attname) AS cols FROM pg_index i "
            "JOIN pg_class t ON t.oid = i.indrelid AND t.relnamespace = current_schema()::regnamespace "
            "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY (i.indkey) "
            "WHERE t.relname = ? AND i.indisunique GROUP BY i.indexrelid"),
            {table.toLower()});
        if (!rs) {
            error = core::Db().lastError().message;
            return keys;
        }
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            keys << rs->text(QStringLiteral("cols")).split(QLatin1Char(','));
        return keys;
    }

private slots:
    void initTestCase() { QVERIFY(test::connectFreshDatabase()); }

    void columnListsMatchTheSchema_data()
    {
        QTest::addColumn<int>("index");
        const auto &tables = core::registeredTables();
        // The record classes of the libraries this test links whole.
        QVERIFY(tables.size() >= 12);
        // The index tells the test which class to check, not the row's name: two classes declared
        // for one table would give rows of the same name but different indexes.
        for (int i = 0; i < int(tables.size()); ++i)
            QTest::newRow(qPrintable(tables[size_t(i)]().name)) << i;
    }
    void columnListsMatchTheSchema()
    {
        QFETCH(int, index);
        const core::TableDef &def = core::registeredTables()[size_t(index)]();
        QString error;
        const auto server = serverColumns(def.name, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(!server.isEmpty(), qPrintable(QStringLiteral("no table ") + def.name));
        const QList<QStringList> keys = uniqueKeys(def.name, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Differences are collected and asserted once at the end, so one run shows all the drift
        // of a table and not just its first column.
        QStringList drift;
        QStringList classKey;
        for (const auto &c : def.columns) {
            const auto it = server.constFind(c.name.toLower());
            // The checks below need the stored column, so a missing one ends here. If it is a key
            // column it also never reaches classKey, and the key check at the end may then report
            // the same table a second time.
            if (it == server.cend()) {
                drift << c.name + QStringLiteral(": no such column");
                continue;
            }
            const ServerColumn &s = *it;
            if (!serverTypes(c.type).contains(s.type))
                drift << c.name + QStringLiteral(": %1 declared, %2 stored").arg(QLatin1String(core::typeName(c.type)), s.type);
            // Decimals must agree exactly in both directions: (18,2) declared against (18,4)
            // stored is drift, and so is the reverse.
            if (core::isDecimalType(c.type) && (s.length != c.length || s.scale != c.scale))
                drift << c.name + QStringLiteral(": (%1,%2) declared, (%3,%4) stored")
                                      .arg(c.length).arg(c.scale).arg(s.length).arg(s.scale);
            // Character lengths count only in one direction. 100 declared over 50 stored is drift,
            // since a value the class accepts may not fit; 20 over 50 is fine. Unbounded types
            // report -1 and are passed over.
            if (core::isCharacterType(c.type) && s.length > 0 && c.length > s.length)
                drift << c.name + QStringLiteral(": %1 characters declared, %2 stored").arg(c.length).arg(s.length);
            // An identity column is empty until the insert numbers it.
            if (c.nullable != s.nullable && !c.has(core::Identity))
                drift << c.name + (c.nullable ? QStringLiteral(": nullable declared, NOT NULL stored")
                                               : QStringLiteral(": NOT NULL declared, nullable stored"));
            // Both directions matter: a numbered column the class does not mark, and a marked
            // column the server does not number.
            if (c.has(core::Identity) != s.generated)
                drift << c.name + QStringLiteral(": identity %1 declared, %2 stored").arg(c.has(core::Identity)).arg(s.generated);
            if (c.has(core::Key))
                classKey << c.name.toLower();
        }
        // A table with keys: the class's key is one of them.
        classKey.sort();
        // The class's key is sorted to match the alphabetical lists of uniqueKeys, so columns
        // declared (b, a) equal an index read as "a,b". A table without a unique index passes
        // whatever the class declares; a class without keys fails if its table has one.
        if (!keys.isEmpty() && !keys.contains(classKey))
            drift << QStringLiteral("key (%1) is no unique key of the table").arg(classKey.join(QLatin1Char(',')));
        QVERIFY2(drift.isEmpty(), qPrintable(def.name + QStringLiteral(": ") + drift.join(QStringLiteral("; "))));
    }

    // A save refused for another desk's change names the columns by their
    // captions: each column a save compares has a label of its own, not the
    // stored column's name ("Remark3") and not nothing (which shows it).
    void columnsNamedByLabels()
    {
        QStringList raw;
        for (const auto &table : core::registeredTables()) {
            const core::TableDef &def = table();
            for (const auto &c : def.columns) {
                if (c.has(core::Identity) || c.has(core::NotWritten) || c.has(core::NotLoaded)
                    || c.has(core::SaveStamp) || c.type == ColumnType::Image)
                    continue;
                // An abbreviation the forms show as it is ("MAWB", "ETD") is a
                // label; a stored name ("Remark3", "DelFlag", "CS_0") is not.
                static const QRegularExpression abbreviation(QStringLiteral("^[A-Z]+$"));
                const QString caption = c.caption.trimmed();
                // A caption that repeats the column name passes only if it is all capital letters
                // A to Z. "MAWB" for a column MAWB passes; "DelFlag" for DelFlag fails on its
                // small letters and "CS_0" on the underscore and digit. The pattern looks at the
                // caption, so "ETD" also passes for a column stored as etd.
                if (caption.isEmpty()
                    || (caption.compare(c.name, Qt::CaseInsensitive) == 0 && !abbreviation.match(caption).hasMatch()))
                    raw << def.name + u'.' + c.name;
            }
        }
        for (const QString &column : raw)
            qWarning("column without a label: %s", qPrintable(column));
        QVERIFY2(raw.isEmpty(), qPrintable(QStringLiteral("%1 columns without a label (listed above)").arg(raw.size())));
    }

    // Every table a job's delete empties holds rows of that job: its record
    // classes name the job (a scan its document) as the rows' owner, so no
    // write of one outlives its job. The list is the delete's own.
    void jobRowTablesNameTheirOwner()
    {
        // Rows that name the job by something else than its number.
        const QStringList apart{QStringLiteral("a_gzzb"),         // the job itself
                                QStringLiteral("a_rel_invoice"),  // the job's reference number, which jobs share
                                QStringLiteral("c_hycclphwmx")};  // a consolidation container's bill number
        QStringList missing;
        int checked = 0;
        for (const auto &[table, column] : jobs::JobRowTables()) {
            if (apart.contains(table.toLower()))
                continue;
            // The whole registry is searched for each table, since more than one class may declare
            // it and each has to name the owner. A table that no class declares adds nothing to
            // the list, which is why the number of classes checked has a floor below.
            for (const auto &get : core::registeredTables()) {
                const core::TableDef &def = get();
                if (def.name.compare(table, Qt::CaseInsensitive) != 0)
                    continue;
                ++checked;
                // The size is tested before front() is read, as front() of an empty list is
                // undefined. One owner column is required, and it must be the very column the
                // delete selects by; an owner declared through another column counts as missing.
                if (def.ownerTable.isEmpty() || def.ownerColumns.size() != 1
                    || def.columns[size_t(def.ownerColumns.front())].name.compare(column, Qt::CaseInsensitive) != 0)
                    missing << def.name + u'.' + column;
            }
        }
        QVERIFY(checked >= 15);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no owner declared: ") + missing.join(QStringLiteral(", "))));
    }

    // Every class that declares an owner refuses a new row whose owner is
    // gone, by each way a row is inserted, and leaves no row behind.
    void ownedRowsRefusedWithoutTheirOwner_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("index");
        const auto &tables = core::registeredTables();
        int owned = 0;
        for (int i = 0; i < int(tables.size()); ++i)
            if (!tables[size_t(i)]().ownerTable.isEmpty()) {
                // The index in the row's name keeps two classes of one table apart in the test
                // output.
                QTest::newRow(qPrintable(QStringLiteral("%1#%2").arg(tables[size_t(i)]().name).arg(i)))
                    << tables[size_t(i)]().name << i;
                ++owned;
            }
        QVERIFY(owned >= 25);
    }
    void ownedRowsRefusedWithoutTheirOwner()
    {
        QFETCH(QString, table);
        QFETCH(int, index);
        const core::TableDef *def = registeredTable(table, index);
        QVERIFY(def);
        // No owner with this key is created, so it is missing from the start and the refusal does
        // not depend on a delete.
        const QString owner = QStringLiteral("GONE%1").arg(index);
        const QString column = def->columns[size_t(def->ownerColumns.front())].name;
        // Counts in the table itself, by the owner column, so a row written in spite of a reported
        // refusal is still found.
        const auto left = [&] {
            return test::count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(def->name, column), {owner});
        };
        using Insert = std::function<bool(AnyRow &)>;
        const std::pair<const char *, Insert> ways[] = {
            {"save", [](AnyRow &r) { return r.ObjToDb(); }},
            {"insert", [](AnyRow &r) { return r.Insert(); }},
            {"insert all", [](AnyRow &r) { return r.InsertAll({&r}); }},
        };
        // Each way starts with a fresh record, so the error read below belongs to this attempt and
        // not to the one before it.
        for (const auto &[way, insert] : ways) {
            AnyRow row = newOwnedRow(*def, owner, QStringLiteral("K%1").arg(index));
            QVERIFY2(!insert(row), way);
            QCOMPARE(row.lastError().code, core::kDeletedElsewhere);
            QCOMPARE(row.lastError().message, def->ownerGoneRefusal(owner));
            QCOMPARE(left(), 0);
            // A refusal must also end any transaction it began; one left open would take in the
            // next way's statements.
            QVERIFY(!core::Db().inTransaction());
        }
    }

    // A customer flagged deleted by another desk takes no new row of its
    // tables; live again, it does.
    void customerRowsNeedALiveCustomer_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("index");
        const auto &tables = core::registeredTables();
        for (int i = 0; i < int(tables.size()); ++i)
            if (tables[size_t(i)]().ownerTable.compare(QStringLiteral("D_KHZB"), Qt::CaseInsensitive) == 0)
                QTest::newRow(qPrintable(QStringLiteral("%1#%2").arg(tables[size_t(i)]().name).arg(i)))
                    << tables[size_t(i)]().name << i;
    }
    void customerRowsNeedALiveCustomer()
    {
        QFETCH(QString, table);
        QFETCH(int, index);
        const core::TableDef *def = registeredTable(table, index);
        QVERIFY(def);
        const QString customer = QStringLiteral("KH-DEL%1").arg(index);
        VT_VERIFY_DB(test::exec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, zwjc, sh, sc, chkwtdw, chkshr, chkhkgs, "
                                               "skrq, skxyje) VALUES (?, ?, 'X', 'X', 1, 0, 1, 0, 0, 0, 0)"),
                                {customer, customer}));
        // The flag is set over a second connection, so the record layer's own connection has no
        // part in the change and must find it in the database when it saves.
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(QStringLiteral("UPDATE d_khzb SET sc = 1 WHERE khbm = ?"), {customer}),
                 qPrintable(other.lastError().message));
        const QString column = def->columns[size_t(def->ownerColumns.front())].name;
        const auto stored = [&] {
            return test::count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(def->name, column), {customer});
        };
        AnyRow row = newOwnedRow(*def, customer, QStringLiteral("K%1").arg(index));
        // The expected text says that the customer was deleted by another user and that this save
        // was not written. It is spelled out here, not taken from the definition, so a change of
        // the wording has to be made in both places.
        QVERIFY(!row.ObjToDb());
        QCOMPARE(row.lastError().message, QStringLiteral("该客户已被其他用户删除，本次保存未写入。"));
        QCOMPARE(stored(), 0);
        // Setting sc back to 0 revives the same customer. The second record can use the same key
        // tag because the refused save stored nothing, and the count of exactly 1 confirms it.
        QVERIFY(other.execute(QStringLiteral("UPDATE d_khzb SET sc = 0 WHERE khbm = ?"), {customer}));
        AnyRow again = newOwnedRow(*def, customer, QStringLiteral("K%1").arg(index));
        QVERIFY2(again.Insert(), qPrintable(again.lastError().message));
        QCOMPARE(stored(), 1);
    }
    // A row of a live customer deleted by another desk since it was loaded:
    // the save's refusal names the row, never the customer, and says once
    // that nothing was written, by each way a loaded row is saved.
    void customerRowGoneSinceNamesTheRowOnce_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("lineSet");
        const auto &tables = core::registeredTables();
        int owned = 0;
        for (int i = 0; i < int(tables.size()); ++i)
            if (tables[size_t(i)]().ownerTable.compare(QStringLiteral("D_KHZB"), Qt::CaseInsensitive) == 0) {
                // Each class gives two rows, one for saving a single record and one for saving it
                // as part of a set of lines.
                for (const bool lineSet : {false, true})
                    QTest::newRow(qPrintable(QStringLiteral("%1#%2 %3").arg(tables[size_t(i)]().name).arg(i).arg(
                        lineSet ? QStringLiteral("lines") : QStringLiteral("save"))))
                        << tables[size_t(i)]().name << i << lineSet;
                ++owned;
            }
        QVERIFY(owned >= 4);
    }
    void customerRowGoneSinceNamesTheRowOnce()
    {
        QFETCH(QString, table);
        QFETCH(int, index);
        QFETCH(bool, lineSet);
        const core::TableDef *def = registeredTable(table, index);
        QVERIFY(def);
        // The flag is written as 0 or 1 and is the last digit: class 7 gives KH-GONE70 for the
        // single save and KH-GONE71 for lines, so the two never share a customer.
        const QString customer = QStringLiteral("KH-GONE%1%2").arg(index).arg(lineSet);
        VT_VERIFY_DB(test::exec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, zwjc, sh, sc, chkwtdw, chkshr, chkhkgs, "
                                               "skrq, skxyje) VALUES (?, ?, 'X', 'X', 1, 0, 1, 0, 0, 0, 0)"),
                                {customer, customer}));
        // The tag starts with G because customerRowsNeedALiveCustomer leaves rows tagged K with
        // the same index in these tables.
        AnyRow loaded = newOwnedRow(*def, customer, QStringLiteral("G%1").arg(index));
        QVERIFY2(loaded.Insert(), qPrintable(loaded.lastError().message));
        const QString ownerColumn = def->columns[size_t(def->ownerColumns.front())].name;
        // A key the server numbered, as a load reads it.
        for (int k : def->keys)
            if (def->columns[size_t(k)].has(core::Identity) && loaded.value(k).isEmpty()) {
                // The customer is new and owns just this one row, so max() is the number the
                // server gave it. Without the number the record would have no key to find its row
                // by.
                loaded.dr = core::Record::ModeDefaults;
                loaded.setValue(k, test::scalarText(QStringLiteral("SELECT max(%1)::text FROM %2 WHERE %3 = ?")
                                                        .arg(def->columns[size_t(k)].name, def->name, ownerColumn),
                                                    {customer}));
                loaded.dr = core::Record::ModeNormal;
            }
        // A column of the row's own to change.
        int column = -1;
        // Takes the first character column that is neither key, identity, save stamp, owner nor
        // left unwritten. Changing a key or owner would make it a different row, and the test
        // needs the same row with one changed value.
        for (int i = 0; i < int(def->columns.size()) && column < 0; ++i) {
            const auto &c = def->columns[size_t(i)];
            if (!c.has(core::Key) && !c.has(core::Identity) && !c.has(core::NotWritten) && !c.has(core::SaveStamp)
                && core::isCharacterType(c.type) && !def->ownerColumns.empty()
                && std::find(def->ownerColumns.begin(), def->ownerColumns.end(), i) == def->ownerColumns.end())
                column = i;
        }
        if (column < 0)
            QSKIP("the row is nothing but its keys: a change of it is a new row");
        {
            // Only the row is deleted and its customer stays live, so a refusal that blames the
            // customer would be wrong. The block ends the second connection's life before the save
            // is tried.
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            QVERIFY2(other.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(def->name, ownerColumn), {customer}),
                     qPrintable(other.lastError().message));
        }
        // The pair both saves need: loaded keeps the values as first read, write carries the
        // change.
        AnyRow write = loaded;
        // newOwnedRow filled this column with "1", so "2" is a true difference and the save has
        // something to write.
        QVERIFY(write.setValue(column, QStringLiteral("2")));
        bool saved = false;
        if (lineSet) {
            int at = -1;
            saved = write.UpdateLoadedRows({{&write, &loaded}}, at);
        } else {
            saved = write.ObjToDb(write, &loaded);
        }
        QVERIFY(!saved);
        const QString said = write.lastError().message;
        QCOMPARE(write.lastError().code, core::kDeletedElsewhere);
        // The first text would say that the customer was deleted. The second says that nothing was
        // written; a count of 1 catches both a refusal that leaves it out and one that appends it
        // to a message already ending with it.
        QVERIFY2(!said.contains(QStringLiteral("客户已被")), qPrintable(said));
        QVERIFY2(said.count(QStringLiteral("本次保存未写入")) == 1, qPrintable(said));
        QVERIFY(!core::Db().inTransaction());
    }
};

VT_TEST_MAIN(TstRecordSchema)
#include "tst_recordschema.moc"
