/*
 * Drives the job-number dialog through its own widgets against a test database: the rules it
 * lists, the number it previews, what reaches the caller's text boxes, and what it says when the
 * server fails. The dialog is modal, so initTestCase installs a hook in place of the modal loop;
 * it shows the dialog, runs the current m_driver, hides the dialog and returns its result. A test
 * therefore sets m_driver first, then calls openDialog, and compares after that returns. The rule
 * table is shared, so a test that alters it puts it back.
 */
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/Numbering.h"
#include "client/core/frmGetYWGZH.h"
#include "controls/ZvCheckBox.h"
#include "controls/ZvCommand.h"
#include "controls/ZvEdit.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QtTest>

using namespace vt;
using controls::zvEdit;

class TstJobNumberDialog : public QObject {
    Q_OBJECT

    std::function<void(core::frmGetYWGZH &)> m_driver;
    // Kept so that cleanupTestCase can give it back; the hook installed here captures this object
    // and must not outlive it.
    ui::ModalHook m_previousHook;

    // Logs the server's message on failure, since QVERIFY around a call prints just the
    // expression.
    static bool exec(const QString &sql, const QVariantList &params = {})
    {
        const bool ok = core::Db().execute(sql, params);
        if (!ok)
            qWarning() << core::Db().lastError().message;
        return ok;
    }
    template <class T>
    static T *child(QWidget &w, const char *name)
    {
        // Both the type and the object name have to match, otherwise findChild gives null.
        return w.findChild<T *>(QLatin1String(name));
    }
    // The number the rule gives next, as the server forms it.
    static QString expected(const QString &rule, qint64 counter)
    {
        // Computed by the server because the date parts of a rule follow its clock and cannot be
        // written down as a constant. The last argument is the same text that openDialog puts into
        // Tag.
        return core::Db()
            .scalar(QStringLiteral("SELECT b_expandidrule(?, ?, 4, localtimestamp, '', 'ME')"), {rule, counter})
            .toString();
    }
    // Opens the dialog as a job window does, driven by m_driver.
    static int openDialog(QLineEdit *box, QLineEdit *hbl)
    {
        core::frmGetYWGZH dlg;
        dlg.Tag = QStringLiteral("ME");
        // The dialog gets plain pointers to the caller's boxes, which have to live until runModal
        // returns. The second may be null, and then just the first is filled.
        dlg.mobjTextBoxReturn = box;
        dlg.mobjTextBoxReturnHbl = hbl;
        return ui::runModal(dlg);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        core::editLogin().userId = QStringLiteral("ADMIN");
        // Both rules have the same type and a counter above maxvalue, so neither of these decides.
        // The one with nullity 1 is missing from the list that rulesAndPreview expects, and the
        // one with nullity 0 is in it.
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO inf_autoiddetail (idtype, idrule, idcounter, maxvalue, idmode, idmodekey, nullity) VALUES "
            "('GZHCode', 'OLD<X>', 5, 4, '0', '', 1), ('GZHCode', 'J<YYYY>-<X>', 8, 4, '0', '', 0)")));
        // The dialog has to be shown, because visibility and focus are checked on it. Its result
        // is what a clicked button left behind, and stays Rejected if the driver presses none. The
        // cast holds because frmGetYWGZH is the dialog these tests open.
        m_previousHook = ui::setModalHook([this](QDialog &d) {
            d.show();
            if (m_driver)
                m_driver(static_cast<core::frmGetYWGZH &>(d));
            d.hide();
            return d.result();
        });
    }
    void cleanupTestCase() { ui::setModalHook(m_previousHook); }

    void rulesAndPreview()
    {
        QStringList items;
        QString text, preview;
        // The start values of the frames and the option are the opposite of what is expected, so a
        // driver that never ran fails the test.
        bool frame0 = false, frame1 = true, auto0 = false;
        // The lambda refers to this test's locals, so each test has to set a driver of its own
        // before it opens the dialog. It only collects values, since a failing check inside it
        // would leave the lambda and not the test.
        m_driver = [&](core::frmGetYWGZH &d) {
            auto *edt0 = child<zvEdit>(d, "edt(0)");
            for (int i = 0; i < edt0->itemCount(); ++i)
                items << edt0->itemValue(i);
            text = edt0->text();
            preview = child<zvEdit>(d, "edt(1)")->text();
            frame0 = child<QGroupBox>(d, "fra(0)")->isVisible();
            frame1 = child<QGroupBox>(d, "fra(1)")->isVisible();
            auto0 = child<controls::zvRadioButton>(d, "rdo(0)")->value();
            QTest::mouseClick(child<controls::zvCommand>(d, "cmdExit"), Qt::LeftButton);
        };
        test::MessageRecorder rec;
        QLineEdit box;
        QCOMPARE(openDialog(&box, nullptr), int(QDialog::Rejected));
        QVERIFY(rec.isEmpty());
        const QString first = QStringLiteral("<TypeCode><YY><MM><X>");
        QCOMPARE(items, QStringList({first, QStringLiteral("J<YYYY>-<X>")}));
        QCOMPARE(text, first);
        // The first rule's counter has not been used yet in the fresh database, so the preview has
        // to be the number for 1.
        QCOMPARE(preview, expected(first, 1));
        QVERIFY(frame0 && !frame1 && auto0);
    }

    void outcomes_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("withHbl");
        QTest::addColumn<int>("result");
        QTest::newRow("draw") << "draw" << true << int(QDialog::Accepted);
        QTest::newRow("draw, second rule, by Enter") << "draw2" << false << int(QDialog::Accepted);
        QTest::newRow("typed") << "typed" << true << int(QDialog::Accepted);
        QTest::newRow("cancel") << "cancel" << true << int(QDialog::Rejected);
        // Enter is the default button's wherever the focus is.
        QTest::newRow("Enter on the option") << "enter rdo(0)" << true << int(QDialog::Accepted);
        QTest::newRow("Enter on 确定") << "enter cmdOK" << true << int(QDialog::Accepted);
        // With the focus on this button, Enter presses it and not the default one, so the dialog
        // is rejected.
        QTest::newRow("Enter on 取消") << "enter cmdExit" << true << int(QDialog::Rejected);
        QTest::newRow("Enter on the typed number") << "enter typed" << true << int(QDialog::Accepted);
    }
    void outcomes()
    {
        QFETCH(QString, action);
        QFETCH(bool, withHbl);
        QFETCH(int, result);
        QString shownPreview;
        bool typedFrameShown = false;
        m_driver = [&](core::frmGetYWGZH &d) {
            auto *edt0 = child<zvEdit>(d, "edt(0)");
            if (action == QLatin1String("draw2"))
                edt0->setText(edt0->itemValue(1));
            // Read after the rule is chosen and before OK, so it is the number the draw has to
            // deliver. Comparing with this preview keeps a row independent of how many numbers
            // earlier rows drew.
            shownPreview = child<zvEdit>(d, "edt(1)")->text();
            if (action == QLatin1String("typed") || action == QLatin1String("enter typed")) {
                // Choosing this option swaps the two frames. That is checked before the text is
                // set, while the dialog is still open.
                QTest::mouseClick(child<controls::zvRadioButton>(d, "rdo(1)"), Qt::LeftButton);
                typedFrameShown = child<QGroupBox>(d, "fra(1)")->isVisible()
                    && !child<QGroupBox>(d, "fra(0)")->isVisible();
                child<zvEdit>(d, "edt(2)")->setText(QStringLiteral("SE-手工-01"));
            }
            // Tested before the general case, because this action also begins with "enter " and
            // would otherwise be taken for a widget name.
            if (action == QLatin1String("enter typed")) {
                QTest::keyClick(child<zvEdit>(d, "edt(2)")->lineEdit(), Qt::Key_Return);
            } else if (action.startsWith(QLatin1String("enter "))) {
                // Cuts off the 6 characters of "enter ", so "enter rdo(0)" gives the object name
                // rdo(0).
                QWidget *target = d.findChild<QWidget *>(action.mid(6));
                target->setFocus();
                QTest::keyClick(target, Qt::Key_Return);
            } else if (action == QLatin1String("cancel"))
                QTest::mouseClick(child<controls::zvCommand>(d, "cmdExit"), Qt::LeftButton);
            else if (action == QLatin1String("draw2"))
                QTest::keyClick(edt0->lineEdit(), Qt::Key_Return);
            else
                QTest::mouseClick(child<controls::zvCommand>(d, "cmdOK"), Qt::LeftButton);
        };
        test::MessageRecorder rec;
        QLineEdit box, hbl;
        // Both boxes start with a text, so a cancelled dialog can be seen to leave them alone.
        box.setText(QStringLiteral("OLD1"));
        hbl.setText(QStringLiteral("OLD2"));
        QCOMPARE(openDialog(&box, withHbl ? &hbl : nullptr), result);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        if (result == int(QDialog::Rejected)) {
            QCOMPARE(box.text(), QStringLiteral("OLD1"));
            QCOMPARE(hbl.text(), QStringLiteral("OLD2"));
            return;
        }
        // Covers both "typed" and "enter typed"; the other accepted rows expect the previewed
        // number.
        const bool typed = action.endsWith(QLatin1String("typed"));
        const QString number = typed ? QStringLiteral("SE-手工-01") : shownPreview;
        if (typed)
            QVERIFY(typedFrameShown);
        else
            QVERIFY(!number.isEmpty());
        QCOMPARE(box.text(), number);
        QCOMPARE(hbl.text(), withHbl ? number : QStringLiteral("OLD2"));
    }

    void previewFailure()
    {
        test::MessageRecorder rec;
        QString previewBefore, previewAfter;
        m_driver = [&](core::frmGetYWGZH &d) {
            previewBefore = child<zvEdit>(d, "edt(1)")->text();
            // Renames the rule after the dialog has filled its list, so the entry chosen next no
            // longer exists in the table and its preview fails.
            QVERIFY(exec(QStringLiteral("UPDATE inf_autoiddetail SET idrule = 'GONE<X>' WHERE idrule = 'J<YYYY>-<X>'")));
            auto *edt0 = child<zvEdit>(d, "edt(0)");
            edt0->setText(edt0->itemValue(1));
            previewAfter = child<zvEdit>(d, "edt(1)")->text();
            QTest::mouseClick(child<controls::zvCommand>(d, "cmdExit"), Qt::LeftButton);
        };
        QLineEdit box;
        openDialog(&box, nullptr);
        // Put back before the comparisons, since a failing one returns at once and would leave the
        // changed rule to the next test.
        QVERIFY(exec(QStringLiteral("UPDATE inf_autoiddetail SET idrule = 'J<YYYY>-<X>' WHERE idrule = 'GONE<X>'")));
        QCOMPARE(rec.count(), 1);
        // Exactly three lines: what failed, the error code, the reason. The reason therefore has
        // to fit on one line.
        const QStringList lines = rec.last().text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), QStringLiteral("生成工作号预览失败!"));
        QVERIFY(lines.at(1).startsWith(QStringLiteral("错误码:")));
        QVERIFY(lines.at(2).startsWith(QStringLiteral("错误原因:")));
        QCOMPARE(rec.last().title, QStringLiteral("程序错误"));
        QCOMPARE(rec.last().icon, ui::Icon::Critical);
        QVERIFY(!previewBefore.isEmpty());
        // A failed preview keeps the number shown before it and does not empty the field.
        QCOMPARE(previewAfter, previewBefore);
        QVERIFY(box.text().isEmpty());
    }

    void listFailure()
    {
        test::MessageRecorder rec;
        m_driver = [&](core::frmGetYWGZH &d) {
            QTest::mouseClick(child<controls::zvCommand>(d, "cmdExit"), Qt::LeftButton);
        };
        // Without the table the list query fails while the dialog opens. The dialog still has to
        // come up, because the driver closes it with its own button.
        QVERIFY(exec(QStringLiteral("ALTER TABLE inf_autoiddetail RENAME TO inf_autoiddetail_off")));
        QLineEdit box;
        openDialog(&box, nullptr);
        QVERIFY(exec(QStringLiteral("ALTER TABLE inf_autoiddetail_off RENAME TO inf_autoiddetail")));
        // One box for the whole opening: the empty list must not bring a second message from the
        // preview.
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.last().text.startsWith(QStringLiteral("工作号类型下拉框加载失败!\n错误码:")));
        QCOMPARE(rec.last().title, QStringLiteral("程序错误"));
    }
};

VT_TEST_MAIN(TstJobNumberDialog)
#include "tst_jobnumberdialog.moc"
