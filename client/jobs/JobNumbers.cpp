#include "client/jobs/JobNumbers.h"

#include "client/core/DbRoutines.h"
#include "client/core/GridLines.h"
#include "client/core/TextUtils.h"
#include "client/jobs/JobSideRecords.h"


namespace vt::jobs {

QStringList HouseNumberLines(const QString &text)
{
    QStringList out;
    // Lines end in \n or \r\n; no pattern is compiled for each save.
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            out << line.toString();
    }
    return out;
}

int IndexOfNumber(const QStringList &lines, const QString &number)
{
    for (int i = 0; i < lines.size(); ++i)
        if (core::SameKey(lines[i], number))
            return i;
    return -1;
}

bool SameHouseNumbers(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!core::SameKey(a[i], b[i]))
            return false;
    return true;
}

std::optional<JobNumbers> ReadJobNumbers(const QString &jobNo, bool lock, db::DbError &error)
{
    db::Connection &db = core::Db();
    const QString forUpdate = lock ? QStringLiteral(" FOR UPDATE") : QString();
    // The other information before the header: the order the job window's
    // save writes them in.
    auto other = db.query(QStringLiteral("SELECT MAWB, HAWB FROM A_QTXX WHERE YWLSH = ?") + forUpdate, {jobNo});
    if (!other) {
        error = db.lastError();
        return std::nullopt;
    }
    auto header = db.query(QStringLiteral("SELECT MAWB, HAWBBH FROM A_WTJH2 WHERE YWLSH = ?") + forUpdate, {jobNo});
    if (!header) {
        error = db.lastError();
        return std::nullopt;
    }
    JobNumbers n;
    const bool hasHeader = header->recordCount() > 0;
    const bool hasOther = other->recordCount() > 0;
    if (hasHeader)
        header->moveFirst();
    if (hasOther)
        other->moveFirst();
    n.found = hasHeader || hasOther;
    n.master = hasOther ? other->text(QStringLiteral("MAWB")) : hasHeader ? header->text(QStringLiteral("MAWB")) : QString();
    n.houses = HouseNumberLines(hasHeader ? header->text(QStringLiteral("HAWBBH"))
                                          : hasOther ? other->text(QStringLiteral("HAWB")) : QString());
    return n;
}

QString NumberChangedElsewhereText(bool master, const QString &storedNow)
{
    const QString field = master ? QStringLiteral("主单号") : QStringLiteral("分单号");
    const QString now = storedNow.trimmed().isEmpty() ? QStringLiteral("（空）") : storedNow.trimmed();
    return QStringLiteral("%1已被其他用户修改（现为 %2），本窗口的修改未保存。\n请关闭窗口后重新打开，再修改%1。")
        .arg(field, now);
}

std::vector<HouseNumberChange> HouseNumberChanges(const QStringList &loaded, const QStringList &now)
{
    std::vector<HouseNumberChange> out;
    for (const QString &l : loaded)
        if (IndexOfNumber(now, l) < 0)
            out.push_back({l.trimmed(), QString()});
    for (const QString &n : now)
        if (IndexOfNumber(loaded, n) < 0)
            out.push_back({QString(), n.trimmed()});
    return out;
}

namespace {

A_MAWB2HAWB *linkOf(A_MAWB2HAWB::Collection &links, const QString &house)
{
    for (A_MAWB2HAWB &l : links)
        if (core::SameKey(l.HAWB(), house))
            return &l;
    return nullptr;
}

bool keepError(const core::Record &r, db::DbError &error)
{
    error = r.lastError();
    return false;
}

} // namespace

bool SaveNumberLinks(const QString &jobNo, const QString &oldMaster, const QString &newMaster,
                     const std::vector<HouseNumberChange> &houses, db::DbError &error)
{
    // Nothing changed: the links are not read.
    if (jobNo.trimmed().isEmpty() || (core::SameKey(oldMaster, newMaster) && houses.empty()))
        return true;
    A_MAWB2HAWB reader;
    A_MAWB2HAWB::Collection links;
    if (!reader.GetLinks(links, jobNo))
        return keepError(reader, error);
    // Each row is written against itself as just read: only the columns
    // this change sets.
    if (!core::SameKey(oldMaster, newMaster)) {
        for (A_MAWB2HAWB &l : links) {
            if (!core::SameKey(l.MAWB(), oldMaster))
                continue;
            if (!l.setMAWB(newMaster.trimmed()) || !l.ObjToDb())
                return keepError(l, error);
        }
    }
    for (const HouseNumberChange &c : houses) {
        A_MAWB2HAWB *from = c.from.isEmpty() ? nullptr : linkOf(links, c.from);
        A_MAWB2HAWB *to = c.to.isEmpty() ? nullptr : linkOf(links, c.to);
        if (c.to.isEmpty()) {
            if (from && !from->DeleteByID({from->AID()}))
                return keepError(*from, error);
            continue;
        }
        if (to)
            continue; // already linked
        if (from) {
            if (!from->setHAWB(c.to) || !from->ObjToDb())
                return keepError(*from, error);
            continue;
        }
        // A window that left the master number alone links under the
        // number the job holds now: another desk may have renamed it.
        QString master = newMaster.trimmed();
        if (core::SameKey(oldMaster, newMaster)) {
            const std::optional<JobNumbers> stored = ReadJobNumbers(jobNo, false, error);
            if (!stored)
                return false;
            if (stored->found && !stored->master.trimmed().isEmpty())
                master = stored->master.trimmed();
        }
        A_MAWB2HAWB row;
        if (!row.Link(jobNo, master, c.to))
            return keepError(row, error);
    }
    return true;
}

std::optional<InvoiceLinks> ReadInvoiceLinks(const QString &ref, const QStringList &shown, db::DbError &error)
{
    InvoiceLinks links;
    links.ref = ref.trimmed();
    links.shown = shown;
    A_REL_INVOICE reader;
    A_REL_INVOICE::Collection coll;
    if (!reader.GetLinks(coll, links.ref)) {
        error = reader.lastError();
        return std::nullopt;
    }
    links.rows.assign(coll.begin(), coll.end());
    return links;
}

namespace {

const A_REL_INVOICE *invoiceLinkOf(const std::vector<A_REL_INVOICE> &rows, const QString &number)
{
    for (const A_REL_INVOICE &r : rows)
        if (core::SameKey(r.INVOICENO(), number))
            return &r;
    return nullptr;
}

// Nothing to write: the box holds the numbers it loaded, under the
// reference it loaded.
bool invoiceLinksUnchanged(const InvoiceLinks &loaded, const QString &ref, const QStringList &now)
{
    if (!core::SameKey(loaded.ref, ref))
        return false;
    for (const QString &n : now)
        if (IndexOfNumber(loaded.shown, n) < 0)
            return false;
    for (const QString &n : loaded.shown)
        if (IndexOfNumber(now, n) < 0)
            return false;
    return true;
}

// The link rows the save leaves: each loaded row kept, moved to the new
// reference, or left out (deleted as loaded), and a new row for each
// number to link. standing: the links of ref as stored now.
std::vector<A_REL_INVOICE> invoiceLinkLines(const InvoiceLinks &loaded, const QString &ref, const QStringList &now,
                                            const std::vector<A_REL_INVOICE> &standing)
{
    const bool refChanged = !core::SameKey(loaded.ref, ref);
    std::vector<A_REL_INVOICE> lines;
    for (const A_REL_INVOICE &row : loaded.rows) {
        const QString number = row.INVOICENO();
        if (IndexOfNumber(now, number) < 0) {
            // Removed from the box here: unlinked. A link the box never
            // showed is not this window's to remove.
            if (IndexOfNumber(loaded.shown, number) < 0)
                lines.push_back(row);
            continue;
        }
        if (core::SameKey(row.REFNO(), ref)) {
            lines.push_back(row);
            continue;
        }
        // The reference changed here: the link follows it, unless the new
        // reference links the number already.
        if (invoiceLinkOf(standing, number))
            continue;
        A_REL_INVOICE moved = row;
        moved.setREFNO(ref);
        lines.push_back(moved);
    }
    QStringList linked;
    for (const QString &n : now) {
        const QString number = n.trimmed();
        if (IndexOfNumber(linked, number) >= 0 || invoiceLinkOf(loaded.rows, number))
            continue;
        linked << number;
        // A number the box showed as loaded under the same reference has
        // no link because another desk removed it: that stands.
        if (!refChanged && IndexOfNumber(loaded.shown, number) >= 0)
            continue;
        if (invoiceLinkOf(standing, number))
            continue; // another desk linked it meanwhile
        A_REL_INVOICE row;
        row.setValues({{QStringLiteral("REFNO"), ref},
                       {QStringLiteral("INVOICENO"), number},
                       {QStringLiteral("DELFLAG"), QStringLiteral("0")}});
        lines.push_back(row);
    }
    return lines;
}

} // namespace

bool SaveInvoiceLinks(const InvoiceLinks &loaded, const QString &ref, const QStringList &now, InvoiceLinks &saved,
                      db::DbError &error)
{
    error = {};
    const QString refNo = ref.trimmed();
    if (invoiceLinksUnchanged(loaded, refNo, now)) {
        saved = loaded;
        return true;
    }
    const auto standing = ReadInvoiceLinks(refNo, now, error);
    if (!standing)
        return false;
    const std::vector<A_REL_INVOICE> lines = invoiceLinkLines(loaded, refNo, now, standing->rows);
    const auto name = [](const A_REL_INVOICE &r) { return QStringLiteral("发票号 ") + r.INVOICENO(); };
    if (!core::SaveGridLines<A_REL_INVOICE>(lines, loaded.rows, name, error))
        return false;
    const auto after = ReadInvoiceLinks(refNo, now, error);
    if (!after)
        return false;
    saved = *after;
    return true;
}

} // namespace vt::jobs
