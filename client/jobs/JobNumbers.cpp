#include "client/jobs/JobNumbers.h"

#include "client/core/DbRoutines.h"
#include "client/jobs/JobSideRecords.h"

#include <QRegularExpression>

namespace vt::jobs {

bool SameNumber(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QStringList HouseNumberLines(const QString &text)
{
    QStringList out;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r?\n"))))
        if (!line.trimmed().isEmpty())
            out << line;
    return out;
}

int IndexOfNumber(const QStringList &lines, const QString &number)
{
    for (int i = 0; i < lines.size(); ++i)
        if (SameNumber(lines[i], number))
            return i;
    return -1;
}

bool SameHouseNumbers(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!SameNumber(a[i], b[i]))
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
        if (SameNumber(l.HAWB(), house))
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
    if (jobNo.trimmed().isEmpty())
        return true;
    A_MAWB2HAWB reader;
    A_MAWB2HAWB::Collection links;
    if (!reader.GetLinks(links, jobNo))
        return keepError(reader, error);
    // Each row is written against itself as just read: only the columns
    // this change sets.
    if (!SameNumber(oldMaster, newMaster)) {
        for (A_MAWB2HAWB &l : links) {
            if (!SameNumber(l.MAWB(), oldMaster))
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
        A_MAWB2HAWB row;
        if (!row.Link(jobNo, newMaster.trimmed(), c.to))
            return keepError(row, error);
    }
    return true;
}

} // namespace vt::jobs
