// The record mapper: controls filled from record columns, edits written back
// through the column checks, dirty controls, the control of a refused value.
#include "tests/support/TestMain.h"
#include "client/core/Record.h"
#include "client/core/RecordMapper.h"
#include "platform/db/Recordset.h"
#include "tests/support/MessageRecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using namespace vt;
using core::MapKind;
using core::MapUse;

namespace {
// One record type serves both windows. CName and Copy have the same type and width, so one edit
// box can feed both, and Code is the key column.
class t_Mapped : public core::Record {
public:
    t_Mapped() : Record(Table()) {}
    // Static because the constructor hands the table to the base class before the object itself
    // exists. The definition is built on the first call and shared by every t_Mapped after that.
    static const core::TableDef &Table()
    {
        using namespace core;
        // The refusal tests lean on these limits: Code takes 10 characters, CName 20, and Amount
        // has 19 digits with 2 decimals and must not be empty. Changing a width here means
        // changing the typed values in those tests.
        static const TableDef def("t_Mapped", {
            {"Code",    ColumnType::VarChar,  10, 0, false, "代码", "", Key},
            {"CName",   ColumnType::VarChar,  20, 0, true,  "名称"},
            {"Amount",  ColumnType::Numeric,  19, 2, false, "金额", "0"},
            {"Day",     ColumnType::Date,      8, 0, true,  "日期"},
            {"Stamp",   ColumnType::DateTime,  8, 0, true,  "时间"},
            {"Flag",    ColumnType::SmallInt,  5, 0, false, "", "0"},
            {"Kind",    ColumnType::VarChar,  10, 0, true,  "类别"},
            {"Remark",  ColumnType::Text,      0, 0, true,  "备注"},
            {"Copy",    ColumnType::VarChar,  20, 0, true,  "名称副本"},
        });
        return def;
    }
};

// One control for each column except Copy, which has no mapping here. The window comes first
// because the controls are created as its children; members are destroyed in reverse order, so the
// mapper and the record go before the window deletes the controls.
struct MappedWindow {
    QWidget window;
    QLineEdit *code = new QLineEdit(&window);
    QLineEdit *name = new QLineEdit(&window);
    QLineEdit *amount = new QLineEdit(&window);
    QDateEdit *day = new QDateEdit(&window);
    QDateTimeEdit *stamp = new QDateTimeEdit(&window);
    QCheckBox *flag = new QCheckBox(&window);
    QComboBox *kind = new QComboBox(&window);
    QPlainTextEdit *remark = new QPlainTextEdit(&window);
    t_Mapped rec;
    core::RecordMapper mapper;

    MappedWindow()
    {
        // The box shows the text, while the record holds the item data: a Kind of "2" appears as
        // the second item.
        kind->addItem(QStringLiteral("资产类"), QStringLiteral("1"));
        kind->addItem(QStringLiteral("负债类"), QStringLiteral("2"));
        mapper.addMapping(code, &rec, QStringLiteral("Code"), MapKind::Code);
        mapper.addMapping(name, &rec, QStringLiteral("CName"), MapKind::Text);
        // The last argument is the number of decimals shown, so a stored 1234.5 appears as
        // 1234.50.
        mapper.addMapping(amount, &rec, QStringLiteral("Amount"), MapKind::Decimal, 2);
        mapper.addMapping(day, &rec, QStringLiteral("Day"), MapKind::Date);
        mapper.addMapping(stamp, &rec, QStringLiteral("Stamp"), MapKind::DateTime);
        mapper.addMapping(flag, &rec, QStringLiteral("Flag"), MapKind::Check);
        mapper.addMapping(kind, &rec, QStringLiteral("Kind"), MapKind::Combo);
        mapper.addMapping(remark, &rec, QStringLiteral("Remark"), MapKind::Text);
        // Refused values of this record are to be reported as messages. No title is given here; a
        // test that needs one calls this again with its own.
        mapper.showErrorsOf(rec);
    }
    // Gives every mapped column a value and fills the controls, which leaves them clean. The
    // record still counts as new afterwards; a test about stored rows must also call
    // storeAsLoaded.
    void load()
    {
        rec.dr = core::Record::ModeDefaults;
        rec.setValue(QStringLiteral("Code"), QStringLiteral("101"));
        rec.setValue(QStringLiteral("CName"), QStringLiteral("现金"));
        // Kept with one decimal on purpose: the box pads it to two, so a test can tell the
        // record's own text from the one shown.
        rec.setValue(QStringLiteral("Amount"), QStringLiteral("1234.5"));
        rec.setValue(QStringLiteral("Day"), QStringLiteral("2026-03-05"));
        rec.setValue(QStringLiteral("Stamp"), QStringLiteral("2026-03-05 14:30:15"));
        rec.setValue(QStringLiteral("Flag"), QStringLiteral("1"));
        rec.setValue(QStringLiteral("Kind"), QStringLiteral("2"));
        rec.setValue(QStringLiteral("Remark"), QStringLiteral("第一行\n第二行"));
        // The mode goes back to normal before the fill, so whatever a test writes later does not
        // run in the mode used to set the starting values.
        rec.dr = core::Record::ModeNormal;
        mapper.fillControls();
    }
};
// A window of two records whose controls share columns, as a job window
// shows its header and its side rows.
struct SharedWindow {
    QWidget window;
    QLineEdit *number = new QLineEdit(&window);
    QLineEdit *name = new QLineEdit(&window);
    QPlainTextEdit *lines = new QPlainTextEdit(&window);
    // Both records have the same table, so a column name alone does not identify a mapping; the
    // record's address has to go with it.
    t_Mapped head, side;
    core::RecordMapper mapper;

    SharedWindow()
    {
        // The side row's name shows first, the header's wins.
        mapper.addMapping(number, &head, QStringLiteral("Code"), MapKind::Code, MapUse::FillOnly);
        mapper.addMapping(name, &side, QStringLiteral("CName"), MapKind::Text);
        mapper.addMapping(name, &head, QStringLiteral("CName"), MapKind::Text);
        // Write-only: the name box never shows Copy, but an edit of the box is stored there as
        // well.
        mapper.addMapping(name, &head, QStringLiteral("Copy"), MapKind::Text, MapUse::WriteOnly);
        // Unlike Text, the Lines kind converts line ends: the record holds \r\n where the box
        // holds \n.
        mapper.addMapping(lines, &side, QStringLiteral("Remark"), MapKind::Lines);
    }
    // Sets the record only; the test must fill the controls itself. A failing QVERIFY returns from
    // this helper alone, so the calling test runs on.
    static void load(t_Mapped &rec, const core::Record::ColumnValues &values)
    {
        rec.dr = core::Record::ModeDefaults;
        QVERIFY(rec.setValues(values));
        rec.dr = core::Record::ModeNormal;
    }
};


// The record as a stored row read back: what a window loads.
void storeAsLoaded(core::Record &rec)
{
    QStringList names;
    std::vector<QVariant> values;
    // Walks the table's own columns, so names and values match by position, and columns that were
    // never set are part of the row too.
    for (const auto &c : rec.table().columns) {
        names << c.name;
        values.emplace_back(rec.value(c.name));
    }
    // The record reads back its own values, so nothing changes but its state: it now counts as a
    // loaded row. The write-back depends on that state, since a loaded row takes only changed
    // boxes while a new record takes them all.
    QVERIFY(rec.Db2Obj(db::Recordset(names, values)));
    QVERIFY(rec.isLoadedRow());
}

} // namespace

// Each test builds its own window and records, so nothing carries over between tests or data rows.
// QtTest runs the private slots and pairs a test with the slot of the same name ending in _data.
class TstRecordMapper : public QObject {
    Q_OBJECT
private slots:
    void fillShowsEveryKind()
    {
        MappedWindow w;
        w.load();
        QCOMPARE(w.code->text(), QStringLiteral("101"));
        QCOMPARE(w.name->text(), QStringLiteral("现金"));
        QCOMPARE(w.amount->text(), QStringLiteral("1234.50"));
        QCOMPARE(w.day->date(), QDate(2026, 3, 5));
        QCOMPARE(w.stamp->dateTime(), QDateTime(QDate(2026, 3, 5), QTime(14, 30, 15)));
        QVERIFY(w.flag->isChecked());
        // The stored "2" is looked up among the item data, not among the texts.
        QCOMPARE(w.kind->currentText(), QStringLiteral("负债类"));
        QCOMPARE(w.remark->toPlainText(), QStringLiteral("第一行\n第二行"));
        // Filling sets every control from code, and none of that may count as an edit.
        QVERIFY(!w.mapper.isDirty());
        QVERIFY(w.mapper.dirtyControls().isEmpty());
    }

    // Each kind: the typed value, and what the record then holds.
    void writeBackStoresTheEdit_data()
    {
        // Every typed value differs from what load() put into the same column; otherwise the
        // control would not turn dirty and the test would fail before the write.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("code trimmed") << "Code" << "  102 " << "102";
        QTest::newRow("text") << "CName" << "银行存款" << "银行存款";
        // The separator is dropped and 1234.567 is rounded to the column's two decimals, giving
        // 1234.57.
        QTest::newRow("decimal with separators") << "Amount" << "1,234.567" << "1234.57";
        QTest::newRow("date") << "Day" << "2026-12-31" << "2026-12-31";
        QTest::newRow("date time") << "Stamp" << "2026-12-31 08:09:10" << "2026-12-31 08:09:10";
        QTest::newRow("check off") << "Flag" << "0" << "0";
        QTest::newRow("combo data") << "Kind" << "1" << "1";
        QTest::newRow("multi-line") << "Remark" << "a\nb" << "a\nb";
    }
    void writeBackStoresTheEdit()
    {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        MappedWindow w;
        w.load();
        QWidget *control = w.mapper.controlOf(&w.rec, column);
        QVERIFY(control);
        // Code and Amount are set as plain text, so the box holds the spaces and separators as
        // typed. Trimming and rounding are then left to the write-back, which uses the kind given
        // in the mapping.
        core::RecordMapper::setControlValue(control, column == QLatin1String("Amount") ? MapKind::Text
                                                     : column == QLatin1String("Code")  ? MapKind::Text
                                                     : column == QLatin1String("Day")   ? MapKind::Date
                                                     : column == QLatin1String("Stamp") ? MapKind::DateTime
                                                     : column == QLatin1String("Flag")  ? MapKind::Check
                                                     : column == QLatin1String("Kind")  ? MapKind::Combo
                                                                                         : MapKind::Text,
                                            typed);
        QVERIFY(w.mapper.isDirty());
        // Exactly one control is dirty, so setting one value has not disturbed its neighbours.
        QCOMPARE(w.mapper.dirtyControls(), QList<QWidget *>{control});
        test::MessageRecorder rec;
        QVERIFY(w.mapper.writeBack());
        QVERIFY(rec.isEmpty());
        QCOMPARE(w.rec.value(column), stored);
        w.mapper.markClean();
        QVERIFY(!w.mapper.isDirty());
    }

    void unchangedControlsAreNotWritten()
    {
        MappedWindow w;
        w.load();
        // Needed for the point of the test: without it the record would be new, and the write-back
        // would store the clean name box over the value set below.
        storeAsLoaded(w.rec);
        // The record changes behind the window: a clean control does not undo it.
        w.rec.setValue(QStringLiteral("CName"), QStringLiteral("别处改的"));
        QVERIFY(w.mapper.writeBack());
        QCOMPARE(w.rec.value(QStringLiteral("CName")), QStringLiteral("别处改的"));
    }

    // A stored row takes only what the clerk changed: a box that shows
    // another copy of a column or a value proposed after the fill is no
    // change; a box the clerk changed writes every column it shows. A new
    // record takes every box as shown.
    void storedRowTakesOnlyChangedBoxes()
    {
        SharedWindow w;
        SharedWindow::load(w.head, {{"Code", "J1"}, {"CName", "表头名"}, {"Copy", "另一副本"}, {"Amount", "5"}});
        SharedWindow::load(w.side, {{"Code", "J1"}, {"CName", "附表名"}, {"Remark", "附注"}});
        storeAsLoaded(w.head);
        storeAsLoaded(w.side);
        // The name box now shows the header's name, which differs from the side row's CName and
        // from the header's Copy although nobody has typed anything.
        w.mapper.fillControls();
        w.mapper.markClean();
        // A proposal put into a box after the fill, then taken as clean.
        w.lines->setPlainText(QStringLiteral("今天的提议"));
        w.mapper.markClean();
        // No box is dirty, so all three differences between boxes and records stay as they are.
        QVERIFY(w.mapper.writeBack());
        QCOMPARE(w.side.value(QStringLiteral("CName")), QStringLiteral("附表名"));
        QCOMPARE(w.head.value(QStringLiteral("Copy")), QStringLiteral("另一副本"));
        QCOMPARE(w.side.value(QStringLiteral("Remark")), QStringLiteral("附注"));
        // Stronger than comparing values: neither record has anything left to save.
        QVERIFY(w.head.WritesNothing() && w.side.WritesNothing());

        w.name->setText(QStringLiteral("改名"));
        // One dirty box with three written mappings: the side row's CName, the header's CName and
        // its Copy all take the new text. The lines box still shows the proposal but is clean, so
        // Remark stays.
        QVERIFY(w.mapper.writeBack());
        QCOMPARE(w.side.value(QStringLiteral("CName")), QStringLiteral("改名"));
        QCOMPARE(w.head.value(QStringLiteral("CName")), QStringLiteral("改名"));
        QCOMPARE(w.head.value(QStringLiteral("Copy")), QStringLiteral("改名"));
        QCOMPARE(w.side.value(QStringLiteral("Remark")), QStringLiteral("附注"));

        // These records never went through storeAsLoaded, so they count as new.
        SharedWindow fresh;
        fresh.mapper.fillControls();
        fresh.name->setText(QStringLiteral("新名"));
        fresh.lines->setPlainText(QStringLiteral("新附注"));
        // Marks the boxes clean on purpose: a new record must take them even so.
        fresh.mapper.markClean();
        QVERIFY(fresh.mapper.writeBack());
        QCOMPARE(fresh.head.value(QStringLiteral("Copy")), QStringLiteral("新名"));
        QCOMPARE(fresh.side.value(QStringLiteral("Remark")), QStringLiteral("新附注"));
    }

    // The save's stamps go in only with a change of something else.
    void stampsOnlyWithAChange()
    {
        MappedWindow w;
        w.load();
        storeAsLoaded(w.rec);
        // The call succeeds but leaves Stamp alone, because nothing else in the loaded row has
        // changed yet.
        QVERIFY(w.rec.setSaveStamps({{QStringLiteral("Stamp"), QStringLiteral("2027-01-01 08:00:00")}}));
        QCOMPARE(w.rec.value(QStringLiteral("Stamp")), QStringLiteral("2026-03-05 14:30:15"));
        w.name->setText(QStringLiteral("改了"));
        QVERIFY(w.mapper.writeBack());
        // The name written just above is a change, so now the stamp is taken. Stamps are given as
        // column and value, and here an ordinary text column serves as one.
        QVERIFY(w.rec.setSaveStamps({{QStringLiteral("Remark"), QStringLiteral("盖章")}}));
        QCOMPARE(w.rec.value(QStringLiteral("Remark")), QStringLiteral("盖章"));
    }

    void refusedValueNamesItsControl_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        // Eleven characters for a column of ten.
        QTest::newRow("too long") << "Code" << "12345678901";
        // Empty is refused although the table gives Amount a default of "0"; the default does not
        // step in for a cleared box.
        QTest::newRow("required number empty") << "Amount" << "";
        QTest::newRow("no number") << "Amount" << "12a";
        // A comma is read only as a thousands separator, never dropped.
        QTest::newRow("comma as point") << "Amount" << "12,5";
        // Commas must stand at groups of three digits: 1,234.567 is accepted in the write-back
        // test, while 1,23,456 is not.
        QTest::newRow("misplaced separator") << "Amount" << "1,23,456";
        // Thirty digits for a column of nineteen.
        QTest::newRow("too many digits") << "Amount" << "123456789012345678901234567890";
        QTest::newRow("name too long") << "CName" << "一二三四五六七八九十一二三四五六七八九十一";
    }
    void refusedValueNamesItsControl()
    {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        MappedWindow w;
        w.window.show();
        w.load();
        const QString before = w.rec.value(column);
        // The data rows may name only columns shown in a line edit; a date or combo column would
        // give null here and stop the test.
        auto *edit = qobject_cast<QLineEdit *>(w.mapper.controlOf(&w.rec, column));
        QVERIFY(edit);
        edit->setText(typed);
        test::MessageRecorder rec;
        QVERIFY(!w.mapper.writeBack());
        QCOMPARE(w.mapper.errorControl(), edit);
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.lastText().startsWith(QStringLiteral("错误数据,")));
        // The record keeps its value, the control what was typed.
        QCOMPARE(w.rec.value(column), before);
        QCOMPARE(edit->text(), typed);
        // The box stays dirty after the refusal, so the edit is not lost and still counts as
        // unsaved.
        QVERIFY(w.mapper.isDirty(edit));
    }

    // One save shows every bad value: each refused control marked, the first
    // named and its message shown, the good values written.
    void everyRefusalMarkedWhenAsked_data()
    {
        QTest::addColumn<bool>("markEach");
        QTest::newRow("stop at the first") << false;
        QTest::newRow("mark each") << true;
    }
    void everyRefusalMarkedWhenAsked()
    {
        QFETCH(bool, markEach);
        MappedWindow w;
        w.window.show();
        w.load();
        // The order of the mappings matters here: Code is bad, the name after it is good, and
        // Amount after that is bad. This shows both whether the write goes on past the first
        // refusal and whether it stores the good value in between.
        w.code->setText(QStringLiteral("12345678901"));
        w.name->setText(QStringLiteral("库存现金"));
        w.amount->setText(QStringLiteral("12a"));
        test::MessageRecorder rec;
        QVERIFY(!w.mapper.writeBack(markEach ? core::RecordMapper::Refusals::MarkEach
                                                    : core::RecordMapper::Refusals::StopAtFirst));
        // Code in both modes: later refusals are marked but do not replace the first as the error
        // control, nor add a message.
        QCOMPARE(w.mapper.errorControl(), w.code);
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.lastText().contains(QStringLiteral("代码")));
        const QColor red(Qt::red);
        QCOMPARE(w.code->palette().color(QPalette::Base), red);
        // A refused control is marked by a red base colour. When the write stops at Code, Amount
        // is never reached and keeps its own colour.
        QCOMPARE(w.amount->palette().color(QPalette::Base) == red, markEach);
        QCOMPARE(w.rec.value(QStringLiteral("CName")), markEach ? QStringLiteral("库存现金") : QStringLiteral("现金"));
        QCOMPARE(w.rec.value(QStringLiteral("Code")), QStringLiteral("101"));
        QCOMPARE(w.rec.value(QStringLiteral("Amount")), QStringLiteral("1234.5"));
    }

    void dataErrorsUnderTheWindowsTitle()
    {
        MappedWindow w;
        // The second call for the same record replaces the first one's setting: below there is one
        // message, not two, and it carries this title.
        w.mapper.showErrorsOf(w.rec, QStringLiteral("提单"));
        w.load();
        w.code->setText(QStringLiteral("12345678901"));
        test::MessageRecorder rec;
        QVERIFY(!w.mapper.writeBack());
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().title, QStringLiteral("提单"));
    }

    // Values from elsewhere: shown in their kinds, the record untouched; a
    // prefill is an edit the next write-back checks, a row kept apart is clean.
    void valuesShownWithoutTheRecord_data()
    {
        QTest::addColumn<bool>("asClean");
        QTest::newRow("prefill") << false;
        QTest::newRow("row kept apart") << true;
    }
    void valuesShownWithoutTheRecord()
    {
        QFETCH(bool, asClean);
        MappedWindow w;
        w.load();
        // Column names match without regard to case, so "amount" finds Amount, and a name without
        // a mapping is passed over. Values are formatted by their mapping, so 88 appears as 88.00.
        w.mapper.showValues(&w.rec,
                            {{QStringLiteral("amount"), QStringLiteral("88")},
                             {QStringLiteral("Day"), QStringLiteral("2027-01-02")},
                             {QStringLiteral("Kind"), QStringLiteral("1")},
                             {QStringLiteral("NoSuch"), QStringLiteral("x")}},
                            asClean);
        // Same table but a different object, which has no mapping in this window, so its value
        // reaches no control and the name box keeps its text.
        t_Mapped other;
        w.mapper.showValues(&other, {{QStringLiteral("CName"), QStringLiteral("别的记录")}});
        QCOMPARE(w.amount->text(), QStringLiteral("88.00"));
        QCOMPARE(w.day->date(), QDate(2027, 1, 2));
        QCOMPARE(w.kind->currentText(), QStringLiteral("资产类"));
        QCOMPARE(w.name->text(), QStringLiteral("现金"));
        QCOMPARE(w.rec.value(QStringLiteral("Amount")), QStringLiteral("1234.5"));
        QCOMPARE(w.mapper.isDirty(), !asClean);
        // Three are dirty after a prefill: amount, day and kind. The unknown column and the
        // unmapped record add none.
        QCOMPARE(w.mapper.dirtyControls().size(), asClean ? 0 : 3);
        // The record was never marked as loaded, so it takes clean boxes too. That is why the
        // values below are the same for both data rows.
        QVERIFY(w.mapper.writeBack());
        QCOMPARE(w.rec.value(QStringLiteral("Amount")), QStringLiteral("88.00"));
        QCOMPARE(w.rec.value(QStringLiteral("Day")), QStringLiteral("2027-01-02"));
        QCOMPARE(w.rec.value(QStringLiteral("Kind")), QStringLiteral("1"));
    }

    void markErrorFindsTheControl()
    {
        MappedWindow w;
        w.load();
        // Marks a control without any write-back, and the column is again found regardless of
        // case.
        QVERIFY(w.mapper.markError(&w.rec, QStringLiteral("amount")));
        QCOMPARE(w.mapper.errorControl(), w.amount);
        t_Mapped other;
        QVERIFY(!w.mapper.markError(&other, QStringLiteral("Amount")));
        QVERIFY(!w.mapper.controlOf(&w.rec, QStringLiteral("NoSuch")));
    }

    void emptyDateReadsEmpty()
    {
        MappedWindow w;
        w.load();
        w.rec.dr = core::Record::ModeDefaults;
        w.rec.setValue(QStringLiteral("Day"), QString());
        w.rec.dr = core::Record::ModeNormal;
        w.mapper.fillControls();
        // The static read must give back an empty value, not whatever date the picker holds
        // inside; otherwise a write-back would store a date nobody entered.
        QCOMPARE(core::RecordMapper::controlValue(w.day, MapKind::Date), QString());
        QVERIFY(!w.mapper.isDirty());
        // An empty date shows blank in a picker of the window's own, never
        // the date that stands for empty.
        w.stamp->setMinimumDate(QDate(2000, 1, 1));
        w.rec.dr = core::Record::ModeDefaults;
        w.rec.setValue(QStringLiteral("Stamp"), QString());
        w.rec.dr = core::Record::ModeNormal;
        w.mapper.fillControls();
        // The cast gives the list one element type: QDateEdit derives from QDateTimeEdit, but a
        // braced list does not convert mixed pointers by itself.
        for (QDateTimeEdit *d : {static_cast<QDateTimeEdit *>(w.day), w.stamp}) {
            QVERIFY2(d->text().trimmed().isEmpty(), qPrintable(d->text()));
            QVERIFY(!d->text().contains(QStringLiteral("1753")));
        }
        QCOMPARE(core::RecordMapper::controlValue(w.stamp, MapKind::DateTime), QString());
        QVERIFY(!w.mapper.isDirty());
        // A date again shows it.
        w.load();
        // Blank display must not stick to the picker once it has been used for an empty date.
        QCOMPARE(w.day->date(), QDate(2026, 3, 5));
        QVERIFY(!w.day->text().trimmed().isEmpty());
    }

    void severalMappingsOfOneControl()
    {
        SharedWindow w;
        SharedWindow::load(w.head, {{"Code", "J1"}, {"CName", "表头名"}, {"Copy", "旧副本"}});
        SharedWindow::load(w.side, {{"Code", "J1"}, {"CName", "附表名"}, {"Remark", "一\r\n二"}});
        w.mapper.fillControls();
        QCOMPARE(w.name->text(), QStringLiteral("表头名"));
        QCOMPARE(w.number->text(), QStringLiteral("J1"));
        QCOMPARE(w.lines->toPlainText(), QStringLiteral("一\n二"));
        QVERIFY(!w.mapper.isDirty());

        w.name->setText(QStringLiteral("新名"));
        w.number->setText(QStringLiteral("J2"));
        w.lines->setPlainText(QStringLiteral("三\n四"));
        // The controls come in the order they were first mapped, and the name box appears once
        // despite its three mappings. The fill-only number box is listed too, although its edit
        // will not be stored.
        QCOMPARE(w.mapper.dirtyControls(), (QList<QWidget *>{w.number, w.name, w.lines}));
        QVERIFY(w.mapper.writeBack());
        // Every written mapping of the name takes it; the number is shown only.
        QCOMPARE(w.head.value(QStringLiteral("CName")), QStringLiteral("新名"));
        QCOMPARE(w.head.value(QStringLiteral("Copy")), QStringLiteral("新名"));
        QCOMPARE(w.side.value(QStringLiteral("CName")), QStringLiteral("新名"));
        QCOMPARE(w.head.value(QStringLiteral("Code")), QStringLiteral("J1"));
        // The edit was typed with \n and is stored with \r\n, the reverse of what the fill did.
        QCOMPARE(w.side.value(QStringLiteral("Remark")), QStringLiteral("三\r\n四"));
    }

    // Records read and saved one by one: a record without a row leaves its
    // controls as they are, a write touches only its own record.
    void oneRecordAtATime()
    {
        SharedWindow w;
        SharedWindow::load(w.head, {{"CName", "表头名"}});
        SharedWindow::load(w.side, {{"CName", "附表名"}, {"Remark", "附注"}});
        w.lines->setPlainText(QStringLiteral("窗口原有"));
        // Only the header's mappings are filled, so the lines box, mapped to the side row alone,
        // keeps the window's text.
        w.mapper.fillControls(&w.head);
        QCOMPARE(w.name->text(), QStringLiteral("表头名"));
        QCOMPARE(w.lines->toPlainText(), QStringLiteral("窗口原有"));
        // The last fill wins: the name box changes from the header's name to the side row's.
        w.mapper.fillControls(&w.side);
        QCOMPARE(w.name->text(), QStringLiteral("附表名"));
        QCOMPARE(w.lines->toPlainText(), QStringLiteral("附注"));
        QVERIFY(!w.mapper.isDirty());

        w.name->setText(QStringLiteral("改名"));
        // Writes the side row's mappings only; the header keeps its old name and its Copy stays
        // empty, although the same box feeds them.
        QVERIFY(w.mapper.writeBack(&w.side));
        QCOMPARE(w.side.value(QStringLiteral("CName")), QStringLiteral("改名"));
        QCOMPARE(w.head.value(QStringLiteral("CName")), QStringLiteral("表头名"));
        QCOMPARE(w.head.value(QStringLiteral("Copy")), QString());
        // The header can still take the same edit in a later call, into both of its columns.
        QVERIFY(w.mapper.writeBack(&w.head));
        QCOMPARE(w.head.value(QStringLiteral("CName")), QStringLiteral("改名"));
        QCOMPARE(w.head.value(QStringLiteral("Copy")), QStringLiteral("改名"));
    }

    // A masked control is not written back while it is not writable.
    void unwritableControlKeepsTheRecord()
    {
        SharedWindow w;
        SharedWindow::load(w.head, {{"CName", "张三"}});
        w.mapper.fillControls();
        w.name->setText(QStringLiteral("***"));
        w.mapper.setWritable(w.name, false);
        QVERIFY(w.mapper.writeBack());
        QCOMPARE(w.head.value(QStringLiteral("CName")), QStringLiteral("张三"));
        // Skipping the control is not a refusal: the write-back succeeds, but the box stays dirty,
        // so the edit is stored once the control is writable again.
        QVERIFY(w.mapper.isDirty(w.name));
        w.mapper.setWritable(w.name, true);
        QVERIFY(w.mapper.writeBack());
        QCOMPARE(w.head.value(QStringLiteral("CName")), QStringLiteral("***"));
    }

    // The refusal of a write-only column names the control it is written from,
    // under the window's title.
    void refusalUnderTheWindowsTitle()
    {
        SharedWindow w;
        w.mapper.showErrorsOf(w.head, QStringLiteral("提示"));
        w.window.show();
        w.mapper.fillControls();
        // Twenty-one characters for columns of twenty. The box feeds two columns of the header,
        // yet only one message may appear.
        w.name->setText(QStringLiteral("一二三四五六七八九十一二三四五六七八九十一"));
        test::MessageRecorder rec;
        QVERIFY(!w.mapper.writeBack(&w.head));
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().title, QStringLiteral("提示"));
        QCOMPARE(w.mapper.errorControl(), w.name);
        // The lookup covers write-only mappings too, so a refusal of Copy can be traced to the box
        // it came from.
        QCOMPARE(w.mapper.controlOf(&w.head, QStringLiteral("Copy")), w.name);
    }
};

// The .moc include after this is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would be missing at link time.
VT_TEST_MAIN(TstRecordMapper)
#include "tst_recordmapper.moc"
