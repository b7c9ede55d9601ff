/*
 * Checks the small helpers and windows around base data: combo boxes filled from the database,
 * user lookups by name and id, and three text editors. initTestCase stores a few users and port
 * areas that the combo and lookup tests then read. The modal editor is driven through a hook that
 * types and clicks, while the other two windows are shown without blocking and worked directly.
 */
#include "tests/support/TestMain.h"
#include "client/basedata/FrmBZ.h"
#include "client/basedata/TextEditors.h"
#include "client/core/ComboFillers.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "tests/support/DbCheck.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace vt;
using test::exec;

namespace {

QStringList comboItems(const QComboBox &box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

// Answers the next modal window by clicking its button after typing text.
ui::ModalHook typeAndClick(const QString &text, const QString &button)
{
    // Both strings are captured by value because the hook runs after this function has returned. A
    // text field is optional, but the window must have a button of the given object name. The
    // click closes the dialog, so its result is read afterwards and passed on as the answer.
    return [text, button](QDialog &d) {
        if (auto *edit = d.findChild<QPlainTextEdit *>())
            edit->setPlainText(text);
        d.findChild<QPushButton *>(button)->click();
        return d.result();
    };
}

} // namespace

class TstSmallWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        // U_A2 has nullity 0, which marks a deleted user; the department fill is still expected to
        // list it.
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO inf_user (userid, cname, depid, nullity) VALUES "
            "('U_A1', '甲一', 'D1', 1), ('U_A2', '甲二', 'D1', 0), ('U_B1', '乙一', 'D2', 1)")));
        // Existing codes go first so the combo holds just these. They are stored under three
        // spellings of the type to show that case does not matter. The entry with yx 0 must not
        // appear, and the expected order follows appendvalue: 华东 (1) before 华南 (2), the reverse of
        // the insert.
        QVERIFY(exec(QStringLiteral("DELETE FROM inf_standardcodedetail WHERE codetype = 'PortPace'")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_standardcodedetail (codetype, codevalue, yx, appendvalue) VALUES "
                                    "('PORTPACE', '华南', 1, '2'), ('PortPace', '华东', 1, '1'), ('portpace', '旧区', 0, '0')")));
    }

    void userComboByDepartment_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("department, deleted users too") << "D1" << false << QStringList{"甲一", "甲二"};
        QTest::newRow("kept items first") << "D2" << true << QStringList{"旧", "乙一"};
        QTest::newRow("no users: empty box") << "D9" << false << QStringList{};
    }
    void userComboByDepartment()
    {
        QFETCH(QString, department);
        QFETCH(bool, keep);
        QFETCH(QStringList, items);
        QComboBox box;
        // The old item shows what keep does: it stays in front when kept, and is gone otherwise,
        // even for D9, which has no users to replace it.
        box.addItem(QStringLiteral("旧"));
        test::MessageRecorder rec;
        QVERIFY(core::FillUserComboByDepartment(&box, department, keep));
        QStringList got = comboItems(box);
        // Without a kept item only the contents are compared; with one, its place at the front is
        // part of the check and sorting would hide it.
        if (!keep)
            got.sort();
        QCOMPARE(got, items);
        QVERIFY(rec.isEmpty());
    }

    void fixedAndCodeCombos()
    {
        QComboBox box;
        box.addItem(QStringLiteral("旧"));
        core::FillImportExportCombo(&box);
        QCOMPARE(comboItems(box), (QStringList{"全部", "出口", "进口"}));
        QCOMPARE(box.currentText(), QStringLiteral("全部"));
        // Filling the same box again must replace the fixed entries, not add to them.
        core::FillPortAreaCombo(&box);
        QCOMPARE(comboItems(box), (QStringList{"华东", "华南"}));
    }

    void userLookups()
    {
        test::MessageRecorder rec;
        QCOMPARE(core::GetUserIDByName(QStringLiteral("乙一")), QStringLiteral("U_B1"));
        // The id is given in small letters though stored as U_B1: the lookup ignores case.
        QCOMPARE(core::GetUserNameByID(QStringLiteral("u_b1")), QStringLiteral("乙一"));
        QVERIFY(core::GetUserIDByName(QString()).isEmpty());
        QVERIFY(core::GetUserNameByID(QString()).isEmpty());
        QVERIFY(core::GetUserIDByName(QStringLiteral("无此人")).isEmpty());
        QVERIFY(rec.isEmpty());
    }

    void editText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("result");
        QTest::newRow("trimmed") << " abc " << "CmdOk" << true << "abc";
        QTest::newRow("blanks leave the text") << "   " << "CmdOk" << false << "旧文字";
        QTest::newRow("cancel") << "新" << "CmdCancel" << false << "旧文字";
    }
    void editText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(bool, changed);
        QFETCH(QString, result);
        QString text = QStringLiteral("旧文字");
        // A leftover from an earlier pick. Cancelling, or confirming only blanks, must clear it,
        // so that a caller reading the pick does not take the old text for a new one.
        core::editPicked().text = QStringLiteral("earlier");
        // Set before the call because edit() returns only once its window is answered.
        const auto previous = ui::setModalHook(typeAndClick(typed, button));
        QWidget opener;
        QCOMPARE(basedata::FrmEditText::edit(text, &opener, QStringLiteral("信用")), changed);
        ui::setModalHook(previous);
        QCOMPARE(text, result);
        QCOMPARE(core::picked().text, changed ? result : QString());
    }

    void remarkWindow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("result");
        QTest::newRow("confirmed, untrimmed") << "CmdOK" << "1" << " 新备注 ";
        QTest::newRow("cancelled") << "CmdCancel" << "2" << "旧备注";
    }
    void remarkWindow()
    {
        QFETCH(QString, button);
        QFETCH(QString, tag);
        QFETCH(QString, result);
        basedata::FrmBZ bz;
        // The text is set before show(), after which the field is expected to hold it. The outcome
        // is left in Tag: "1" for confirmed, "2" for cancelled. Unlike FrmEditText, this window
        // keeps the blanks around the text.
        bz.sText = QStringLiteral("旧备注");
        bz.show();
        QCOMPARE(bz.TxtMustBZ->toPlainText(), QStringLiteral("旧备注"));
        bz.TxtMustBZ->setPlainText(QStringLiteral(" 新备注 "));
        bz.findChild<QPushButton *>(button)->click();
        QCOMPARE(bz.Tag, tag);
        QCOMPARE(tag == u"1" ? bz.sText : QStringLiteral("旧备注"), result);
    }

    void commonEditor()
    {
        QLineEdit box;
        box.setText(QStringLiteral("原文"));
        basedata::frmCommEditor e;
        // The target box and the caption are set before show(), since the title and the starting
        // text are taken from them. The box is declared before the editor and so outlives it.
        e.mobjedt = &box;
        e.mstrCaption = QStringLiteral("提单备注");
        e.show();
        QCOMPARE(e.windowTitle(), QStringLiteral("编辑【提单备注】"));
        QCOMPARE(e.edt->toPlainText(), QStringLiteral("原文"));
        e.edt->setPlainText(QStringLiteral("改后"));
        e.cmdOK->click();
        QCOMPARE(box.text(), QStringLiteral("改后"));
        // Without a box the editor starts empty and writes nowhere.
        basedata::frmCommEditor bare;
        bare.mstrCaption = QStringLiteral("空");
        bare.show();
        QVERIFY(bare.edt->toPlainText().isEmpty());
        bare.cmdOK->click();
        QCOMPARE(bare.windowTitle(), QStringLiteral("编辑【空】"));
    }
};

VT_TEST_MAIN(TstSmallWindows)
#include "tst_smallwindows.moc"
