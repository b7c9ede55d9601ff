#include "client/core/RecordMapper.h"
#include "client/core/StoredKey.h"

#include "client/core/CheckData.h"
#include "client/core/DataErrorView.h"
#include "client/core/DatePicker.h"
#include "client/core/DeskWrites.h"
#include "client/core/FormInputRoutines.h"
#include "client/core/Numbers.h"
#include "client/core/OnePress.h"
#include "client/core/Record.h"
#include "client/core/SavedReadBack.h"
#include "platform/decimal/Decimal.h"

#include <QAbstractButton>
#include <QHash>
#include <algorithm>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextDocument>
#include <QTextEdit>

namespace vt::core {

namespace {

QString mapperRawText(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(w))
        return p->toPlainText();
    if (auto *t = qobject_cast<const QTextEdit *>(w))
        return t->toPlainText();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    return {};
}

void mapperSetRawText(QWidget *w, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setText(text);
        e->setCursorPosition(0);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        if (text.isEmpty() && IsUntouchedEmpty(p))
            return;
        p->setPlainText(text);
    } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
        t->setPlainText(text);
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        l->setText(text);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (c->isEditable())
            c->setEditText(text);
    }
}

// A number as typed, without thousands separators; the text itself when it
// is no number, so that the column's check refuses it with its message.
QString mapperDecimalText(const QString &typed, int decimals)
{
    if (typed.trimmed().isEmpty())
        return {};
    const auto d = ParseTypedNumber(typed);
    if (!d)
        return typed.trimmed();
    // A number too long for the column's decimals stays as typed: the
    // column's check refuses it with its message.
    try {
        return d->round(decimals, RoundingMode::HalfAwayFromZero).toString(decimals);
    } catch (const std::exception &) {
        return typed.trimmed();
    }
}

// A stored number as a box shows it: without trailing zeros; a text that is
// no number as it is.
QString mapperPlainNumber(const QString &stored)
{
    const auto d = Decimal::parse(stored.trimmed());
    return d ? d->normalized().toString() : stored.trimmed();
}

QString toCrLf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

const QString kMapperDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kMapperDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

bool IsUntouchedEmpty(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text().isEmpty() && !e->isUndoAvailable() && !e->isRedoAvailable();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(w)) {
        const QTextDocument *doc = p->document();
        return doc->isEmpty() && !doc->isModified() && !doc->isUndoAvailable() && !doc->isRedoAvailable();
    }
    return false;
}

namespace {

// The mappers alive, for the windows' field tables.
QList<const RecordMapper *> &liveMappers()
{
    static QList<const RecordMapper *> all;
    return all;
}

// Each live mapper's listening to its desk's commits.
QHash<const RecordMapper *, int> &deskListeners()
{
    static QHash<const RecordMapper *, int> all;
    return all;
}

// A row as a commit names it, by table and key as the server compares them.
QString writtenRowName(const QString &table, const QStringList &key)
{
    return table.toLower() + QChar(0x1f) + KeyAsCompared(table, {}, key);
}

} // namespace

RecordMapper::RecordMapper(QObject *parent) : QObject(parent)
{
    liveMappers().append(this);
    // The desk's own commits elsewhere (another window, a list's command):
    // a record bound here that holds a row they wrote takes the row as
    // stored, and its boxes show it, so the clerk's next save here compares
    // with what he now sees. A record whose boxes he has typed in stays as
    // he loaded it: his typing is compared with what he saw, and the desk's
    // log tells which stored values are his own; a new key the commit gave
    // the row (an account recoded) it follows all the same, its boxes of
    // the key showing it where he has not typed there.
    deskListeners().insert(this, ListenToDeskCommits(CurrentDesk(), [this](const std::vector<db::WrittenRow> &rows) {
        QSet<QString> updated;
        for (const db::WrittenRow &w : rows)
            if (!w.columns.isEmpty() && !w.keyValues.isEmpty())
                updated.insert(writtenRowName(w.table, w.keyValues));
        if (updated.isEmpty())
            return;
        std::vector<Record *> held, typed;
        for (const Mapping &m : m_maps) {
            Record *r = m.record;
            if (!r || std::find(held.begin(), held.end(), r) != held.end()
                || std::find(typed.begin(), typed.end(), r) != typed.end() || !r->isLoadedRow()
                || !updated.contains(writtenRowName(r->table().name, r->keyValues())))
                continue;
            // The record's own save: it holds what it wrote already.
            if (std::any_of(rows.begin(), rows.end(), [r](const db::WrittenRow &w) { return w.writer == r; }))
                continue;
            if (std::any_of(m_maps.begin(), m_maps.end(), [r](const Mapping &t) {
                    return t.record == r && controlValue(t.control, t.kind, t.decimals) != t.clean;
                }))
                typed.push_back(r);
            else
                held.push_back(r);
        }
        for (Record *r : typed)
            followMovedKey(r, rows);
        // A window that reads the commit again whole once it is over still
        // does after these boxes took the stored rows.
        std::vector<const QWidget *> boxes;
        for (const Mapping &m : m_maps)
            if (std::find(held.begin(), held.end(), m.record) != held.end())
                boxes.push_back(m.control);
        const StoredRefill refill(boxes);
        for (Record *r : held) {
            Record stored(*r);
            // A row the commit gave another key (an account recoded) is
            // read under that key: the record follows it.
            for (const db::WrittenRow &w : rows) {
                if (w.keyValues.isEmpty() || writtenRowName(w.table, w.keyValues) != writtenRowName(r->table().name, r->keyValues()))
                    continue;
                const QStringList moved = KeyAfterWrite(w);
                if (moved == w.keyValues)
                    continue;
                const qint16 mode = stored.dr;
                stored.dr = Record::ModeDefaults;
                for (size_t k = 0; k < r->table().keys.size() && int(k) < moved.size(); ++k)
                    stored.setValue(r->table().keys[k], moved[int(k)]);
                stored.dr = mode;
            }
            if (!stored.ReadStored())
                continue; // gone or unread: the window's next save says so
            // A changed column this mapper shows in no box is shown elsewhere
            // (a grid, a copy of the window's own) or not at all: taken into
            // the record alone, the window's stale copy of it would be saved
            // as a change. Such a record stays as loaded.
            const auto shownHere = [this, r](int c) {
                return std::any_of(m_maps.begin(), m_maps.end(),
                                   [r, c](const Mapping &m) { return m.record == r && m.column == c; });
            };
            bool shownWhole = true;
            for (int c = 0; c < int(r->table().columns.size()) && shownWhole; ++c) {
                const auto &col = r->table().columns[size_t(c)];
                if (col.has(Identity) || col.has(NotWritten) || col.has(NotLoaded) || col.has(SaveStamp))
                    continue;
                if (r->value(c) != stored.value(c) && !shownHere(c))
                    shownWhole = false;
            }
            if (!shownWhole)
                continue;
            // What the window set in the record and has not saved stays.
            std::vector<std::pair<int, QString>> unsaved;
            for (int c = 0; c < int(r->table().columns.size()); ++c)
                if (r->isChanged(c))
                    unsaved.emplace_back(c, r->value(c));
            static_cast<Record &>(*r) = stored;
            for (const auto &[bound, copy] : m_loadedCopies)
                if (bound == r)
                    if (Record *c = copy())
                        *c = stored;
            const qint16 mode = r->dr;
            r->dr = Record::ModeDefaults;
            for (const auto &[c, v] : unsaved)
                r->setValue(c, v);
            r->dr = mode;
            // A box that shows another record's column too shows what the
            // window's load leaves in it: each of its records that holds
            // its row fills it again, in the order declared.
            QSet<const QWidget *> ownBoxes;
            for (const Mapping &m : m_maps)
                if (m.record == r)
                    ownBoxes.insert(m.control);
            fillWhere([r, &ownBoxes](const Mapping &m) {
                return m.record == r || (ownBoxes.contains(m.control) && m.record->isLoadedRow());
            });
        }
    }));
}

void RecordMapper::followMovedKey(Record *r, const std::vector<db::WrittenRow> &rows)
{
    for (const db::WrittenRow &w : rows) {
        if (w.keyValues.isEmpty() || writtenRowName(w.table, w.keyValues) != writtenRowName(r->table().name, r->keyValues()))
            continue;
        const QStringList moved = KeyAfterWrite(w);
        if (moved == w.keyValues || !r->followKey(moved))
            continue;
        for (const auto &[bound, copy] : m_loadedCopies)
            if (bound == r)
                if (Record *c = copy())
                    c->followKey(moved);
        const std::vector<int> &keys = r->table().keys;
        fillWhere([r, &keys](const Mapping &m) {
            return m.record == r && std::find(keys.begin(), keys.end(), m.column) != keys.end()
                && controlValue(m.control, m.kind, m.decimals) == m.clean;
        });
        return;
    }
}

RecordMapper::~RecordMapper()
{
    StopListeningToDeskCommits(deskListeners().take(this));
    liveMappers().removeOne(this);
}

std::vector<MappedField> RecordMapper::fieldsInside(const QWidget *window)
{
    std::vector<MappedField> out;
    for (const RecordMapper *mapper : liveMappers())
        for (const Mapping &m : mapper->m_maps) {
            if (!m.control || !m.record || m.column < 0 || (m.control != window && !window->isAncestorOf(m.control)))
                continue;
            const auto &c = m.record->table().columns[size_t(m.column)];
            out.push_back({m.control, m.record->table().name, c.name, c.caption.isEmpty() ? c.name : c.caption});
        }
    return out;
}

void RecordMapper::keepLoadedCopy(const Record *record, std::function<Record *()> copy)
{
    m_loadedCopies.emplace_back(record, std::move(copy));
}

void RecordMapper::addMapping(QWidget *control, Record *record, const QString &column, MapKind kind, int decimals)
{
    addMapping(control, record, column, kind, MapUse::FillAndWrite, decimals);
}

void RecordMapper::addMapping(QWidget *control, Record *record, const QString &column, MapKind kind, MapUse use,
                              int decimals)
{
    Q_ASSERT(control && record);
    const int index = record->table().indexOf(column);
    Q_ASSERT_X(index >= 0, "RecordMapper::addMapping", "the record has no such column");
    if (!control || !record || index < 0)
        return;
    if (kind == MapKind::Decimal || kind == MapKind::Number)
        if (auto *box = qobject_cast<QLineEdit *>(control); box && !box->validator())
            LimitNumberInput(box);
    m_maps.push_back({control, record, index, kind, decimals, use, true, controlValue(control, kind, decimals)});
}

QString RecordMapper::controlValue(const QWidget *w, MapKind kind, int decimals)
{
    switch (kind) {
    case MapKind::Text:
        return mapperRawText(w);
    case MapKind::Lines:
        return toCrLf(mapperRawText(w));
    case MapKind::Code:
    case MapKind::Number:
        return mapperRawText(w).trimmed();
    case MapKind::Decimal:
        return mapperDecimalText(mapperRawText(w), decimals);
    case MapKind::Check:
        if (auto *b = qobject_cast<const QAbstractButton *>(w))
            return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        return {};
    case MapKind::Combo:
        if (auto *c = qobject_cast<const QComboBox *>(w)) {
            const QVariant data = c->currentIndex() >= 0 ? c->itemData(c->currentIndex()) : QVariant();
            if (data.isValid() && !c->isEditable())
                return data.toString();
            return c->currentText();
        }
        return mapperRawText(w);
    case MapKind::Date:
    case MapKind::DateTime: {
        const QString format = kind == MapKind::Date ? kMapperDateFormat : kMapperDateTimeFormat;
        if (auto *d = qobject_cast<const QDateTimeEdit *>(w)) {
            if (d->date() == clsDTCtl::emptyMarker())
                return {};
            return kind == MapKind::Date ? d->date().toString(format) : d->dateTime().toString(format);
        }
        const QString typed = mapperRawText(w).trimmed();
        if (typed.isEmpty())
            return {};
        const auto parsed = ParseDateText(typed);
        return parsed ? parsed->toString(format) : typed;
    }
    }
    return {};
}

void RecordMapper::setControlValue(QWidget *w, MapKind kind, const QString &value, int decimals)
{
    switch (kind) {
    case MapKind::Text:
        mapperSetRawText(w, value);
        return;
    case MapKind::Lines: {
        QString text = value;
        mapperSetRawText(w, text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        return;
    }
    case MapKind::Code:
        mapperSetRawText(w, value.trimmed());
        return;
    case MapKind::Number:
        mapperSetRawText(w, mapperPlainNumber(value));
        return;
    case MapKind::Decimal:
        mapperSetRawText(w, mapperDecimalText(value, decimals));
        return;
    case MapKind::Check:
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            b->setChecked(value.trimmed() == QLatin1String("1")
                          || value.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
        return;
    case MapKind::Combo:
        if (auto *c = qobject_cast<QComboBox *>(w)) {
            int i = c->findData(value);
            if (i < 0)
                i = c->findText(value);
            if (i >= 0)
                c->setCurrentIndex(i);
            else if (c->isEditable())
                c->setEditText(value);
            return;
        }
        mapperSetRawText(w, value);
        return;
    case MapKind::Date:
    case MapKind::DateTime: {
        const auto parsed = value.trimmed().isEmpty() ? std::nullopt : ParseDateText(value.trimmed());
        if (auto *d = qobject_cast<QDateTimeEdit *>(w)) {
            if (parsed) {
                d->setDateTime(*parsed);
            } else {
                // The marker's first moment: a time of day would show it.
                ShowEmptyDateBlank(d);
                d->setDateTime(QDateTime(clsDTCtl::emptyMarker(), QTime(0, 0)));
            }
            return;
        }
        const QString format = kind == MapKind::Date ? kMapperDateFormat : kMapperDateTimeFormat;
        mapperSetRawText(w, parsed ? parsed->toString(format) : value);
        return;
    }
    }
}

namespace {
// A stored row's value that a fixed list does not hold is shown as it is
// (blank for none), never as the list's current item: a save that did not
// touch the list writes back what is stored, not another choice.
void showStoredChoice(QWidget *control, MapKind kind, const Record &record, const QString &value)
{
    auto *c = qobject_cast<QComboBox *>(control);
    if (kind != MapKind::Combo || !c || c->isEditable() || !record.isLoadedRow()
        || RecordMapper::controlValue(control, kind) == value)
        return;
    if (value.trimmed().isEmpty()) {
        c->setCurrentIndex(-1);
        return;
    }
    c->addItem(value);
    c->setCurrentIndex(c->count() - 1);
}
} // namespace

void RecordMapper::fillWhere(const std::function<bool(const Mapping &)> &wanted)
{
    QSet<QWidget *> filled;
    for (const Mapping &m : m_maps) {
        if (m.use == MapUse::WriteOnly || !wanted(m))
            continue;
        const QString value = m.record->value(m.column);
        setControlValue(m.control, m.kind, value, m.decimals);
        showStoredChoice(m.control, m.kind, *m.record, value);
        filled.insert(m.control);
    }
    // The clean state once every fill is done: a control filled by several
    // mappings is clean in what it finally shows.
    for (Mapping &m : m_maps)
        if (filled.contains(m.control))
            m.clean = controlValue(m.control, m.kind, m.decimals);
}

void RecordMapper::fillControls()
{
    fillWhere([](const Mapping &) { return true; });
    m_errorControl = nullptr;
}

void RecordMapper::fillControls(const Record *record)
{
    fillWhere([record](const Mapping &m) { return m.record == record; });
}

void RecordMapper::fillColumns(const Record *record, const QStringList &columns)
{
    fillWhere([record, &columns](const Mapping &m) {
        return m.record == record
            && columns.contains(m.record->table().columns[size_t(m.column)].name, Qt::CaseInsensitive);
    });
}

void RecordMapper::showValues(const Record *record, const std::vector<std::pair<QString, QString>> &values,
                              bool asClean)
{
    for (Mapping &m : m_maps) {
        if (m.record != record)
            continue;
        const QString name = m.record->table().columns[size_t(m.column)].name;
        for (const auto &[column, value] : values) {
            if (column.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            setControlValue(m.control, m.kind, value, m.decimals);
            if (asClean)
                m.clean = controlValue(m.control, m.kind, m.decimals);
            break;
        }
    }
}

bool RecordMapper::writeBack(Refusals refusals) { return writeMappings(nullptr, WriteScope::ByRecord, refusals); }

bool RecordMapper::writeBack(const Record *record, Refusals refusals)
{
    return writeMappings(record, WriteScope::ByRecord, refusals);
}

bool RecordMapper::writeBackCreatedRow(const Record *record, Refusals refusals)
{
    return writeMappings(record, WriteScope::EveryControl, refusals);
}

bool RecordMapper::writeChanges(const Record *record, Refusals refusals)
{
    return writeMappings(record, WriteScope::ChangedOnly, refusals);
}

bool RecordMapper::writeMappings(const Record *record, WriteScope scope, Refusals refusals)
{
    m_errorControl = nullptr;
    bool ok = true;
    for (Mapping &m : m_maps) {
        if (m.use == MapUse::FillOnly || !m.writable || (record && m.record != record))
            continue;
        const QString v = controlValue(m.control, m.kind, m.decimals);
        // A stored row takes what the clerk changed, never what a control
        // merely shows (another copy, a proposal); a new row takes every
        // control, as it shows it.
        const bool everyControl = scope == WriteScope::EveryControl
                               || (scope == WriteScope::ByRecord && !m.record->isLoadedRow());
        if (!everyControl && v == m.clean)
            continue;
        if (everyControl && v == m.record->value(m.column))
            continue;
        if (!m.record->setValue(m.column, v)) {
            if (!m_errorControl)
                m_errorControl = m.control;
            MarkInvalidControl(m.control);
            if (refusals == Refusals::StopAtFirst)
                return false;
            ok = false;
            continue;
        }
        // The stored form (a trimmed code, a rounded number) goes back.
        if (m.kind == MapKind::Code || m.kind == MapKind::Decimal)
            setControlValue(m.control, m.kind, m.record->value(m.column), m.decimals);
    }
    return ok;
}

void RecordMapper::setWritable(QWidget *control, bool writable)
{
    for (Mapping &m : m_maps)
        if (m.control == control)
            m.writable = writable;
}

void RecordMapper::markClean()
{
    for (Mapping &m : m_maps)
        m.clean = controlValue(m.control, m.kind, m.decimals);
}

bool RecordMapper::isDirty() const
{
    for (const Mapping &m : m_maps)
        if (controlValue(m.control, m.kind, m.decimals) != m.clean)
            return true;
    return false;
}

bool RecordMapper::isDirty(const QWidget *control) const
{
    for (const Mapping &m : m_maps)
        if (m.control == control && controlValue(m.control, m.kind, m.decimals) != m.clean)
            return true;
    return false;
}

bool RecordMapper::isDirty(const Record *record) const
{
    for (const Mapping &m : m_maps)
        if (m.record == record && m.use != MapUse::FillOnly && m.writable
            && controlValue(m.control, m.kind, m.decimals) != m.clean)
            return true;
    return false;
}

std::vector<std::pair<QString, QString>> RecordMapper::valuesSeenBeforeChanges(const Record *record) const
{
    std::vector<std::pair<QString, QString>> seen;
    for (const Mapping &m : m_maps)
        if (m.record == record && m.writable && controlValue(m.control, m.kind, m.decimals) != m.clean)
            seen.emplace_back(record->table().columns[size_t(m.column)].name, m.clean);
    return seen;
}

QList<QWidget *> RecordMapper::dirtyControls() const
{
    QList<QWidget *> list;
    for (const Mapping &m : m_maps)
        if (!list.contains(m.control) && controlValue(m.control, m.kind, m.decimals) != m.clean)
            list << m.control;
    return list;
}

QWidget *RecordMapper::controlOf(const Record *record, const QString &column) const
{
    if (!record)
        return nullptr;
    const int index = record->table().indexOf(column);
    for (const Mapping &m : m_maps)
        if (m.record == record && m.column == index)
            return m.control;
    return nullptr;
}

void RecordMapper::nameShownFields(ShownRow &row, const Record *bound) const
{
    for (ShownField &f : row.fields) {
        const QString column = f.expression.section(u'.', -1).trimmed();
        const QWidget *box = controlOf(bound, column);
        if (!box)
            continue;
        const QString name = fieldName(box, f.caption);
        if (name.isEmpty() || name == f.caption)
            continue;
        for (QString &state : row.stateFields)
            if (state == f.caption)
                state = name;
        f.caption = name;
    }
}

QString RecordMapper::refusalText(const Record &refused, const Record *shown) const
{
    const db::DbError &error = refused.lastError();
    if (error.code != kChangedElsewhere || refused.changedElsewhere().isEmpty())
        return error.message;
    const QStringList names =
        changedFieldNames(refused, [&](const QString &column) { return controlOf(shown ? shown : &refused, column); });
    return QStringLiteral("以下内容已被其他用户修改：") + names.join(QStringLiteral("、"))
         + QStringLiteral("\n本次保存未写入，请重新载入后再修改。");
}

QStringList RecordMapper::changedFieldNames(const Record &refused,
                                            const std::function<const QWidget *(const QString &column)> &boxOf) const
{
    QStringList names;
    const QStringList columns = refused.changedColumnsElsewhere();
    const QStringList captions = refused.changedElsewhere();
    for (int i = 0; i < columns.size(); ++i) {
        const QWidget *box = boxOf(columns[i]);
        const QString name = box ? fieldName(box, captions[i]) : captions[i];
        if (!names.contains(name))
            names << name;
    }
    return names;
}

QString RecordMapper::fieldName(const QWidget *box, const QString &fallback) const
{
    QString caption = fallback;
    for (const Mapping &m : m_maps)
        if (m.control == box && m.record) {
            const auto &c = m.record->table().columns[size_t(m.column)];
            caption = c.caption.isEmpty() ? c.name : c.caption;
            break;
        }
    return ControlCaption(box, caption);
}

bool RecordMapper::markError(const Record *record, const QString &column)
{
    QWidget *w = controlOf(record, column);
    if (!w)
        return false;
    m_errorControl = w;
    MarkInvalidControl(w);
    return true;
}

void RecordMapper::showErrorsOf(Record &record, const QString &title)
{
    const Record *rec = &record;
    ShowDataErrors(record, [this, rec](const QString &column) { return controlOf(rec, column); }, title);
}

} // namespace vt::core
