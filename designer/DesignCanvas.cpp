// The report designer's canvas: the sections and their controls drawn to
// scale, selection, moving and sizing with the mouse and the keys, the
// context menu, and fields dropped from the field list.
#include "designer/ReportDesigner.h"
#include "designer/ReportDesignerParts.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QUndoStack>
#include <algorithm>
#include <cmath>

namespace vt::designer {

namespace {

// The handles of a rectangle: corners and edge middles, clockwise from the
// top-left corner.
QPointF handlePoint(const QRectF &r, int i)
{
    // The numbering is shared with mouseMoveEvent, which picks the cursor and the edges to move by
    // it: 0, 6 and 7 lie on the left edge, 2, 3 and 4 on the right, 0 to 2 on the top, 4 to 6 on
    // the bottom.
    switch (i) {
    case 0: return r.topLeft();
    case 1: return {r.center().x(), r.top()};
    case 2: return r.topRight();
    case 3: return {r.right(), r.center().y()};
    case 4: return r.bottomRight();
    case 5: return {r.center().x(), r.bottom()};
    case 6: return r.bottomLeft();
    default: return {r.left(), r.center().y()};
    }
}


} // namespace

DesignCanvas::DesignCanvas(ReportDesigner *designer) : QWidget(designer), d(designer)
{
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Without tracking, move events come only while a button is held, and the cursor could not
    // change over handles and section edges.
    setMouseTracking(true);
    setAutoFillBackground(true);
}

// Pixels per millimetre at the current zoom. The layout is kept in millimetres: painting and hit
// tests multiply by this, mouse positions are divided by it.
double DesignCanvas::scale() const
{
    return kScreenPxPerMm * d->m_zoom;
}

void DesignCanvas::updateSize()
{
    const report::Layout &l = d->m_layout;
    // As wide as the paper between the side margins, but at least 20 mm. A 210 mm page with
    // margins of 15 mm gives 180 mm. sectionBody repeats the formula, so both have to change
    // together.
    const double width = qMax(20.0, l.page.pageWidth() - l.page.left - l.page.right);
    double h = 0;
    if (d->m_hasLayout)
        for (const report::Section *s : l.sections())
            h += kBarPx + s->height * scale();
    // The 40 px under the last section are a target too: a press there, beyond the last section's
    // sizing strip, hits no section and selects the report itself.
    setFixedSize(int(width * scale()) + 2, int(h) + 40);
}

// Sections are stacked from the top, a caption bar of kBarPx before each body, so a body's place
// depends on the heights of the sections above it and is worked out anew at each call. At 4 px per
// mm, with a first section of 20 mm, the second body starts at 2 * kBarPx + 80. An unknown name
// gives an empty rectangle.
QRectF DesignCanvas::sectionBody(const QString &section) const
{
    const report::Layout &l = d->m_layout;
    const double width = qMax(20.0, l.page.pageWidth() - l.page.left - l.page.right) * scale();
    double y = 0;
    for (const report::Section *s : l.sections()) {
        y += kBarPx;
        const QRectF body(0, y, width, s->height * scale());
        if (s->name.compare(section, Qt::CaseInsensitive) == 0)
            return body;
        y += body.height();
    }
    return {};
}

// Control positions are millimetres from the top-left corner of their own section's body, so a
// control moves along when a section above it changes height.
QRectF DesignCanvas::controlRect(const QString &section, const report::Control &c) const
{
    const QRectF body = sectionBody(section);
    const double s = scale();
    return QRectF(body.left() + c.rect.x() * s, body.top() + c.rect.y() * s, c.rect.width() * s, c.rect.height() * s);
}

// Finds the section under a point and, when mm is given, the point in millimetres within its body.
// The caption bar counts as part of its section, with y held at 0 there. Only y decides the hit,
// so a point beside the page still finds a section. When none is hit, mm is left untouched.
QString DesignCanvas::sectionAt(const QPointF &pos, QPointF *mm) const
{
    if (!d->m_hasLayout)
        return {};
    for (const report::Section *s : d->m_layout.sections()) {
        const QRectF body = sectionBody(s->name);
        const QRectF withBar = body.adjusted(0, -kBarPx, 0, 0);
        // The lower bound is exclusive, so the first row of the next bar goes to the next section.
        // A section of height 0 takes one row more.
        if (pos.y() >= withBar.top() && pos.y() < body.bottom() + (body.height() == 0 ? 1 : 0)) {
            if (mm)
                *mm = QPointF((pos.x() - body.left()) / scale(), qMax(0.0, (pos.y() - body.top()) / scale()));
            return s->name;
        }
    }
    return {};
}

// Gives the section whose height a drag from this point would change, which for a point in a
// caption bar is the section above that bar. The first section's bar therefore sizes nothing. A
// section of height 0 has its edge at the bottom of its own bar and can still be pulled open.
QString DesignCanvas::sectionEdgeAt(const QPointF &pos) const
{
    if (!d->m_hasLayout)
        return {};
    for (const report::Section *s : d->m_layout.sections()) {
        const QRectF body = sectionBody(s->name);
        if (pos.x() < body.left() || pos.x() > body.right())
            continue;
        // The lower edge of the body, or the bar below it (the next section's
        // caption), sizes the section.
        if (qAbs(pos.y() - body.bottom()) <= 3 || (pos.y() > body.bottom() && pos.y() < body.bottom() + kBarPx))
            return s->name;
    }
    return {};
}

// Handles exist only while exactly one control is selected; otherwise, or when the selected
// control is gone, the answer is -1.
int DesignCanvas::handleAt(const QPointF &pos) const
{
    if (d->m_selection.size() != 1)
        return -1;
    const report::Control *c = d->control(d->m_selection.first());
    if (!c)
        return -1;
    const QRectF r = controlRect(d->m_selection.first().first, *c);
    // The area tested is 1 px larger on each side than the square that is drawn. Where handles
    // overlap the lowest number wins: on a horizontal line, 0 comes before 6 and 7.
    for (int i = 0; i < 8; ++i)
        if (QRectF(handlePoint(r, i) - QPointF(kHandlePx / 2, kHandlePx / 2), QSizeF(kHandlePx, kHandlePx))
                .adjusted(-1, -1, 1, 1)
                .contains(pos))
            return i;
    return -1;
}

// Paints section by section, bar first, then body, grid and controls, and puts the selection and
// the rubber frame over the result. The rectangles come from the same helpers as the hit tests, so
// what is seen is what can be clicked.
void DesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!d->m_hasLayout)
        return;
    const double s = scale();
    for (const report::Section *sec : d->m_layout.sections()) {
        const QRectF body = sectionBody(sec->name);
        const QRectF bar(body.left(), body.top() - kBarPx, body.width(), kBarPx);
        const bool current = sec->name == d->m_currentSection;
        p.fillRect(bar, current ? QColor(170, 200, 235) : QColor(210, 210, 210));
        p.setPen(Qt::black);
        QString caption = sec->name;
        if (!sec->groupBy.isEmpty())
            caption += QStringLiteral("  [") + sec->groupBy + QLatin1Char(']');
        if (!sec->visible)
            caption += QStringLiteral("  (隐藏)");
        QFont barFont = font();
        barFont.setPixelSize(11);
        p.setFont(barFont);
        p.drawText(bar.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
        p.fillRect(body, Qt::white);
        // The snap grid, every 5 mm.
        p.setPen(QColor(230, 230, 230));
        for (double x = 5 * s; x < body.width(); x += 5 * s)
            p.drawLine(QPointF(body.left() + x, body.top()), QPointF(body.left() + x, body.bottom()));
        // The stored order is the stacking order: a later control covers an earlier one. The mouse
        // press and the context menu search from the end for that reason.
        for (const report::Control &c : sec->controls) {
            const QRectF r = controlRect(sec->name, c);
            p.save();
            // Whatever hangs out of the section is cut off. The save and restore around it keep
            // this clip, the pen and the font from reaching the next control and the next bar.
            p.setClipRect(body.adjusted(-1, -1, 1, 1));
            switch (c.kind) {
            case report::ControlKind::Line:
                // Line widths are millimetres too. A width of 0.1 mm at 4 px per mm would be 0.4
                // px, so it is raised to 1 px to stay visible.
                p.setPen(QPen(Qt::black, qMax(1.0, c.lineWidth * s)));
                p.drawLine(r.topLeft(), r.bottomRight());
                break;
            case report::ControlKind::Box:
                p.setPen(QPen(Qt::black, qMax(1.0, c.lineWidth * s)));
                p.drawRect(r);
                break;
            case report::ControlKind::Picture: {
                // Decoded from the stored bytes at each paint. Bytes that give no image leave the
                // dashed frame with the control's name in it.
                const QImage img = QImage::fromData(c.imageData);
                if (!img.isNull())
                    p.drawImage(r, img);
                p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
                p.drawRect(r);
                if (img.isNull())
                    p.drawText(r, Qt::AlignCenter, c.name);
                break;
            }
            default: {
                QFont f(c.font.family);
                // Font sizes are points, 72 to the inch of 25.4 mm, turned into pixels so that
                // text scales with the page: 12 pt is 4.23 mm, or 17 px at 4 px per mm. The floor
                // of 1 is there because QFont refuses a pixel size of 0.
                f.setPixelSize(qMax(1, int(std::lround(c.font.size * 25.4 / 72.0 * s))));
                f.setBold(c.font.bold);
                f.setItalic(c.font.italic);
                f.setUnderline(c.font.underline);
                p.setFont(f);
                p.setPen(QPen(QColor(180, 180, 180), 1, Qt::DotLine));
                p.drawRect(r);
                p.setPen(c.kind == report::ControlKind::Field ? QColor(0, 70, 160) : QColor(c.foreColor));
                // A field has no data here and shows its column name in brackets between prefix
                // and postfix: prefix "No. " and column "Id" read "No. [Id]".
                const QString text = c.kind == report::ControlKind::Field
                                         ? c.prefix + QLatin1Char('[') + c.dataField + QLatin1Char(']') + c.postfix
                                         : c.text;
                p.drawText(r, int(c.align) | (c.wordWrap ? Qt::TextWordWrap : 0), text);
                break;
            }
            }
            p.restore();
        }
    }
    // The selection and its handles.
    p.setPen(QPen(QColor(0, 120, 215), 1));
    // Drawn after the sections and outside their clip, so handles at a section's border stay
    // whole. A reference whose control no longer exists is skipped.
    for (const auto &ref : d->m_selection) {
        const report::Control *c = d->control(ref);
        if (!c)
            continue;
        const QRectF r = controlRect(ref.first, *c);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(-1, -1, 1, 1));
        if (d->m_selection.size() == 1) {
            p.setBrush(QColor(0, 120, 215));
            for (int i = 0; i < 8; ++i)
                p.drawRect(QRectF(handlePoint(r, i) - QPointF(kHandlePx / 2, kHandlePx / 2), QSizeF(kHandlePx, kHandlePx)));
        }
    }
    if (m_drag == Drag::Rubber || m_drag == Drag::Create) {
        // The handles above leave a solid blue brush set, which would fill the frame.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 120, 215), 1, Qt::DashLine));
        p.drawRect(m_rubber);
    }
}

// Decides what the drag will be; the first match wins: a section edge (unless a creation tool is
// armed, so that a control can be started close to an edge), the space below the sections, the
// armed tool, a handle, a control, and last the empty page. The move and release handlers act on
// m_drag alone.
void DesignCanvas::mousePressEvent(QMouseEvent *e)
{
    setFocus();
    if (e->button() != Qt::LeftButton || !d->m_hasLayout)
        return;
    const QPointF pos = e->position();
    m_origin = m_last = pos;
    // The whole layout at press, as XML. Moves are computed from it, and the release compares with
    // it and uses it as the undo state.
    m_before = report::writeLayout(d->m_layout);
    m_offPageBefore = d->offPageControls();
    QPointF mm;
    const QString section = sectionAt(pos, &mm);
    // A section's lower edge or the bar under it: its height. A click on the
    // bar without a drag makes the bar's section the current one.
    if (const QString edge = sectionEdgeAt(pos); !edge.isEmpty() && !d->m_tool) {
        m_drag = Drag::SectionHeight;
        m_dragSection = edge;
        // The edge found belongs to the section above, while the point lies in the bar of the next
        // one: that next section becomes current, and a drag would still size the section above.
        if (!section.isEmpty() && section != edge && pos.y() < sectionBody(section).top()) {
            d->m_selection.clear();
            d->m_currentSection = section;
            d->refresh();
        }
        return;
    }
    if (section.isEmpty()) {
        // Below the last section: the report's own properties.
        d->m_selection.clear();
        d->m_currentSection.clear();
        d->refresh();
        return;
    }
    if (d->m_tool) {
        m_drag = Drag::Create;
        m_dragSection = section;
        m_rubber = QRectF(pos, QSizeF(0, 0));
        return;
    }
    // Ctrl and Shift clicks only add to or take from the selection.
    m_handle = (e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) ? -1 : handleAt(pos);
    if (m_handle >= 0) {
        m_drag = Drag::Resize;
        return;
    }
    // The topmost control under the point.
    const report::Section *sec = d->m_layout.section(section);
    for (auto it = sec->controls.rbegin(); it != sec->controls.rend(); ++it) {
        // The 3 px on each side give a line of zero height or width an area that can be hit.
        if (!controlRect(section, *it).adjusted(-3, -3, 3, 3).contains(pos))
            continue;
        const ReportDesigner::ControlRef ref{section, it->name};
        // With Ctrl or Shift a click toggles the control and starts no drag, so a slightly moving
        // hand does not shift the selection.
        if (e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
            d->selectControl(section, it->name, true);
            m_drag = Drag::None;
            return;
        }
        // Pressing a control that is already selected keeps the selection as it is, so a group can
        // be dragged by one of its members.
        if (!d->m_selection.contains(ref))
            d->selectControl(section, it->name);
        m_drag = Drag::Move;
        return;
    }
    // With Ctrl or Shift the old selection stays, and the rubber frame adds to it at release.
    if (!(e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
        d->m_selection.clear();
    d->m_currentSection = section;
    m_drag = Drag::Rubber;
    m_rubber = QRectF(pos, QSizeF(0, 0));
    d->refresh();
}

// Without a drag it only picks the cursor. During a drag it writes straight into the layout, with
// no undo step and no refresh(): the property table and the undo history catch up at release.
void DesignCanvas::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF pos = e->position();
    if (m_drag == Drag::None) {
        const int h = handleAt(pos);
        setCursor(h == 0 || h == 4 ? Qt::SizeFDiagCursor
                  : h == 2 || h == 6 ? Qt::SizeBDiagCursor
                  : h == 1 || h == 5 ? Qt::SizeVerCursor
                  : h == 3 || h == 7 ? Qt::SizeHorCursor
                  : d->m_tool        ? Qt::CrossCursor
                  : !sectionEdgeAt(pos).isEmpty() ? Qt::SplitVCursor
                                                   : Qt::ArrowCursor);
        return;
    }
    const double s = scale();
    // The distance is snapped, not the position, so controls off the grid keep their offset. At 4
    // px per mm and a 1 mm grid, 13 px is 3.25 mm, snapped to 3: a control at 10.4 goes to 13.4.
    const double dx = d->snap((pos.x() - m_origin.x()) / s);
    const double dy = d->snap((pos.y() - m_origin.y()) / s);
    report::Layout before;
    QString why;
    // Each move starts again from the layout at press. Adding to the current positions would sum
    // up the distance again with every event; this way, going back to the starting point restores
    // the start.
    report::readLayout(m_before, &before, &why);
    switch (m_drag) {
    case Drag::Move:
        for (const auto &ref : d->m_selection) {
            const report::Section *bs = before.section(ref.first);
            const report::Control *orig = bs ? bs->control(ref.second) : nullptr;
            if (report::Control *c = d->mutableControl(ref); c && orig)
                c->rect.moveTopLeft(orig->rect.topLeft() + QPointF(dx, dy));
        }
        break;
    case Drag::Resize: {
        const auto ref = d->m_selection.value(0);
        const report::Section *bs = before.section(ref.first);
        const report::Control *orig = bs ? bs->control(ref.second) : nullptr;
        report::Control *c = d->mutableControl(ref);
        if (!c || !orig)
            break;
        QRectF r = orig->rect;
        const double minimum = c->kind == report::ControlKind::Line ? 0.0 : 1.0;
        // A dragged edge stops 1 mm before the opposite one, or on it for a line, so the rectangle
        // does not turn inside out. For a control from 10 to 40 mm with its left edge dragged by
        // 35, min(45, 39) gives 39.
        if (m_handle == 0 || m_handle == 6 || m_handle == 7)
            r.setLeft(qMin(r.left() + dx, r.right() - minimum));
        if (m_handle == 2 || m_handle == 3 || m_handle == 4)
            r.setRight(qMax(r.right() + dx, r.left() + minimum));
        if (m_handle == 0 || m_handle == 1 || m_handle == 2)
            r.setTop(qMin(r.top() + dy, r.bottom() - minimum));
        if (m_handle == 4 || m_handle == 5 || m_handle == 6)
            r.setBottom(qMax(r.bottom() + dy, r.top() + minimum));
        c->rect = r;
        break;
    }
    case Drag::SectionHeight: {
        const report::Section *orig = before.section(m_dragSection);
        if (report::Section *sec = d->m_layout.section(m_dragSection); sec && orig)
            sec->height = qMax(0.0, orig->height + dy);
        // The canvas height is the sum of the section heights, so it has to follow while dragging.
        updateSize();
        break;
    }
    case Drag::Rubber:
    case Drag::Create:
        m_rubber = QRectF(m_origin, pos).normalized();
        break;
    case Drag::None:
        break;
    }
    m_last = pos;
    update();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    // Reset first, so that events arriving during the refreshes and messages below are not taken
    // as part of the drag.
    const Drag drag = std::exchange(m_drag, Drag::None);
    if (drag == Drag::None)
        return;
    if (drag == Drag::Rubber) {
        // Touching the frame is enough, in whatever section. A frame up to 2 px wide counts as a
        // click and selects nothing. The extra pixel around a control matters for flat lines,
        // since QRectF::intersects is false for an empty rectangle.
        for (const report::Section *s : d->m_layout.sections())
            for (const report::Control &c : s->controls)
                if (m_rubber.width() > 2 && m_rubber.intersects(controlRect(s->name, c).adjusted(-1, -1, 1, 1))
                    && !d->m_selection.contains({s->name, c.name}))
                    d->m_selection.append({s->name, c.name});
        m_rubber = QRectF();
        d->refresh();
        return;
    }
    if (drag == Drag::Create) {
        QPointF a, b;
        // The start goes through sectionAt, so a drag begun in the caption bar starts at y 0. The
        // end is measured against the same section even if the pointer has left it.
        sectionAt(m_origin, &a);
        const QRectF body = sectionBody(m_dragSection);
        b = QPointF((e->position().x() - body.left()) / scale(), (e->position().y() - body.top()) / scale());
        QRectF r = QRectF(QPointF(d->snap(a.x()), d->snap(a.y())), QPointF(d->snap(b.x()), d->snap(b.y()))).normalized();
        // Copied now, because setCreateTool below empties m_tool.
        const report::ControlKind kind = *d->m_tool;
        if (kind == report::ControlKind::Line) {
            if (r.width() < 1 && r.height() < 1)
                r.setWidth(30);
            else if (r.height() < r.width())
                r.setHeight(0); // horizontal unless drawn steeply
            else
                r.setWidth(0);
        } else {
            // A click without a drag leaves no size; it gives a control of 30 by 5 mm.
            if (r.width() < 2)
                r.setWidth(30);
            if (r.height() < 2)
                r.setHeight(5);
        }
        m_rubber = QRectF();
        d->setCreateTool(std::nullopt);
        // addControl records its own undo step and gives its own page width warning, so the code
        // below is not for this case.
        d->addControl(kind, m_dragSection, r);
        return;
    }
    // A move, resize or height drag: one undo step from the state at press.
    const QByteArray after = report::writeLayout(d->m_layout);
    // A press and release without movement leaves equal bytes and no empty undo step. The step
    // holds both complete states, as QUndoStack::push runs its redo at once on a layout that
    // already has the new one.
    if (after != m_before) {
        const QString text = drag == Drag::SectionHeight ? QStringLiteral("节高度")
                             : drag == Drag::Resize      ? QStringLiteral("改变大小")
                                                         : QStringLiteral("移动");
        d->m_undo->push(new LayoutStep(d, text, m_before, after));
    }
    d->refresh();
    // After the refresh, so that the page shows the final state behind the message.
    if (after != m_before)
        d->warnOffPage(m_offPageBefore);
}

void DesignCanvas::keyPressEvent(QKeyEvent *e)
{
    // Arrow keys go one grid step at a time: they move the selection, or with Shift change its
    // width and height. Each press is an undo step of its own.
    const double g = d->gridMm();
    const bool resize = e->modifiers() & Qt::ShiftModifier;
    const auto step = [&](double x, double y) {
        if (resize)
            d->resizeSelection(x, y);
        else
            d->moveSelection(x, y);
    };
    switch (e->key()) {
    case Qt::Key_Left: step(-g, 0); return;
    case Qt::Key_Right: step(g, 0); return;
    case Qt::Key_Up: step(0, -g); return;
    case Qt::Key_Down: step(0, g); return;
    case Qt::Key_Delete: d->deleteSelection(); return;
    case Qt::Key_Escape:
        d->setCreateTool(std::nullopt);
        d->clearSelection();
        return;
    default: break;
    }
    // Keys matched by none of these tests go to QWidget, which ignores them, so that the parent
    // gets its turn. Ctrl+Y is tested besides the standard Redo key because not each platform
    // binds it.
    if (e->key() == Qt::Key_D && (e->modifiers() & Qt::ControlModifier))
        d->duplicateSelection();
    else if (e->matches(QKeySequence::Copy))
        d->copySelection();
    else if (e->matches(QKeySequence::Paste))
        d->paste();
    else if (e->matches(QKeySequence::Undo))
        d->m_undo->undo();
    else if (e->matches(QKeySequence::Redo) || (e->key() == Qt::Key_Y && (e->modifiers() & Qt::ControlModifier)))
        d->m_undo->redo();
    else if (e->matches(QKeySequence::SelectAll)) {
        // Takes the controls of all sections; the current section stays, so a following paste
        // still goes there.
        d->m_selection.clear();
        for (const report::Section *s : d->m_layout.sections())
            for (const report::Control &c : s->controls)
                d->m_selection.append({s->name, c.name});
        d->refresh();
    } else
        QWidget::keyPressEvent(e);
}

// A column is always copied from the field list: a move would take it out
// of the list.
void DesignCanvas::contextMenuEvent(QContextMenuEvent *e)
{
    if (!d->m_hasLayout)
        return;
    QPointF mm;
    const QString section = sectionAt(e->pos(), &mm);
    // The control under the pointer joins the selection it is not part of.
    if (const report::Section *sec = d->m_layout.section(section))
        for (auto it = sec->controls.rbegin(); it != sec->controls.rend(); ++it)
            if (controlRect(section, *it).adjusted(-3, -3, 3, 3).contains(e->pos())) {
                // selectControl without its third argument clears the selection first, so an
                // unselected control replaces it. One that is already selected leaves it alone,
                // and the menu then acts on the whole group.
                if (!d->m_selection.contains({section, it->name}))
                    d->selectControl(section, it->name);
                break;
            }
    // Read after the step above, which may just have selected something.
    const bool any = !d->m_selection.isEmpty();
    QMenu menu(this);
    const auto item = [&](const QString &text, bool enabled, auto fn) {
        QAction *a = menu.addAction(text);
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, d, fn);
    };
    item(QStringLiteral("复制"), any, [this] { d->copySelection(); });
    item(QStringLiteral("粘贴"), !d->m_clipboard.empty(), [this] { d->paste(); });
    item(QStringLiteral("复制一份"), any, [this] { d->duplicateSelection(); });
    item(QStringLiteral("删除"), any, [this] { d->deleteSelection(); });
    menu.addSeparator();
    item(QStringLiteral("置于顶层"), any, [this] { d->orderSelection(true); });
    item(QStringLiteral("置于底层"), any, [this] { d->orderSelection(false); });
    menu.addSeparator();
    item(QStringLiteral("报表属性"), true, [this] {
        d->m_selection.clear();
        d->m_currentSection.clear();
        d->refresh();
    });
    menu.exec(e->globalPos());
}

void DesignCanvas::dragEnterEvent(QDragEnterEvent *e)
{
    // The action is set to copy and accepted explicitly; accepting the proposed action could let a
    // move through.
    if (e->mimeData()->hasFormat(kFieldMime) && d->m_hasLayout && (e->possibleActions() & Qt::CopyAction)) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void DesignCanvas::dragMoveEvent(QDragMoveEvent *e)
{
    // Accepted only over a section, so the pointer shows where a drop would work.
    if (e->mimeData()->hasFormat(kFieldMime) && (e->possibleActions() & Qt::CopyAction) && !sectionAt(e->position()).isEmpty()) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void DesignCanvas::dropEvent(QDropEvent *e)
{
    QPointF mm;
    const QString section = sectionAt(e->position(), &mm);
    if (section.isEmpty() || !e->mimeData()->hasFormat(kFieldMime))
        return;
    const QString field = QString::fromUtf8(e->mimeData()->data(kFieldMime));
    // addField returns an empty name when it added nothing, and the drop is then left unaccepted.
    // The drop point, snapped to the grid, becomes the top-left corner of the new field.
    if (field.isEmpty() || d->addField(field, section, mm).isEmpty())
        return;
    e->setDropAction(Qt::CopyAction);
    e->accept();
}

} // namespace vt::designer
