/*
 * Shows and edits a sheet of text cells in a table view, and gives callers an interface that
 * counts columns and rows from 1. The sheet held by the model is the record: column and row
 * settings are written there and then carried to the view, and a model reset has the view set up
 * from it again. A flag marks width changes made by the code, so that they are not reported as the
 * user's. A list may arrive in pages through a feed, which calls needing every row read to its end
 * first. The number and day functions at the end return views, cut from the given text where
 * possible.
 */
#include "platform/spread/SpreadGrid.h"

#include "platform/db/Recordset.h"
#include "platform/spread/SpreadModel.h"

#include "platform/db/RowReader.h"
#include "platform/decimal/Decimal.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Working.h"

#include <algorithm>
#include <QComboBox>
#include <QDateEdit>
#include <QHash>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressDialog>
#include <QStyleOptionHeader>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimeEdit>
#include <QToolTip>
#include <QApplication>
#include <climits>

namespace vt::spread {

namespace {

// Editors by cell kind; the cell keeps text whatever the editor.
class SpreadDelegate : public QStyledItemDelegate {
public:
    SpreadDelegate(SpreadGrid *grid, SpreadModel *model) : QStyledItemDelegate(grid), m_grid(grid), m_model(model) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The sheet counts rows and columns from 1, Qt's indexes from 0. The same shift is made
        // wherever the two meet.
        const int row = index.row() + 1;
        const int col = index.column() + 1;
        switch (m_model->cellType(col, row)) {
        case CellType::Date: {
            auto *e = new QDateEdit(parent);
            e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            e->setCalendarPopup(true);
            return e;
        }
        case CellType::Time: {
            auto *e = new QTimeEdit(parent);
            e->setDisplayFormat(QStringLiteral("hh:mm:ss"));
            return e;
        }
        case CellType::ComboBox: {
            auto *e = new QComboBox(parent);
            e->addItems(m_grid->comboItems(col, row));
            return e;
        }
        case CellType::Float:
        case CellType::Integer: {
            auto *e = new QLineEdit(parent);
            const bool whole = m_model->cellType(col, row) == CellType::Integer;
            // Both patterns take an empty text and a lone minus, so a cell can be cleared and a
            // negative number typed from its sign on. "12.5" passes for a Float cell and is
            // refused for an Integer one, and "1e5" is refused for both.
            e->setValidator(new QRegularExpressionValidator(
                QRegularExpression(whole ? QStringLiteral("^-?\\d*$") : QStringLiteral("^-?\\d*(\\.\\d*)?$")), e));
            return e;
        }
        default:
            return QStyledItemDelegate::createEditor(parent, option, index);
        }
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString t = index.data(Qt::EditRole).toString();
        // An editor opened on an empty cell remembers it; leaving it without
        // a change keeps the cell empty.
        editor->setProperty("vtStartedEmpty", t.trimmed().isEmpty());
        editor->setProperty("vtTouched", false);
        if (auto *d = qobject_cast<QDateEdit *>(editor)) {
            const QDate v = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
            // A date editor has no empty state, so an empty or unreadable cell opens on today. The
            // signal is connected after this first date is set; connected before, filling the
            // editor would already count as a change by the user.
            d->setDate(v.isValid() ? v : QDate::currentDate());
            connect(d, &QDateEdit::dateChanged, d, [d] { d->setProperty("vtTouched", true); });
        } else if (auto *tm = qobject_cast<QTimeEdit *>(editor)) {
            tm->setTime(QTime::fromString(t, QStringLiteral("hh:mm:ss")));
            connect(tm, &QTimeEdit::timeChanged, tm, [tm] { tm->setProperty("vtTouched", true); });
        } else if (auto *c = qobject_cast<QComboBox *>(editor)) {
            c->setCurrentIndex(c->findText(t));
            connect(c, &QComboBox::currentIndexChanged, c, [c] { c->setProperty("vtTouched", true); });
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Without this check, passing through an empty date cell would store today's date in it,
        // and an empty time cell would get a time nobody entered. Only the date, time and list
        // editors use it; a line editor can hold an empty text itself.
        const bool untouchedEmpty =
            editor->property("vtStartedEmpty").toBool() && !editor->property("vtTouched").toBool();
        if (auto *d = qobject_cast<QDateEdit *>(editor)) {
            if (!untouchedEmpty)
                model->setData(index, d->date().toString(QStringLiteral("yyyy-MM-dd")), Qt::EditRole);
        } else if (auto *tm = qobject_cast<QTimeEdit *>(editor)) {
            if (!untouchedEmpty)
                model->setData(index, tm->time().toString(QStringLiteral("hh:mm:ss")), Qt::EditRole);
        } else if (auto *c = qobject_cast<QComboBox *>(editor)) {
            if (!untouchedEmpty)
                model->setData(index, c->currentText(), Qt::EditRole);
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
        }
    }

    // A plain text cell is drawn here from the sheet: the style's item
    // drawing lays each cell's text out twice (to elide, then to draw) after
    // reading every role through a QVariant, and that was most of a list's
    // paint. Selected, current and check or button cells keep the style's
    // look and go through it.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        constexpr QStyle::State special = QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Editing;
        const int row = index.row() + 1;
        const int col = index.column() + 1;
        // The sheet can be read only with this model's own rows and columns. An index of another
        // model is therefore given a type that sends it to the style's drawing below.
        const CellType t = index.model() == m_model ? m_model->cellType(col, row) : CellType::CheckBox;
        if ((option.state & special) || (option.features & QStyleOptionViewItem::Alternate) || t == CellType::CheckBox
            || t == CellType::Button) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // A view of the sheet's own bytes: nothing is copied or decoded until the text is known to
        // need drawing.
        const QByteArrayView utf8 = m_model->sheet().rows[size_t(row - 1)].cell(col);
        if (utf8.contains('\n')) { // lines of their own, as the style lays them
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QColor back = m_model->color(col, row, true);
        // Painted before the test for an empty text, so that a coloured cell without text still
        // shows its colour.
        if (back.isValid())
            painter->fillRect(option.rect, back);
        if (utf8.isEmpty())
            return;
        QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
            group = QPalette::Inactive;
        const QColor fore = m_model->color(col, row, false);
        const int margin = textMargin(option.widget);
        const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(option.direction);
        // The alignment is kept as for left-to-right text; visualAlignment swaps left and right
        // where the view runs right to left.
        textOption.setAlignment(QStyle::visualAlignment(option.direction, m_model->alignment(col, row, t)));
        QTextLayout layout(QString::fromUtf8(utf8), option.font);
        layout.setTextOption(textOption);
        layout.setCacheEnabled(true);
        QTextLine line = layOut(layout, textRect.width());
        if (line.naturalTextWidth() > textRect.width()) {
            // Too wide: elided as the style would, laid out again.
            layout.setText(QFontMetrics(option.font).elidedText(layout.text(), option.textElideMode, textRect.width()));
            line = layOut(layout, textRect.width());
        }
        const int height = int(line.height());
        const bool overflows = height > textRect.height();
        if (overflows) {
            painter->save();
            painter->setClipRect(option.rect, Qt::IntersectClip);
        }
        painter->setPen(fore.isValid() ? fore : option.palette.color(group, QPalette::Text));
        layout.draw(painter, QPointF(textRect.x(), textRect.y() + (textRect.height() - height) / 2));
        if (overflows)
            painter->restore();
    }

private:
    // Creates a single line, so only what stands on that line is drawn. The returned line belongs
    // to the layout and stands until the layout is laid out again, which is why paint takes a new
    // one after eliding.
    static QTextLine layOut(QTextLayout &layout, int width)
    {
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(width);
        layout.endLayout();
        return line;
    }

    // The style's space either side of a cell's text, asked once per style.
    int textMargin(const QWidget *widget) const
    {
        const QStyle *style = widget ? widget->style() : QApplication::style();
        // Keyed by the style's address, so a change of style is noticed at the next paint. The
        // extra pixel matches the margin Qt's common style puts beside an item's text, which keeps
        // cells drawn here in line with those drawn by the style.
        if (style != m_marginStyle) {
            m_marginStyle = style;
            m_margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        }
        return m_margin;
    }

    SpreadGrid *m_grid;
    SpreadModel *m_model;
    mutable const QStyle *m_marginStyle = nullptr;
    mutable int m_margin = 0;
};

} // namespace

// A header that measures each caption once: the view asks the header's size
// after every reload, and the header then measures its sections again
// (shaping each caption), though a reload rarely changes a caption.
class MeasuredHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        if (!model())
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        // The caption and the sort arrow are all of a section that changes
        // its size here (no icons; font and style clear the cache).
        QString key = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        // The sort arrow takes room, so a caption with it must not share the size of the same
        // caption without it. The added character is no valid text character and so cannot come
        // from a real caption.
        if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex)
            key.append(QChar(0xFFFF));
        if (const auto it = m_sizes.constFind(key); it != m_sizes.cend())
            return *it;
        // Row headers put every row number they measure in here; the limit keeps a long list from
        // growing the table without end. Emptying it costs only new measuring.
        if (m_sizes.size() > 4096)
            m_sizes.clear();
        const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        m_sizes.insert(key, size);
        return size;
    }

    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            m_sizes.clear();
        QHeaderView::changeEvent(event);
    }

private:
    mutable QHash<QString, QSize> m_sizes;
};

// Qt sizes a header by measuring the first and the last hundred shown
// sections, and does so again after every reset, hidden column, heading or
// resize: each a text shaped, several times for each load of a list. The
// view uses only the column header's height and the row header's width,
// which one section of each kind decides: the column heading of most lines,
// the longest row number, and each other row heading.
class SpreadHeaderBase : public MeasuredHeader {
public:
    SpreadHeaderBase(Qt::Orientation o, QWidget *parent) : MeasuredHeader(o, parent) {}

    QSize sizeHint() const override
    {
        const QAbstractItemModel *m = model();
        const int n = count();
        if (!m || n == 0)
            return QHeaderView::sizeHint();
        const bool columns = orientation() == Qt::Horizontal;
        // First the sections are sorted out by their texts alone, which is cheap, and only the few
        // chosen ones are measured at the end. In a column header that is the first section with
        // the most lines. In a row header it is the first of the longest numbers, which stands for
        // all the shorter ones, and one section for each different other text.
        int deepest = -1, deepestLines = 0, longestNumber = -1;
        qsizetype longestDigits = 0;
        QList<int> others;
        QSet<QString> otherTexts;
        const auto consider = [&](int i) {
            const QString text = m->headerData(i, orientation(), Qt::DisplayRole).toString();
            if (columns) {
                const int lines = int(text.count(u'\n')) + 1;
                if (lines > deepestLines) {
                    deepestLines = lines;
                    deepest = i;
                }
                return;
            }
            const bool digits = !text.isEmpty()
                && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
            if (digits) {
                if (text.size() > longestDigits) {
                    longestDigits = text.size();
                    longestNumber = i;
                }
            } else if (!otherTexts.contains(text)) {
                otherTexts.insert(text);
                others << i;
            }
        };
        // The same sections Qt's own hint samples.
        int i = 0;
        for (int checked = 0; checked < 100 && i < n; ++i)
            if (!isSectionHidden(i)) {
                ++checked;
                consider(i);
            }
        // Keeps the two passes apart. With 250 shown sections the first takes 0 to 99 and the
        // second 249 down to 150; with 120 the second stops at 100, where the first ended, so no
        // section is looked at twice.
        const int stop = std::max(i, n - 100);
        for (int j = n - 1, checked = 0; j >= stop && checked < 100; --j)
            if (!isSectionHidden(j)) {
                ++checked;
                consider(j);
            }
        QSize hint(0, 0);
        for (int s : {deepest, longestNumber})
            if (s >= 0)
                hint = hint.expandedTo(sectionSizeFromContents(s));
        for (int s : std::as_const(others))
            hint = hint.expandedTo(sectionSizeFromContents(s));
        return hint;
    }
};

// Column headers of several levels, with cells that span columns.
class SpreadHeader : public SpreadHeaderBase {
public:
    SpreadHeader(SpreadGrid *grid) : SpreadHeaderBase(Qt::Horizontal, grid), m_grid(grid) {}

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        const Sheet &s = m_grid->m_model->sheet();
        // With one level and no spans Qt's own painting does. The code below is for the other
        // cases and draws every level of the section itself.
        if (s.headerRows <= 1 && s.headerSpans.empty()) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        const int col = logicalIndex + 1;
        const int levels = std::max(s.headerRows, 1);
        // Each level is as tall as its most lines: the header's height holds
        // every level's lines (headerData joins them).
        std::vector<int> lines(size_t(levels), 1);
        int allLines = 0;
        for (int level = 0; level < levels; ++level) {
            for (int c = 1; c <= s.maxCols; ++c)
                lines[size_t(level)] = std::max(lines[size_t(level)],
                                                int(s.cols[size_t(c)].headers.value(level).count(u'\n')) + 1);
            allLines += lines[size_t(level)];
        }
        int bottomEdge = rect.bottom();
        for (int level = 0; level < levels; ++level) {
            // Levels are stacked from the bottom up, level 0 lowest, each in proportion to its
            // lines. At a height of 50 with one line in level 0 and two in level 1, level 0 gets
            // 50 * 1 / 3 = 16 pixels. The last level runs to the top edge and gets the remaining
            // 34, so rounding leaves no gap.
            const int band = rect.height() * lines[size_t(level)] / allLines;
            const int top = level == levels - 1 ? rect.top() : bottomEdge + 1 - band;
            const int bottom = bottomEdge;
            bottomEdge = top - 1;
            QRect cell(rect.left(), top, rect.width(), bottom - top + 1);
            QString text = col <= s.maxCols ? s.cols[size_t(col)].headers.value(level) : QString();
            int first = 0, count = 0;
            QString spanText;
            if (m_grid->headerSpanAt(col, level, &first, &count, &spanText)) {
                // Each section under a span paints the whole span, not just its own part, so that
                // the text is centred over all of it whichever section is repainted. Hidden
                // columns take no part in the width. The smallest and largest positions are
                // searched for because columns may stand in another order than their numbers.
                int left = INT_MAX, right = INT_MIN;
                for (int c = first; c < first + count; ++c) {
                    if (isSectionHidden(c - 1))
                        continue;
                    const int x = sectionViewportPosition(c - 1);
                    left = std::min(left, x);
                    right = std::max(right, x + sectionSize(c - 1) - 1);
                }
                if (left <= right) {
                    cell.setLeft(left);
                    cell.setRight(right);
                }
                text = spanText;
            }
            QStyleOptionHeader opt;
            initStyleOption(&opt);
            opt.rect = cell;
            opt.section = logicalIndex;
            opt.text = text;
            opt.textAlignment = Qt::AlignCenter;
            painter->save();
            // The clip is the cell, which for a span reaches beyond this section's own rectangle.
            painter->setClipRect(cell);
            style()->drawControl(QStyle::CE_Header, &opt, painter, this);
            painter->restore();
        }
    }

private:
    SpreadGrid *m_grid;
};

// The totals row under the data, aligned with the columns.
class SpreadTotalsBar : public QWidget {
public:
    explicit SpreadTotalsBar(SpreadGrid *grid) : QWidget(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("TotalsRow"));
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        // The bar begins at the grid's frame and the viewport after the row header, so this is the
        // row header's width in the bar's coordinates. Column positions are relative to the
        // viewport and already include scrolling; with the offset added each total lands under its
        // column.
        const int offset = m_grid->viewport()->x() - x();
        if (m_grid->verticalHeader()->isVisible())
            p.drawText(QRect(0, 0, offset, height()), Qt::AlignCenter, QStringLiteral("合计"));
        for (int c = 1; c <= m_grid->MaxCols(); ++c) {
            if (m_grid->isColumnHidden(c - 1))
                continue;
            const QString t = m_grid->totalText(c);
            if (t.isEmpty())
                continue;
            const int left = m_grid->columnViewportPosition(c - 1) + offset;
            p.drawText(QRect(left + 2, 0, m_grid->columnWidth(c - 1) - 4, height()), Qt::AlignRight | Qt::AlignVCenter, t);
        }
    }

private:
    SpreadGrid *m_grid;
};

SpreadGrid::SpreadGrid(QWidget *parent) : QTableView(parent), m_model(new SpreadModel(this))
{
    setHorizontalHeader(new SpreadHeader(this));
    // As the view's own row header: clickable, the current row's number
    // highlighted.
    auto *rowHeader = new SpreadHeaderBase(Qt::Vertical, this);
    rowHeader->setSectionsClickable(true);
    rowHeader->setHighlightSections(true);
    setVerticalHeader(rowHeader);
    setModel(m_model);
    setItemDelegate(new SpreadDelegate(this, m_model));
    setSortingEnabled(false);
    setWordWrap(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &SpreadGrid::onSectionResized);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) { emit HeaderClick(section + 1); });
    // A click on any cell arrives here; the type is asked at that moment, so a cell turned into a
    // button later works without another connection.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        if (m_model->cellType(i.column() + 1, i.row() + 1) == CellType::Button)
            emit ButtonClicked(i.column() + 1, i.row() + 1);
    });
    // Slots run in the order they were connected. This comes after setModel, where the view
    // connected its own reset, so the view has started afresh before the sheet's widths and hidden
    // columns are put back.
    connect(m_model, &QAbstractItemModel::modelReset, this, &SpreadGrid::syncViewState);
    // Mouse events on a header go to its viewport, so the filter that follows drags has to sit
    // there and not on the header.
    horizontalHeader()->viewport()->installEventFilter(this);
    // The totals follow every change of the cells.
    auto totalsChanged = [this] {
        if (m_totalsBar)
            m_totalsBar->update();
    };
    connect(m_model, &QAbstractItemModel::dataChanged, this, totalsChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, totalsChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, totalsChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, totalsChanged);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, totalsChanged);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, totalsChanged);
}

bool SpreadGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // Set by any left press on the header, a plain click included. If no width changes
            // before the release, the list of pending columns is empty and nothing is reported.
            m_dragging = true;
        } else if (event->type() == QEvent::MouseButtonRelease && m_dragging) {
            // A drag saves its width once, when the border is let go.
            m_dragging = false;
            // The list is emptied before the signals go out, and the loop runs over its own copy:
            // a receiver that changes widths again cannot disturb it.
            const std::vector<int> cols = std::exchange(m_pendingWidths, {});
            for (int c : cols)
                emit ColWidthChange(c);
        }
    }
    return QTableView::eventFilter(watched, event);
}

bool SpreadGrid::viewportEvent(QEvent *event)
{
    // Qt's views repaint all their rows when the window gains or loses
    // focus, for the selection's inactive colours. Where both colour groups
    // are the same that repaint draws the same picture, and it came with
    // every window opened over the list (a job window from a double click).
    const QEvent::Type t = event->type();
    if (t == QEvent::ToolTip && m_tipHost) {
        // As the item views show a cell's tip, named as the tip host's.
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex i = indexAt(help->pos());
        const QString tip = i.isValid() ? m_model->data(i, Qt::ToolTipRole).toString() : QString();
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
            return false;
        }
        QToolTip::showText(help->globalPos(), tip, m_tipHost);
        return true;
    }
    if ((t == QEvent::WindowActivate || t == QEvent::WindowDeactivate)
        && palette().isEqual(QPalette::Active, QPalette::Inactive))
        return QAbstractScrollArea::viewportEvent(event);
    return QTableView::viewportEvent(event);
}

void SpreadGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current == previous)
        return;
    // Sent after the view has moved to the new cell. A column and row of 0 stand for no cell, as
    // when the first cell is entered or the last one is left.
    emit LeaveCell(previous.isValid() ? previous.column() + 1 : 0, previous.isValid() ? previous.row() + 1 : 0,
                   current.isValid() ? current.column() + 1 : 0, current.isValid() ? current.row() + 1 : 0);
}

bool SpreadGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // The base call can return true without an editor opening, as when a click toggles a check
    // box, and can come while one is already open. Comparing the state before and after reports
    // each opening once. The text is kept so that closeEditor can tell whether the cell changed.
    const bool wasEditing = state() == QAbstractItemView::EditingState;
    const bool opened = QTableView::edit(index, trigger, event);
    if (opened && !wasEditing && state() == QAbstractItemView::EditingState && index.isValid()) {
        m_editing = index;
        m_editStartText = m_model->text(index.column() + 1, index.row() + 1);
        emit EditMode(index.column() + 1, index.row() + 1, 1, false);
    }
    return opened;
}

void SpreadGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Persistent, so it still names the same cell if rows are added or removed while the editor
    // closes. m_editing is cleared before the base call, because with a next or previous hint that
    // call may open another editor, and edit() then sets m_editing anew; clearing it afterwards
    // would lose that cell.
    const QPersistentModelIndex was = m_editing;
    m_editing = QModelIndex();
    QTableView::closeEditor(editor, hint);
    if (was.isValid()) {
        const bool changed = m_model->text(was.column() + 1, was.row() + 1) != m_editStartText;
        emit EditMode(was.column() + 1, was.row() + 1, 0, changed);
    }
}

// Tab and Shift+Tab go to the next cell one can type into: a locked cell
// between two entry cells (a name filled from the code before it) is passed
// over, so what is typed after the Tab lands in the cell that takes it. A
// row with no such cell near (a read-only list) moves as before.
QModelIndex SpreadGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex first = QTableView::moveCursor(action, modifiers);
    if ((action != MoveNext && action != MovePrevious) || !first.isValid())
        return first;
    const int step = action == MoveNext ? 1 : -1;
    const int cols = m_model->columnCount(), rows = m_model->rowCount();
    const QHeaderView *across = horizontalHeader();
    // The walk starts at the cell Qt would go to and goes by visual position, so it follows the
    // columns as they stand on screen even when they have been moved.
    int row = first.row(), at = across->visualIndex(first.column());
    // Tries at most two rows' worth of cells: with 6 columns, 12 cells. This keeps a Tab in a long
    // read-only list from walking through all its rows; when nothing is found, Qt's own choice
    // holds.
    for (int left = 2 * cols; left > 0; --left) {
        const QModelIndex i = m_model->index(row, across->logicalIndex(at));
        if (!isRowHidden(row) && !isColumnHidden(i.column())
            && (i.flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
            return i;
        at += step;
        // Past the last column the walk goes on at the first column of the next row, and going
        // back, from the first column to the last of the row before. It stops at the sheet's ends
        // and does not wrap round.
        if (at < 0 || at >= cols) {
            at = at < 0 ? cols - 1 : 0;
            row += step;
            if (row < 0 || row >= rows)
                break;
        }
    }
    return first;
}

void SpreadGrid::setTipAppearance(const QFont &font, const QColor &text, const QColor &back)
{
    m_tipFont = font;
    m_tipText = text;
    m_tipBack = back;
    QStringList rules;
    if (text.isValid())
        rules << QStringLiteral("color: %1;").arg(text.name());
    if (back.isValid())
        rules << QStringLiteral("background-color: %1;").arg(back.name());
    // A quotation mark inside the family name would end the quoted string and spoil the rule, so
    // it is taken out.
    if (!font.family().isEmpty())
        rules << QStringLiteral("font-family: \"%1\";").arg(QString(font.family()).remove(u'"'));
    // A font sized in pixels reports a point size of -1; it then gets no size rule, and the tip
    // keeps its usual size.
    if (font.pointSize() > 0)
        rules << QStringLiteral("font-size: %1pt;").arg(font.pointSize());
    rules << (font.bold() ? QStringLiteral("font-weight: bold;") : QStringLiteral("font-weight: normal;"));
    rules << (font.italic() ? QStringLiteral("font-style: italic;") : QStringLiteral("font-style: normal;"));
    // The sheet sits on a hidden child the grid's tips name as theirs: so it
    // reaches only this grid's tips, and the grid itself keeps the plain
    // style (a sheet on the grid restyled it at its first load and made
    // every later paint of it go through the sheet). Set again unchanged it
    // would restyle the child.
    const QString sheet = QStringLiteral("QToolTip { %1 }").arg(rules.join(u' '));
    if (!m_tipHost) {
        m_tipHost = new QWidget(this);
        m_tipHost->setObjectName(QStringLiteral("TipStyle"));
        m_tipHost->hide();
    }
    if (m_tipHost->styleSheet() != sheet)
        m_tipHost->setStyleSheet(sheet);
}

QString SpreadGrid::tipStyleSheet() const { return m_tipHost ? m_tipHost->styleSheet() : QString(); }

// Spans belong to the active sheet. Levels count from 0 at the bottom and columns from 1; a span
// outside these bounds or without columns is ignored. Only a repaint follows, as a span's text has
// no part in the header's height.
void SpreadGrid::addHeaderSpan(int level, int col, int count, const QString &text)
{
    Sheet &s = m_model->sheet();
    if (level < 0 || col < 1 || count < 1)
        return;
    s.headerSpans.push_back({level, col, count, text});
    horizontalHeader()->viewport()->update();
}

void SpreadGrid::clearHeaderSpans()
{
    m_model->sheet().headerSpans.clear();
    horizontalHeader()->viewport()->update();
}

bool SpreadGrid::headerSpanAt(int col, int level, int *first, int *count, QString *text) const
{
    const Sheet &s = m_model->sheet();
    // The last span laid over a cell wins.
    for (auto it = s.headerSpans.rbegin(); it != s.headerSpans.rend(); ++it) {
        // A span at column 2 with a count of 3 covers columns 2, 3 and 4. Any of the three results
        // may be null; when no span covers the cell they are left untouched.
        if (it->level == level && col >= it->col && col < it->col + it->count) {
            if (first)
                *first = it->col;
            if (count)
                *count = it->count;
            if (text)
                *text = it->text;
            return true;
        }
    }
    return false;
}

void SpreadGrid::setTotalsRow(bool on)
{
    if (on == (m_totalsBar != nullptr))
        return;
    if (on) {
        m_totalsBar = new SpreadTotalsBar(this);
        m_totalsBar->show();
    } else {
        delete m_totalsBar;
        m_totalsBar = nullptr;
    }
    // Needed when switching off as well: QTableView sets its margins here with nothing at the
    // bottom, which gives the bar's strip back to the rows. With a bar, placeTotalsBar then takes
    // the strip again.
    updateGeometries();
}

bool SpreadGrid::totalsRow() const { return m_totalsBar != nullptr; }

QString SpreadGrid::totalText(int col) const
{
    // A total needs every row, so asking for one reads a paged list to its end. The bar asks while
    // it paints, so showing the bar does the same.
    const_cast<SpreadGrid *>(this)->fetchPendingRows(-1);
    const Sheet &s = m_model->sheet();
    if (col < 1 || col > s.maxCols)
        return {};
    const CellType t = s.cols[size_t(col)].type;
    if (t != CellType::Float && t != CellType::Integer)
        return {};
    // Summed as decimals, so cents do not drift as they would in binary fractions. Hidden rows,
    // empty cells and texts that are no number are left out; a number column with nothing to add
    // still gives the text of zero.
    Decimal sum;
    for (const RowData &r : s.rows) {
        if (r.extra && r.extra->hidden)
            continue;
        const QByteArrayView v = r.cell(col).trimmed();
        if (v.isEmpty())
            continue;
        if (const auto d = Decimal::parse(QString::fromLatin1(v)))
            sum += *d;
    }
    return sum.toString();
}

void SpreadGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeTotalsBar();
}

void SpreadGrid::updateGeometries()
{
    // The base call comes first: it sets the viewport margins afresh and would undo a strip
    // reserved before it.
    QTableView::updateGeometries();
    placeTotalsBar();
}

void SpreadGrid::placeTotalsBar()
{
    if (!m_totalsBar)
        return;
    const int h = verticalHeader()->defaultSectionSize();
    const QMargins m = viewportMargins();
    // Set only when it differs, because changing the margins resizes the viewport and can lead
    // back here.
    if (m.bottom() != h)
        setViewportMargins(m.left(), m.top(), m.right(), h);
    const QRect vp = viewport()->geometry();
    // The strip is one default row high and lies directly under the viewport, above a horizontal
    // scroll bar. QRect's bottom and right are the last pixels inside, hence the added ones.
    m_totalsBar->setGeometry(frameWidth(), vp.bottom() + 1, vp.right() + 1 - frameWidth(), h);
    m_totalsBar->raise();
    m_totalsBar->update();
}

SpreadGrid::~SpreadGrid() = default;

int SpreadGrid::MaxRows() const
{
    // A caller that loops up to MaxRows expects each of those rows to be there, so the rest of a
    // paged list is read first. While the feed itself is filling the sheet, the rows loaded so far
    // are the answer. loadedRows gives that figure at any time without reading.
    if (m_feed && !m_feeding)
        const_cast<SpreadGrid *>(this)->fetchPendingRows(-1);
    return m_model->sheet().maxRows;
}

void SpreadGrid::setMaxRows(int rows)
{
    // Ends paging: rows not read yet are given up, and none can be added later to a sheet whose
    // size was just set.
    m_feed.reset();
    m_model->setMaxRows(rows);
}

int SpreadGrid::loadedRows() const { return m_model->sheet().maxRows; }

int SpreadGrid::listRowCount() const
{
    // Gives the list's length without reading it where the feed can count. With 100 rows loaded, a
    // count of 1200 gives 1200, and a negative one, meaning unknown, gives 100. A feed without a
    // count function falls through to MaxRows, which reads all the rows.
    if (m_feed && !m_feeding && m_feed->count) {
        const std::shared_ptr<RowFeed> feed = m_feed;
        const int n = feed->count();
        // Rows the window added or removed since stay counted as they are.
        return n >= 0 ? std::max(n, loadedRows()) : loadedRows();
    }
    return MaxRows();
}

void SpreadGrid::setRowFeed(std::shared_ptr<RowFeed> feed) { m_feed = std::move(feed); }

void SpreadGrid::listRowsGone(int rows)
{
    if (m_feed && m_feed->gone)
        m_feed->gone(rows);
}

void SpreadGrid::fetchPendingRows(int wanted)
{
    // The feed fills this same grid and may call methods that ask for more rows; the flag makes
    // those inner calls return at once instead of starting a second read inside the first.
    if (!m_feed || m_feeding)
        return;
    // The feed stays alive for the call even when the window ends it.
    const std::shared_ptr<RowFeed> feed = m_feed;
    m_feeding = true;
    const bool more = feed->more(this, wanted);
    m_feeding = false;
    // A negative wish means all rows, so the feed is finished after it whatever it answers. The
    // comparison matters because the call may have set another feed, which must not be thrown away
    // in place of the old one.
    if ((!more || wanted < 0) && m_feed == feed)
        m_feed.reset();
}
bool SpreadGrid::readRestOfList()
{
    // True means that the whole list is in the sheet. After a cancel it is false: the rows read so
    // far stay, and the feed remains for later calls.
    if (!m_feed)
        return true;
    const int total = listRowCount();
    QProgressDialog progress(QStringLiteral("正在读取列表的其余行……"), QStringLiteral("取消"), 0,
                             std::max(total, loadedRows()), this);
    progress.setWindowTitle(ui::kDefaultTitle);
    progress.setWindowModality(Qt::WindowModal);
    // The total may be too low or unknown. With closing and resetting left on, the dialog would
    // end itself on reaching its maximum while rows are still being read.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(500);
    progress.setValue(loadedRows());
    ui::showWhileWorking(progress);
    // Pages of their own size (they double), so that the dialog moves and
    // hears the clerk between them.
    constexpr int kLargestStep = 50000;
    // The feed is tested each time round because it can go in two ways: fetchPendingRows drops it
    // after the last page, and an event handled below may end it. The page size is kept between 1
    // and 50,000, so a wish is never 0 or negative, which would ask for everything at once.
    while (m_feed && !progress.wasCanceled()) {
        fetchPendingRows(std::clamp(m_feed->pageRows, 1, kLargestStep));
        progress.setValue(std::min(loadedRows(), progress.maximum()));
        QCoreApplication::processEvents();
    }
    return !m_feed;
}

void SpreadGrid::selectAll()
{
    // The rest is read only where the selection mode can hold more than one item. If the user
    // cancels the reading, the selection stays as it was instead of covering only part of the
    // list.
    if (m_feed && selectionMode() != SingleSelection && selectionMode() != NoSelection && !readRestOfList())
        return;
    QTableView::selectAll();
}

int SpreadGrid::MaxCols() const { return m_model->sheet().maxCols; }

void SpreadGrid::setMaxCols(int cols)
{
    m_feed.reset();
    const int before = MaxCols();
    m_model->setMaxCols(cols);
    if (MaxCols() > before) {
        // Showing a hidden column makes the header report a new size. The flag keeps
        // onSectionResized from storing that as a width set by the user. The other places that set
        // it do so for the same reason.
        m_settingWidth = true;
        for (int c = before + 1; c <= MaxCols(); ++c) {
            const ColumnInfo &ci = m_model->sheet().cols[size_t(c)];
            setColumnHidden(c - 1, ci.hidden);
        }
        m_settingWidth = false;
    }
}

void SpreadGrid::renewColumns()
{
    // Starts a change of all columns that syncColumnView has to end. In between, setColHidden and
    // setColWidth write only to the sheet, so a column set several times moves the view once.
    m_columnViewDeferred = true;
    Sheet &s = m_model->sheet();
    for (int c = 1; c <= s.maxCols; ++c) {
        ColumnInfo &ci = s.cols[size_t(c)];
        // Only the level 0 heading survives; type, lock, width, field and the rest return to their
        // defaults. Column 0, the row headings, is left alone because the loop starts at 1.
        QStringList headers = ci.headers.mid(0, 1);
        const bool levelsDropped = headers.size() != ci.headers.size();
        ci = ColumnInfo{};
        ci.headers = std::move(headers);
        if (levelsDropped)
            emit m_model->headerDataChanged(Qt::Horizontal, c - 1, c - 1);
    }
}

void SpreadGrid::syncColumnView()
{
    m_columnViewDeferred = false;
    const Sheet &s = m_model->sheet();
    QHeaderView *h = horizontalHeader();
    int lastShown = 0;
    for (int c = s.maxCols; c >= 1 && lastShown == 0; --c)
        if (!s.cols[size_t(c)].hidden)
            lastShown = c;
    m_settingWidth = true;
    for (int c = 1; c <= s.maxCols; ++c) {
        const ColumnInfo &ci = s.cols[size_t(c)];
        // Each value is compared with what the view already has, so columns that did not change
        // cause no new layout.
        if (h->isSectionHidden(c - 1) != ci.hidden)
            setColumnHidden(c - 1, ci.hidden);
        if (ci.hidden)
            continue;
        // A column of no width of its own is as wide as a new one; a
        // stretched last column keeps the room it was given.
        if (ci.width < 0 && h->stretchLastSection() && c == lastShown)
            continue;
        // Widths are kept in average characters and turned into pixels by the grid's font: 10
        // characters at 7 pixels are 70. A negative width means that the column has none of its
        // own.
        const int pixels = ci.width >= 0 ? qRound(ci.width * charWidth()) : h->defaultSectionSize();
        if (h->sectionSize(c - 1) != pixels)
            setColumnWidth(c - 1, pixels);
    }
    m_settingWidth = false;
}

// Row and Col are a working position kept in the sheet for Text and setText. They are apart from
// the current cell on screen, which ActiveRow and ActiveCol give: setting them moves no cursor and
// sends no signal.
int SpreadGrid::Row() const { return m_model->sheet().row; }
void SpreadGrid::setRow(int row) { m_model->sheet().row = row; }
int SpreadGrid::Col() const { return m_model->sheet().col; }
void SpreadGrid::setCol(int col) { m_model->sheet().col = col; }
QString SpreadGrid::Text() const { return m_model->text(Col(), Row()); }
void SpreadGrid::setText(const QString &text) { m_model->setText(Col(), Row(), text); }
SpreadGrid::StoredValue SpreadGrid::storedValue(int col, int row) const
{
    // There are three answers: not known, known to be null, and a known text. The null flag tells
    // a null from an empty text, as both come with an empty string.
    const StoredCellOf c = m_model->storedCell(col, row);
    if (!c.known)
        return {};
    return {true, c.isNull, c.isNull ? QString() : QString::fromUtf8(c.text)};
}

void SpreadGrid::setStoredValue(int col, int row, const QString &text, bool isNull)
{
    m_model->setStoredCell(col, row, text, isNull);
}

QString SpreadGrid::GetText(int col, int row) const { return m_model->text(col, row); }
void SpreadGrid::SetText(int col, int row, const QString &text) { m_model->setText(col, row, text); }

int SpreadGrid::ActiveRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int SpreadGrid::ActiveCol() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

void SpreadGrid::setActiveCell(int col, int row)
{
    // Numbers below 1 count as 1. A cell beyond the sheet gives an invalid index, and the current
    // cell then stays where it is.
    const QModelIndex i = m_model->index(std::max(row, 1) - 1, std::max(col, 1) - 1);
    if (i.isValid())
        setCurrentIndex(i);
}

// Column 0, the row headings, counts as valid here, so the sheet keeps one more column record than
// it has columns. validCell, for single cells, leaves column 0 out.
static bool validCol(const Sheet &s, int col) { return col >= 0 && col <= s.maxCols; }

QString SpreadGrid::DataField(int col) const
{
    const Sheet &s = m_model->sheet();
    return validCol(s, col) ? s.cols[size_t(col)].dataField : QString();
}

void SpreadGrid::setDataField(int col, const QString &field)
{
    Sheet &s = m_model->sheet();
    if (validCol(s, col))
        s.cols[size_t(col)].dataField = field;
}

int SpreadGrid::columnOfField(const QString &field) const
{
    const Sheet &s = m_model->sheet();
    // Ignores case, and the first column with the field wins. The answer 0 means that no column
    // shows it.
    for (int c = 1; c <= s.maxCols; ++c)
        if (s.cols[size_t(c)].dataField.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return 0;
}

CellType SpreadGrid::colCellType(int col) const
{
    const Sheet &s = m_model->sheet();
    return validCol(s, col) ? s.cols[size_t(col)].type : CellType::Edit;
}

void SpreadGrid::setColCellType(int col, CellType type)
{
    Sheet &s = m_model->sheet();
    if (!validCol(s, col))
        return;
    s.cols[size_t(col)].type = type;
    // The whole column is repainted because its cells may now look different. Column 0 has no
    // index in the model, and an empty sheet has no cell to name.
    if (col > 0 && s.maxRows > 0)
        emit m_model->dataChanged(m_model->index(0, col - 1), m_model->index(s.maxRows - 1, col - 1));
}

bool SpreadGrid::colLocked(int col) const
{
    const Sheet &s = m_model->sheet();
    return validCol(s, col) && s.cols[size_t(col)].locked;
}

void SpreadGrid::setColLocked(int col, bool locked)
{
    Sheet &s = m_model->sheet();
    if (validCol(s, col))
        s.cols[size_t(col)].locked = locked;
}

bool SpreadGrid::ColHidden(int col) const
{
    const Sheet &s = m_model->sheet();
    return validCol(s, col) && s.cols[size_t(col)].hidden;
}

void SpreadGrid::setColHidden(int col, bool hidden)
{
    Sheet &s = m_model->sheet();
    if (!validCol(s, col))
        return;
    s.cols[size_t(col)].hidden = hidden;
    // During a deferred change syncColumnView will carry this to the view. Column 0 goes on at
    // once, because hiding it hides the row header, which syncColumnView does not look after.
    if (col > 0 && m_columnViewDeferred)
        return;
    m_settingWidth = true;
    if (col == 0)
        verticalHeader()->setVisible(!hidden);
    else
        setColumnHidden(col - 1, hidden);
    m_settingWidth = false;
}

// At least 1, since widths are divided by it.
int SpreadGrid::charWidth() const { return std::max(1, fontMetrics().averageCharWidth()); }

double SpreadGrid::ColWidth(int col) const
{
    const Sheet &s = m_model->sheet();
    if (!validCol(s, col))
        return 0;
    const double w = s.cols[size_t(col)].width;
    // A negative width stands for none set. For a data column the header's default is then given
    // in characters, so 100 pixels at 8 a character are 12.5; for column 0 the answer is 0.
    if (w >= 0 || col == 0)
        return std::max(w, 0.0);
    return double(horizontalHeader()->defaultSectionSize()) / charWidth();
}

void SpreadGrid::setColWidth(int col, double chars)
{
    Sheet &s = m_model->sheet();
    if (!validCol(s, col))
        return;
    // Kept at 0 or more, because a negative value would be read back as no width set.
    s.cols[size_t(col)].width = std::max(chars, 0.0);
    if (col == 0 || m_columnViewDeferred)
        return;
    m_settingWidth = true;
    setColumnWidth(col - 1, qRound(s.cols[size_t(col)].width * charWidth()));
    m_settingWidth = false;
}

void SpreadGrid::onSectionResized(int section, int, int newSize)
{
    // Skips changes made by the code, and the size of 0 that a header reports for a column being
    // hidden; stored as a width, that 0 would bring the column back with no width.
    if (m_settingWidth || newSize <= 0)
        return;
    Sheet &s = m_model->sheet();
    if (section + 1 > s.maxCols)
        return;
    // The sheet has the new width at every step of a drag, so ColWidth is right throughout. Only
    // the signal waits for the release, and each dragged column is listed for it once.
    s.cols[size_t(section) + 1].width = double(newSize) / charWidth();
    if (m_dragging) {
        if (std::find(m_pendingWidths.begin(), m_pendingWidths.end(), section + 1) == m_pendingWidths.end())
            m_pendingWidths.push_back(section + 1);
        return;
    }
    emit ColWidthChange(section + 1);
}

HAlign SpreadGrid::colAlignment(int col) const
{
    const Sheet &s = m_model->sheet();
    return validCol(s, col) ? s.cols[size_t(col)].align : HAlign::Default;
}

void SpreadGrid::setColAlignment(int col, HAlign align)
{
    Sheet &s = m_model->sheet();
    if (validCol(s, col))
        s.cols[size_t(col)].align = align;
}

void SpreadGrid::setColButtonText(int col, const QString &caption)
{
    Sheet &s = m_model->sheet();
    if (validCol(s, col))
        s.cols[size_t(col)].buttonText = caption;
}

void SpreadGrid::setColComboItems(int col, const QStringList &items)
{
    Sheet &s = m_model->sheet();
    if (validCol(s, col))
        s.cols[size_t(col)].combo = items;
}

int SpreadGrid::columnHeaderRows() const { return m_model->sheet().headerRows; }

void SpreadGrid::setColumnHeaderRows(int count)
{
    m_model->sheet().headerRows = std::max(count, 1);
    if (MaxCols() > 0)
        emit m_model->headerDataChanged(Qt::Horizontal, 0, MaxCols() - 1);
}

QString SpreadGrid::headerText(int col, int level) const
{
    const Sheet &s = m_model->sheet();
    return validCol(s, col) ? s.cols[size_t(col)].headers.value(level) : QString();
}

void SpreadGrid::setHeaderText(int col, int level, const QString &text)
{
    Sheet &s = m_model->sheet();
    // The level must already exist, so setColumnHeaderRows has to be called before the upper
    // levels get their texts; otherwise the text is dropped.
    if (!validCol(s, col) || level < 0 || level >= s.headerRows)
        return;
    QStringList &h = s.cols[size_t(col)].headers;
    // Fills the levels below with empty texts. Setting level 2 of a column that has only level 0
    // makes three entries, the middle one empty.
    while (h.size() <= level)
        h.append(QString());
    h[level] = text;
    if (col > 0)
        emit m_model->headerDataChanged(Qt::Horizontal, col - 1, col - 1);
}

static bool validCell(const Sheet &s, int col, int row)
{
    return col >= 1 && col <= s.maxCols && row >= 1 && row <= s.maxRows;
}

CellType SpreadGrid::cellType(int col, int row) const { return m_model->cellType(col, row); }

void SpreadGrid::setCellType(int col, int row, CellType type)
{
    if (!validCell(m_model->sheet(), col, row))
        return;
    // attrFor gives the cell a record of its own, whose type then applies to this cell whatever
    // the column's is. The position is checked first, so no record is made for a cell outside the
    // sheet.
    m_model->attrFor(col, row).type = type;
    m_model->cellChanged(col, row);
}

bool SpreadGrid::isLocked(int col, int row) const { return m_model->locked(col, row); }

void SpreadGrid::setCellLocked(int col, int row, bool locked)
{
    if (validCell(m_model->sheet(), col, row))
        m_model->attrFor(col, row).locked = locked;
}

HAlign SpreadGrid::cellAlignment(int col, int row) const
{
    // A value set for the cell itself comes before the column's. comboItems follows the same rule
    // for the lists the cell editor offers.
    if (const CellAttr *a = m_model->attr(col, row); a && a->align)
        return *a->align;
    return colAlignment(col);
}

void SpreadGrid::setCellAlignment(int col, int row, HAlign align)
{
    if (!validCell(m_model->sheet(), col, row))
        return;
    m_model->attrFor(col, row).align = align;
    m_model->cellChanged(col, row);
}

QStringList SpreadGrid::comboItems(int col, int row) const
{
    if (const CellAttr *a = m_model->attr(col, row); a && a->combo)
        return *a->combo;
    const Sheet &s = m_model->sheet();
    return validCol(s, col) ? s.cols[size_t(col)].combo : QStringList();
}

void SpreadGrid::setCellComboItems(int col, int row, const QStringList &items)
{
    if (validCell(m_model->sheet(), col, row))
        m_model->attrFor(col, row).combo = items;
}

QColor SpreadGrid::cellBackColor(int col, int row) const { return m_model->color(col, row, true); }
QColor SpreadGrid::cellForeColor(int col, int row) const { return m_model->color(col, row, false); }

void SpreadGrid::setBlockBackColor(int col1, int row1, int col2, int row2, const QColor &color)
{
    m_model->paintBlock(col1, row1, col2, row2, color, true);
}

void SpreadGrid::clearColors() { m_model->clearPaint(); }

void SpreadGrid::setBlockForeColor(int col1, int row1, int col2, int row2, const QColor &color)
{
    m_model->paintBlock(col1, row1, col2, row2, color, false);
}

void SpreadGrid::setBlockLocked(int col1, int row1, int col2, int row2, bool locked)
{
    Sheet &s = m_model->sheet();
    col1 = std::max(col1, 1);
    col2 = std::min(col2, s.maxCols);
    // A block over all rows is stored as the columns' own lock, without a record for each cell,
    // and so holds for rows added later too. In a sheet of 500 rows, rows 1 to 500 and rows 1 to
    // -1 both count as all; rows 1 to 499 are locked cell by cell.
    const bool allRows = row1 <= 1 && (row2 < 0 || row2 >= s.maxRows);
    if (allRows) {
        for (int c = col1; c <= col2; ++c)
            s.cols[size_t(c)].locked = locked;
        return;
    }
    for (int r = std::max(row1, 1); r <= std::min(row2, s.maxRows); ++r)
        for (int c = col1; c <= col2; ++c)
            m_model->attrFor(c, r).locked = locked;
}

bool SpreadGrid::RowHidden(int row) const
{
    const Sheet &s = m_model->sheet();
    if (row < 1 || row > s.maxRows)
        return false;
    const RowData &r = s.rows[size_t(row - 1)];
    return r.extra && r.extra->hidden;
}

void SpreadGrid::setRowHidden(int row, bool hidden)
{
    Sheet &s = m_model->sheet();
    if (row < 1 || row > s.maxRows)
        return;
    RowData &r = s.rows[size_t(row - 1)];
    // A row without extra data is not hidden, so showing it needs nothing. Going on would only
    // create that data for each row a caller shows.
    if (!hidden && !r.extra)
        return;
    r.ensureExtra().hidden = hidden;
    // The base is named because this class has its own setRowHidden, which counts from 1. The flag
    // in the sheet lets syncViewState hide the row again after a reset.
    QTableView::setRowHidden(row - 1, hidden);
}

void SpreadGrid::insertRows(int row, int count) { m_model->insertRows(row, count); }
void SpreadGrid::deleteRows(int row, int count) { m_model->deleteRows(row, count); }
void SpreadGrid::sortRows(int col, bool ascending, int fromRow, int toRow)
{
    // Sorting only the loaded rows would leave later pages at the end, out of order.
    fetchPendingRows(-1);
    m_model->sortRows(col, ascending, fromRow, toRow);
}

int SpreadGrid::sheetCount() const { return m_model->sheetCount(); }
void SpreadGrid::setSheetCount(int count) { m_model->setSheetCount(count); }
// Sheets count from 1 for callers and from 0 in the model; setActiveSheet makes the opposite
// shift.
int SpreadGrid::activeSheet() const { return m_model->activeSheet() + 1; }
void SpreadGrid::setActiveSheet(int sheet)
{
    // The rest of a paged list comes before its sheet is left.
    fetchPendingRows(-1);
    m_model->setActiveSheet(sheet - 1);
}

void SpreadGrid::setTextTips(bool on, int delayMs)
{
    m_model->tips = on;
    m_model->tipDelay = delayMs;
}

bool SpreadGrid::textTips() const { return m_model->tips; }

void SpreadGrid::fillFromRecordset(const db::Recordset &rs, bool headersFromFields) { m_model->fill(rs, headersFromFields); }

void SpreadGrid::appendRecordset(const db::Recordset &rs, const std::vector<int> &columnOfField)
{
    m_model->append(rs, columnOfField);
}

void SpreadGrid::fillFromQuery(QSqlQuery &query, bool headersFromFields) { m_model->fillFromQuery(query, headersFromFields); }

bool SpreadGrid::fillFromReader(db::RowReader &reader, bool headersFromFields, const std::vector<int> *columnOfField,
                                const std::vector<TextRule> *textRules, TrailingFields *trailing)
{
    return m_model->fillFromReader(reader, headersFromFields, columnOfField, textRules, trailing);
}

QByteArrayView SpreadGrid::cellUtf8(int col, int row) const { return m_model->cellUtf8(col, row); }

QString SpreadGrid::valueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Bool:
        // Qt's own text would be "true" or "false"; cells hold 1 and 0.
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A time of exactly midnight is taken as a date alone, so date columns that come from the
        // database as date and time show no row of zeros.
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                         : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide the error of binary fractions: 19.99 * 100 is stored as
        // 1998.9999999999998 and gives "1999".
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

void SpreadGrid::syncViewState()
{
    const Sheet &s = m_model->sheet();
    m_settingWidth = true;
    verticalHeader()->setVisible(!s.cols[0].hidden);
    for (int c = 1; c <= s.maxCols; ++c) {
        const ColumnInfo &ci = s.cols[size_t(c)];
        // A column with no width of its own keeps the size the header gives it.
        if (ci.width >= 0)
            setColumnWidth(c - 1, qRound(ci.width * charWidth()));
        setColumnHidden(c - 1, ci.hidden);
    }
    // Only rows with extra data can be hidden, so the others are passed over quickly. The base
    // method is called because the sheet already has the flag and only the view needs it.
    for (int r = 0; r < s.maxRows; ++r)
        if (s.rows[size_t(r)].extra && s.rows[size_t(r)].extra->hidden)
            QTableView::setRowHidden(r, true);
    m_settingWidth = false;
}

QColor colorFromNumber(qint64 value)
{
    // The lowest byte is red, then green, then blue: 255 is pure red and 16711680 (0xFF0000) pure
    // blue, the reverse of the order in HTML colours.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

qint64 SpreadGrid::cellMemoryBytes() const
{
    const Sheet &s = m_model->sheet();
    qint64 total = qint64(s.rows.capacity() * sizeof(RowData)) + s.pool.reservedBytes();
    // Several borrowed entries can point to one text pool; each pool is counted once, or shared
    // text would be added for every entry.
    std::vector<const db::TextPool *> counted;
    for (const auto &b : s.borrowed)
        if (std::find(counted.begin(), counted.end(), b->pool.get()) == counted.end()) {
            counted.push_back(b->pool.get());
            total += b->pool->reservedBytes();
        }
    for (const RowData &r : s.rows)
        if (r.extra)
            total += qint64(sizeof(RowExtra)) + r.extra->cells.size() * qint64(sizeof(CellAttr) + 16);
    return total;
}

qint64 SpreadGrid::cellTextBytes() const
{
    // The bytes of the texts themselves, in UTF-8. cellMemoryBytes counts what is reserved for
    // them, so the two together show how full the storage is.
    qint64 total = 0;
    for (const RowData &r : m_model->sheet().rows)
        for (int c = 1, n = r.ncols(); c <= n; ++c)
            total += r.cell(c).size();
    return total;
}


namespace {

// A number as the server writes one: an optional minus, digits without a
// leading zero (or a lone zero), an optional point and digits. Anything
// else goes through Decimal, as typed text would.
struct NumberParts {
    bool negative = false;
    QByteArrayView whole, fraction;
};
// Splits the text into views of its own bytes, valid as long as the text is. "-12.50" gives a
// minus, "12" and "50"; "12." passes with an empty fraction. ".5", "007", "+3", "1,000" and "1e5"
// are refused, and the parts may then be half filled, so they count only after true.
bool plainNumber(QByteArrayView t, NumberParts *p)
{
    qsizetype i = 0;
    p->negative = !t.isEmpty() && t[0] == '-';
    if (p->negative)
        ++i;
    const qsizetype wholeAt = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        ++i;
    p->whole = t.sliced(wholeAt, i - wholeAt);
    if (p->whole.isEmpty() || (p->whole.size() > 1 && p->whole[0] == '0'))
        return false;
    if (i == t.size()) {
        p->fraction = {};
        return true;
    }
    if (t[i] != '.')
        return false;
    const qsizetype fractionAt = ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        ++i;
    p->fraction = t.sliced(fractionAt, i - fractionAt);
    return i == t.size();
}

bool allZeros(QByteArrayView digits)
{
    // True for no digits at all as well, so a number without a fraction counts as having a zero
    // one.
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

// Typed or odd texts: as the grid's other number cells read them.
QByteArrayView viaDecimal(QByteArrayView text, QByteArray &scratch, int decimals)
{
    // A text that is no number comes back unchanged. Otherwise the result lies in scratch and
    // lasts only until scratch is next changed. A negative number of decimals asks for the
    // shortest form, others for exactly that many, with halves rounded away from zero.
    const auto d = Decimal::parse(QString::fromUtf8(text).trimmed());
    if (!d)
        return text;
    scratch = (decimals < 0 ? d->normalized().toString() : d->toString(decimals, RoundingMode::HalfAwayFromZero)).toUtf8();
    return scratch;
}

} // namespace

QByteArrayView CentsText(QByteArrayView text, QByteArray &scratch)
{
    NumberParts p;
    if (!plainNumber(text, &p))
        return viaDecimal(text, scratch, 2);
    // The usual stored amount ends here with nothing copied. The result may be a view of text or
    // of scratch, so a caller has to keep both unchanged while using it.
    if (p.fraction.size() == 2)
        return text;
    // The whole and two decimals as one row of digits, rounded on the third.
    QByteArray digits;
    digits.reserve(p.whole.size() + 3);
    digits.append(p.whole.data(), p.whole.size());
    digits.append(p.fraction.first(std::min<qsizetype>(2, p.fraction.size())).data(),
                  std::min<qsizetype>(2, p.fraction.size()));
    // Fills up to two decimals: "5" becomes the digits 500, and later "5.00".
    while (digits.size() < p.whole.size() + 2)
        digits.append('0');
    // The third decimal alone decides, and the carry runs through the nines before it. "12.995"
    // has the digits 1299, which become 1300 and give "13.00". In "999.995" all the digits are
    // nines: they turn to zeros, a 1 goes in front, and the result is "1000.00".
    if (p.fraction.size() > 2 && p.fraction[2] >= '5') {
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i < 0)
            digits.prepend('1');
        else
            ++digits[i];
    }
    // A negative that rounds to nought: as Decimal writes it.
    if (p.negative && allZeros(digits))
        return viaDecimal(text, scratch, 2);
    scratch.clear();
    if (p.negative)
        scratch.append('-');
    scratch.append(digits.constData(), digits.size() - 2);
    scratch.append('.');
    scratch.append(digits.constData() + digits.size() - 2, 2);
    return scratch;
}

QByteArrayView PlainNumberText(QByteArrayView text, QByteArray &scratch)
{
    NumberParts p;
    // A negative zero such as "-0.00" goes through Decimal as well, since cutting its zeros would
    // leave the minus standing.
    if (!plainNumber(text, &p) || (p.negative && allZeros(p.whole) && allZeros(p.fraction)))
        return viaDecimal(text, scratch, -1);
    qsizetype keep = p.fraction.size();
    while (keep > 0 && p.fraction[keep - 1] == '0')
        --keep;
    if (keep == p.fraction.size() && (keep > 0 || text.back() != '.'))
        return text;
    // Cuts the trailing zeros by shortening the view, and the point too when no decimal is left.
    // "12.500" keeps 6 - 3 + 1 = 4 characters, "12.5"; "300.0000" keeps 8 - 4 - 1 = 3, "300".
    return text.first(text.size() - p.fraction.size() + keep - (keep == 0 ? 1 : 0));
}

QByteArrayView PriceText(QByteArrayView text, QByteArray &scratch)
{
    const QByteArrayView plain = PlainNumberText(text, scratch);
    NumberParts p;
    // Prices with more than two decimals keep them: "1.2345" comes back whole, and only shorter
    // ones are padded. A text that is no number also leaves here.
    if (!plainNumber(plain, &p) || p.fraction.size() >= 2)
        return plain;
    // Fewer than two decimals left: padded to cents. A stored "300.0000"
    // already holds them: cut, nothing copied (a long list has many).
    const qsizetype padded = plain.size() + (p.fraction.isEmpty() ? 1 : 0) + 2 - p.fraction.size();
    // "300.0000" was cut to "300"; padded is 3 + 1 + 2 = 6, and the first 6 characters of the text
    // are "300.00". For "12.5" padded is 5, more than the text holds, so it is built in scratch as
    // "12.50".
    if (plain.data() == text.data() && text.size() >= padded)
        return text.first(padded);
    // A result of viaDecimal may already lie in scratch; clearing scratch then would destroy the
    // very text to be padded.
    if (plain.data() != scratch.constData()) {
        scratch.resize(0);
        scratch.append(plain.data(), plain.size());
    }
    // From here only the sizes in p are used: its views may point into scratch, whose bytes can
    // move as it grows.
    if (p.fraction.isEmpty())
        scratch.append('.');
    scratch.append(2 - p.fraction.size(), '0');
    return scratch;
}

QByteArrayView DayText(QByteArrayView text, QByteArray &scratch)
{
    if (text.size() <= 10)
        return text;
    const QByteArrayView day = text.first(10);
    // Ten bytes are ten characters only in ASCII, as in "2024-05-01 08:30:00", which gives
    // "2024-05-01" with nothing copied. Other text is decoded and cut by characters, since a cut
    // by bytes could split one in the middle.
    if (std::all_of(day.begin(), day.end(), [](char c) { return uchar(c) < 0x80; }))
        return day;
    scratch = QString::fromUtf8(text).left(10).toUtf8();
    return scratch;
}

} // namespace vt::spread
