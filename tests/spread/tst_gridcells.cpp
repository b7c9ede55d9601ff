// The grid's cell editors, events, sort order, totals, header spans and its
// fills straight from the server.
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/grid/GridLayout.h"
#include "client/grid/JobProgress.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ReplyCutter.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTimeEdit>
#include <QToolTip>
#include <QtTest>
#include <optional>

using namespace vt;
using spread::CellType;
using spread::SpreadGrid;

// Puts text into spread grids and reads it back, checking signals, header sizes and painted pixels
// along the way. init() gives each case a new 3 by 3 grid already on screen, so what cases share
// is mainly the database opened once in initTestCase. Later cases fill grids from a RowReader,
// which reads row by row, or from a Recordset, which holds the rows, and also check whether bytes
// are shared or copied. Grid columns and rows count from 1, with 0 for headings, while Qt's model
// counts from 0: GetText(2, 2) is index(1, 1).
Q_DECLARE_METATYPE(vt::spread::CellType)

class TstGridCells : public QObject {
    Q_OBJECT

    std::unique_ptr<SpreadGrid> grid;

    void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
    {
        // A move is not caused by a button, so Qt expects NoButton as its button; the ones held
        // down travel in buttons. sendEvent delivers at once, so callers can count signals on the
        // next line.
        QMouseEvent e(type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

private slots:
    void initTestCase() { QVERIFY(test::connectFreshDatabase()); }

    void init()
    {
        // Replacing the pointer destroys the previous case's grid. The new one is shown and waited
        // for because header sizes, visible rows and painting need a window that is really laid
        // out.
        grid = std::make_unique<SpreadGrid>();
        grid->resize(700, 300);
        grid->setMaxCols(3);
        grid->setMaxRows(3);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    }

    // Opens the cell's editor, optionally changes it, and leaves it.
    void cellEditors_data()
    {
        QTest::addColumn<CellType>("type");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed"); // "" = left untouched
        QTest::addColumn<QString>("after");
        // A date or time editor holds some value even when the cell is empty, and a combo may
        // offer its first item. Opening and leaving the editor must not write that value into the
        // cell.
        QTest::newRow("empty date left") << CellType::Date << "" << "" << "";
        QTest::newRow("empty time left") << CellType::Time << "" << "" << "";
        QTest::newRow("empty combo left") << CellType::ComboBox << "" << "" << "";
        QTest::newRow("empty date picked") << CellType::Date << "" << "2025-02-03" << "2025-02-03";
        QTest::newRow("empty time set") << CellType::Time << "" << "08:30:00" << "08:30:00";
        QTest::newRow("empty combo chosen") << CellType::ComboBox << "" << "海运" << "海运";
        // Leaving a filled cell untouched must bring back the same text, so reading into the
        // editor and writing back lose nothing.
        QTest::newRow("date kept") << CellType::Date << "2024-12-31" << "" << "2024-12-31";
        QTest::newRow("date changed") << CellType::Date << "2024-12-31" << "2025-01-01" << "2025-01-01";
        QTest::newRow("time kept") << CellType::Time << "23:59:58" << "" << "23:59:58";
        QTest::newRow("combo changed") << CellType::ComboBox << "空运" << "海运" << "海运";
        QTest::newRow("number typed") << CellType::Float << "1.5" << "-12.25" << "-12.25";
        // The validator drops each key that does not fit.
        QTest::newRow("number refuses letters") << CellType::Float << "1.5" << "1a" << "1";
        // The keys 7, point and 5 arrive one by one; the point is refused and the other two stay,
        // giving 75.
        QTest::newRow("integer refuses a point") << CellType::Integer << "7" << "7.5" << "75";
        QTest::newRow("text typed") << CellType::Edit << "" << "remark" << "remark";
    }
    void cellEditors()
    {
        QFETCH(CellType, type);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        grid->setColCellType(2, type);
        // Set for every type, though it matters to the combo rows alone.
        grid->setColComboItems(2, {QStringLiteral("空运"), QStringLiteral("海运")});
        grid->SetText(2, 2, before);
        // The same cell as column 2, row 2 of the grid.
        const QModelIndex idx = grid->model()->index(1, 1);
        QStyleOptionViewItem opt;
        QAbstractItemDelegate *d = grid->itemDelegate();
        // The delegate is called directly, in the steps a view would take: create, load, change,
        // write back. No view owns this editor, so the unique_ptr removes it.
        std::unique_ptr<QWidget> editor(d->createEditor(grid->viewport(), opt, idx));
        QVERIFY(editor);
        d->setEditorData(editor.get(), idx);
        // With nothing typed the editor goes back as it was loaded, which is what the "left" and
        // "kept" rows test.
        if (!typed.isEmpty()) {
            if (auto *de = qobject_cast<QDateEdit *>(editor.get()))
                de->setDate(QDate::fromString(typed, Qt::ISODate));
            else if (auto *te = qobject_cast<QTimeEdit *>(editor.get()))
                te->setTime(QTime::fromString(typed, Qt::ISODate));
            else if (auto *cb = qobject_cast<QComboBox *>(editor.get()))
                cb->setCurrentIndex(cb->findText(typed));
            else if (auto *le = qobject_cast<QLineEdit *>(editor.get())) {
                // The old text goes first, or the keys would be added to it. Keys are used because
                // QLineEdit::setText does not pass through the validator.
                le->clear();
                QTest::keyClicks(le, typed); // the validator refuses what does not fit
            }
        }
        d->setModelData(editor.get(), grid->model(), idx);
        QCOMPARE(grid->GetText(2, 2), after);
    }

    void checkCell()
    {
        grid->setColCellType(1, CellType::CheckBox);
        QSignalSpy changes(grid.get(), &SpreadGrid::Change);
        // A tick is stored as the text "1" and its removal as "0"; the check state is read back
        // from that text.
        QVERIFY(grid->model()->setData(grid->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(grid->GetText(1, 1), QStringLiteral("1"));
        QCOMPARE(grid->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(grid->model()->setData(grid->model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(grid->GetText(1, 1), QStringLiteral("0"));
        // One Change signal for each of the two clicks' worth of setData calls.
        QCOMPARE(changes.count(), 2);
        grid->setColLocked(1, true);
        // Locking the column makes the model itself refuse the tick, not just the mouse handling.
        QVERIFY(!grid->model()->setData(grid->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    }

    // A drag of a column border is saved once, when it ends.
    void dragSavesOnce()
    {
        QSignalSpy saves(grid.get(), &SpreadGrid::ColWidthChange);
        QHeaderView *h = grid->horizontalHeader();
        QWidget *vp = h->viewport();
        // The last pixel inside the first section, close enough to the border for the header to
        // start a resize there.
        const int border = h->sectionViewportPosition(0) + h->sectionSize(0) - 1;
        const int y = h->height() / 2;
        sendMouse(vp, QEvent::MouseButtonPress, {border, y}, Qt::LeftButton);
        // Forty moves of 2 pixels, ending 80 to the right of the border.
        for (int i = 1; i <= 40; ++i)
            sendMouse(vp, QEvent::MouseMove, {border + i * 2, y}, Qt::LeftButton);
        // The width changes while dragging, but nothing is reported until the button is let go.
        QCOMPARE(saves.count(), 0);
        // After the release no button is held any more, hence NoButton for the buttons.
        sendMouse(vp, QEvent::MouseButtonRelease, {border + 80, y}, Qt::NoButton);
        QCOMPARE(saves.count(), 1);
        // The signal names the column counting from 1, while the header's section is 0.
        QCOMPARE(saves.first().at(0).toInt(), 1);
        // The first section starts at the left edge, so border is about its old width; a drag of
        // 80 must have added well over 40.
        QVERIFY(grid->columnWidth(0) > border + 40);
        // A width set by a program, not a drag, reports at once.
        grid->horizontalHeader()->resizeSection(1, 150);
        QCOMPARE(saves.count(), 2);
    }

    void sortOrder_data()
    {
        QTest::addColumn<CellType>("type");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("sorted");
        // By sound the order is an, li, wang, zhang. Plain code point order would put 张 second,
        // before 李 and 王.
        QTest::newRow("chinese by pinyin") << CellType::Edit << QStringList{"张", "王", "安", "李"}
                                           << QStringList{"安", "李", "王", "张"};
        // Compared as text, 10 and 100 would come before 9.5.
        QTest::newRow("numbers by value") << CellType::Float << QStringList{"10", "9.5", "100", "-1"}
                                          << QStringList{"-1", "9.5", "10", "100"};
        // As text 2024-9-30 would follow 2024-10-01. The cells keep the way they were written, and
        // an empty date comes first.
        QTest::newRow("dates by value") << CellType::Date << QStringList{"2024-10-01", "2024-9-30", "", "2023-12-31"}
                                        << QStringList{"", "2023-12-31", "2024-9-30", "2024-10-01"};
        // The hour 9 has no leading zero, so text order would put 9:05:00 at the end.
        QTest::newRow("times by value") << CellType::Time << QStringList{"10:00:00", "9:05:00", "23:00:00", "00:00:01"}
                                        << QStringList{"00:00:01", "9:05:00", "10:00:00", "23:00:00"};
    }
    void sortOrder()
    {
        QFETCH(CellType, type);
        QFETCH(QStringList, cells);
        QFETCH(QStringList, sorted);
        // One row for each value; a spare empty row would turn up in the sorted result.
        grid->setMaxRows(int(cells.size()));
        grid->setColCellType(1, type);
        for (int r = 1; r <= cells.size(); ++r)
            grid->SetText(1, r, cells[r - 1]);
        grid->sortRows(1, true);
        QStringList got;
        for (int r = 1; r <= grid->MaxRows(); ++r)
            got << grid->GetText(1, r);
        QCOMPARE(got, sorted);
        grid->sortRows(1, false);
        // In descending order the first row must hold what was last before.
        QCOMPARE(grid->GetText(1, 1), sorted.last());
    }

    // The grid's tip style reaches its own tips only.
    void tipStyleScoped()
    {
        // The application-wide tip look, kept to show later that styling this grid did not change
        // it.
        const QPalette before = QToolTip::palette();
        const QFont beforeFont = QToolTip::font();
        core::editLogin().userId = QStringLiteral("tester");
        // Global settings: font, size 14, bold, then blue text on yellow. They are emptied at the
        // end of the case, so later grids do not pick them up.
        grid::GridTextTip = {QStringLiteral("Noto Sans CJK SC"), 14, true, false, QColor(Qt::blue), QColor(Qt::yellow)};
        grid::ApplySpreadTextTip(grid.get());
        QVERIFY(grid->textTips());
        QCOMPARE(grid->tipBackColor(), QColor(Qt::yellow));
        QCOMPARE(grid->tipTextColor(), QColor(Qt::blue));
        QCOMPARE(grid->tipFont().pointSize(), 14);
        // The tip style is kept as a text of its own; the grid's style sheet must stay empty, as
        // it would affect the cells as well.
        QVERIFY(grid->tipStyleSheet().contains(QStringLiteral("QToolTip")));
        // The grid itself keeps the plain style.
        QVERIFY(grid->styleSheet().isEmpty());
        QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), before.color(QPalette::ToolTipBase));
        QCOMPARE(QToolTip::font(), beforeFont);
        // A style sheet on the application would reach every window, so this must be empty too.
        QVERIFY(qApp->styleSheet().isEmpty());
        // A cell's tip shows in the grid's tip style.
        grid->SetText(1, 1, QStringLiteral("提示文字"));
        const QPoint at = grid->visualRect(grid->model()->index(0, 0)).center();
        // Sends the tip event for the middle of the cell directly, instead of waiting for the
        // mouse to rest there.
        QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("提示文字"));
        // QToolTip does not hand out its widget, so the label is looked up among the top-level
        // windows by the object name Qt gives it.
        QWidget *label = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
                label = w;
        QVERIFY(label);
        QCOMPARE(label->font().pointSize(), 14);
        QVERIFY(label->font().bold());
        QCOMPARE(label->palette().color(label->backgroundRole()), QColor(Qt::yellow));
        QCOMPARE(label->palette().color(label->foregroundRole()), QColor(Qt::blue));
        QToolTip::hideText();
        // Puts the global settings back to empty once the tip is hidden.
        grid::GridTextTip = {};
    }

    void leaveCellAndEditMode()
    {
        grid->setCellType(2, 3, CellType::Edit); // earlier cases left other kinds in the grid
        grid->setActiveCell(1, 1);
        // The spies start after the first setActiveCell, so that move is not counted.
        QSignalSpy leave(grid.get(), &SpreadGrid::LeaveCell);
        QSignalSpy mode(grid.get(), &SpreadGrid::EditMode);
        grid->setActiveCell(1, 1); // no move, no signal
        grid->setActiveCell(3, 1);
        grid->setActiveCell(2, 3);
        // Three calls but two signals: setting the cell that is already active counts as no move.
        QCOMPARE(leave.count(), 2);
        // The arguments are old column, old row, new column, new row.
        QCOMPARE(leave.first(), (QList<QVariant>{1, 1, 3, 1}));
        QCOMPARE(leave.last(), (QList<QVariant>{3, 1, 2, 3}));
        grid->edit(grid->model()->index(2, 1));
        QCOMPARE(mode.count(), 1);
        // Column 2, row 3, then 1 for opened and 0 for closed. The last flag tells whether the
        // text was changed, so it is false on opening.
        QCOMPARE(mode.last(), (QList<QVariant>{2, 3, 1, false}));
        // The editor of this cell, not a line edit an earlier editor left behind.
        auto *le = qobject_cast<QLineEdit *>(grid->indexWidget(grid->model()->index(2, 1)));
        QVERIFY(le);
        le->setText(QStringLiteral("新值"));
        QTest::keyClick(le, Qt::Key_Return);
        // The view commits and closes the editor on its next turn of the event loop.
        QTRY_COMPARE(grid->GetText(2, 3), QStringLiteral("新值"));
        QCOMPARE(mode.count(), 2);
        // Closing with Return after an edit reports 0 and true; leaving with Escape further down
        // reports 0 and false.
        QCOMPARE(mode.last(), (QList<QVariant>{2, 3, 0, true}));
        grid->edit(grid->model()->index(2, 1));
        // The first editor is gone by now, so the new one is fetched again from the cell.
        QTest::keyClick(qobject_cast<QLineEdit *>(grid->indexWidget(grid->model()->index(2, 1))), Qt::Key_Escape);
        QTRY_COMPARE(mode.last(), (QList<QVariant>{2, 3, 0, false}));
    }

    void totalsExact()
    {
        grid->setMaxRows(4);
        grid->setColCellType(2, CellType::Float);
        // The sum has 17 digits, more than a double holds exactly, and 0.1 + 0.2 is inexact in
        // binary too. The match on the last digit therefore needs decimal arithmetic.
        const QStringList v{"0.1", "0.2", "1234567890123.4567", "5"};
        for (int r = 1; r <= 4; ++r) {
            grid->SetText(1, r, QStringLiteral("x"));
            grid->SetText(2, r, v[r - 1]);
        }
        grid->setTotalsRow(true);
        // 0.1 + 0.2 + 1234567890123.4567 + 5.
        QCOMPARE(grid->totalText(2), QStringLiteral("1234567890128.7567"));
        QCOMPARE(grid->totalText(1), QString()); // a text column has no total
        grid->setRowHidden(4, true);
        // Hiding row 4 takes its 5 out of the total.
        QCOMPARE(grid->totalText(2), QStringLiteral("1234567890123.7567"));
        grid->SetText(2, 1, QStringLiteral("1.9"));
        // Raising 0.1 to 1.9 adds 1.8. The total follows the edit without being asked to
        // recalculate.
        QCOMPARE(grid->totalText(2), QStringLiteral("1234567890125.5567"));
        QVERIFY(grid->findChild<QWidget *>(QStringLiteral("TotalsRow"))->isVisible());
    }

    void headerSpans()
    {
        grid->setMaxCols(5);
        // Two heading rows, numbered 0 and 1. The plain headings go into row 0 and the span into
        // row 1.
        grid->setColumnHeaderRows(2);
        for (int c = 1; c <= 5; ++c)
            grid->setHeaderText(c, 0, QStringLiteral("列%1").arg(c));
        // Heading row 1, starting at column 2 and three columns wide, so it covers columns 2 to 4.
        grid->addHeaderSpan(1, 2, 3, QStringLiteral("应收"));
        int first = 0, count = 0;
        QString text;
        // Asked about a column in the middle, it still gives the start and width of the whole
        // span.
        QVERIFY(grid->headerSpanAt(3, 1, &first, &count, &text));
        QCOMPARE(first, 2);
        QCOMPARE(count, 3);
        QCOMPARE(text, QStringLiteral("应收"));
        // Column 5 lies just past the end of the span, and row 0 has no span. The text argument
        // may be left out.
        QVERIFY(!grid->headerSpanAt(5, 1, &first, &count));
        QVERIFY(!grid->headerSpanAt(3, 0, &first, &count));
        QCOMPARE(grid->headerText(3, 0), QStringLiteral("列3"));
        // Grabbing makes the grid paint its spanned header once; the check asks for a picture, not
        // for certain pixels.
        const QImage shot = grid->grab().toImage();
        QVERIFY(!shot.isNull());
        grid->clearHeaderSpans();
        QVERIFY(!grid->headerSpanAt(3, 1, &first, &count));
    }

    // The row header is as wide as its widest heading, the column header as
    // tall as its heading of most lines.
    void headerSizes()
    {
        const QFontMetrics rowFm = grid->verticalHeader()->fontMetrics();
        grid->setMaxRows(1000);
        // The header may take its new width on a later turn of the event loop, so this waits for
        // it.
        QTRY_VERIFY(grid->verticalHeader()->width() >= rowFm.horizontalAdvance(QStringLiteral("1000")));
        const int numbered = grid->verticalHeader()->sizeHint().width();
        // Column 0 is the row heading, so this replaces the number 1000 with a wider text.
        grid->SetText(0, 1000, QStringLiteral("本页合计金额"));
        QVERIFY(grid->verticalHeader()->sizeHint().width() > numbered);
        QTRY_VERIFY(grid->verticalHeader()->width() >= rowFm.horizontalAdvance(QStringLiteral("本页合计金额")));

        const QFontMetrics colFm = grid->horizontalHeader()->fontMetrics();
        grid->setMaxCols(3);
        // The height with one-line headings, against which the taller heading is measured.
        const int oneLine = grid->horizontalHeader()->sizeHint().height();
        QVERIFY(oneLine >= colFm.height());
        grid->setHeaderText(3, 0, QStringLiteral("金额\n(本币)\n含税"));
        // Two more lines must add about two line spacings; 2 pixels are allowed for differences in
        // margins.
        QVERIFY(grid->horizontalHeader()->sizeHint().height() >= oneLine + 2 * colFm.lineSpacing() - 2);
        QTRY_VERIFY(grid->horizontalHeader()->height() >= 3 * colFm.lineSpacing());
        // A hidden column's heading does not count.
        grid->setColHidden(3, true);
        // Back to exactly the first height, since the one heading of three lines is now hidden.
        QTRY_COMPARE(grid->horizontalHeader()->sizeHint().height(), oneLine);
    }

    // The grid draws its plain cells itself; they must look as the style
    // draws them from the model's roles: colours, alignment, Chinese text,
    // elided text, and the selected row and a check box beside them.
    void cellsPaintAsTheStyle_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("tipStyle"); // the grid's tips styled (a style sheet on the grid)
        QTest::newRow("plain") << true << false << false;
        QTest::newRow("a row selected") << true << true << false;
        QTest::newRow("disabled") << false << false << false;
        QTest::newRow("tips styled, a row selected") << true << true << true;
    }
    void cellsPaintAsTheStyle()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, selected);
        QFETCH(bool, tipStyle);
        // Done before the cells are filled, so both pictures below are taken with the tip style in
        // place.
        if (tipStyle)
            grid->setTipAppearance(QFont(QStringLiteral("Sans"), 11), QColor(0, 0, 128), QColor(255, 255, 225));
        grid->setMaxCols(6);
        grid->setMaxRows(6);
        grid->setColCellType(2, CellType::Float);
        grid->setColCellType(5, CellType::CheckBox);
        grid->setColAlignment(3, spread::HAlign::Center);
        // Far too narrow for the remark in this column, so the text has to be shortened with an
        // ellipsis.
        grid->setColWidth(4, 6);
        for (int r = 1; r <= 6; ++r) {
            grid->SetText(1, r, QStringLiteral("汉堡港 %1").arg(r));
            grid->SetText(2, r, QStringLiteral("%1.50").arg(r * 1234));
            grid->SetText(3, r, QStringLiteral("CY-CY"));
            grid->SetText(4, r, QStringLiteral("一段比格子宽得多的备注文字 with words"));
            // Odd rows are ticked and even rows are not, so both states of the box are painted.
            grid->SetText(5, r, r % 2 ? QStringLiteral("1") : QStringLiteral("0"));
            grid->SetText(6, r, QStringLiteral("两行\n文字"));
        }
        grid->setBlockBackColor(1, 2, 6, 2, QColor(255, 255, 0));
        grid->setBlockForeColor(1, 3, 6, 3, QColor(255, 0, 0));
        grid->setBlockBackColor(2, 4, 2, 5, QColor(200, 230, 255));
        grid->setCellAlignment(1, 5, spread::HAlign::Right);
        grid->setEnabled(enabled);
        if (selected) {
            grid->setSelectionBehavior(QAbstractItemView::SelectRows);
            // Qt counts from 0 here, so this selects the grid's row 2.
            grid->selectRow(1);
        }
        QWidget *vp = grid->viewport();
        // Taken first, while the grid still has its own delegate.
        const QImage ours = vp->grab().toImage();
        // The view does not take ownership of a delegate; giving it the grid as parent has it
        // deleted with the grid. From here Qt's standard delegate paints the same cells.
        grid->setItemDelegate(new QStyledItemDelegate(grid.get()));
        const QImage style = vp->grab().toImage();
        QCOMPARE(ours.size(), style.size());
        int differing = 0;
        // Every pixel counts: a single one off in colour, text position or ellipsis fails the
        // case.
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x)
                differing += ours.pixel(x, y) != style.pixel(x, y);
        QCOMPARE(differing, 0);
    }

    // Between renewColumns() and syncColumnView() widths and hidden columns
    // are kept for the sync: a width set twice in a reload (stored, then
    // fitted) resizes the header's section once, or not at all when it
    // ends as it was.
    void reloadResizesOnce()
    {
        QHeaderView *h = grid->horizontalHeader();
        grid->setColWidth(1, 20);
        // The width in pixels that goes with 20, the value the column must still have after the
        // reload.
        const int wide = h->sectionSize(0);
        // Starts after the first width was set, so it records only what happens from the reload
        // on.
        QSignalSpy resized(h, &QHeaderView::sectionResized);
        grid->renewColumns();
        grid->setColWidth(1, 8);
        grid->setColHidden(2, true);
        // The header keeps its old state during the reload, while ColWidth and ColHidden below
        // already answer with the new values.
        QCOMPARE(h->sectionSize(0), wide);
        QVERIFY(!h->isSectionHidden(1));
        QCOMPARE(grid->ColWidth(1), 8.0);
        QVERIFY(grid->ColHidden(2));
        // Back to the starting width before the sync: 20 to 8 to 20 must cost the first section no
        // resize at all.
        grid->setColWidth(1, 20);
        grid->syncColumnView();
        QCOMPARE(h->sectionSize(0), wide);
        QVERIFY(h->isSectionHidden(1));
        // Hiding a section also sends sectionResized, so the list need not be empty; it just must
        // not name section 0.
        for (const QList<QVariant> &args : resized)
            QVERIFY(args.at(0).toInt() != 0); // only the hidden column moved
        // Outside a reload a width reaches the header at once.
        grid->setColWidth(1, 8);
        QVERIFY(h->sectionSize(0) < wide);
    }

    // Captions are measured once each; a changed caption is measured anew.
    void headerFollowsCaptions()
    {
        QHeaderView *h = grid->horizontalHeader();
        grid->setHeaderText(1, 0, QStringLiteral("运价"));
        const int oneLine = h->sizeHint().height();
        grid->setHeaderText(1, 0, QStringLiteral("运价\n(美元)"));
        QVERIFY(h->sizeHint().height() > oneLine);
        grid->setHeaderText(1, 0, QStringLiteral("运价"));
        // The old caption must bring back the old height; a measurement left over from the
        // two-line caption would keep the header tall.
        QCOMPARE(h->sizeHint().height(), oneLine);
    }

    void placeholders_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // Each question mark becomes a numbered parameter, counted from 1 in the order of
        // appearance.
        QTest::newRow("plain") << "a = ? AND b = ?" << "a = $1 AND b = $2";
        // Inside a text literal or a quoted name the mark is plain text and uses up no number, so
        // the real one becomes $1.
        QTest::newRow("quoted") << "a = '?' AND b = \"x?\" AND c = ?" << "a = '?' AND b = \"x?\" AND c = $1";
        // The doubled quote belongs to the literal and does not end it, so the mark behind it is
        // still text.
        QTest::newRow("doubled quote") << "a = 'it''s ?' AND b = ?" << "a = 'it''s ?' AND b = $1";
        // A line comment ends with its line, and the block comment at its closing sign, so the
        // last mark is a parameter again.
        QTest::newRow("comments") << "a = ? -- why?\n AND /* ? */ b = ?" << "a = $1 -- why?\n AND /* ? */ b = $2";
        // The literal is a single backslash. It does not escape the closing quote, which would
        // leave the literal open.
        QTest::newRow("escape clause") << "x ILIKE ? ESCAPE '\\'" << "x ILIKE $1 ESCAPE '\\'";
    }
    void placeholders()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromUtf8(db::RowReader::numberPlaceholders(sql)), expected);
    }

    // Values read straight from the server show as the grid always showed them.
    void readerFill()
    {
        db::RowReader reader(core::Db());
        // Row 1 has a value of nearly every kind and row 2 is mostly NULL. The last column is
        // filled by the two parameters, the second of which is a null QVariant.
        QVERIFY(reader.exec(QStringLiteral(
            "SELECT * FROM (VALUES (1, '上海'::citext, true, 12.3400::numeric(19,4), date '2024-03-05',"
            " timestamp '2024-03-05 00:00:00', timestamp '2024-03-05 08:09:10.5', time '07:08:09.25', NULL::text, ?::text),"
            " (2, '', false, NULL, NULL, NULL, NULL, NULL, 'x', ?)) v(id, name, ok, amount, d, midnight, ts, t, n, p)"
            " ORDER BY id"),
            {QStringLiteral("甲"), QVariant()}));
        QVERIFY(grid->fillFromReader(reader));
        // The fill sets the size itself: the 3 by 3 grid becomes 2 rows of 10 columns, with the
        // field names as headings.
        QCOMPARE(grid->MaxRows(), 2);
        QCOMPARE(grid->MaxCols(), 10);
        QCOMPARE(grid->GetText(2, 0), QStringLiteral("name"));
        // True shows as 1 and the amount keeps its four decimals. A timestamp at midnight shows
        // its date alone, fractions of a second are cut off, so 10.5 becomes 10, and NULL is
        // empty.
        const QStringList row1{"1", "上海", "1", "12.3400", "2024-03-05", "2024-03-05", "2024-03-05 08:09:10", "07:08:09", "", "甲"};
        for (int c = 1; c <= 10; ++c)
            QCOMPARE(grid->GetText(c, 1), row1[c - 1]);
        // False shows as 0, not as an empty cell; the null parameter below does read as empty.
        QCOMPARE(grid->GetText(3, 2), QStringLiteral("0"));
        QCOMPARE(grid->GetText(10, 2), QString());
        // The cell's bytes are UTF-8, as the byte view shows them without conversion.
        QCOMPARE(grid->cellUtf8(2, 1), QByteArrayView("上海"));
    }

    void readerFailsPartWay()
    {
        db::RowReader reader(core::Db());
        // The first two rows give 5 and 10, and the third divides by zero. The statement thus
        // starts well and fails while its rows are being read.
        QVERIFY(reader.exec(QStringLiteral("SELECT 10 / (3 - g) AS q FROM generate_series(1, 5) g")));
        QVERIFY(!grid->fillFromReader(reader));
        QCOMPARE(reader.error().code, QStringLiteral("22012"));
        // The connection reports the same error as the reader, so code that looks at either one
        // learns of it.
        QCOMPARE(core::Db().lastError().code, QStringLiteral("22012"));
        // The rows read before the failure are no list.
        QCOMPARE(grid->MaxRows(), 0);
        // The connection is free for the next statement.
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT 41 + 1")).toInt(), 42);
        db::RowReader bad(core::Db());
        // An unknown table is refused by exec() itself, before there is any row to read.
        QVERIFY(!bad.exec(QStringLiteral("SELECT * FROM no_such_table")));
        QCOMPARE(bad.error().code, QStringLiteral("42P01"));
        // A reader left part way does not block the connection.
        {
            // One row of 10000 is read and the reader is then destroyed. Its end must clear away
            // the rest, or the next statement would find the connection busy.
            db::RowReader half(core::Db());
            QVERIFY(half.exec(QStringLiteral("SELECT g FROM generate_series(1, 10000) g")));
            QVERIFY(half.next());
        }
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT 7")).toInt(), 7);
    }

    // The link ends half way through a long list: the clerk reads why in
    // Chinese, the grid shows none of it, and the next reading works.
    void readerCutHalfWay()
    {
        // Sits between a connection and the server and can break the link inside a reply.
        test::ReplyCutter cutter;
        QVERIFY(cutter.ok());
        // A connection of its own, so the cut does not hit the one the other cases share.
        db::Connection via;
        QVERIFY(via.open(cutter.through(core::Db().params())));
        // Set up after the connection is open, so the cut falls into the answer to the query below
        // and not into the opening.
        cutter.passHalfOfCut();
        cutter.cutAnswer(1);
        db::RowReader reader(via);
        // The answer is long enough for the first rows to arrive, so exec() succeeds and the break
        // shows up during the reading.
        QVERIFY2(reader.exec(QStringLiteral("SELECT g, repeat('x', 20) FROM generate_series(1, ?) g"), {200000}),
                 qPrintable(reader.error().message));
        QVERIFY(!grid->fillFromReader(reader));
        QVERIFY(cutter.cutDone());
        // Some rows came through and some did not, so the failure really lay part way.
        QVERIFY(reader.rowsRead() > 0 && reader.rowsRead() < 200000);
        QCOMPARE(grid->MaxRows(), 0);
        const QString said = reader.error().message;
        QVERIFY2(said.contains(QStringLiteral("连接中断")) && said.contains(QStringLiteral("不完整")), qPrintable(said));
        // No character may lie between A and z, which keeps any English text of the driver or the
        // server out of the message.
        for (const QChar ch : said)
            QVERIFY2(ch.unicode() < u'A' || ch.unicode() > u'z', qPrintable(said));
        QCOMPARE(via.lastError().message, said);
        db::RowReader again(via);
        // The same connection is used again, so it must work once more after the break.
        QVERIFY2(again.exec(QStringLiteral("SELECT generate_series(1, 3)")), qPrintable(again.error().message));
        QVERIFY(grid->fillFromReader(again));
        QCOMPARE(grid->MaxRows(), 3);
    }

    // Every row of a long result is read in order, outside a transaction
    // and inside one, and the reader leaves the transaction as it found it.
    void readerLongResults_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("inTransaction");
        // Includes an empty result, a single row and both neighbours of 1000, where reading in
        // blocks could lose or repeat a row.
        for (int rows : {0, 1, 999, 1000, 1001, 2638, 25000}) {
            QTest::addRow("%d rows", rows) << rows << false;
            QTest::addRow("%d rows in a transaction", rows) << rows << true;
        }
    }
    void readerLongResults()
    {
        QFETCH(int, rows);
        QFETCH(bool, inTransaction);
        auto &db = core::Db();
        if (inTransaction)
            QVERIFY(db.begin());
        db::RowReader reader(db);
        // Row g carries g % 7 characters: row 8 has one, row 13 six, and every seventh an empty
        // text. A shifted or repeated row therefore shows in the text as well as in the number.
        QVERIFY(reader.exec(QStringLiteral("SELECT g, repeat('字', g % 7) AS t FROM generate_series(1, ?) g ORDER BY g"),
                            {rows}));
        QCOMPARE(reader.fieldNames(), (QStringList{QStringLiteral("g"), QStringLiteral("t")}));
        int n = 0;
        bool inOrder = true;
        while (reader.next()) {
            ++n;
            // Gathered in one flag and checked after the loop. With 0 rows the loop does not run,
            // the flag stays true and n stays 0.
            inOrder = inOrder && reader.value(0).toInt() == n
                      && QString::fromUtf8(reader.value(1)) == QString(n % 7, QChar(0x5B57));
        }
        QVERIFY(inOrder);
        QCOMPARE(n, rows);
        // next() also returns false when reading fails, so the end of the loop alone does not
        // prove that all went well.
        QVERIFY(!reader.error().isError());
        // now() equals the statement's time only outside a transaction block.
        const QString outside = QStringLiteral("SELECT now() = statement_timestamp()");
        // In PostgreSQL now() is the start of the transaction. It differs here if the block opened
        // above is still open, and is equal if the reader left none behind.
        QCOMPARE(db.scalar(outside).toBool(), !inTransaction);
        if (inTransaction)
            QVERIFY(db.commit());
        // After the commit, or without any block, the connection is outside a transaction again.
        QCOMPARE(db.scalar(outside).toBool(), true);
    }

    // What a read's SELECT writes (through a function) is kept, and a
    // SELECT INTO is read as before.
    void readerKeepsWrites()
    {
        auto &db = core::Db();
        QVERIFY(db.execute(QStringLiteral("CREATE TABLE reader_calls (n int)")));
        // Each call adds one row, so reading the SELECT below writes to the table as a side
        // effect.
        QVERIFY(db.execute(QStringLiteral("CREATE FUNCTION reader_note(int) RETURNS int LANGUAGE sql VOLATILE AS "
                                          "'INSERT INTO reader_calls VALUES ($1) RETURNING $1'")));
        {
            db::RowReader reader(db);
            QVERIFY(reader.exec(QStringLiteral("SELECT reader_note(g) FROM generate_series(1, 3) g")));
            int n = 0;
            while (reader.next())
                ++n;
            QCOMPARE(n, 3);
        }
        // The reader is gone and must not have left a transaction open, as its writes would then
        // still be waiting for a commit.
        QVERIFY(db.scalar(QStringLiteral("SELECT now() = statement_timestamp()")).toBool());
        // Another connection sees committed rows alone, so a count of 3 proves that the writes
        // were kept.
        db::Connection other(QStringLiteral("reader_other"));
        QVERIFY(other.open(db.params()));
        QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM reader_calls")).toInt(), 3);
        {
            db::RowReader into(db);
            // SELECT INTO makes a table and returns no rows; the reader must take that as an empty
            // result without an error.
            QVERIFY2(into.exec(QStringLiteral("SELECT 5 AS five INTO TEMP reader_into")), qPrintable(into.error().message));
            while (into.next()) {}
            QVERIFY(!into.error().isError());
        }
        // A temporary table exists for its own session alone, so it is read on the connection that
        // made it.
        QCOMPARE(db.scalar(QStringLiteral("SELECT five FROM reader_into")).toInt(), 5);
        // Removed because the cases after this one use the same database.
        QVERIFY(db.execute(QStringLiteral("DROP TABLE reader_calls")));
        QVERIFY(db.execute(QStringLiteral("DROP FUNCTION reader_note(int)")));
    }

    void compactRecordset()
    {
        const auto rs = db::Recordset::read(core::Db(),
            QStringLiteral("SELECT 1 AS i, 9000000000::bigint AS b, 1.5000::numeric(19,4) AS n, true AS ok,"
                           " date '2024-02-29' AS d, timestamp '2024-02-29 13:14:15' AS ts, NULL::int AS z,"
                           " '汉字'::text AS t, '\\x0001ff'::bytea AS bin, ? AS p"),
            {QStringLiteral("值")});
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), 1);
        // The field is named i in the query and is found as I: names are matched without regard to
        // case.
        QCOMPARE(rs->value(QStringLiteral("I")).typeId(), int(QMetaType::Int));
        // Too large for 32 bits, so a value squeezed through an int would show here.
        QCOMPARE(rs->value(QStringLiteral("b")).toLongLong(), 9000000000LL);
        // The trailing zeros of the numeric's four decimals are kept.
        QCOMPARE(rs->value(QStringLiteral("n")).toString(), QStringLiteral("1.5000"));
        QCOMPARE(rs->value(QStringLiteral("ok")).toBool(), true);
        QCOMPARE(rs->value(QStringLiteral("d")).toDate(), QDate(2024, 2, 29));
        QCOMPARE(rs->value(QStringLiteral("ts")).toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15)));
        QVERIFY(rs->isNull(QStringLiteral("z")));
        QVERIFY(!rs->isNull(QStringLiteral("t")));
        QCOMPARE(rs->text(QStringLiteral("t")), QStringLiteral("汉字"));
        // The length is given because the first byte is a NUL, at which a plain C string would
        // end.
        QCOMPARE(rs->value(QStringLiteral("bin")).toByteArray(), QByteArray("\x00\x01\xff", 3));
        QCOMPARE(rs->text(QStringLiteral("p")), QStringLiteral("值"));
        // The same values through Qt's driver give the same recordset.
        const auto viaQt = core::Db().query(QStringLiteral("SELECT 1 AS i, 1.5000::numeric(19,4) AS n, true AS ok,"
                                                           " date '2024-02-29' AS d, NULL::int AS z"));
        QVERIFY(viaQt);
        QCOMPARE(viaQt->value(0), QVariant(1));
        QCOMPARE(viaQt->value(QStringLiteral("n")).toString(), QStringLiteral("1.5000"));
        QCOMPARE(viaQt->value(QStringLiteral("d")).toDate(), QDate(2024, 2, 29));
        QVERIFY(viaQt->isNull(QStringLiteral("z")));
        db::Recordset copy = *rs;
        QCOMPARE(copy.text(QStringLiteral("t")), QStringLiteral("汉字"));
        SpreadGrid g;
        // Columns follow the order of the fields, so column 4 is ok, 6 is ts and 7 is the NULL z.
        g.fillFromRecordset(*rs);
        QCOMPARE(g.GetText(4, 1), QStringLiteral("1"));
        QCOMPARE(g.GetText(6, 1), QStringLiteral("2024-02-29 13:14:15"));
        QCOMPARE(g.GetText(7, 1), QString());
    }

    // Values of every kind, as the recordset fills read them.
    static QString kindsSql()
    {
        // Row 1 has ordinary values, row 2 empty text and NULLs, row 3 a negative amount and times
        // at the edges of a day. kindsRow holds the texts they must show, so the two have to be
        // changed together.
        return QStringLiteral(
            "SELECT * FROM (VALUES (1, '上海'::text, true, 12.3400::numeric(19,4), date '2024-03-05',"
            " timestamp '2024-03-05 00:00:00', timestamp '2024-03-05 08:09:10.5', time '07:08:09.25', NULL::text,"
            " 9000000000::bigint), (2, '', false, NULL, NULL, NULL, NULL, NULL, 'x', NULL),"
            " (3, '安', true, -0.5000, date '2023-12-31', timestamp '2023-12-31 23:59:59.999', timestamp '2024-01-01 00:00:00.25',"
            " time '00:00:00', '乙', 7)) v(id, name, ok, amount, d, midnight, ts, t, n, big) ORDER BY id");
    }
    static QStringList kindsRow(int r)
    {
        // In row 3 23:59:59.999 is cut to 23:59:59, not rounded up to the next day. 00:00:00.25
        // keeps its time part, because the fraction makes it other than midnight, while row 1's
        // exact midnight shows the date alone.
        switch (r) {
        case 1: return {"1", "上海", "1", "12.3400", "2024-03-05", "2024-03-05", "2024-03-05 08:09:10", "07:08:09", "", "9000000000"};
        case 2: return {"2", "", "0", "", "", "", "", "", "x", ""};
        default: return {"3", "安", "1", "-0.5000", "2023-12-31", "2023-12-31 23:59:59", "2024-01-01 00:00:00", "00:00:00", "乙", "7"};
        }
    }
    static std::optional<db::Recordset> kindsRecordset(bool throughQt)
    {
        // The same query either through Qt's driver or read directly from the server. The result
        // is empty if the query fails, so callers check it first.
        return throughQt ? core::Db().query(kindsSql()) : db::Recordset::read(core::Db(), kindsSql());
    }
    // A grid with one column per field, by name, and extra empty columns.
    static void bindColumns(SpreadGrid &g, const db::Recordset &rs, int extra = 0)
    {
        // Grid columns count from 1 and fields from 0, so column c gets field c - 1. The extra
        // columns get no field.
        g.setMaxCols(rs.fieldCount() + extra);
        for (int c = 1; c <= rs.fieldCount(); ++c)
            g.setDataField(c, rs.fieldName(c - 1));
    }

    void sharedFill_data()
    {
        QTest::addColumn<bool>("throughQt");
        QTest::newRow("read from the server") << false;
        QTest::newRow("through Qt's driver") << true;
    }

    // A recordset fill whose fields are the grid's columns points at the
    // recordset's rows and shows what a copying fill shows.
    void sharedFill()
    {
        QFETCH(bool, throughQt);
        auto rs = kindsRecordset(throughQt);
        QVERIFY(rs);
        // Three ways to fill: columns that match the fields exactly, the same with one column
        // more, and a fill that makes its own columns.
        SpreadGrid shared, copied, whole;
        bindColumns(shared, *rs);
        bindColumns(copied, *rs, 1); // wider than the recordset: copied
        grid::FillSpreadFromRecordset(&*rs, &shared, 0);
        grid::FillSpreadFromRecordset(&*rs, &copied, 0);
        whole.fillFromRecordset(*rs);
        QCOMPARE(shared.MaxRows(), 3);
        QCOMPARE(copied.MaxRows(), 3);
        QCOMPARE(whole.MaxRows(), 3);
        // Equal addresses, not just equal texts: the cell points into the recordset's own row.
        QCOMPARE(shared.cellUtf8(2, 1).data(), rs->row(0).cell(1).data());
        QCOMPARE(whole.cellUtf8(2, 1).data(), rs->row(0).cell(1).data());
        // One column too many is enough for the grid to keep bytes of its own.
        QVERIFY(copied.cellUtf8(2, 1).data() != rs->row(0).cell(1).data());
        for (int r = 1; r <= 3; ++r) {
            QStringList expected = kindsRow(r);
            // Put in from the copying grid, so for this column the check comes down to both fills
            // agreeing.
            if (throughQt)
                expected[3] = copied.GetText(4, r); // Qt's driver decides the numeric's text
            for (int c = 1; c <= 10; ++c) {
                QCOMPARE(shared.GetText(c, r), expected[c - 1]);
                QCOMPARE(whole.GetText(c, r), expected[c - 1]);
                QCOMPARE(copied.GetText(c, r), expected[c - 1]);
                QCOMPARE(shared.cellUtf8(c, r), copied.cellUtf8(c, r));
            }
        }
        // Sharing must not change the count of text bytes, and the extra empty column adds none.
        QCOMPARE(shared.cellTextBytes(), copied.cellTextBytes());
        QCOMPARE(whole.GetText(2, 0), QStringLiteral("name"));
    }

    // Edits, sorts, deletes and column changes on borrowed rows, and the
    // grid outliving its recordset.
    void sharedRowsChange()
    {
        auto rs = kindsRecordset(false);
        QVERIFY(rs);
        // The columns match the fields exactly, so the fill below borrows the rows instead of
        // copying them.
        bindColumns(*grid, *rs);
        grid::FillSpreadFromRecordset(&*rs, grid.get(), 0);
        rs.reset(); // the grid keeps the rows alive
        QCOMPARE(grid->GetText(2, 1), QStringLiteral("上海"));
        QCOMPARE(grid->GetText(7, 1), QStringLiteral("2024-03-05 08:09:10"));

        // Changing one cell of a borrowed row must leave its nine other cells with their texts,
        // which the loop below checks.
        grid->SetText(2, 1, QStringLiteral("北京"));
        QStringList row1 = kindsRow(1);
        row1[1] = QStringLiteral("北京");
        for (int c = 1; c <= 10; ++c)
            QCOMPARE(grid->GetText(c, 1), row1[c - 1]);
        // An unchanged value leaves the row as it was.
        grid->SetText(3, 3, QStringLiteral("1"));
        // The text set in row 3 is the one already there, and the row's other cells still show the
        // same.
        QCOMPARE(grid->GetText(6, 3), QStringLiteral("2023-12-31 23:59:59"));

        // By id from high to low the rows are now 3, 2, 1, and the changed name has to travel with
        // id 1 to row 3.
        grid->sortRows(1, false);
        QCOMPARE(grid->GetText(1, 1), QStringLiteral("3"));
        QCOMPARE(grid->GetText(8, 1), QStringLiteral("00:00:00"));
        QCOMPARE(grid->GetText(3, 2), QStringLiteral("0"));
        QCOMPARE(grid->GetText(2, 3), QStringLiteral("北京"));
        QCOMPARE(grid->GetText(6, 3), QStringLiteral("2024-03-05"));

        // Takes out id 2, leaving ids 3 and 1.
        grid->deleteRows(2);
        QCOMPARE(grid->MaxRows(), 2);
        QCOMPARE(grid->GetText(7, 1), QStringLiteral("2024-01-01 00:00:00"));
        QCOMPARE(grid->GetText(3, 2), QStringLiteral("1"));
        // An empty row goes in at the top, so id 3 is now in row 2 and id 1 in row 3.
        grid->insertRows(1);
        QCOMPARE(grid->GetText(1, 1), QString());
        QCOMPARE(grid->GetText(4, 2), QStringLiteral("-0.5000"));

        // Fewer columns keep the shown texts; more read as empty.
        grid->setMaxCols(8);
        // With 8 columns the last two fields are cut off. The remaining texts must read as before,
        // including the bool and the shortened timestamp.
        QCOMPARE(grid->GetText(3, 2), QStringLiteral("1"));
        QCOMPARE(grid->GetText(6, 2), QStringLiteral("2023-12-31 23:59:59"));
        QCOMPARE(grid->GetText(8, 3), QStringLiteral("07:08:09"));
        grid->setMaxCols(12);
        QCOMPARE(grid->GetText(7, 3), QStringLiteral("2024-03-05 08:09:10"));
        QCOMPARE(grid->GetText(12, 3), QString());
        // A column added later has to accept text without disturbing the cells beside it.
        grid->SetText(12, 3, QStringLiteral("新"));
        QCOMPARE(grid->GetText(12, 3), QStringLiteral("新"));
        QCOMPARE(grid->GetText(3, 3), QStringLiteral("1"));

        // A refill leaves nothing of the old rows.
        grid->setMaxRows(0);
        // With no rows left, the grid must also have let go of its cell memory, borrowed rows
        // included.
        QCOMPARE(grid->cellMemoryBytes(), qint64(0));
    }

    // Fields in another order than the columns are copied into place.
    void reorderedFieldsCopy()
    {
        auto rs = kindsRecordset(false);
        QVERIFY(rs);
        grid->setMaxCols(10);
        // Turned round: column 1 takes the last field and column 10 the first, so the name, field
        // 1, ends up in column 9.
        for (int c = 1; c <= 10; ++c)
            grid->setDataField(c, rs->fieldName(10 - c));
        grid::FillSpreadFromRecordset(&*rs, grid.get(), 0);
        QVERIFY(grid->cellUtf8(9, 1).data() != rs->row(0).cell(1).data());
        // The recordset goes before the texts are compared, so the grid must hold them by itself.
        rs.reset();
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 10; ++c)
                QCOMPARE(grid->GetText(c, r), kindsRow(r)[10 - c]);
    }

    void jobProgress()
    {
        auto &db = core::Db();
        // Emptied first so that the row counts below hold whatever the fresh database came with.
        QVERIFY(db.execute(QStringLiteral("DELETE FROM a_kyywczlc")));
        // B2 has the lower sort order and so comes before B1, against the order of the codes.
        QVERIFY(db.execute(QStringLiteral("INSERT INTO inf_busid (code, cname, sorder) VALUES ('B1', '空运出口', 2), ('B2', '空运提单', 1)"
                                          " ON CONFLICT DO NOTHING")));
        // A step is known by its code and its flow together: 001 is 订舱 in B1 and 签单 in B2. Step
        // 002 is stored with yx 0.
        QVERIFY(db.execute(QStringLiteral("INSERT INTO inf_busmanager (code, busid, cname, yx) VALUES"
                                          " ('001', 'B1', '订舱', 1), ('001001', 'B1', '成功', 1), ('002', 'B1', '作废步骤', 0),"
                                          " ('001', 'B2', '签单', 1) ON CONFLICT DO NOTHING")));
        // L1 is complete. L2 is voided and uses the step that is no longer live, L3 has a result
        // code that does not exist and no time, and L4 belongs to another job.
        QVERIFY(db.execute(QStringLiteral(
            "INSERT INTO a_kyywczlc (code, ywdh, ywlx, ywmcdm, czjgdm, czry, qksm, czrq, yx) VALUES"
            " ('L1', 'JOB1', 'B1', '001', '001001', '小王', '备注一', '2025-01-02 03:04:05', 1),"
            " ('L2', 'JOB1', 'B1', '002', '', '小李', '', '2025-01-03 00:00:00', 0),"
            " ('L3', 'JOB1', 'B2', '001', '999', '小张', '', NULL, 1),"
            " ('L4', 'JOB2', 'B1', '001', '', '小赵', '', NULL, 1)")));
        grid->setMaxCols(7);
        QVERIFY(grid::FillAirJobProgress(grid.get(), QStringLiteral("JOB1")));
        // L4 is left out, while the voided L2 and the incomplete L3 are still listed.
        QCOMPARE(grid->MaxRows(), 3);
        // Column 1 holds the line's own code; hidden from the user, it can still be read with
        // GetText.
        QVERIFY(grid->ColHidden(1));
        // The flow with the lower sort order comes first.
        QCOMPARE(grid->GetText(1, 1), QStringLiteral("L3"));
        QCOMPARE(grid->GetText(2, 1), QStringLiteral("空运提单"));
        QCOMPARE(grid->GetText(3, 1), QStringLiteral("签单"));
        QCOMPARE(grid->GetText(6, 1), QString()); // no such result
        QCOMPARE(grid->GetText(4, 1), QString()); // stored without a time
        QCOMPARE(grid->GetText(2, 2), QStringLiteral("空运出口"));
        // The same step code 001 as in row 1, but looked up in the other flow.
        QCOMPARE(grid->GetText(3, 2), QStringLiteral("订舱"));
        QCOMPARE(grid->GetText(4, 2), QStringLiteral("2025-01-02 03:04:05"));
        QCOMPARE(grid->GetText(5, 2), QStringLiteral("小王"));
        QCOMPARE(grid->GetText(6, 2), QStringLiteral("成功"));
        QCOMPARE(grid->GetText(7, 2), QStringLiteral("备注一"));
        QCOMPARE(grid->GetText(3, 3), QString()); // the step is no longer live
        // Midnight is written out in full here, unlike in the general fills above, where it shows
        // the date alone.
        QCOMPARE(grid->GetText(4, 3), QStringLiteral("2025-01-03 00:00:00"));
        QCOMPARE(grid->cellForeColor(2, 2), QColor(Qt::black));
        // L2 is stored with yx 0, and that turns its text red.
        QCOMPARE(grid->cellForeColor(2, 3), QColor(255, 0, 0)); // voided
        QCOMPARE(grid->cellAlignment(7, 2), spread::HAlign::Left);
        // A job without lines is no failure: the fill succeeds, clears the earlier rows and leaves
        // column 1 hidden.
        QVERIFY(grid::FillAirJobProgress(grid.get(), QStringLiteral("NONE")));
        QCOMPARE(grid->MaxRows(), 0);
        QVERIFY(grid->ColHidden(1));
    }
};

// The .moc include below belongs to the Q_OBJECT class defined in this .cpp.
VT_TEST_MAIN(TstGridCells)
#include "tst_gridcells.moc"
