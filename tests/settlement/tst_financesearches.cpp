// The finance search windows (fee searches and history, fee pickers of
// invoices, notes and bills, the bill, invoice, statement and write-off
// searches): one press of the
// search gives at most one message, whether a box holds a NUL or the server
// has gone away.
#include "tests/support/TestMain.h"
#include "client/fees/FrmExpenseHistory.h"
#include "client/fees/FrmExpenseQuery.h"
#include "client/fees/frmExpenseSearch.h"
#include "client/invoices/InvoiceLists.h"
#include "client/invoices/InvoicePickers.h"
#include "client/settlement/AccountPickers.h"
#include "client/settlement/WriteOffSearch.h"
#include "client/settlement/WriteOffWindows.h"
#include "client/settlement/frmStatementAccount.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/LostServer.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/WidgetCheck.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace vt;

namespace {

// Owns one dialog under test together with the object name of its search button. The dialog is
// destroyed with this struct, so a reference taken from it is good only while the struct lives.
struct SearchWindow {
    std::unique_ptr<QDialog> dialog;
    // Looked up with findChild, which matches case, so "cmd_s" and "Cmd_s" are different buttons.
    QString button;
};

// Every finance search window by name, with its search button.
SearchWindow makeWindow(const QString &name, spread::SpreadGrid *target)
{
    using invoices::FeePickerKind;
    // Maps each name to a factory rather than a dialog, so a call builds just the window asked for
    // and not the other fourteen. It is rebuilt on each call because some factories capture that
    // call's target.
    const std::map<QString, std::function<SearchWindow()>> windows{
        {QStringLiteral("fee search"), [] { return SearchWindow{std::make_unique<fees::frmExpenseSearch>(), QStringLiteral("cmd_s")}; }},
        {QStringLiteral("fee list query"),
         [target] {
             // This window takes its grid through a member, so it has to be built and given its
             // target before it is moved into the result.
             auto w = std::make_unique<fees::FrmExpenseQuery>();
             w->target = target;
             return SearchWindow{std::move(w), QStringLiteral("cmd_s")};
         }},
        {QStringLiteral("fee history"), [] { return SearchWindow{std::make_unique<fees::FrmExpenseHistory>(), QStringLiteral("cmd_s")}; }},
        {QStringLiteral("invoice fee picker"),
         [] { return SearchWindow{std::make_unique<invoices::frmInvoiceExpenseSelect>(FeePickerKind::Invoice), QStringLiteral("cmd_s")}; }},
        {QStringLiteral("creation fee picker"),
         [] { return SearchWindow{std::make_unique<invoices::frmInvoiceExpenseSelect>(FeePickerKind::Creation), QStringLiteral("cmd_s")}; }},
        {QStringLiteral("debit note fee picker"),
         [] { return SearchWindow{std::make_unique<invoices::frmInvoiceExpenseSelect>(FeePickerKind::DebitNote), QStringLiteral("cmd_s")}; }},
        {QStringLiteral("invoice creation list"),
         [] { return SearchWindow{std::make_unique<invoices::frmInvoiceExpenseSelect1>(), QStringLiteral("cmd_s")}; }},
        {QStringLiteral("invoice search"),
         [target] { return SearchWindow{std::make_unique<invoices::frmInvoiceQuery>(target), QStringLiteral("cmdFind")}; }},
        {QStringLiteral("bill fee picker"),
         [] { return SearchWindow{std::make_unique<settlement::frmAccSelect1>(), QStringLiteral("cmd_s")}; }},
        {QStringLiteral("bill search"),
         [target] { return SearchWindow{std::make_unique<settlement::FrmAccountSearch>(target), QStringLiteral("Cmd_s")}; }},
        {QStringLiteral("bill list"), [] { return SearchWindow{std::make_unique<settlement::frmAccSelect>(), QStringLiteral("Cmd_s")}; }},
        {QStringLiteral("statement search"),
         [] { return SearchWindow{std::make_unique<settlement::frmStatementAccountSearch>(), QStringLiteral("cmdSearch")}; }},
        {QStringLiteral("write-off fee search"),
         [] { return SearchWindow{std::make_unique<settlement::frmExpenseAmortizeSearch>(), QStringLiteral("cmd_s")}; }},
        {QStringLiteral("write-off search"),
         [target] { return SearchWindow{std::make_unique<settlement::FrmincomeSearch>(target), QStringLiteral("cmd_s")}; }},
        {QStringLiteral("write-off history"),
         [] { return SearchWindow{std::make_unique<settlement::frmAmortizeHistory3>(), QStringLiteral("cmdSearch")}; }},
    };
    // at() throws for a name without a factory, so each entry of kWindows needs one above.
    return windows.at(name)();
}

// The names the test rows are made from, kept in step with makeWindow by hand: a window added only
// there is not tested.
const QStringList kWindows{
    QStringLiteral("fee search"), QStringLiteral("fee list query"), QStringLiteral("fee history"),
    QStringLiteral("invoice fee picker"), QStringLiteral("creation fee picker"), QStringLiteral("debit note fee picker"),
    QStringLiteral("invoice creation list"), QStringLiteral("invoice search"), QStringLiteral("bill fee picker"),
    QStringLiteral("bill search"), QStringLiteral("bill list"), QStringLiteral("statement search"),
    QStringLiteral("write-off fee search"), QStringLiteral("write-off search"), QStringLiteral("write-off history"),
};

bool typeable(const QWidget *w)
{
    // isVisible() is false until the dialog itself is shown, so ask only after show(). The qt_
    // prefix marks Qt's own inner widgets, such as the line edit inside a spin box or date box.
    return w->isVisible() && w->isEnabled() && !w->objectName().startsWith(u"qt_");
}

// The boxes a clerk can type into: line edits and editable combos' texts.
QList<QLineEdit *> boxesOf(QDialog &w)
{
    QList<QLineEdit *> out;
    // An editable combo's inner line edit also passes when the combo around it is typeable. A date
    // box's line edit fails both ways: its name starts with qt_ and its parent is no combo.
    for (QLineEdit *box : w.findChildren<QLineEdit *>())
        if (!box->isReadOnly() && (typeable(box) || (box->parentWidget() && qobject_cast<QComboBox *>(box->parentWidget())
                                                      && typeable(box->parentWidget()))))
            out << box;
    return out;
}

// Gives the first combo whose name starts with cboOperator, whatever follows the prefix, or null
// when the window has none.
QComboBox *operatorBox(QDialog &w)
{
    for (QComboBox *box : w.findChildren<QComboBox *>())
        if (box->objectName().startsWith(u"cboOperator"))
            return box;
    return nullptr;
}

} // namespace

// Both tests are data-driven and build a new window for each row; the login and database
// connection are set up once and shared by the rows.
class TstFinanceSearches : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        test::MessageRecorder quiet;
        QVERIFY(test::connectFreshDatabase());
        // Every search needs its right: the administrator has them all.
        core::editLogin().userId = QStringLiteral("ADMIN");
        core::editLogin().userName = QStringLiteral("系统管理员");
        // Comes after the user is set, so that rights are read for ADMIN from here on.
        core::ResetRightsCache();
    }

    // Shared row builder. Qt Test does not run a slot whose name ends in _data as a test of its
    // own.
    void windows_data()
    {
        QTest::addColumn<QString>("window");
        for (const QString &name : kWindows)
            QTest::newRow(qPrintable(name)) << name;
    }

    // A NUL pasted into each box in turn, then the search: refused at most
    // once, and the refusal never echoes the NUL.
    void nulInAnyBoxSaidOnce_data() { windows_data(); }
    void nulInAnyBoxSaidOnce()
    {
        QFETCH(QString, window);
        // Declared before the window so that it is destroyed after the dialog holding a pointer to
        // it.
        spread::SpreadGrid target;
        SearchWindow s = makeWindow(window, &target);
        QDialog &w = *s.dialog;
        {
            // This recorder ends with the block, so messages raised by opening the window are kept
            // apart from the search's.
            test::MessageRecorder quiet;
            w.show();
        }
        QPushButton *search = w.findChild<QPushButton *>(s.button);
        QVERIFY(search && search->isEnabled());
        const QList<QLineEdit *> boxes = boxesOf(w);
        // Without this check, a window whose boxes were not found would leave nothing to try.
        QVERIFY(boxes.size() > 3);
        QVERIFY(test::nulInEachBoxSaidOnce(boxes, search));
    }

    // With the server gone, one press of the search says so once: with
    // nothing filled, and with an operator's name the search looks up.
    void lostServerOneMessage_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("withOperator");
        // These two have no operator box.
        const QStringList withoutOperator{QStringLiteral("invoice creation list"), QStringLiteral("invoice search")};
        // Fifteen windows give fifteen empty rows and thirteen with an operator, 28 in all.
        for (const QString &name : kWindows) {
            QTest::addRow("%s, empty", qPrintable(name)) << name << false;
            if (!withoutOperator.contains(name))
                QTest::addRow("%s, operator", qPrintable(name)) << name << true;
        }
    }
    void lostServerOneMessage()
    {
        QFETCH(QString, window);
        QFETCH(bool, withOperator);
        // Set up before the window, which still opens and is filled with the server there; the
        // connection goes only at drop().
        test::LostServer lost;
        QVERIFY(lost.ok());
        spread::SpreadGrid target;
        SearchWindow s = makeWindow(window, &target);
        QDialog &w = *s.dialog;
        {
            test::MessageRecorder quiet;
            w.show();
        }
        if (withOperator) {
            QComboBox *op = operatorBox(w);
            QVERIFY(op);
            // An editable combo takes a typed name; a fixed list needs a second item to choose,
            // since its first is normally current already.
            if (op->isEditable()) {
                op->setEditText(QStringLiteral("张三"));
            } else {
                QVERIFY(op->count() > 1);
                op->setCurrentIndex(1);
            }
        }
        QPushButton *search = w.findChild<QPushButton *>(s.button);
        // A disabled button ignores the click, which would look like a search that said nothing.
        QVERIFY(search && search->isEnabled());
        // Dropped last, so the press is the first step here to meet the lost server.
        QVERIFY(lost.drop());
        // Created after the drop and just before the click, so it counts only what the press
        // brings.
        test::MessageRecorder rec;
        QTest::mouseClick(search, Qt::LeftButton);
        // Delivers events the click left queued, so a second message arriving that way is counted
        // too.
        QCoreApplication::processEvents();
        // Silence fails as well as repetition: 0 and 2 are both wrong, and a failure prints the
        // messages joined by a bar.
        QVERIFY2(rec.count() == 1, qPrintable(rec.texts().join(u'|')));
        // Only the opening words are compared, so the rest of the message may vary.
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("无法连接数据库服务器")), qPrintable(rec.lastText()));
    }
};

VT_TEST_MAIN(TstFinanceSearches)
#include "tst_financesearches.moc"
