/*
 * Drives core::cPopupMenu without a user: setRunner puts in a function that gets the finished
 * QMenu and returns the action picked, or null for a dismissed menu. Popup turns that action into
 * a number and SelMenuString keeps its caption.
 */
#include "tests/support/TestMain.h"
#include "client/core/PopupMenu.h"

#include <QMenu>
#include <QtTest>

using namespace vt;

class TstPopupMenu : public QObject {
    Q_OBJECT
private slots:
    // Runs after every data row. The runner is static and may hold references to locals of
    // choose(), so it must not outlive the test.
    void cleanup() { core::cPopupMenu::setRunner({}); }

    void choose_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("pick"); // index among the menu's actions, -1 dismiss
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("selected");
        QTest::newRow("add") << core::kRowMenuCaptions << 0 << 1 << "&1、增加记录   Ins";
        // Results count from 1 and separators count too: index 2 gives 3.
        QTest::newRow("delete counts separator") << core::kRowMenuCaptions << 2 << 3 << "&2、删除记录   Del";
        QTest::newRow("export") << core::kRowMenuExportCaptions << 4 << 5 << "&3、导出记录   Exp";
        QTest::newRow("dismissed") << core::kRowMenuCaptions << -1 << 0 << "";
        // Even if the runner returns the separator, the result is the same as for a dismissed
        // menu.
        QTest::newRow("separator cannot be chosen") << core::kRowMenuCaptions << 1 << 0 << "";
        QTest::newRow("trimmed caption") << QStringList{" 录入日期 ", "审核日期"} << 0 << 1 << "录入日期";
    }
    void choose()
    {
        QFETCH(QStringList, captions);
        QFETCH(int, pick);
        QFETCH(int, result);
        QFETCH(QString, selected);
        QStringList seen;
        QList<bool> separators;
        core::cPopupMenu::setRunner([&](QMenu &menu, const QPoint &) -> QAction * {
            for (QAction *a : menu.actions()) {
                seen << a->text();
                separators << a->isSeparator();
            }
            // value() gives null for an index outside the list, which then counts as dismissed.
            return pick >= 0 ? menu.actions().value(pick) : nullptr;
        });
        core::cPopupMenu m;
        QVERIFY(m.SelMenuString().isEmpty());
        QCOMPARE(m.Popup(captions), result);
        QCOMPARE(m.SelMenuString(), selected);
        QCOMPARE(seen.size(), captions.size());
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(separators[i], captions[i].trimmed() == QLatin1String("-"));
    }

    void dismissClearsLastChoice()
    {
        core::cPopupMenu m;
        // Both popups use the same object, so the second must wipe the caption kept by the first.
        core::cPopupMenu::setRunner([](QMenu &menu, const QPoint &) { return menu.actions().value(0); });
        QCOMPARE(m.Popup(core::kRowMenuCaptions), 1);
        core::cPopupMenu::setRunner([](QMenu &, const QPoint &) -> QAction * { return nullptr; });
        QCOMPARE(m.Popup(core::kRowMenuCaptions), 0);
        QVERIFY(m.SelMenuString().isEmpty());
    }
};

VT_TEST_MAIN(TstPopupMenu)
#include "tst_popupmenu.moc"
