// The cargo record classes on one database: column checks, the status an
// insert leaves, NULL against '' on insert, the load filters, the guarded
// deletes, the status functions inside the caller's transaction and the
// collection keys of the lines.
#include "tests/support/TestMain.h"
#include "tests/support/DbCheck.h"
#include "client/cargo/BookingNoteRecords.h"
#include "client/cargo/WarehouseRecords.h"
#include "client/core/LoginSession.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QtTest>
#include <memory>
#include <type_traits>

using namespace vt;
using namespace vt::cargo;

namespace {

// Checks the ten cargo record classes against a real database, from the refusal of a single value
// up to status changes inside a transaction. Most data-driven tests carry a table name as text,
// which this function turns into an object behind CargoRecord; an unknown name gives a null
// pointer. Where a test needs a method that differs by class, such as DeleteByID or UpdateStatus,
// it casts back to the concrete class. Results are read with plain SQL through stored and count as
// well as through the objects, so what was really written is checked. Every test starts from empty
// tables.
std::unique_ptr<CargoRecord> newCargo(const QString &kind)
{
    if (kind == QLatin1String("bus_BookingNote"))
        return std::make_unique<Bus_BookingNote>();
    if (kind == QLatin1String("bus_BookingNoteDetail"))
        return std::make_unique<bus_BookingNoteDetail>();
    if (kind == QLatin1String("Bus_BoxingInf"))
        return std::make_unique<Bus_BoxingInf>();
    if (kind == QLatin1String("Bus_BoxingInfDetail"))
        return std::make_unique<Bus_BoxingInfDetail>();
    if (kind == QLatin1String("Bus_BoxingUp"))
        return std::make_unique<Bus_BoxingUp>();
    if (kind == QLatin1String("Bus_BoxingUpDetail"))
        return std::make_unique<Bus_BoxingUpDetail>();
    if (kind == QLatin1String("Bus_Instock"))
        return std::make_unique<Bus_Instock>();
    if (kind == QLatin1String("Bus_InStockDetail"))
        return std::make_unique<Bus_InStockDetail>();
    if (kind == QLatin1String("Bus_OutStock"))
        return std::make_unique<Bus_OutStock>();
    if (kind == QLatin1String("Bus_OutStockDetail"))
        return std::make_unique<Bus_OutStockDetail>();
    return {};
}

// These names serve as SQL table names, as data rows and as input for newCargo, which compares
// them with regard to letter case. A name spelled otherwise gives a null pointer, so
// "bus_BookingNote" keeps its small b although the class is Bus_BookingNote. newObjectsStartEmpty
// also expects table().name to be spelled exactly like this.
const char *const kCargoKinds[] = {"bus_BookingNote", "bus_BookingNoteDetail", "Bus_BoxingInf", "Bus_BoxingInfDetail",
                                   "Bus_BoxingUp",    "Bus_BoxingUpDetail",    "Bus_Instock",   "Bus_InStockDetail",
                                   "Bus_OutStock",    "Bus_OutStockDetail"};

using vt::test::exec;


using vt::test::stored;

// Empties every cargo table, so each test starts from its own rows.
void clearCargo()
{
    // QVERIFY returns from this helper, not from its caller. As it runs inside init(), a failed
    // DELETE still counts there, and Qt Test then skips the test function instead of running it on
    // leftover rows.
    for (const char *t : kCargoKinds)
        QVERIFY(exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t))));
}

// Sets the key columns of a record to the given parts, in key order.
bool setKeys(core::Record &r, const QStringList &parts)
{
    // The keys are column indexes, and the loop ends with the shorter of the two lists. A caller
    // may therefore pass three parts to any record: with one key column, {"K1", "J1", "C1"} sets
    // K1 and ignores the rest. A refused part stops the loop and leaves the earlier parts set.
    const auto &keys = r.table().keys;
    for (int i = 0; i < int(keys.size()) && i < int(parts.size()); ++i)
        if (!r.setValue(keys[size_t(i)], parts[i]))
            return false;
    return true;
}

// The columns a row needs beside its key to be a plausible row.
void fillRequired(core::Record &r)
{
    // Key columns are left to setKeys and identity columns to the server, and nullable columns may
    // stay empty. A value that is already there is kept, so the order of this call and other
    // setters does not matter. Columns that are neither text nor number get nothing here.
    for (int i = 0; i < int(r.table().columns.size()); ++i) {
        const auto &c = r.table().columns[size_t(i)];
        if (c.nullable || c.has(core::Key) || c.has(core::Identity))
            continue;
        // One letter fits even the shortest text column, so no length check can refuse the filler.
        if (core::isCharacterType(c.type) && r.value(i).isEmpty())
            r.setValue(i, QStringLiteral("R"));
        else if (core::isNumberType(c.type) && r.value(i).isEmpty())
            r.setValue(i, QStringLiteral("0"));
    }
}

} // namespace

// Qt Test runs initTestCase once, and init before each test function and again before each of its
// data rows. A slot whose name ends in _data fills the table that QFETCH reads in the slot of the
// same name, so the column names and types must agree in both.
class TstCargoRecords : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(test::connectFreshDatabase()); }
    void init() { clearCargo(); }

    // ------------------------------------------------------------ column checks

    void refusedValueKeepsOldOne_data()
    {
        // "column" is the name used to set the value, "field" the spelling the events must report.
        // They can differ in letter case: a value set as "Shipper" is reported as "SHipper", and
        // "UNno" as "Unno". Listeners that compare field names exactly depend on the second
        // spelling.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("error");
        const QString note = QStringLiteral("bus_BookingNote");
        // The length cases are one character over the limit: 16 for 15, 13 for 12, 31 for 30 and
        // 51 for 50. A limit that is too generous by a single character would let the value
        // through and fail the row.
        QTest::newRow("note number") << note << "LoadBillNo" << QString(16, u'L') << "LoadBillNo"
                                     << "订舱操作流水号号最大长度不能超过15";
        QTest::newRow("note sailing date") << note << "ETD" << "abc" << "ETD" << "开航日应该是日期类型！";
        // Empty text is refused for the flag, the line number and the status columns. Text columns
        // behave differently: acceptedValues shows an empty notice number going through.
        QTest::newRow("note deleted flag") << note << "DelFlag" << "" << "DelFlag" << "删除标志不能为空";
        QTest::newRow("note revenue tons") << note << "RevenueTons" << "x" << "RevenueTons" << "运量应该是数据类型！"; // messages drop the label padding
        QTest::newRow("note amount") << note << "Moeny" << "x" << "Moeny" << "金额：应该是数据类型！";
        QTest::newRow("note shipper is SHipper") << note << "Shipper" << QString(16, u'S') << "SHipper"
                                                 << "发货人最大长度不能超过15";
        QTest::newRow("note UN number is Unno") << note << "UNno" << QString(31, u'U') << "Unno"
                                                << "联合国编号最大长度不能超过30";
        QTest::newRow("note free text without caption") << note << "SerDeli" << QString(31, u'S') << "SerDeli"
                                                        << "交货方式最大长度不能超过30";
        QTest::newRow("note total prepaid") << note << "TotalPrepaid" << "abc" << "TotalPrepaid"
                                            << "预付总额应该是数据类型！";
        const QString line = QStringLiteral("bus_BookingNoteDetail");
        QTest::newRow("line number empty") << line << "CodeID" << "" << "CodeID" << "主键不能为空";
        QTest::newRow("line number no number") << line << "CodeID" << "abc" << "CodeID" << "主键应该是数据类型！";
        // The caption in this message is the same as in the two CodeID rows above, so the text
        // does not tell which column was refused. The field name passed with the error does.
        QTest::newRow("line weight unit") << line << "WeightUnit" << QString(31, u'W') << "WeightUnit"
                                          << "主键最大长度不能超过30";
        QTest::newRow("line deleted flag is delFlag") << line << "DelFlag" << "" << "delFlag" << "删除标志不能为空";
        const QString notice = QStringLiteral("Bus_BoxingInf");
        QTest::newRow("notice number") << notice << "BoxingInfCode" << QString(13, u'N') << "BoxingInfCode"
                                       << "通知单号码最大长度不能超过12";
        QTest::newRow("notice status empty") << notice << "Status" << "" << "status" << "状态0-未入库1-已入库不能为空";
        QTest::newRow("notice sailing date") << notice << "ETD" << "x" << "ETD" << "开航日期应该是日期类型！";
        QTest::newRow("notice closing date") << notice << "ClosingDate" << "x" << "ClosingDate"
                                             << "截关日期应该是日期类型！";
        QTest::newRow("notice job is Consigncode") << notice << "ConsignCode" << QString(13, u'J') << "Consigncode"
                                                   << "委托单号最大长度不能超过12";
        QTest::newRow("notice pieces") << notice << "SumNum" << "x" << "SumNum" << "总件数应该是数据类型！";
        QTest::newRow("notice line cargo") << "Bus_BoxingInfDetail" << "CargoID" << QString(16, u'C') << "CargoID"
                                           << "货物ID最大长度不能超过15";
        QTest::newRow("notice line weight") << "Bus_BoxingInfDetail" << "Weight" << "x" << "Weight"
                                            << "重量应该是数据类型！";
        const QString stuffing = QStringLiteral("Bus_BoxingUp");
        QTest::newRow("stuffing container") << stuffing << "ContainNo" << QString(51, u'C') << "ContainNo"
                                            << "集装箱号最大长度不能超过50";
        QTest::newRow("stuffing status empty") << stuffing << "Status" << "" << "status"
                                               << "状态0-未出库1-已出库不能为空";
        QTest::newRow("stuffing date") << stuffing << "BoxingDate" << "x" << "BoxingDate" << "装箱日期应该是日期类型！";
        QTest::newRow("stuffing line cargo") << "Bus_BoxingUpDetail" << "CargoID" << QString(16, u'C') << "CargoID"
                                             << "货物CODE最大长度不能超过15";
        QTest::newRow("stuffing line job") << "Bus_BoxingUpDetail" << "ConsignCode" << QString(13, u'J')
                                           << "Consigncode" << "委托单号最大长度不能超过12";
        const QString receipt = QStringLiteral("Bus_Instock");
        QTest::newRow("receipt number") << receipt << "InstockID" << QString(16, u'I') << "InstockID"
                                        << "入库单号最大长度不能超过15";
        QTest::newRow("receipt status empty") << receipt << "Status" << "" << "status" << "状态0-未装箱1-装箱不能为空";
        QTest::newRow("receipt time") << receipt << "InstockDate" << "x" << "InstockDate" << "入库时间应该是日期类型！";
        QTest::newRow("receipt line pieces") << "Bus_InStockDetail" << "Number" << "x" << "Number"
                                             << "件数应该是数据类型！";
        const QString release = QStringLiteral("Bus_OutStock");
        QTest::newRow("release container") << release << "ContainNo" << QString(51, u'C') << "ContainNo"
                                           << "集装箱号最大长度不能超过50";
        QTest::newRow("release date") << release << "OutStockDate" << "x" << "OutStockDate" << "出库日期应该是日期类型！";
        QTest::newRow("release line stuffing") << "Bus_OutStockDetail" << "BoxingID" << QString(16, u'B') << "BoxingID"
                                               << "装箱号最大长度不能超过15";
        QTest::newRow("release line marks") << "Bus_OutStockDetail" << "MTTitle" << QString(31, u'M') << "MTTitle"
                                            << "麦头最大长度不能超过30";
    }
    void refusedValueKeepsOldOne()
    {
        QFETCH(QString, kind);
        QFETCH(QString, column);
        QFETCH(QString, bad);
        QFETCH(QString, field);
        QFETCH(QString, error);
        auto r = newCargo(kind);
        QVERIFY(r);
        const int index = r->table().indexOf(column);
        QVERIFY(index >= 0);
        // The good value has to read back unchanged, because it is compared with value() after the
        // refusal. Dates are rewritten on assignment, so the date is given in its final form,
        // 2026-01-02 and not 2026/1/2; "1" passes for text as well as for numbers.
        const QString good = core::isDateTimeType(r->table().columns[size_t(index)].type) ? QStringLiteral("2026-01-02")
                                                                                          : QStringLiteral("1");
        QVERIFY(r->setValue(column, good));
        // The handlers are attached after the good value was set, so the list holds what the
        // refused assignment sends. All three write to the same list, which makes the order of the
        // events part of the check.
        QStringList events;
        r->DataError = [&](const QString &f, const QString &e) { events << QStringLiteral("error:") + f + u'|' + e; };
        r->F2ObjDataChanging = [&](const QString &t, const QString &f, QString &) {
            events << QStringLiteral("changing:") + t + u'.' + f;
        };
        r->F2ObjDataChanged = [&](const QString &, const QString &f, const QString &) {
            events << QStringLiteral("changed:") + f;
        };
        QVERIFY(!r->setValue(column, bad));
        QCOMPARE(r->value(column), good);
        // bDirty records that a value was refused, not that the object was edited: here a refusal
        // raises it, while in acceptedValues it is still false after a series of accepted changes.
        QVERIFY(r->bDirty);
        // The "changed" event comes last and comes even though the old value stayed. A handler
        // must therefore read the value from the object instead of taking the event as proof of a
        // change.
        QCOMPARE(events, QStringList({QStringLiteral("changing:") + kind + u'.' + field,
                                      QStringLiteral("error:") + field + u'|' + error,
                                      QStringLiteral("changed:") + field}));
    }

    void acceptedValues()
    {
        Bus_BookingNote note;
        // Setters tidy a value as well as check it: blanks at both ends are cut off, so the stored
        // text is four characters long. Filters do not do this, as bookingNoteFilters shows.
        QVERIFY(note.setBLNo(QStringLiteral("  BL-1  ")));
        QCOMPARE(note.BLNo(), QStringLiteral("BL-1"));
        QVERIFY(note.setETD(QStringLiteral("2026/3/5")));
        QCOMPARE(note.ETD(), QStringLiteral("2026-03-05")); // the form the server reads
        // A date written with Chinese year, month and day signs is understood too. With a time
        // given, the seconds are filled in, 17:30 becoming 17:30:00; the date above, typed without
        // a time, stays a bare date.
        QVERIFY(note.setClosingDate(QStringLiteral("2026年3月4日 17:30")));
        QCOMPARE(note.ClosingDate(), QStringLiteral("2026-03-04 17:30:00"));
        QVERIFY(note.setTotalPrepaid(QStringLiteral("1234.5678")));
        QVERIFY(note.setRevenueTons(QStringLiteral("12.5")));
        Bus_BoxingInf notice;
        QVERIFY(notice.setBoxingInfCode(QString())); // a character column takes the empty text
        Bus_BoxingUpDetail stuffed;
        QVERIFY(stuffed.setMTitle(QString()));
        QVERIFY(!note.bDirty && !notice.bDirty && !stuffed.bDirty);
    }

    void newObjectsStartEmpty_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *k : kCargoKinds)
            QTest::newRow(k) << k;
    }
    void newObjectsStartEmpty()
    {
        QFETCH(QString, kind);
        auto r = newCargo(kind);
        QCOMPARE(r->dr, qint16(core::Record::ModeNormal));
        // This includes columns that a save fills by itself, such as DelFlag, which is stored as
        // 0. Until the record is loaded, the object does not show such a value.
        for (int i = 0; i < int(r->table().columns.size()); ++i)
            QVERIFY2(r->value(i).isEmpty(), qPrintable(r->table().columns[size_t(i)].name));
        QCOMPARE(r->table().name, kind);
    }

    // ------------------------------------------------------------ saving

    void newHeaderIsStoredWithStatusZero_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("notice") << "Bus_BoxingInf";
        QTest::newRow("stuffing record") << "Bus_BoxingUp";
        QTest::newRow("receipt") << "Bus_Instock";
    }
    void newHeaderIsStoredWithStatusZero()
    {
        QFETCH(QString, kind);
        auto r = newCargo(kind);
        // keys holds positions in columns, so the first key has to be looked up there to get a
        // name for the SQL text.
        const QString key = r->table().columns[size_t(r->table().keys.front())].name;
        const QString sql = QStringLiteral("SELECT status FROM %1 WHERE %2 = 'H1'").arg(kind, key);
        QVERIFY(setKeys(*r, {QStringLiteral("H1")}));
        fillRequired(*r);
        // The insert stores 0 whatever the object holds, yet the object keeps its "1", and that is
        // why the second save, now an update, writes 1. Code that needs a new header with another
        // status has to save twice, as the helper in warehouseFilters does.
        QVERIFY(r->setValue(QStringLiteral("status"), QStringLiteral("1")));
        QVERIFY2(r->ObjToDb(), qPrintable(r->lastError().message));
        QCOMPARE(stored(sql), QStringLiteral("0"));
        // The row exists now: the same object's next save writes its status.
        QVERIFY2(r->ObjToDb(), qPrintable(r->lastError().message));
        QCOMPARE(stored(sql), QStringLiteral("1"));
        // An object whose status was never assigned writes 0 over it.
        auto fresh = newCargo(kind);
        QVERIFY(setKeys(*fresh, {QStringLiteral("H1")}));
        // This object holds nothing but its key. The row H1 exists, so the save is an update, and
        // the empty status turns into 0 rather than being left out of the statement.
        QVERIFY2(fresh->ObjToDb(), qPrintable(fresh->lastError().message));
        QCOMPARE(stored(sql), QStringLiteral("0"));
    }

    void emptyValuesOnInsert_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("expected");
        // "<null>" is how stored shows an SQL NULL, so it can be told from an empty text. What an
        // empty value becomes depends on the column in its own table, not on its name: MTitle ends
        // as '' in Bus_BoxingUpDetail but as NULL in Bus_InStockDetail, and ContainNo as NULL in
        // Bus_OutStock but as '' in Bus_OutStockDetail.
        QTest::newRow("note nullable text") << "bus_BookingNote" << "TdNumber" << "<null>";
        QTest::newRow("note required text") << "bus_BookingNote" << "BookingNoteReq" << "";
        QTest::newRow("note transhipment port") << "bus_BookingNote" << "TranPort" << "";
        QTest::newRow("note total prepaid") << "bus_BookingNote" << "TotalPrepaid" << "<null>";
        QTest::newRow("note date") << "bus_BookingNote" << "ETD" << "<null>";
        QTest::newRow("note flag") << "bus_BookingNote" << "Ordinary" << "<null>";
        QTest::newRow("note live") << "bus_BookingNote" << "DelFlag" << "0";
        QTest::newRow("line weight unit") << "bus_BookingNoteDetail" << "WeightUnit" << "<null>";
        QTest::newRow("line container") << "bus_BookingNoteDetail" << "ContainerNo" << "";
        QTest::newRow("line live") << "bus_BookingNoteDetail" << "delFlag" << "0";
        QTest::newRow("notice bill") << "Bus_BoxingInf" << "BillCode" << "<null>";
        QTest::newRow("notice pieces") << "Bus_BoxingInf" << "SumNum" << "<null>";
        QTest::newRow("notice line size") << "Bus_BoxingInfDetail" << "Size" << "<null>";
        QTest::newRow("notice line cargo name") << "Bus_BoxingInfDetail" << "CargoName" << "";
        QTest::newRow("stuffing notice number") << "Bus_BoxingUp" << "BoxingInfCode" << "";
        QTest::newRow("stuffing line marks") << "Bus_BoxingUpDetail" << "MTitle" << "";
        QTest::newRow("stuffing line receipt") << "Bus_BoxingUpDetail" << "InstockID" << "<null>";
        QTest::newRow("receipt notice") << "Bus_Instock" << "BoxingInfCode" << "";
        QTest::newRow("receipt time") << "Bus_Instock" << "InstockDate" << "<null>";
        QTest::newRow("receipt line marks") << "Bus_InStockDetail" << "MTitle" << "<null>";
        QTest::newRow("receipt line notice") << "Bus_InStockDetail" << "BoxingInfCode" << "";
        QTest::newRow("release container") << "Bus_OutStock" << "ContainNo" << "<null>";
        QTest::newRow("release remark") << "Bus_OutStock" << "OutRemark" << "<null>";
        QTest::newRow("release line container") << "Bus_OutStockDetail" << "ContainNo" << "";
        QTest::newRow("release line marks") << "Bus_OutStockDetail" << "MTTitle" << "<null>";
    }
    void emptyValuesOnInsert()
    {
        QFETCH(QString, kind);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        auto r = newCargo(kind);
        // A booking line gets its own number, CodeID, from the server and would refuse "K1" as not
        // numeric. It is marked by its note number instead, and the row is looked up by that.
        const bool lines = kind == QLatin1String("bus_BookingNoteDetail");
        if (lines)
            QVERIFY(r->setValue(QStringLiteral("LoadBillNo"), QStringLiteral("K1")));
        else
            QVERIFY(setKeys(*r, {QStringLiteral("K1"), QStringLiteral("J1"), QStringLiteral("C1")}));
        QVERIFY2(r->ObjToDb(), qPrintable(r->lastError().message));
        const QString where = lines ? QStringLiteral("loadbillno = 'K1'")
                                    : r->table().columns[size_t(r->table().keys.front())].name + QStringLiteral(" = 'K1'");
        // Exactly one matching row is confirmed first, so the value read next can only come from
        // the row just saved.
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(kind, where)), 1);
        // The cast to text lets one comparison serve numbers, dates and text alike; NULL stays
        // NULL through the cast.
        QCOMPARE(stored(QStringLiteral("SELECT %1::text FROM %2 WHERE %3").arg(column, kind, where)), expected);
    }

    void updateWritesEveryColumn()
    {
        Bus_OutStock release;
        QVERIFY(release.setOutStockID(QStringLiteral("R1")));
        QVERIFY(release.setContainNo(QStringLiteral("ABCU1234560")));
        QVERIFY(release.setOutRemark(QStringLiteral("快件")));
        QVERIFY(release.setOutStockDate(QStringLiteral("2026-05-01 08:30")));
        QVERIFY(release.ObjToDb());
        // A fresh object of the same number empties what it does not hold.
        Bus_OutStock again;
        QVERIFY(again.setOutStockID(QStringLiteral("R1")));
        QVERIFY(again.setTransportCo(QStringLiteral("车队")));
        QVERIFY(again.ObjToDb());
        // Container and remark were set on the first object and never on the second, so NULL here
        // shows that an update is not limited to assigned columns. To change one column and keep
        // the others, load the row, change the loaded object and save that.
        QCOMPARE(stored(QStringLiteral("SELECT containno FROM bus_outstock WHERE outstockid = 'R1'")),
                 QStringLiteral("<null>"));
        QCOMPARE(stored(QStringLiteral("SELECT outremark FROM bus_outstock WHERE outstockid = 'R1'")),
                 QStringLiteral("<null>"));
        QCOMPARE(stored(QStringLiteral("SELECT transportco FROM bus_outstock WHERE outstockid = 'R1'")),
                 QStringLiteral("车队"));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM bus_outstock")), 1);
    }

    void savedValuesLoadBack()
    {
        Bus_BookingNote note;
        QVERIFY(note.setLoadBillNo(QStringLiteral("BN1")));
        QVERIFY(note.setShipper(QStringLiteral("O'Neil")));  // an apostrophe is just a character
        QVERIFY(note.setTotalPrepaid(QStringLiteral("1234.5678")));
        QVERIFY(note.setExRate(QStringLiteral("7.12345678")));
        QVERIFY(note.setETD(QStringLiteral("2026/6/1")));
        QVERIFY(note.setReefer(QStringLiteral("1")));
        QVERIFY(note.setRevenueTons(QStringLiteral("2.5")));
        QVERIFY2(note.ObjToDb(), qPrintable(note.lastError().message));
        Bus_BookingNote::Collection coll;
        // A throw-away object runs the query and fills the collection passed in. The note was
        // saved as BN1 and is asked for as bn1, so this also checks that the filter ignores letter
        // case.
        QVERIFY(Bus_BookingNote().Getbus_BookingNote(coll, QStringLiteral("bn1")));
        QCOMPARE(coll.count(), 1);
        const Bus_BookingNote &back = coll[0];
        QCOMPARE(back.Shipper(), QStringLiteral("O'Neil"));
        QCOMPARE(back.TotalPrepaid(), QStringLiteral("1234.5678"));
        QCOMPARE(back.ExRate(), QStringLiteral("7.12345678"));
        // 2.5 was saved, but the loaded text carries four decimals. Comparing such texts would
        // report a difference where the numbers are equal, so numeric comparisons belong on the
        // value and not on its text.
        QCOMPARE(back.RevenueTons(), QStringLiteral("2.5000"));
        QVERIFY(back.RevenueTonsValue().has_value());
        // Only the start is compared, because the loaded text may go on with a time of day.
        QVERIFY(back.ETD().startsWith(QStringLiteral("2026-06-01")));
        QCOMPARE(back.Reefer(), QStringLiteral("1"));
        QCOMPARE(back.DelFlag(), QStringLiteral("0"));
        QVERIFY(coll.item(QStringLiteral("BN1")));
    }

    void saveKeysByTheCalledObject()
    {
        Bus_Instock a;
        QVERIFY(a.setInstockID(QStringLiteral("I1")));
        QVERIFY(a.setStockPos(QStringLiteral("A区")));
        QVERIFY(a.ObjToDb());
        // Loaded and renumbered, its own save inserts and keeps the old row.
        Bus_Instock::Collection coll;
        QVERIFY(Bus_Instock().GetBus_Instock(coll, QStringLiteral("I1")));
        Bus_Instock renumbered = coll[0];
        QVERIFY(renumbered.setInstockID(QStringLiteral("I2")));
        // The save looks for the number the object holds now and does not remember that it was
        // loaded as I1. No row has I2 yet, so it inserts, and both rows exist afterwards.
        QVERIFY(renumbered.ObjToDb());
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM bus_instock WHERE instockid IN ('I1', 'I2')")), 2);
        // The called object's number names the row; the argument's values,
        // its number too, are written.
        Bus_Instock other;
        QVERIFY(other.setInstockID(QStringLiteral("I3")));
        QVERIFY(other.setStockPos(QStringLiteral("B区")));
        // This form is the way to renumber a row: a still holds I1 and finds the row, while I3 and
        // the new position come from other. Afterwards no row answers to I1, so a itself no longer
        // matches anything stored.
        QVERIFY(a.ObjToDb(other));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM bus_instock WHERE instockid = 'I1'")), 0);
        QCOMPARE(stored(QStringLiteral("SELECT stockpos FROM bus_instock WHERE instockid = 'I3'")), QStringLiteral("B区"));
        // Renumbering onto a number in use is refused, the reason kept.
        Bus_Instock onto;
        QVERIFY(onto.setInstockID(QStringLiteral("I2")));
        QVERIFY(!other.ObjToDb(onto));
        // The reason is left on the argument whose values were to be written, so a caller must ask
        // onto and not other. The row I3 keeps its number, which leaves I2 and I3 in the table.
        QVERIFY(onto.lastError().isError());
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM bus_instock")), 2);
    }

    void newLineIsInsertedByEverySave()
    {
        bus_BookingNoteDetail line;
        QVERIFY(line.setLoadBillNo(QStringLiteral("BN1")));
        QVERIFY(line.setContainerNo(QStringLiteral("ABCU1234560")));
        QVERIFY2(line.ObjToDb(), qPrintable(line.lastError().message));
        QVERIFY2(line.ObjToDb(), qPrintable(line.lastError().message));
        // The number given by the server is not copied back into the object. Its CodeID stays
        // empty, so the next save again takes it for a new line; to go on editing a line after its
        // first save, load it again.
        QVERIFY(line.CodeID().isEmpty());
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM bus_bookingnotedetail WHERE loadbillno = 'BN1'")), 2);
        // A loaded line is found by its number and updated.
        bus_BookingNoteDetail::Collection coll;
        QVERIFY(bus_BookingNoteDetail().Getbus_BookingNoteDetail(coll, {}, QStringLiteral("BN1"), QStringLiteral("0")));
        QCOMPARE(coll.count(), 2);
        // The copy taken from the collection carries its CodeID, and this makes the save below an
        // update: the count stays 2 and the seal number lands in that one line.
        bus_BookingNoteDetail loaded = coll[0];
        QVERIFY(!loaded.CodeID().isEmpty());
        QVERIFY(coll.item(loaded.CodeID()));
        QVERIFY(loaded.setSealNo(QStringLiteral("S9")));
        QVERIFY(loaded.ObjToDb());
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM bus_bookingnotedetail")), 2);
        QCOMPARE(stored(QStringLiteral("SELECT sealno FROM bus_bookingnotedetail WHERE codeid = ?"), {loaded.CodeID()}),
                 QStringLiteral("S9"));
    }

    // ------------------------------------------------------------ loading

    void bookingNoteFilters()
    {
        // A failed QVERIFY leaves just this lambda. The test is marked as failed, but the outer
        // function runs on, so a later wrong count may merely follow from a row that was not
        // added.
        const auto add = [](const QString &no, const QString &boat, const QString &etd) {
            Bus_BookingNote n;
            QVERIFY(n.setLoadBillNo(no));
            QVERIFY(n.setBoatCo(boat));
            QVERIFY(n.setETD(etd));
            QVERIFY(n.ObjToDb());
        };
        add(QStringLiteral("N1"), QStringLiteral("COSCO"), QStringLiteral("2026-01-10"));
        add(QStringLiteral("N2"), QStringLiteral("COSCO"), QStringLiteral("2026-02-10"));
        add(QStringLiteral("N3"), QStringLiteral("MSK"), QStringLiteral("2026-01-20"));
        QVERIFY(Bus_BookingNote().DeleteByID(QStringLiteral("N3")));
        Bus_BookingNote n;
        Bus_BookingNote::Collection coll;
        // Every filter empty: the live notes only.
        QVERIFY(n.Getbus_BookingNote(coll));
        QCOMPARE(coll.count(), 2);
        QVERIFY(!coll.contains(QStringLiteral("N3")));
        // The query with an empty deleted-flag filter lists deleted ones too.
        const core::SqlStatement all = n.GetSql();
        QVERIFY(!all.text.contains(QStringLiteral("WHERE")));
        QCOMPARE(core::Db().query(all.text, all.params)->recordCount(), 3);
        // Blanks do not count; a leading blank counts and matches nothing.
        QVERIFY(n.Getbus_BookingNote(coll, QStringLiteral("   ")));
        QCOMPARE(coll.count(), 2);
        // A filter is compared as given, so " N1" is not cut down to "N1", although a setter would
        // have trimmed it. Text typed by a user has to be trimmed before it is passed, unless the
        // blank is meant.
        QVERIFY(n.Getbus_BookingNote(coll, QStringLiteral(" N1")));
        QCOMPARE(coll.count(), 0);
        // Letter case is ignored, as the database compares.
        QVERIFY(n.Getbus_BookingNote(coll, {}, {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("cosco")));
        QCOMPARE(coll.count(), 2);
        // A sailing range with both bounds.
        QVERIFY(n.Getbus_BookingNote(coll, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("2026-01-01"),
                                     QStringLiteral("2026-01-31")));
        // N1 sails on 10 January and fits. N2 sails on 10 February and is outside the range; N3,
        // on 20 January, would fit but is deleted.
        QCOMPARE(coll.count(), 1);
        QVERIFY(coll.contains(QStringLiteral("N1")));
        // One bound empty or no date: no sailing condition, the others still apply.
        QVERIFY(n.Getbus_BookingNote(coll, {}, {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("COSCO"),
                                     QStringLiteral("2026-01-01"), QString()));
        QCOMPARE(coll.count(), 2);
        const core::SqlStatement half = n.GetSql({}, {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("MSK"),
                                                 QStringLiteral("2026-01-01"), QStringLiteral("不是日期"));
        QVERIFY(!half.text.contains(QStringLiteral("ETD >=")));
        // When the sailing condition is dropped, its bounds must leave the parameter list as well,
        // or the values would no longer match the placeholders. The one row found next is the
        // deleted N3, since no deleted flag was passed.
        QCOMPARE(half.params, QVariantList{QStringLiteral("MSK")});
        QCOMPARE(core::Db().query(half.text, half.params)->recordCount(), 1);
    }

    void warehouseFilters()
    {
        const auto add = [](const QString &no, const QString &job, const QString &day, const QString &status) {
            Bus_BoxingInf n;
            QVERIFY(n.setBoxingInfCode(no));
            QVERIFY(n.setConsignCode(job));
            QVERIFY(n.setInfoDate(day));
            QVERIFY(n.ObjToDb());
            if (!status.isEmpty()) {
                // The status needs a save of its own, because the insert before it has stored 0
                // regardless. The second save finds the number and updates the row.
                QVERIFY(n.setStatus(status));
                QVERIFY(n.ObjToDb());
            }
        };
        add(QStringLiteral("T1"), QStringLiteral("J1"), QStringLiteral("2026-03-01"), QString());
        add(QStringLiteral("T2"), QStringLiteral("J1"), QStringLiteral("2026-03-02"), QStringLiteral("1"));
        add(QStringLiteral("T3"), QStringLiteral("J2"), QStringLiteral("2026-03-02"), QString());
        Bus_BoxingInf n;
        Bus_BoxingInf::Collection coll;
        QVERIFY(n.GetBus_BoxingInf(coll));
        QCOMPARE(coll.count(), 3);
        // The job filter reads the column Consigncode.
        QVERIFY(n.GetBus_BoxingInf(coll, {}, {}, {}, QStringLiteral("J1")));
        QCOMPARE(coll.count(), 2);
        // A date typed in another form finds the same day.
        QVERIFY(n.GetBus_BoxingInf(coll, {}, {}, {}, {}, {}, {}, QStringLiteral("2026/3/2")));
        QCOMPARE(coll.count(), 2);
        // Filters go by position, with {} for each one not used, and they are joined by AND. T1
        // has the job but status 0 and T3 belongs to another job, so T2 alone is left. A filter
        // added in the middle of the list would shift those after it.
        QVERIFY(n.GetBus_BoxingInf(coll, {}, {}, {}, QStringLiteral("J1"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                   QStringLiteral("1")));
        QCOMPARE(coll.count(), 1);
        QVERIFY(coll.contains(QStringLiteral("T2")));
        // A status that is no number is refused before it reaches the server.
        test::MessageRecorder shown;
        QVERIFY(!n.GetBus_BoxingInf(coll, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                    QStringLiteral("x")));
        // The caption in this message is the same as in the setter's check for the notice status,
        // so a user reads the same words for a bad filter as for a bad value.
        QCOMPARE(n.lastError().message, QStringLiteral("状态0-未入库1-已入库应该是数据类型！"));
        // The collection still held T2 from the load before. A refused load empties it, so old
        // rows cannot be taken for the answer; the return value tells this case, false, from a
        // search without hits, which is true.
        QCOMPARE(coll.count(), 0);
        // The record class leaves the message in lastError and shows nothing itself. Telling the
        // user is the caller's task.
        QVERIFY(shown.isEmpty());
        // No row: true and the NoData event.
        QStringList noData;
        // The handler gets the table name, so one handler can serve several records.
        n.NoData = [&](const QString &t) { noData << t; };
        QVERIFY(n.GetBus_BoxingInf(coll, QStringLiteral("NONE")));
        QCOMPARE(noData, QStringList{QStringLiteral("Bus_BoxingInf")});
        // The other headers filter by every column likewise.
        Bus_OutStock release;
        QVERIFY(release.setOutStockID(QStringLiteral("O1")));
        QVERIFY(release.setBoxingInfCode(QStringLiteral("T1")));
        QVERIFY(release.ObjToDb());
        Bus_OutStock::Collection releases;
        QVERIFY(release.GetBus_OutStock(releases, {}, {}, QStringLiteral("t1")));
        QCOMPARE(releases.count(), 1);
        QVERIFY(release.GetBus_OutStock(releases, {}, {}, QStringLiteral("T2")));
        QCOMPARE(releases.count(), 0);
    }

    void lineKeysAreTuples_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("notice lines") << "Bus_BoxingInfDetail";
        QTest::newRow("stuffing lines") << "Bus_BoxingUpDetail";
        QTest::newRow("receipt lines") << "Bus_InStockDetail";
        QTest::newRow("release lines") << "Bus_OutStockDetail";
    }
    void lineKeysAreTuples()
    {
        QFETCH(QString, kind);
        // Run together without a separator, both keys read A1BC. A collection keyed by joined text
        // would take the two lines for one, so this pair shows that the parts are kept apart.
        for (const QStringList &key : {QStringList{QStringLiteral("A1"), QStringLiteral("B"), QStringLiteral("C")},
                                       QStringList{QStringLiteral("A"), QStringLiteral("1B"), QStringLiteral("C")}}) {
            auto r = newCargo(kind);
            QVERIFY(setKeys(*r, key));
            QVERIFY(r->setValue(QStringLiteral("CargoName"), key.join(u'+')));
            QVERIFY2(r->ObjToDb(), qPrintable(r->lastError().message));
        }
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM %1").arg(kind)), 2);
        // The loaders are named after their classes, so no common call exists. With if constexpr
        // the branches for other classes are dropped when the lambda is compiled for one class; an
        // ordinary if would not compile, as it would name methods that class lacks. The decay is
        // needed because obj is a reference here.
        const auto check = [](auto &&obj) {
            typename std::decay_t<decltype(obj)>::Collection coll;
            QVERIFY(obj.GetSql().params.isEmpty());
            bool ok = false;
            if constexpr (std::is_same_v<std::decay_t<decltype(obj)>, Bus_BoxingInfDetail>)
                ok = obj.GetBus_BoxingInfDetail(coll);
            else if constexpr (std::is_same_v<std::decay_t<decltype(obj)>, Bus_BoxingUpDetail>)
                ok = obj.GetBus_BoxingUpDetail(coll);
            else if constexpr (std::is_same_v<std::decay_t<decltype(obj)>, Bus_InStockDetail>)
                ok = obj.GetBus_InStockDetail(coll);
            else
                ok = obj.GetBus_OutStockDetail(coll);
            QVERIFY2(ok, qPrintable(obj.lastError().message));
            QCOMPARE(coll.count(), 2);
            const QStringList first{QStringLiteral("a1"), QStringLiteral("b"), QStringLiteral("c")};
            // The parts are given in small letters although they were stored in capitals, so the
            // collection key ignores letter case just as the database filters do.
            QVERIFY(coll.item(tupleKey(first)));
            QCOMPARE(coll.item(tupleKey(first))->CargoName(), QStringLiteral("A1+B+C"));
            QCOMPARE(coll.item(tupleKey({QStringLiteral("A"), QStringLiteral("1B"), QStringLiteral("C")}))->CargoName(),
                     QStringLiteral("A+1B+C"));
        };
        if (kind == QLatin1String("Bus_BoxingInfDetail"))
            check(Bus_BoxingInfDetail());
        else if (kind == QLatin1String("Bus_BoxingUpDetail"))
            check(Bus_BoxingUpDetail());
        else if (kind == QLatin1String("Bus_InStockDetail"))
            check(Bus_InStockDetail());
        else
            check(Bus_OutStockDetail());
    }

    void releaseNumbersFillACombo()
    {
        for (const char *no : {"O1", "O2"}) {
            Bus_OutStock r;
            QVERIFY(r.setOutStockID(QString::fromLatin1(no)));
            QVERIFY(r.ObjToDb());
        }
        QComboBox cbo;
        cbo.addItem(QStringLiteral("已有"));
        Bus_OutStock obj;
        // An optional without a value means "not loaded yet". The first SetCbo fills it and the
        // combo, and the caller keeps it for later calls.
        std::optional<Bus_OutStock::Collection> coll;
        QVERIFY(obj.SetCbo(cbo, coll));
        QVERIFY(coll.has_value());
        QCOMPARE(coll->count(), 2);
        QCOMPARE(cbo.count(), 3); // not cleared first, no empty entry
        // A collection already loaded is listed as it is, again.
        QVERIFY(exec(QStringLiteral("DELETE FROM bus_outstock")));
        // The table is empty by now, yet the two records kept in coll are listed a second time: 3
        // entries plus 2 make 5, and entry 3 repeats entry 1. To show fresh data, reset the
        // optional before the call, and clear the combo if the old entries should go.
        QVERIFY(obj.SetCbo(cbo, coll));
        QCOMPARE(cbo.count(), 5);
        QCOMPARE(cbo.itemText(3), cbo.itemText(1));
    }

    // ------------------------------------------------------------ deleting

    void emptyKeyDeletesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("blank");
        for (const char *k : kCargoKinds) {
            // Each kind is tried with no text at all and with two blanks, since a test for empty
            // text alone would let the blanks through to the statement.
            QTest::newRow(qPrintable(QStringLiteral("%1 empty").arg(QLatin1String(k)))) << k << QString();
            QTest::newRow(qPrintable(QStringLiteral("%1 blank").arg(QLatin1String(k)))) << k << QStringLiteral("  ");
        }
    }
    void emptyKeyDeletesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, blank);
        // A row stored with an empty number, which a careless delete would hit.
        auto r = newCargo(kind);
        if (kind == QLatin1String("bus_BookingNoteDetail"))
            QVERIFY(r->setValue(QStringLiteral("LoadBillNo"), QString()));
        QVERIFY2(r->ObjToDb(), qPrintable(r->lastError().message));
        const QString count = QStringLiteral("SELECT count(*) FROM %1").arg(kind);
        // Tables with a deleted flag keep the row after a delete, so a plain count would stay 1
        // even if the delete had hit it. Counting the rows whose flag is 0 makes such a hit
        // visible.
        const QString live = r->table().softDeleteColumn.isEmpty()
            ? count
            : count + QStringLiteral(" WHERE ") + r->table().softDeleteColumn + QStringLiteral(" = 0");
        QCOMPARE(vt::test::count(live), 1);
        // DeleteByID takes one, two or three parts depending on the class, so the call has to be
        // made on the concrete type. The last line takes whatever is left for Bus_OutStockDetail;
        // a kind added to kCargoKinds needs its own branch before it.
        const auto deleteBlank = [&]() -> bool {
            if (auto *x = dynamic_cast<Bus_BookingNote *>(r.get()))
                return x->DeleteByID(blank);
            if (auto *x = dynamic_cast<bus_BookingNoteDetail *>(r.get()))
                return x->DeleteByID(blank, blank);
            if (auto *x = dynamic_cast<Bus_BoxingInf *>(r.get()))
                return x->DeleteByID(blank);
            if (auto *x = dynamic_cast<Bus_BoxingInfDetail *>(r.get()))
                return x->DeleteByID(blank, blank, blank);
            if (auto *x = dynamic_cast<Bus_BoxingUp *>(r.get()))
                return x->DeleteByID(blank);
            if (auto *x = dynamic_cast<Bus_BoxingUpDetail *>(r.get()))
                return x->DeleteByID(blank, blank, blank);
            if (auto *x = dynamic_cast<Bus_Instock *>(r.get()))
                return x->DeleteByID(blank);
            if (auto *x = dynamic_cast<Bus_InStockDetail *>(r.get()))
                return x->DeleteByID(blank, blank, blank);
            if (auto *x = dynamic_cast<Bus_OutStock *>(r.get()))
                return x->DeleteByID(blank);
            return dynamic_cast<Bus_OutStockDetail *>(r.get())->DeleteByID(blank, blank, blank);
        };
        const bool deleted = deleteBlank();
        // False without an error means that the key was missing. A caller that reports lastError
        // after each false would show an empty message here, so it should look at isError() first.
        QVERIFY(!deleted);
        QVERIFY(!r->lastError().isError()); // nothing was tried
        QCOMPARE(vt::test::count(live), 1);
    }

    void bookingNoteDeleteFlagsTheNoteOnly()
    {
        Bus_BookingNote note;
        QVERIFY(note.setLoadBillNo(QStringLiteral("N1")));
        QVERIFY(note.ObjToDb());
        for (int i = 0; i < 2; ++i) {
            bus_BookingNoteDetail line;
            QVERIFY(line.setLoadBillNo(QStringLiteral("N1")));
            QVERIFY(line.ObjToDb());
        }
        QVERIFY(note.DeleteByID(QStringLiteral("N1")));
        QCOMPARE(stored(QStringLiteral("SELECT delflag FROM bus_bookingnote WHERE loadbillno = 'N1'")), QStringLiteral("1"));
        // Deleting a note leaves its two lines live, so a list of lines can show some whose note
        // is gone. Whoever wants them deleted too has to call DeleteByID of the line class with
        // the note's number.
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM bus_bookingnotedetail WHERE delflag = 0")), 2);
        QVERIFY(note.DeleteByID(QStringLiteral("N1"))); // again: runs, true
        // A save of the note with DelFlag 0 makes it live again.
        QVERIFY(note.setDelFlag(QStringLiteral("0")));
        QVERIFY(note.ObjToDb());
        Bus_BookingNote::Collection coll;
        QVERIFY(note.Getbus_BookingNote(coll));
        QCOMPARE(coll.count(), 1);
    }

    void bookingLineDeletes()
    {
        for (const char *no : {"N1", "N2"}) {
            bus_BookingNoteDetail line;
            QVERIFY(line.setLoadBillNo(QString::fromLatin1(no)));
            QVERIFY(line.ObjToDb());
            QVERIFY(line.ObjToDb());
        }
        // The objects never learn their numbers, so one of the two N1 lines is picked by asking
        // the database for the smallest.
        const QString first = stored(QStringLiteral("SELECT min(codeid) FROM bus_bookingnotedetail WHERE loadbillno = 'N1'"));
        const QString live = QStringLiteral("SELECT count(*) FROM bus_bookingnotedetail WHERE delflag = 0");
        bus_BookingNoteDetail d;
        // A line number with another note's number deletes nothing.
        QVERIFY(d.DeleteByID(first, QStringLiteral("N2")));
        // The call returned true although all four lines are still live. True says that the
        // statement ran, not that it found a row; whoever needs to know has to count.
        QCOMPARE(vt::test::count(live), 4);
        // Both numbers of one line: that line only.
        QVERIFY(d.DeleteByID(first, QStringLiteral("N1")));
        QCOMPARE(vt::test::count(live), 3);
        // The note's number alone: every line of that note.
        QVERIFY(d.DeleteByID(QString(), QStringLiteral("N2")));
        // Of four lines, the call with both numbers took one of N1 and left three. The note number
        // alone then took both lines of N2, which leaves the other line of N1.
        QCOMPARE(vt::test::count(live), 1);
        // A line number that is no number is refused without a statement.
        QVERIFY(!d.DeleteByID(QStringLiteral("x")));
        QCOMPARE(d.lastError().message, QStringLiteral("主键应该是数据类型！"));
        // Deleted lines are listed only without the deleted-flag filter.
        bus_BookingNoteDetail::Collection coll;
        // Without arguments this loader lists deleted lines as well, whereas the loader for notes
        // leaves deleted ones out. Code that shows lines to a user has to pass "0" as the deleted
        // flag.
        QVERIFY(d.Getbus_BookingNoteDetail(coll));
        QCOMPARE(coll.count(), 4);
        QVERIFY(d.Getbus_BookingNoteDetail(coll, {}, {}, QStringLiteral("0")));
        QCOMPARE(coll.count(), 1);
    }

    void lineDeleteMatchesEveryGivenPart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("notice lines") << "Bus_BoxingInfDetail";
        QTest::newRow("stuffing lines") << "Bus_BoxingUpDetail";
        QTest::newRow("receipt lines") << "Bus_InStockDetail";
        QTest::newRow("release lines") << "Bus_OutStockDetail";
    }
    void lineDeleteMatchesEveryGivenPart()
    {
        QFETCH(QString, kind);
        // The first three lines share a header and each differs from the first in one part. The
        // fourth has the job and cargo of the first under another header, so a delete that ignored
        // the header number would be noticed.
        const QList<QStringList> keys = {{"H1", "J1", "C1"}, {"H1", "J2", "C1"}, {"H1", "J1", "C2"}, {"H2", "J1", "C1"}};
        for (const QStringList &k : keys) {
            auto r = newCargo(kind);
            QVERIFY(setKeys(*r, k));
            QVERIFY(r->ObjToDb());
        }
        // This object has no keys set, so the arguments alone choose the rows. An empty part
        // matches anything as long as another part is given; with all three empty nothing is
        // deleted, as emptyKeyDeletesNothing checks.
        auto r = newCargo(kind);
        const auto del = [&](const QString &a, const QString &b, const QString &c) {
            if (auto *x = dynamic_cast<Bus_BoxingInfDetail *>(r.get()))
                return x->DeleteByID(a, b, c);
            if (auto *x = dynamic_cast<Bus_BoxingUpDetail *>(r.get()))
                return x->DeleteByID(a, b, c);
            if (auto *x = dynamic_cast<Bus_InStockDetail *>(r.get()))
                return x->DeleteByID(a, b, c);
            return dynamic_cast<Bus_OutStockDetail *>(r.get())->DeleteByID(a, b, c);
        };
        const QString count = QStringLiteral("SELECT count(*) FROM %1").arg(kind);
        // The header's number and the cargo code, the job empty.
        QVERIFY(del(QStringLiteral("H1"), QString(), QStringLiteral("C1")));
        // H1/J1/C1 and H1/J2/C1 are gone, as the empty job matched both. H1/J1/C2 and H2/J1/C1
        // remain, and the next call takes the first of these.
        QCOMPARE(vt::test::count(count), 2);
        // The header's number alone: the rest of its lines; the other header's stay.
        QVERIFY(del(QStringLiteral("H1"), QString(), QString()));
        QCOMPARE(vt::test::count(count), 1);
        QCOMPARE(vt::test::count(count + QStringLiteral(" WHERE cargoid = 'C1' AND consigncode = 'J1'")), 1);
    }

    void headerDeleteLeavesItsLines()
    {
        Bus_Instock receipt;
        QVERIFY(receipt.setInstockID(QStringLiteral("I1")));
        QVERIFY(receipt.ObjToDb());
        Bus_InStockDetail line;
        QVERIFY(setKeys(line, {QStringLiteral("I1"), QStringLiteral("J1"), QStringLiteral("C1")}));
        QVERIFY(line.ObjToDb());
        // Unlike a booking note, the receipt is really removed and not flagged, and neither the
        // class nor the database takes its lines along. Delete the lines in a call of their own,
        // in the same transaction if both must go together.
        QVERIFY(receipt.DeleteByID(QStringLiteral("I1")));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM bus_instock")), 0);
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM bus_instockdetail")), 1);
    }

    // ------------------------------------------------------------ status functions

    void statusFollowsTheNextStepInTheCallersTransaction_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("notice taken in") << "Bus_BoxingInf";
        QTest::newRow("receipt stuffed") << "Bus_Instock";
        QTest::newRow("stuffing record released") << "Bus_BoxingUp";
    }
    void statusFollowsTheNextStepInTheCallersTransaction()
    {
        QFETCH(QString, kind);
        auto header = newCargo(kind);
        QVERIFY(setKeys(*header, {QStringLiteral("H1")}));
        QVERIFY(header->ObjToDb());
        const QString key = header->table().columns[size_t(header->table().keys.front())].name;
        const QString status = QStringLiteral("SELECT status FROM %1 WHERE %2 = 'H1'").arg(kind, key);
        // The step after it, naming it.
        const auto saveNext = [&]() -> bool {
            if (kind == QLatin1String("Bus_BoxingInf")) {
                Bus_Instock r;
                r.setInstockID(QStringLiteral("I9"));
                // The notice was stored as H1 and is named h1 here, so the status function has to
                // find the link without regard to letter case.
                r.setBoxingInfCode(QStringLiteral("h1"));
                return r.ObjToDb();
            }
            if (kind == QLatin1String("Bus_Instock")) {
                Bus_BoxingUpDetail l;
                setKeys(l, {QStringLiteral("B9"), QStringLiteral("J1"), QStringLiteral("C1")});
                l.setInstockID(QStringLiteral("H1"));
                return l.ObjToDb();
            }
            Bus_OutStockDetail l;
            setKeys(l, {QStringLiteral("O9"), QStringLiteral("J1"), QStringLiteral("C1")});
            l.setBoxingID(QStringLiteral("H1"));
            return l.ObjToDb();
        };
        const auto updateNo = [&](const QString &no) -> bool {
            if (auto *x = dynamic_cast<Bus_BoxingInf *>(header.get()))
                return x->UpdateStatus(no);
            if (auto *x = dynamic_cast<Bus_Instock *>(header.get()))
                return x->UpdateStatus(no);
            return dynamic_cast<Bus_BoxingUp *>(header.get())->UpdateStatus(no);
        };
        const auto update = [&]() { return updateNo(QStringLiteral("H1")); };
        {
            // The transaction is opened on core::Db(), the connection the records work on, so the
            // step and the status form one unit. The step has to be saved first, because the
            // status is worked out from the rows present at that moment.
            db::Transaction tx(core::Db());
            QVERIFY(tx.started());
            QVERIFY(saveNext());
            QVERIFY2(update(), qPrintable(header->lastError().message));
            // The value is read before any commit, and 1 is seen because the query runs inside the
            // same transaction.
            QCOMPARE(stored(status), QStringLiteral("1"));
            // Leaving without commit rolls the status back with the step.
        }
        // Back at 0, which shows that UpdateStatus did not commit by itself. If it did, a caller
        // whose later work fails would be left with a status for a step that was never stored.
        QCOMPARE(stored(status), QStringLiteral("0"));
        {
            db::Transaction tx(core::Db());
            // The rollback removed the first step as well, so this call inserts the same keys
            // again rather than updating a row.
            QVERIFY(saveNext());
            QVERIFY(update());
            QVERIFY(tx.commit());
        }
        QCOMPARE(stored(status), QStringLiteral("1"));
        // With the next step gone the status goes back to 0.
        const QString next = kind == QLatin1String("Bus_BoxingInf") ? QStringLiteral("bus_instock")
            : kind == QLatin1String("Bus_Instock")                   ? QStringLiteral("bus_boxingupdetail")
                                                                     : QStringLiteral("bus_outstockdetail");
        QVERIFY(exec(QStringLiteral("DELETE FROM %1").arg(next)));
        // The status is worked out anew in both directions and not just raised to 1. Code that
        // deletes a next step therefore has to call this afterwards too, or the header keeps a
        // status that no longer holds.
        QVERIFY(update());
        QCOMPARE(stored(status), QStringLiteral("0"));
        // An unknown number changes nothing and is no failure.
        QVERIFY(exec(QStringLiteral("UPDATE %1 SET status = 1").arg(kind)));
        // The object still holds H1, and H1 has no next step at this point. Had the function used
        // the object's own number, the status would have dropped to 0; the 1 set by hand stays, so
        // the argument alone decides.
        QVERIFY(updateNo(QStringLiteral("NONE")));
        QCOMPARE(stored(status), QStringLiteral("1"));
    }
};

VT_TEST_MAIN(TstCargoRecords)
#include "tst_cargorecords.moc"
