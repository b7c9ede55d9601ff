/*
 * Reads and writes consolidations of sea-export jobs, the containers under them, each container's
 * load-plan lines, and a job's stuffing rows with their summary header. A consolidation is a set
 * of bus_pb rows under one mawbno: the row with a blank opercode stands for the consolidation
 * itself, the others each name a member job. Writes of several steps run in one db::Transaction
 * that begins with the row the others hang on, and rows the window loaded are compared with the
 * stored ones so that another desk's change is refused. An early return leaves the transaction
 * uncommitted. Typed figures must pass a refusal check before a row is built from them, because
 * the row builders dereference the parsed number without testing it.
 */
#include "client/cargo/ConsolidationRecords.h"

#include "client/core/DeskWrites.h"
#include "client/core/DocumentLines.h"
#include "client/core/GridLines.h"
#include "client/core/LoginSession.h"
#include "client/core/Numbering.h"
#include "client/core/Rights.h"
#include "client/core/TextUtils.h"
#include "client/jobs/BillRecords.h"
#include "client/jobs/JobRecords.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <algorithm>

namespace vt::cargo {

using core::TableDef;

// The local static is built on the first call and shared by later ones, so the returned reference
// stays valid until the program ends. The owner entry ties OperCode to A_GZZB.YWLSH.
const TableDef &Bus_PB::Table()
{
    // A member row belongs to its job; the consolidation's own row names none.
    static const TableDef def("Bus_PB", Columns, {}, core::RowOwner{"A_GZZB", "YWLSH", "OperCode", jobs::JobRowOwner.goneText});
    return def;
}
Bus_PB::Bus_PB() : Record(Table()) {}

// The owner is found by MawbNo, a value that the consolidation's own row and its member rows
// share. LockOwnerKey in SaveContainerRows depends on this entry to hold the consolidation while
// containers are written.
const TableDef &C_HYCZXJZXMX::Table()
{
    // A container belongs to its consolidation (the rows under its number).
    static const TableDef def("C_HYCZXJZXMX", Columns, {},
                              core::RowOwner{"Bus_PB", "MawbNo", "JobCode", "拼箱号“%1”已被其他用户删除，集装箱未保存。",
                                             "该集装箱已被其他用户删除"});
    return def;
}
C_HYCZXJZXMX::C_HYCZXJZXMX() : Record(Table()) {}

// Fills this object from the container row with the given JZXXH. The key is bound as it comes, so
// callers trim it first.
bool C_HYCZXJZXMX::load(const QString &key)
{
    auto &db = core::Db();
    auto rs = db.query(QStringLiteral("SELECT * FROM c_hyczxjzxmx WHERE jzxxh = ?"), {key});
    if (!rs) {
        setError(db.lastError().code, db.lastError().message);
        return false;
    }
    // No error is set for a missing row, and that must stay so: SaveContainerRows takes false with
    // an empty lastError() message as "deleted", and false with a message as a failed read.
    if (rs->eof())
        return false;
    return Db2Obj(*rs);
}

// JZXXH carries the container's key in both tables. SaveLoadPlan therefore settles the key of a
// new container before it builds any line row.
const TableDef &C_HYCClpHWMX::Table()
{
    // A load-plan line belongs to its container.
    static const TableDef def("C_HYCClpHWMX", Columns, {},
                              core::RowOwner{"C_HYCZXJZXMX", "JZXXH", "JZXXH",
                                             "该集装箱已被其他用户删除，装箱单未保存，请重新载入后再修改。", "该记录已被其他用户删除"});
    return def;
}
C_HYCClpHWMX::C_HYCClpHWMX() : Record(Table()) {}

// These rows hang on the job in A_GZZB, not on a consolidation. The order of the columns matters
// beyond this class: SaveStuffing fills its loaded copies by column index.
const TableDef &TB_Sea_ZXCZ::Table()
{
    static const TableDef def("TB_Sea_ZXCZ", Columns, {},
                              core::RowOwner{"A_GZZB", "YWLSH", "vYWGZH", jobs::JobRowOwner.goneText, "该集装箱已被其他用户删除"});
    return def;
}
TB_Sea_ZXCZ::TB_Sea_ZXCZ() : Record(Table()) {}

// The header is looked up by job number in SaveStuffing, which updates the row it finds or inserts
// one when there is none.
const TableDef &TB_Sea_ContainerUp_Header::Table()
{
    static const TableDef def("TB_Sea_ContainerUp_Header", Columns, {},
                              core::RowOwner{"A_GZZB", "YWLSH", "vYWGZH", jobs::JobRowOwner.goneText});
    return def;
}
TB_Sea_ContainerUp_Header::TB_Sea_ContainerUp_Header() : Record(Table()) {}

VT_REGISTER_RECORD_TABLE(Bus_PB)
VT_REGISTER_RECORD_TABLE(C_HYCZXJZXMX)
VT_REGISTER_RECORD_TABLE(C_HYCClpHWMX)
// A line saved, added or removed moves its document's lines version.
VT_REGISTER_DOCUMENT_LINES(ContainerPlanLines, &C_HYCZXJZXMX::Table, &C_HYCClpHWMX::Table, "jzxxh", "xh", "l.tdh", "装箱明细",
                           "jzxxh")
VT_REGISTER_RECORD_TABLE(TB_Sea_ZXCZ)
VT_REGISTER_RECORD_TABLE(TB_Sea_ContainerUp_Header)

namespace {

ConsolidationResult failed(const QString &error) { return {false, error}; }

// Refusal text when the current user lacks the letter; empty when held.
QString missingRight(const char *letter)
{
    // Callers here pass N to create a consolidation and to add or remove a member, M to set the
    // default member and D to delete.
    return core::HasCmdRight(kConsolidationModule, QString::fromLatin1(letter)) ? QString() : core::kNoRightText;
}
// Puts the record's own reason after the caller's text. With no reason the colon is left out too,
// so the message does not end in a dangling separator.
ConsolidationResult failed(const core::Record &r, const QString &what)
{
    const QString reason = r.lastError().message;
    return {false, reason.isEmpty() ? what : what + QStringLiteral("：") + reason};
}
// Reads the connection's last error, so it has to be called before another statement runs. In a
// return statement the text is built before the caller's Transaction is destroyed, so ending the
// transaction cannot replace the reason.
ConsolidationResult dbFailed(const QString &what)
{
    return {false, what + QStringLiteral("：") + core::Db().lastError().message};
}

// A figure as typed: blank is 0, anything else must be a plain number.
std::optional<Decimal> figure(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Decimal();
    // Text that is no number gives nullopt. SaveContainerRows, buildCargoRows and stuffingRecord
    // dereference this result directly and rely on the refusal checks that run before them.
    return Decimal::parse(t);
}

QString trimmedUpper(const QString &s) { return s.trimmed().toUpper(); }

// Why a typed figure of a row cannot be stored in its column (decimals
// places at most, not negative); empty when it can. Nothing is rounded.
QString figureRefusal(int line, const char *caption, const QString &text, int decimals)
{
    const auto d = figure(text);
    const QString name = QString::fromUtf8(caption);
    // Caption and text go in through one two-argument arg() call, so a typed “%3” appears as typed
    // instead of being taken for a place marker.
    if (!d)
        return QStringLiteral("第%1行的%2“%3”不是数字。").arg(line).arg(name, text.trimmed());
    if (*d < Decimal())
        return QStringLiteral("第%1行的%2“%3”不能为负数。").arg(line).arg(name, text.trimmed());
    // The scale is read after normalized(), so trailing zeros do not count: with two decimals
    // allowed, 1.500 passes and 1.505 is refused.
    if (d->normalized().scale() > decimals)
        return QStringLiteral("第%1行的%2“%3”最多%4位小数。").arg(line).arg(name, text.trimmed()).arg(decimals);
    return {};
}

} // namespace

// ------------------------------------------------------------ container number

namespace {
// Gives the ISO 6346 letter values: A is 10, B to K are 12 to 21, L to U are 23 to 32 and V to Z
// are 34 to 38. The multiples of 11 are skipped because they would vanish in a sum taken modulo
// 11. The argument must be an upper-case A to Z; the caller checks this.
int letterValue(QChar c)
{
    const int code = c.unicode();
    if (c == u'A')
        return 10;
    if (c >= u'B' && c <= u'K')
        return code - 54;
    if (c >= u'L' && c <= u'U')
        return code - 53;
    return code - 52; // V..Z
}
} // namespace

// Weights the first ten characters by 1, 2, 4 up to 512 and reduces the sum modulo 11. For
// ABCU123456 the letters give 10 + 24 + 52 + 256 = 342 and the digits 16 + 64 + 192 + 512 + 1280 +
// 3072 = 5136; 5478 divides by 11 exactly, so the digit is 0.
int ContainerCheckDigit(const QString &number)
{
    const QString n = number.toUpper();
    // Characters after the tenth are not looked at, so a full number can be passed in; comparing
    // its last digit is left to the caller. -1 means too short or a wrong character.
    if (n.size() < 10)
        return -1;
    qint64 sum = 0;
    for (int i = 0; i < 10; ++i) {
        const QChar c = n.at(i);
        int value;
        if (i < 4) {
            if (c < u'A' || c > u'Z')
                return -1;
            value = letterValue(c);
        } else {
            if (c < u'0' || c > u'9')
                return -1;
            value = c.unicode() - '0';
        }
        sum += qint64(value) << i;
    }
    // A remainder of 10 does not fit in one digit and is written as 0; the second modulo does that
    // and leaves 0 to 9 unchanged.
    return int(sum % 11) % 10;
}

ContainerCheckResult CheckContainerNumber(const QString &typed)
{
    ContainerCheckResult r;
    const QString n = typed.toUpper();
    // The length is tested before any trimming, so blanks count towards the 11. A digit of -1 then
    // stands for a wrong length as well as for a wrong character among the first ten, and both get
    // the format message.
    const int digit = n.size() == 11 ? ContainerCheckDigit(n) : -1;
    if (digit < 0) {
        r.message = QStringLiteral("   所输入的箱号格式存在问题~！！正确的格式应该是四个大写英文字母与7个数字组成的。");
        return r;
    }
    const QString trimmed = n.trimmed();
    if (trimmed.right(1) == QString::number(digit)) {
        r.result = ContainerCheck::Correct;
        r.number = n;
        r.message = QStringLiteral("   所输入的箱号正确。");
    } else {
        r.result = ContainerCheck::Proposed;
        // The ten typed characters are kept and only the last digit is replaced: ABCU1234567 is
        // answered with ABCU1234560. The proposal holds only if the first ten were typed
        // correctly, which is what the message asks the user to confirm.
        r.number = trimmed.left(10) + QString::number(digit);
        r.message = QStringLiteral("   所输入的箱号有问题~！！如果确认前十位输入无误时，上面的绿色文本框中可能就是正确的箱号。");
    }
    return r;
}

// ---------------------------------------------------------------- consolidation

grid::ListDefinition CandidateList()
{
    // The aliases a and b and the fixed WHERE are a contract with CandidateCondition, whose text
    // is appended here. The list can be out of date when the user picks a job, so AddMember tests
    // the same conditions again under lock.
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("a_wtjh2");
    def.rowsOfKey = {{QStringLiteral("业务代码"), QStringLiteral("a.ywlsh")}};
    def.objectName = QStringLiteral("FrmPB_ConsolidationView");
    def.columns = {{QStringLiteral("a.ywlsh"), QStringLiteral("业务代码")},
                   {QStringLiteral("a.wtdwmc"), QStringLiteral("委托单位")},
                   {QStringLiteral("to_char(a.wtrq, 'YYYY-MM-DD')"), QStringLiteral("委托日期")},
                   {QStringLiteral("a.zygmc"), QStringLiteral("装运港")},
                   {QStringLiteral("a.xhgmc"), QStringLiteral("卸货港")},
                   {QStringLiteral("a.hb"), QStringLiteral("船名")},
                   {QStringLiteral("a.khrq"), QStringLiteral("开航日期")},
                   {QStringLiteral("a.js"), QStringLiteral("件数")},
                   {QStringLiteral("a.mz"), QStringLiteral("毛重")},
                   {QStringLiteral("a.tj"), QStringLiteral("体积")}};
    def.from = QStringLiteral(" FROM a_wtjh2 a JOIN a_gzzb b ON a.ywlsh = b.gzh");
    // NOT EXISTS: a member row can never empty the list.
    def.fixed.sql = QStringLiteral(" WHERE b.ywlx = '海运出口' AND a.lcl = 1"
                                   " AND NOT EXISTS (SELECT 1 FROM bus_pb p WHERE p.opercode = a.ywlsh)");
    def.orderBy = QStringLiteral(" ORDER BY lower(a.ywlsh::text) DESC");
    def.errorTitle = QStringLiteral("提示信息");
    return def;
}

// Each condition starts with AND because it continues the WHERE of CandidateList. The values must
// be added in the order of their question marks; a blank filter adds neither text nor value.
grid::ListFilter CandidateCondition(const CandidateFilter &f)
{
    grid::ListFilter c;
    if (!f.loadingPort.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND a.zygdm = ?");
        c.values << f.loadingPort.trimmed();
    }
    if (!f.dischargePort.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND a.xhgdm = ?");
        c.values << f.dischargePort.trimmed();
    }
    if (!f.vessel.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND a.hb = ?");
        c.values << f.vessel.trimmed();
    }
    // The date filter takes part only when it is switched on and both dates are valid; a
    // half-filled range is ignored, not refused.
    if (f.byDate && f.from.isValid() && f.to.isValid()) {
        // The sailing date is text; only valid dates compare.
        c.sql += QStringLiteral(" AND vt_text_to_date(a.khrq) >= ? AND vt_text_to_date(a.khrq) < ?");
        // The upper bound is midnight after the last day and is compared with "less than", so the
        // whole last day counts: from the 1st to the 5th becomes at or after the 1st 00:00 and
        // before the 6th 00:00.
        c.values << QDateTime(f.from, QTime(0, 0)) << QDateTime(f.to.addDays(1), QTime(0, 0));
    }
    return c;
}

bool LoadJobDetails(const QString &job, JobDetails &d, QString *error)
{
    auto &db = core::Db();
    auto rs = db.query(QStringLiteral("SELECT ywlsh, to_char(wtrq, 'YYYY-MM-DD HH24:MI') AS wtrq, wtdwmc, bjmm, zygmc,"
                                      " js, mz, tj FROM a_wtjh2 WHERE ywlsh = ?"),
                       {job.trimmed()});
    if (!rs) {
        if (error)
            *error = db.lastError().message;
        return false;
    }
    // An unknown job gives false without touching *error. A caller that clears the text beforehand
    // can tell this case from a failed query.
    if (rs->eof())
        return false;
    const auto t = [&](const char *c) { return rs->text(QString::fromLatin1(c)).trimmed(); };
    // The three figures come back as "0" when the column is blank, while the text columns stay
    // empty.
    const auto n = [&](const char *c) {
        const QString v = t(c);
        return v.isEmpty() ? QStringLiteral("0") : v;
    };
    // The values are assigned by position, so this list must keep the member order of JobDetails.
    d = {t("ywlsh"), t("wtrq"), t("wtdwmc"), t("bjmm"), t("zygmc"), n("js"), n("mz"), n("tj")};
    return true;
}

// Builds an expression that changes whenever the set changes. In PostgreSQL xmin is the
// transaction that wrote the row version, so a new, changed or deleted container or line alters
// the sorted list: "100,100,101" becomes "100,100,107" once the line from 101 is saved again in
// 107. The sorting makes equal sets give equal text. The argument is placed into the SQL as it
// stands, in two places, so it must be a column or a parameter expression, not user text.
QString ContainersVersionSql(const QString &numberExpression)
{
    return QStringLiteral("(SELECT coalesce(string_agg(v.x, ',' ORDER BY v.x), '') FROM"
                          " (SELECT k.xmin::text AS x FROM c_hyczxjzxmx k WHERE k.jobcode = %1"
                          " UNION ALL SELECT l.xmin::text FROM c_hycclphwmx l JOIN c_hyczxjzxmx k ON k.jzxxh = l.jzxxh"
                          " WHERE k.jobcode = %1) v)")
        .arg(numberExpression);
}

std::optional<db::Recordset> LoadContainers(const QString &number, QString *error)
{
    auto &db = core::Db();
    // plan_version covers the lines of one container, set_version all containers and lines of the
    // consolidation. Reading both in the same statement as the rows makes them describe the same
    // snapshot. A consolidation without containers gives an empty recordset, hence no version
    // either.
    auto rs = db.query(QStringLiteral("SELECT c.*, %1 AS plan_version, %2 AS set_version FROM c_hyczxjzxmx c"
                                      " WHERE c.jobcode = ? ORDER BY lower(c.jzxxh::text)")
                           .arg(core::DocumentLinesSql(QStringLiteral("C_HYCZXJZXMX"), QStringLiteral("c")),
                                ContainersVersionSql(QStringLiteral("c.jobcode"))),
                       {number.trimmed()});
    if (!rs && error)
        *error = db.lastError().message;
    return rs;
}

QStringList ContainerTypeNames(QString *error)
{
    auto &db = core::Db();
    auto rs = db.query(QStringLiteral("SELECT cname FROM inf_container ORDER BY lower(cid::text)"));
    QStringList out;
    // The list is empty both after a failure and when no type is stored; only *error tells the two
    // apart.
    if (!rs) {
        if (error)
            *error = db.lastError().message;
        return out;
    }
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out << rs->text(QStringLiteral("cname")).trimmed();
    return out;
}

std::optional<ContainerTotals> LoadContainerTotals(const QString &number, QString *error)
{
    auto &db = core::Db();
    auto rs = db.query(QStringLiteral("SELECT sum(zjs) AS zjs, sum(zmz) AS zmz, sum(zjz) AS zjz, sum(ztj) AS ztj"
                                      " FROM c_hyczxjzxmx WHERE jobcode = ?"),
                       {number.trimmed()});
    if (!rs) {
        if (error)
            *error = db.lastError().message;
        return std::nullopt;
    }
    // A sum that does not parse is returned as blank, not as 0. This matters for a consolidation
    // without containers, where SQL's sum() over no rows is NULL.
    const auto t = [&](const char *c) {
        const auto d = Decimal::parse(rs->text(QString::fromLatin1(c)).trimmed());
        return d ? d->normalized().toString() : QString();
    };
    return ContainerTotals{t("zjs"), t("zmz"), t("zjz"), t("ztj")};
}

std::optional<std::vector<ConsolidationNode>> LoadConsolidations(QString *error)
{
    auto &db = core::Db();
    // The loop below depends on this order. Sorting by lower(mawbno) puts the rows of one
    // consolidation side by side, and opercode = '' DESC puts its own row ahead of the members,
    // which follow by aid.
    auto rs = db.query(QStringLiteral("SELECT mawbno, opercode, mbl FROM bus_pb WHERE operinfo = 'P'"
                                      " ORDER BY lower(mawbno::text), opercode = '' DESC, aid"));
    if (!rs) {
        if (error)
            *error = db.lastError().message;
        return std::nullopt;
    }
    std::vector<ConsolidationNode> out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const QString number = rs->text(QStringLiteral("mawbno")).trimmed();
        // A new node starts when the number differs from the previous row's, letter case ignored
        // to match the sort. Rows P1/blank, P1/J1 and p1/J2 become one node P1 with members J1 and
        // J2, spelled as in the first row.
        if (out.empty() || out.back().number.compare(number, Qt::CaseInsensitive) != 0)
            out.push_back({number, {}});
        const QString member = rs->text(QStringLiteral("opercode")).trimmed();
        if (!member.isEmpty()) {
            out.back().members << member;
            // The first marked member in aid order becomes the default and later marks are passed
            // over, the same choice DefaultMemberJob makes.
            if (rs->text(QStringLiteral("mbl")).trimmed() == QLatin1String("1") && out.back().defaultMember.isEmpty())
                out.back().defaultMember = member;
        }
    }
    return out;
}

ConsolidationResult CreateConsolidation(const QString &number)
{
    if (const QString no = missingRight("N"); !no.isEmpty())
        return failed(no);
    const QString n = number.trimmed();
    if (n.isEmpty())
        return failed(QStringLiteral("拼箱号不能为空！"));
    auto &db = core::Db();
    // The number may be neither an existing consolidation number nor a job that is already a
    // member, because both kinds live in the same table. An invalid result means the query itself
    // failed, since count(*) gives a value even when nothing matches.
    const QVariant taken = db.scalar(QStringLiteral("SELECT count(*) FROM bus_pb WHERE mawbno = ? OR opercode = ?"), {n, n});
    if (!taken.isValid())
        return dbFailed(QStringLiteral("读取拼箱资料失败"));
    if (taken.toLongLong() > 0)
        return failed(QStringLiteral("拼箱号“%1”已存在，请输入另一拼箱号！").arg(n));
    // The blank OperCode makes this the consolidation's own row, the one AddMember looks for and
    // locks. OperInfo has to be P, or LoadConsolidations would not list it.
    Bus_PB row;
    if (!row.setValues({{QStringLiteral("MawbNo"), n}, {QStringLiteral("OperCode"), QString()},
                        {QStringLiteral("OperInfo"), QStringLiteral("P")}, {QStringLiteral("Mbl"), QStringLiteral("0")}}))
        return failed(row, QStringLiteral("拼箱号无效"));
    if (!row.Insert())
        return failed(row, QStringLiteral("生成拼箱号失败"));
    return {true, {}};
}

ConsolidationResult AddMember(const QString &number, const QString &job)
{
    if (const QString no = missingRight("N"); !no.isEmpty())
        return failed(no);
    const QString n = number.trimmed(), j = job.trimmed();
    if (n.isEmpty())
        return failed(QStringLiteral("请选择或生成一拼箱号！"));
    auto &db = core::Db();
    // The consolidation's row is locked first and the job's rows after it. The checks below stay
    // true until the commit because they run under these locks.
    db::Transaction tx(db);
    if (!tx.started())
        return dbFailed(QStringLiteral("加入拼箱失败"));
    // The consolidation's own row, locked so a delete cannot pass between.
    auto own = db.query(QStringLiteral("SELECT 1 FROM bus_pb WHERE mawbno = ? AND opercode = '' FOR UPDATE"), {n});
    if (!own)
        return dbFailed(QStringLiteral("加入拼箱失败"));
    if (own->eof())
        return failed(QStringLiteral("拼箱号“%1”不存在，可能已被删除。").arg(n));
    // The member's job, held until the commit so that its delete or a change
    // of its kind waits: it must still be an LCL sea-export job now.
    auto member = db.query(QStringLiteral("SELECT ywlx FROM a_gzzb WHERE ywlsh = ? FOR SHARE"), {j});
    if (!member)
        return dbFailed(QStringLiteral("加入拼箱失败"));
    if (member->eof())
        return failed(QStringLiteral("工作号“%1”不存在，不能加入拼箱。").arg(j));
    member->moveFirst();
    auto kind = db.query(QStringLiteral("SELECT lcl FROM a_wtjh2 WHERE ywlsh = ? FOR SHARE"), {j});
    if (!kind)
        return dbFailed(QStringLiteral("加入拼箱失败"));
    // A job without an a_wtjh2 row is not an error at this point. The next condition tests
    // kind->eof() before it reads lcl and refuses such a job like one of the wrong kind.
    if (!kind->eof())
        kind->moveFirst();
    if (member->text(QStringLiteral("ywlx")).trimmed() != QStringLiteral("海运出口") || kind->eof()
        || kind->text(QStringLiteral("lcl")).trimmed() != QLatin1String("1"))
        return failed(QStringLiteral("工作号“%1”不是拼箱（LCL）的海运出口业务，不能加入拼箱。").arg(j));
    // A job can be in one consolidation at a time. min() gives a single row even without a match,
    // NULL in that case, so a non-null value means the job is taken and is also the number to show
    // in the message.
    const QVariant in = db.scalar(QStringLiteral("SELECT min(mawbno) FROM bus_pb WHERE opercode = ?"), {j});
    if (!in.isNull() && in.isValid())
        return failed(QStringLiteral("工作号“%1”已在拼箱“%2”中。").arg(j, in.toString()));
    Bus_PB row;
    // A new member starts with Mbl 0; it becomes the default only through SetDefaultMember.
    if (!row.setValues({{QStringLiteral("MawbNo"), n}, {QStringLiteral("OperCode"), j},
                        {QStringLiteral("OperInfo"), QStringLiteral("P")}, {QStringLiteral("Mbl"), QStringLiteral("0")}}))
        return failed(row, QStringLiteral("加入拼箱失败"));
    if (!row.Insert())
        return failed(row, QStringLiteral("加入拼箱失败"));
    if (!tx.commit())
        return dbFailed(QStringLiteral("加入拼箱失败"));
    return {true, {}};
}

ConsolidationResult RemoveMember(const QString &number, const QString &job)
{
    if (const QString no = missingRight("N"); !no.isEmpty())
        return failed(no);
    Bus_PB row;
    int affected = 0;
    // A blank job must not reach the delete: the consolidation's own row has a blank OperCode and
    // would match, leaving the members without the row that AddMember needs.
    if (job.trimmed().isEmpty())
        return failed(QStringLiteral("请选择要移出的工作号"));
    if (!row.DeleteWhere({{QStringLiteral("MawbNo"), number.trimmed()}, {QStringLiteral("OperCode"), job.trimmed()}},
                         &affected))
        return failed(row, QStringLiteral("移出拼箱失败"));
    // The delete succeeded but met no row, so the member had already left. This is reported rather
    // than passed over, because the window still shows it.
    if (affected == 0)
        return failed(QStringLiteral("工作号“%1”已不在拼箱“%2”中。").arg(job.trimmed(), number.trimmed()));
    return {true, {}};
}

// Locks all rows of the consolidation, compares each member's mark with what the window shows, and
// only then moves the mark to the chosen job. The lock includes the consolidation's own row, so an
// AddMember running at the same time waits.
ConsolidationResult SetDefaultMember(const QString &number, const QString &job, const QString &shownDefault)
{
    if (const QString no = missingRight("M"); !no.isEmpty())
        return failed(no);
    const QString n = number.trimmed(), j = job.trimmed();
    const QString notSet = QStringLiteral("本次设置未写入，请重新载入后再设置。");
    auto &db = core::Db();
    db::Transaction tx(db);
    if (!tx.started())
        return dbFailed(QStringLiteral("设置默认总单失败"));
    // The consolidation's rows, locked: the default as stored now.
    auto rows = db.query(QStringLiteral("SELECT mawbno, opercode, operinfo, mbl FROM bus_pb WHERE mawbno = ? "
                                        "ORDER BY aid FOR UPDATE"),
                         {n});
    if (!rows)
        return dbFailed(QStringLiteral("设置默认总单失败"));
    if (rows->recordCount() == 0)
        return failed(QStringLiteral("拼箱“%1”已被其他用户删除，%2").arg(n, notSet));
    std::vector<Bus_PB> members;
    QString stored;
    bool member = false, changedElsewhere = false;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        Bus_PB row;
        row.Db2Obj(*rows);
        const QString m = row.OperCode().trimmed();
        // The consolidation's own row is locked with the others but is no member and takes no part
        // in the marks.
        if (m.isEmpty())
            continue;
        const bool isDefault = row.Mbl().trimmed() == QLatin1String("1");
        member = member || m.compare(j, Qt::CaseInsensitive) == 0;
        if (stored.isEmpty() && isDefault)
            stored = m;
        // A member whose mark is not as the window shows it: changed by
        // another desk, unless this desk's own write replaced the mark shown.
        const bool shownDefaultHere = m.compare(shownDefault.trimmed(), Qt::CaseInsensitive) == 0;
        const auto own = core::OwnValueOver(Bus_PB::Table(), row.keyValues(), Bus_PB::MblCol,
                                            shownDefaultHere ? QStringLiteral("1") : QStringLiteral("0"));
        // Example: the window shows J1 as default while J2 is stored as default. J1 is expected to
        // be 1 and is 0, J2 is expected to be 0 and is 1, so the save is refused and the message
        // names J2. If this desk wrote those marks itself, OwnValueOver gives the stored value and
        // they count as current.
        const bool current =
            isDefault == shownDefaultHere || (own && own->trimmed() == row.Mbl().trimmed());
        changedElsewhere = changedElsewhere || !current;
        members.push_back(row);
    }
    // Tested before the changed marks, so a user whose chosen job has been removed learns that
    // instead of hearing about another default.
    if (j.isEmpty() || !member)
        return failed(QStringLiteral("工作号“%1”已被其他用户移出拼箱“%2”，%3").arg(j, n, notSet));
    if (changedElsewhere)
        return failed(QStringLiteral("拼箱“%1”的默认总单已被其他用户修改为“%2”，%3")
                          .arg(n, stored.isEmpty() ? QStringLiteral("（无）") : stored, notSet));
    // Each member's mark written where it changes, against the row as read
    // locked: told with what it replaced.
    for (Bus_PB &row : members) {
        const QString mark = row.OperCode().trimmed().compare(j, Qt::CaseInsensitive) == 0 ? QStringLiteral("1")
                                                                                           : QStringLiteral("0");
        // Only rows whose mark changes are written. Moving the default from J1 to J2 among J1, J2
        // and J3 writes 0 to J1 and 1 to J2 and leaves J3 alone.
        if (row.Mbl().trimmed() == mark)
            continue;
        // The copy has to be taken before setMbl changes the row, because it is the loaded state
        // that ObjToDb compares and records.
        const Bus_PB loaded = row;
        if (!row.setMbl(mark) || !row.ObjToDb(row, &loaded))
            return failed(row, QStringLiteral("设置默认总单失败"));
    }
    if (!tx.commit())
        return dbFailed(QStringLiteral("设置默认总单失败"));
    return {true, {}};
}

QString DefaultMemberJob(const QString &number, QString *error)
{
    auto &db = core::Db();
    // The lowest aid wins should more than one row carry the mark. An empty result means no
    // default or a failed query, and only the latter sets *error.
    auto rs = db.query(QStringLiteral("SELECT opercode FROM bus_pb WHERE mbl = 1 AND mawbno = ? AND opercode <> ''"
                                      " ORDER BY aid LIMIT 1"),
                       {number.trimmed()});
    if (!rs) {
        if (error)
            *error = db.lastError().message;
        return {};
    }
    return rs->eof() ? QString() : rs->text(QStringLiteral("opercode")).trimmed();
}

ConsolidationResult DeleteConsolidation(const QString &number, const QStringList &shownMembers)
{
    if (const QString no = missingRight("D"); !no.isEmpty())
        return failed(no);
    const QString n = number.trimmed();
    if (n.isEmpty())
        return failed(QStringLiteral("请选择要删除的拼箱号"));
    auto &db = core::Db();
    db::Transaction tx(db);
    if (!tx.started())
        return dbFailed(QStringLiteral("删除出错"));
    // The consolidation first: a save of its containers waits for the delete.
    // It goes only as the window showed it: gone already, or with members
    // another desk added or removed, nothing is deleted.
    auto stored = db.query(QStringLiteral("SELECT opercode FROM bus_pb WHERE mawbno = ? ORDER BY lower(opercode::text) FOR UPDATE"), {n});
    if (!stored)
        return dbFailed(QStringLiteral("删除出错"));
    if (stored->recordCount() == 0)
        return failed(QStringLiteral("拼箱“%1”已被其他用户删除，没有删除任何资料。").arg(n));
    QStringList storedMembers, shown;
    for (stored->moveFirst(); !stored->eof(); stored->moveNext())
        if (const QString m = stored->text(QStringLiteral("opercode")).trimmed(); !m.isEmpty())
            storedMembers << m.toCaseFolded();
    // Both lists are case-folded and sorted before the comparison, because the window may show the
    // members in another order or letter case. Stored J2, J1 and shown j1, J2 are equal; one job
    // more or less on either side stops the delete.
    for (const QString &m : shownMembers)
        shown << m.trimmed().toCaseFolded();
    storedMembers.sort();
    shown.sort();
    if (storedMembers != shown)
        return failed(QStringLiteral("拼箱“%1”的工作号已被其他用户修改，没有删除任何资料，请重新载入后再删除。").arg(n));
    // The lines go first because they carry only the container key: once the container rows are
    // deleted, nothing would lead from the consolidation number to them. A delete that meets no
    // row still succeeds, so a consolidation without containers passes through the same steps.
    C_HYCClpHWMX lines;
    auto keys = db.query(QStringLiteral("SELECT jzxxh FROM c_hyczxjzxmx WHERE jobcode = ? AND jzxxh IS NOT NULL"), {n});
    if (!keys)
        return dbFailed(QStringLiteral("删除出错"));
    for (keys->moveFirst(); !keys->eof(); keys->moveNext())
        if (!lines.DeleteWhere({{QStringLiteral("JZXXH"), keys->text(QStringLiteral("jzxxh"))}}))
            return failed(lines, QStringLiteral("删除出错"));
    C_HYCZXJZXMX containers;
    if (!containers.DeleteWhere({{QStringLiteral("JobCode"), n}}))
        return failed(containers, QStringLiteral("删除出错"));
    // These rows are stored under the consolidation number in YWLSH, not under a member's job
    // number.
    jobs::A_TDMBLFYXX master;
    if (!master.DeleteWhere({{QStringLiteral("YWLSH"), n}}))
        return failed(master, QStringLiteral("删除出错"));
    // This removes the consolidation's own row together with the members. The member jobs
    // themselves stay and can be picked for another consolidation afterwards.
    Bus_PB members;
    if (!members.DeleteWhere({{QStringLiteral("MawbNo"), n}}))
        return failed(members, QStringLiteral("删除出错"));
    if (!tx.commit())
        return dbFailed(QStringLiteral("删除出错"));
    return {true, {}};
}

std::optional<MemberTotals> LoadMemberTotals(const QString &number, QString *error)
{
    auto &db = core::Db();
    // The join leaves out the consolidation's own row, whose blank opercode names no job.
    auto rs = db.query(QStringLiteral("SELECT a.ywlsh, a.js, a.mz, a.tj FROM a_wtjh2 a"
                                      " JOIN bus_pb b ON a.ywlsh = b.opercode WHERE b.mawbno = ? ORDER BY lower(a.ywlsh::text)"),
                       {number.trimmed()});
    if (!rs) {
        if (error)
            *error = db.lastError().message;
        return std::nullopt;
    }
    MemberTotals t;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const auto js = figure(rs->text(QStringLiteral("js"))), mz = figure(rs->text(QStringLiteral("mz"))),
                   tj = figure(rs->text(QStringLiteral("tj")));
        // One figure that is no number keeps the whole job out of all three sums. Its number goes
        // into notNumeric so that the caller can see the totals are incomplete. A blank figure is
        // not such a case; it counts as 0.
        if (!js || !mz || !tj) {
            t.notNumeric << rs->text(QStringLiteral("ywlsh"));
            continue;
        }
        t.pieces += *js;
        t.weight += *mz;
        t.volume += *tj;
    }
    return t;
}

QString ContainerSummary(const QString &number, QString *error)
{
    auto &db = core::Db();
    // Types appear in the order in which each was first entered. Two 20GP followed by one 40HQ
    // give "2X20GP；1X40HQ".
    auto rs = db.query(QStringLiteral("SELECT xxdm, count(*) AS n FROM c_hyczxjzxmx WHERE jobcode = ?"
                                      " GROUP BY xxdm ORDER BY min(aid)"),
                       {number.trimmed()});
    if (!rs) {
        if (error)
            *error = db.lastError().message;
        return {};
    }
    QStringList parts;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        parts << rs->text(QStringLiteral("n")) + QStringLiteral("X") + rs->text(QStringLiteral("xxdm")).trimmed();
    return parts.join(QStringLiteral("；")).trimmed();
}

bool ContainerRowUntouched(const ContainerRow &r)
{
    // Without a loaded copy there is nothing to compare with, so the row counts as changed. In
    // SaveContainerRows this leads to a refusal instead of silently passing over a row.
    if (!r.loaded)
        return false;
    // Two texts that both parse are compared as numbers, so "10" and "10.00" are the same and a
    // different way of writing a figure is not an edit. Other texts go through core::SameKey.
    const auto same = [](const QString &shown, const QString &loaded) {
        const auto a = Decimal::parse(shown.trimmed()), b = Decimal::parse(loaded.trimmed());
        if (a && b)
            return *a == *b;
        return core::SameKey(shown, loaded);
    };
    // The two arrays are compared by index, so they must list the same fields in the same order; a
    // field added to one needs adding to the other.
    const QString cells[] = {r.number, r.seal, r.type, r.pieces, r.gross, r.net, r.volume};
    const QString loaded[] = {r.loaded->number, r.loaded->seal, r.loaded->type, r.loaded->pieces,
                              r.loaded->gross,  r.loaded->net,  r.loaded->volume};
    for (size_t i = 0; i < std::size(cells); ++i)
        if (!same(cells[i], loaded[i]))
            return false;
    return true;
}

// Works in two passes: the first checks all rows without touching the database, the second writes
// them in one transaction. A single refused row thus keeps the whole set from being saved. The
// caller's rows are changed only after the commit.
ConsolidationResult SaveContainerRows(const QString &number, std::vector<ContainerRow> &rows)
{
    const QString n = number.trimmed();
    if (n.isEmpty())
        return failed(QStringLiteral("请选择或生成一拼箱号！"));
    // Every figure checked before anything is written; a row without a
    // number is skipped only when it holds nothing else.
    int line = 0;
    for (const ContainerRow &r : rows) {
        ++line;
        if (r.number.trimmed().isEmpty()) {
            const QString held[] = {r.seal, r.type, r.pieces, r.gross, r.net, r.volume};
            if (std::all_of(std::begin(held), std::end(held), [](const QString &t) { return t.trimmed().isEmpty(); }))
                continue;
            return failed(QStringLiteral("第%1行没有输入箱号，集装箱没有保存。").arg(line));
        }
        // All four figures are held to the number of decimals of the ZTJ column.
        const std::pair<const QString *, const char *> figs[] = {
            {&r.pieces, "总件数"}, {&r.gross, "总毛重"}, {&r.net, "总净重"}, {&r.volume, "总体积"}};
        for (const auto &[text, caption] : figs)
            if (const QString why = figureRefusal(line, caption, *text, C_HYCZXJZXMX::Columns[C_HYCZXJZXMX::ZTJCol].scale);
                !why.isEmpty())
                return failed(why);
    }
    auto &db = core::Db();
    db::Transaction tx(db);
    if (!tx.started())
        return dbFailed(QStringLiteral("集装箱没有保存"));
    // The consolidation is held until the commit (the containers' owner):
    // a container is never stored under one another desk deleted meanwhile.
    {
        C_HYCZXJZXMX owner;
        if (!owner.LockOwnerKey(n))
            return owner.lastError().code == core::kDeletedElsewhere ? failed(owner.lastError().message)
                                                                    : dbFailed(QStringLiteral("集装箱没有保存"));
    }
    // New keys wait here until the commit. Were they put into the rows at once, a later failure
    // would leave keys that are not stored, and the next save would take those rows for containers
    // deleted elsewhere.
    std::vector<QString> newKeys(rows.size());
    QStringList passedOver;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ContainerRow &r = rows[i];
        if (r.number.trimmed().isEmpty())
            continue;
        C_HYCZXJZXMX stored;
        // A row with a key should already be stored; a row without one is new. exists stays false
        // for a new row, for a container that is gone and for a failed read, and the tests below
        // separate the three.
        const bool exists = !r.key.trimmed().isEmpty() && stored.load(r.key.trimmed());
        if (!exists && !stored.lastError().message.isEmpty())
            return failed(stored, QStringLiteral("第%1行的集装箱“%2”没有保存").arg(int(i) + 1).arg(trimmedUpper(r.number)));
        // A container of another consolidation is not moved here by a save.
        if (exists && stored.JobCode().trimmed().compare(n, Qt::CaseInsensitive) != 0)
            return failed(QStringLiteral("第%1行的集装箱“%2”属于拼箱号“%3”，不能保存到拼箱号“%4”中。")
                              .arg(int(i) + 1)
                              .arg(trimmedUpper(r.number), stored.JobCode().trimmed(), n));
        // A container deleted by another desk is not brought back under a
        // new key: passed over while untouched here, refused when changed.
        if (!exists && !r.key.trimmed().isEmpty() && ContainerRowUntouched(r)) {
            passedOver << QStringLiteral("第%1行的集装箱“%2”已被其他用户删除，该行未保存。").arg(int(i) + 1).arg(trimmedUpper(r.number));
            continue;
        }
        if (!exists && !r.key.trimmed().isEmpty())
            return failed(QStringLiteral("第%1行的集装箱“%2”已被其他用户删除，本次保存未写入，请重新载入后再修改。")
                              .arg(int(i) + 1)
                              .arg(trimmedUpper(r.number)));
        // An existing container starts from its stored row, so columns the grid does not show keep
        // their values.
        C_HYCZXJZXMX now = exists ? stored : C_HYCZXJZXMX();
        QString key = r.key.trimmed();
        if (!exists) {
            // A failed save does not hand the number back to the caller; the key is put into the
            // row only after the commit below.
            key = core::GetAutoID(QStringLiteral("CLPCode"));
            if (key.trimmed().isEmpty())
                return failed(QStringLiteral("第%1行的集装箱“%2”没有保存：未能取得集装箱序号（CLPCode）。").arg(int(i) + 1).arg(trimmedUpper(r.number)));
            newKeys[i] = key;
        }
        // Dereferencing is possible here because the first pass refused every figure that is no
        // number, and rows without a container number, whose figures were not checked, were
        // skipped above.
        const auto fig = [](const QString &t) { return figure(t)->toString(); };
        core::Record::ColumnValues v = {{QStringLiteral("JZXH"), trimmedUpper(r.number)},
                                        {QStringLiteral("FH"), trimmedUpper(r.seal)},
                                        {QStringLiteral("XXDM"), trimmedUpper(r.type)},
                                        {QStringLiteral("ZJS"), fig(r.pieces)},
                                        {QStringLiteral("ZMZ"), fig(r.gross)},
                                        {QStringLiteral("ZJZ"), fig(r.net)},
                                        {QStringLiteral("ZTJ"), fig(r.volume)}};
        // Only a new row gets its key, its consolidation and the eight flags set to 0. On an
        // existing row these are left as stored.
        if (!exists) {
            v.insert(v.begin(), {{QStringLiteral("JZXXH"), key}, {QStringLiteral("JobCode"), n}});
            for (const char *flag : {"PT", "TK", "RF", "PF", "OT", "HC", "FR", "HT"})
                v.push_back({QString::fromLatin1(flag), QStringLiteral("0")});
        }
        const QString rowNotSaved = QStringLiteral("第%1行的集装箱“%2”没有保存").arg(int(i) + 1).arg(trimmedUpper(r.number));
        if (!now.setValues(v))
            return failed(now, rowNotSaved);
        // Against the row as this desk loaded it: another desk's change since is refused.
        C_HYCZXJZXMX loaded = stored;
        // The comparison copy is the stored row with the seven grid columns put back to what the
        // window loaded. If the window loaded 10 pieces and another desk has stored 12, the copy
        // says 10 and the difference shows. Columns outside the grid come from the fresh read and
        // raise no conflict.
        if (exists && r.loaded) {
            loaded.dr = core::Record::ModeDefaults;
            loaded.setValues({{QStringLiteral("JZXH"), r.loaded->number}, {QStringLiteral("FH"), r.loaded->seal},
                              {QStringLiteral("XXDM"), r.loaded->type}, {QStringLiteral("ZJS"), r.loaded->pieces},
                              {QStringLiteral("ZMZ"), r.loaded->gross}, {QStringLiteral("ZJZ"), r.loaded->net},
                              {QStringLiteral("ZTJ"), r.loaded->volume}});
        }
        const bool ok = exists ? now.ObjToDb(now, &loaded) : now.Insert();
        if (!ok)
            return failed(now, rowNotSaved);
    }
    if (!tx.commit())
        return dbFailed(QStringLiteral("集装箱没有保存"));
    // Reached only after the commit. The rows take over their new keys, so that the next save
    // updates instead of inserting again, and the upper-case spelling that was stored.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!newKeys[i].isEmpty())
            rows[i].key = newKeys[i];
        if (!rows[i].number.trimmed().isEmpty()) {
            rows[i].number = trimmedUpper(rows[i].number);
            rows[i].seal = trimmedUpper(rows[i].seal);
            rows[i].type = trimmedUpper(rows[i].type);
        }
    }
    // The save can succeed with some rows passed over; the third value names them, one to a line.
    return {true, {}, passedOver.join(u'\n')};
}

ConsolidationResult DeleteContainer(const C_HYCZXJZXMX &loaded)
{
    const QString key = loaded.JZXXH().trimmed();
    // A blank key means the container was never stored, so there is nothing to delete and the call
    // succeeds without using the database.
    if (key.isEmpty())
        return {true, {}};
    auto &db = core::Db();
    db::Transaction tx(db);
    if (!tx.started())
        return dbFailed(QStringLiteral("删除失败"));
    // Only as the window loaded it: a container another desk changed is
    // named, one it removed is said to be gone.
    int removed = 0;
    db::DbError error;
    if (!core::RemoveLoadedRow(loaded, removed, error))
        return failed(QStringLiteral("集装箱“%1”没有删除：%2").arg(loaded.JZXH().trimmed(), error.message));
    // Zero rows without an error means the container was already gone. Returning here ends the
    // transaction without a commit.
    if (removed == 0)
        return failed(QStringLiteral("集装箱“%1”已被其他用户删除。").arg(loaded.JZXH().trimmed()));
    // The lines are removed by the container's key, without comparing them to what a window
    // showed. A container refused above keeps its lines, because this point is not reached.
    C_HYCClpHWMX lines;
    if (!lines.DeleteWhere({{QStringLiteral("JZXXH"), key}}))
        return failed(lines, QStringLiteral("删除失败"));
    if (!tx.commit())
        return dbFailed(QStringLiteral("删除失败"));
    return {true, {}};
}

// ------------------------------------------------------------------ load plan

namespace {
// The lines as rows: a stored line keeps its number, the others take the
// numbers drawn for them in order (0 until drawn); every figure checked
// first.
ConsolidationResult buildCargoRows(const QString &key, const std::vector<CargoLine> &lines,
                                   std::vector<C_HYCClpHWMX> &rows, const QList<int> &drawn = {})
{
    // i counts all lines for the messages, next only those that take a drawn number, so the two
    // run apart as soon as a stored line occurs.
    int i = 0;
    qsizetype next = 0;
    for (const CargoLine &l : lines) {
        ++i;
        QString xh = l.xh.trimmed();
        // With lines numbered 3, blank, blank and drawn numbers 5 and 6, the rows get 3, 5 and 6.
        // Without drawn numbers they get 3, 0 and 0, which is enough for a trial build that is not
        // written.
        if (xh.isEmpty())
            xh = QString::number(next < drawn.size() ? drawn[next++] : 0);
        const std::pair<const QString *, const char *> figs[] = {
            {&l.pieces, "件数"}, {&l.gross, "毛重"}, {&l.net, "净重"}, {&l.volume, "体积"}};
        for (const auto &[text, caption] : figs)
            if (const QString why = figureRefusal(i, caption, *text, C_HYCClpHWMX::Columns[C_HYCClpHWMX::TJCol].scale);
                !why.isEmpty())
                return failed(why + QStringLiteral("货物明细未保存。"));
        C_HYCClpHWMX row;
        if (!row.setValues({{QStringLiteral("JZXXH"), key.trimmed()},
                            {QStringLiteral("XH"), xh},
                            {QStringLiteral("TDH"), trimmedUpper(l.bill)},
                            {QStringLiteral("HWMC"), l.goods.toUpper()},
                            {QStringLiteral("BJHM"), l.marks.toUpper()},
                            {QStringLiteral("JS"), figure(l.pieces)->toString()},
                            {QStringLiteral("JSDW"), trimmedUpper(l.pieceUnit)},
                            {QStringLiteral("MZ"), figure(l.gross)->toString()},
                            {QStringLiteral("MZDW"), trimmedUpper(l.grossUnit)},
                            {QStringLiteral("JZ"), figure(l.net)->toString()},
                            {QStringLiteral("JZDW"), trimmedUpper(l.netUnit)},
                            {QStringLiteral("TJ"), figure(l.volume)->toString()},
                            {QStringLiteral("TJDW"), trimmedUpper(l.volumeUnit)},
                            {QStringLiteral("HWBM"), trimmedUpper(l.code)}}))
            return failed(row, QStringLiteral("第%1行无效，货物明细未保存").arg(i));
        // Rows are appended, so a caller that builds a second time must clear the vector first.
        // After a refusal the vector holds the rows built up to that point.
        rows.push_back(row);
    }
    return {true, {}};
}

} // namespace

// A null stored means a new container, which is inserted with a key drawn here; otherwise stored
// is the container as loaded and the save is compared with it. The order is fixed: check
// everything, save the container, draw line numbers, save the lines.
ConsolidationResult SaveLoadPlan(C_HYCZXJZXMX &now, const C_HYCZXJZXMX *stored, const std::vector<CargoLine> &lines,
                                 const std::vector<CargoLine> &loadedLines)
{
    if (now.JZXH().trimmed().isEmpty())
        return failed(QStringLiteral("集装箱箱号不能为空!"));
    if (!stored && now.JobCode().trimmed().isEmpty())
        return failed(QStringLiteral("拼箱号为空，无法保存装箱单。"));
    // The container's totals as its grid keeps them: not negative.
    for (int c : {C_HYCZXJZXMX::ZJSCol, C_HYCZXJZXMX::ZMZCol, C_HYCZXJZXMX::ZJZCol, C_HYCZXJZXMX::ZTJCol})
        if (const auto d = Decimal::parse(now.value(c).trimmed()); d && *d < Decimal())
            return failed(QStringLiteral("%1“%2”不能为负数。")
                              .arg(QString::fromUtf8(C_HYCZXJZXMX::Columns[c].caption), now.value(c).trimmed()));
    // The work is done on a copy, and now is assigned only after the commit, so a failed save does
    // not leave a key in it that was never stored.
    C_HYCZXJZXMX row = now;
    if (!stored) {
        const QString key = core::GetAutoID(QStringLiteral("CLPCode"));
        if (key.trimmed().isEmpty())
            return failed(QStringLiteral("保存失败：未能取得集装箱序号（CLPCode），装箱单未保存。"));
        if (!row.setValues({{QStringLiteral("JZXXH"), key.trimmed()}}))
            return failed(row, QStringLiteral("保存失败"));
    }
    // This first build is a trial with 0 for the numbers still to be drawn: a bad figure is
    // refused before the transaction opens. was holds the lines as loaded and stays empty for a
    // new container, which has none.
    std::vector<C_HYCClpHWMX> rows, was;
    if (auto r = buildCargoRows(row.JZXXH(), lines, rows); !r.ok)
        return r;
    if (stored)
        if (auto r = buildCargoRows(row.JZXXH(), loadedLines, was); !r.ok)
            return r;
    auto &db = core::Db();
    db::Transaction tx(db);
    if (!tx.started())
        return dbFailed(QStringLiteral("保存失败"));
    // The header's save locks its row: two desks' lines are numbered in turn.
    // A new container goes only under a consolidation still stored.
    const bool ok = stored ? row.ObjToDb(row, stored) : row.Insert();
    // The text for a deleted row or owner is a complete sentence, so it is shown without the
    // general prefix.
    if (!ok && row.lastError().code == core::kDeletedElsewhere)
        return failed(row.lastError().message);
    if (!ok)
        return failed(row, QStringLiteral("保存失败"));
    // New lines take numbers the container's counter never gave before: a
    // number freed by a delete is not given again.
    QList<int> drawn;
    // Only lines without a number draw one; an edited line keeps its number, by which it is still
    // known as the same line.
    const int fresh = int(std::count_if(lines.begin(), lines.end(), [](const CargoLine &l) { return l.xh.trimmed().isEmpty(); }));
    if (fresh > 0) {
        // generate_series calls the counter function once for each new line within one statement.
        // It runs after the container's save, so the row exists and is locked, and two desks
        // cannot draw at the same time for the same container.
        auto numbers = db.query(QStringLiteral("SELECT c_hycclphwmx_next_xh(?) FROM generate_series(1, ?) AS g(i) ORDER BY g.i"),
                                {row.JZXXH().trimmed(), fresh});
        if (!numbers)
            return dbFailed(QStringLiteral("保存失败"));
        for (numbers->moveFirst(); !numbers->eof(); numbers->moveNext())
            drawn << numbers->value(0).toInt();
    }
    // The rows are built again with the real numbers, in the order of the new lines. Without the
    // clear() the trial rows numbered 0 would be saved as well.
    rows.clear();
    if (auto r = buildCargoRows(row.JZXXH(), lines, rows, drawn); !r.ok)
        return r;
    // Line by line against the lines as loaded: a line another desk added,
    // changed or removed meanwhile stays as that desk left it.
    db::DbError error;
    // Names a line in a message by its TDH and HWMC text, which the user can recognise in the
    // grid.
    const std::function<QString(const C_HYCClpHWMX &)> name = [](const C_HYCClpHWMX &l) {
        return QStringLiteral("货物明细“%1 %2”").arg(l.value(C_HYCClpHWMX::TDHCol).trimmed(),
                                                   l.value(C_HYCClpHWMX::HWMCCol).trimmed());
    };
    if (!core::SaveGridLines(rows, was, name, error))
        return failed(QStringLiteral("保存失败：") + error.message);
    if (!tx.commit())
        return dbFailed(QStringLiteral("保存失败"));
    now = row;
    return {true, {}};
}

std::optional<std::vector<CargoLine>> LoadCargoLines(const QString &key, QString *error)
{
    auto &db = core::Db();
    auto rs = db.query(QStringLiteral("SELECT * FROM c_hycclphwmx WHERE jzxxh = ? ORDER BY xh"), {key.trimmed()});
    if (!rs) {
        if (error)
            *error = db.lastError().message;
        return std::nullopt;
    }
    std::vector<CargoLine> out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const auto t = [&](const char *c) { return rs->text(QString::fromLatin1(c)); };
        // A figure that does not parse is shown as its default: 1 for js and 0 for the others, the
        // same defaults ImportMemberCargo uses for blank values.
        const auto n = [&](const char *c, const char *empty) {
            const auto d = Decimal::parse(t(c).trimmed());
            return d ? d->normalized().toString() : QString::fromLatin1(empty);
        };
        // Filled by position, so the list must follow the member order of CargoLine. The line
        // number comes last and has to be kept by the window: buildCargoRows takes a line without
        // it for a new one.
        out.push_back({t("tdh"), t("hwmc"), t("bjhm"), n("js", "1"), t("jsdw"), n("mz", "0"), t("mzdw"), n("jz", "0"),
                       t("jzdw"), n("tj", "0"), t("tjdw"), t("hwbm"), t("xh").trimmed()});
    }
    return out;
}

QStringList StandardCodeValues(const QString &codeType)
{
    auto rs = core::Db().query(QStringLiteral("SELECT codevalue FROM inf_standardcodedetail WHERE yx = 1 AND codetype = ?"
                                              " ORDER BY lower(appendvalue::text), codeid"),
                               {codeType});
    QStringList out;
    // A failed query gives an empty list with no message, so a caller cannot tell it from a code
    // type without values.
    if (rs)
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            out << rs->text(QStringLiteral("codevalue")).trimmed();
    return out;
}

ConsolidationVoyage LoadConsolidationVoyage(const QString &number)
{
    ConsolidationVoyage v;
    auto &db = core::Db();
    // Describes the voyage by one member job: mbl DESC puts the default member first, and without
    // one the earliest entry is taken. The LEFT JOINs keep that job even when it has no c_hycwt or
    // c_hycywcz row.
    auto rs = db.query(QStringLiteral(
        "SELECT a.hb, a.zygmc, a.xhgmc, w.zygmc AS wzyg, w.xhgmc AS wxhg, w.jhd, c.cm, c.hc"
        " FROM bus_pb p JOIN a_wtjh2 a ON a.ywlsh = p.opercode"
        " LEFT JOIN c_hycwt w ON w.ywlsh = p.opercode LEFT JOIN c_hycywcz c ON c.ywlsh = p.opercode"
        " WHERE p.mawbno = ? AND p.opercode <> '' ORDER BY p.mbl DESC, p.aid LIMIT 1"),
        {number.trimmed()});
    // A failed query and a consolidation without members both return the empty voyage.
    if (!rs || rs->eof())
        return v;
    const QString cm = rs->text(QStringLiteral("cm")).trimmed(), hc = rs->text(QStringLiteral("hc")).trimmed();
    // cm decides the source. With cm "STAR" and hc "012E" the result is "STAR/012E"; with a blank
    // cm the job's own hb is used and hc is ignored. The slash is written even when hc is blank.
    v.vessel = cm.isEmpty() ? rs->text(QStringLiteral("hb")).trimmed() : cm + QStringLiteral("/") + hc;
    const QString wz = rs->text(QStringLiteral("wzyg")).trimmed(), wx = rs->text(QStringLiteral("wxhg")).trimmed();
    // The ports in c_hycwt take precedence over those of the job, each on its own, so one may come
    // from there and the other from a_wtjh2.
    v.loadingPort = wz.isEmpty() ? rs->text(QStringLiteral("zygmc")).trimmed() : wz;
    v.dischargePort = wx.isEmpty() ? rs->text(QStringLiteral("xhgmc")).trimmed() : wx;
    v.deliveryPlace = rs->text(QStringLiteral("jhd")).trimmed();
    return v;
}

std::optional<std::vector<CargoLine>> ImportMemberCargo(const QString &number, QString *error)
{
    auto &db = core::Db();
    // The LEFT JOIN keeps a member whose a_wtjh2 row is missing; it then gives a line with 1 piece
    // and zeros.
    auto rs = db.query(QStringLiteral("SELECT a.opercode, b.tdhwms, b.bjmm, b.js, b.mz, b.jfzl, b.tj"
                                      " FROM bus_pb a LEFT JOIN a_wtjh2 b ON a.opercode = b.ywlsh"
                                      " WHERE a.mawbno = ? AND a.opercode <> '' ORDER BY a.aid"),
                       {number.trimmed()});
    if (!rs) {
        if (error)
            *error = db.lastError().message;
        return std::nullopt;
    }
    std::vector<CargoLine> out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        CargoLine l;
        l.bill = rs->text(QStringLiteral("opercode")).trimmed();
        l.goods = rs->text(QStringLiteral("tdhwms"));
        l.marks = rs->text(QStringLiteral("bjmm"));
        // Blank text takes the given default, while text that is no number stops the whole import
        // with a message naming the job. LoadMemberTotals differs here: it skips such a job and
        // goes on.
        const auto take = [&](const char *col, const QString &empty, QString &into) {
            const QString t = rs->text(QString::fromLatin1(col)).trimmed();
            const auto d = Decimal::parse(t.isEmpty() ? empty : t);
            into = d ? d->normalized().toString() : t;
            return bool(d);
        };
        if (!take("js", QStringLiteral("1"), l.pieces) || !take("mz", QStringLiteral("0"), l.gross)
            || !take("jfzl", QStringLiteral("0"), l.net) || !take("tj", QStringLiteral("0"), l.volume)) {
            if (error)
                *error = QStringLiteral("工作号“%1”的件数、毛重、计费重量或体积不是数字。").arg(l.bill);
            return std::nullopt;
        }
        // The line number is left unset, so SaveLoadPlan treats each imported line as new and
        // draws a number for it.
        out.push_back(l);
    }
    return out;
}

// ------------------------------------------------------------------- stuffing

namespace {
// Compared with letter case, so another spelling of this style would be counted and totalled like
// an ordinary container style.
const QString kCfs = QStringLiteral("CFS-CFS");
}

namespace {

// A stuffing row as its record: AID as given ("" for a new row), figures
// as the check let them through.
bool stuffingRecord(TB_Sea_ZXCZ &row, const QString &job, const StuffingRow &r)
{
    // The id is written in ModeDefaults and the mode is set back before the other columns, so that
    // those go through the normal checks. A blank id is not set at all, which leaves the row a new
    // one.
    if (!r.id.trimmed().isEmpty()) {
        row.dr = core::Record::ModeDefaults;
        row.setValue(TB_Sea_ZXCZ::AIDCol, r.id.trimmed());
        row.dr = core::Record::ModeNormal;
    }
    return row.setValues({{QStringLiteral("vYWGZH"), job},
                          {QStringLiteral("vContainerNo"), r.number.trimmed()},
                          {QStringLiteral("vSealNo"), r.seal.trimmed()},
                          {QStringLiteral("vContainerStyle"), r.style.trimmed()},
                          {QStringLiteral("vContainerType"), r.kind.trimmed()},
                          {QStringLiteral("iGoodsQuantity"), figure(r.quantity)->toString()},
                          {QStringLiteral("iGoodsWeight"), figure(r.weight)->toString()},
                          {QStringLiteral("iGoodsCubage"), figure(r.volume)->toString()}});
}

// The job's stored stuffing rows in entry order.
std::optional<std::vector<StuffingRow>> storedStuffingRows(const QString &job, QString *error)
{
    // Unlike the loaders above, this one writes to error without testing it, so the pointer must
    // not be null. LoadStuffing passes its own pointer on and has the same precondition.
    auto &db = core::Db();
    auto rs = db.query(QStringLiteral("SELECT aid, vsealno, vcontainerno, vcontainerstyle, vcontainertype, igoodsquantity,"
                                      " igoodsweight, igoodscubage FROM tb_sea_zxcz WHERE vywgzh = ? ORDER BY aid"),
                       {job.trimmed()});
    if (!rs) {
        *error = db.lastError().message;
        return std::nullopt;
    }
    std::vector<StuffingRow> rows;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const auto t = [&](const char *c) { return rs->text(QString::fromLatin1(c)).trimmed(); };
        // The order is that of StuffingRow, not of the SELECT: the container number comes before
        // the seal, and the id, selected first, goes last.
        rows.push_back({t("vcontainerno"), t("vsealno"), t("vcontainerstyle"), t("vcontainertype"), t("igoodsquantity"),
                        t("igoodsweight"), t("igoodscubage"), t("aid")});
    }
    return rows;
}

} // namespace

bool LoadStuffing(const QString &job, QStringList &required, std::vector<StuffingRow> &rows, QString *error)
{
    auto &db = core::Db();
    auto head = db.query(QStringLiteral("SELECT js, mz, tj FROM a_wtjh2 WHERE ywlsh = ?"), {job.trimmed()});
    if (!head) {
        *error = db.lastError().message;
        return false;
    }
    // A job without an a_wtjh2 row still gets three zeros, so required has three entries whenever
    // the first query succeeds.
    required = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    if (!head->eof()) {
        int i = 0;
        for (const char *c : {"js", "mz", "tj"}) {
            const QString v = head->text(QString::fromLatin1(c)).trimmed();
            required[i++] = v.isEmpty() ? QStringLiteral("0") : v;
        }
    }
    auto stored = storedStuffingRows(job, error);
    if (!stored)
        return false;
    rows = std::move(*stored);
    return true;
}

// Rows of 2 x 20GP, 1 x 40HQ, 1 x 20GP and one CFS-CFS give "3X20GP", "1X40HQ" and "CFS-CFS", each
// ended by a line break, and a count of 4. Styles appear in the order first met; rows without a
// style are ignored.
StuffingSums ComputeStuffingSums(const std::vector<StuffingRow> &rows)
{
    StuffingSums s;
    QStringList order;
    QHash<QString, Decimal> counts;
    for (const StuffingRow &r : rows) {
        const QString style = r.style.trimmed();
        if (style.isEmpty())
            continue;
        // A quantity below 1 or one that is no number is not counted, and its style is not listed
        // on account of that row. Its weight and volume are still added below. CFS-CFS is listed
        // once, whatever its quantity.
        if (style != kCfs) {
            const auto q = Decimal::parse(r.quantity.trimmed());
            if (q && *q >= Decimal(1)) {
                if (!counts.contains(style))
                    order << style;
                counts[style] += *q;
                s.count += *q;
            }
        } else if (!order.contains(kCfs)) {
            order << kCfs;
        }
        const auto w = Decimal::parse(r.weight.trimmed()), v = Decimal::parse(r.volume.trimmed());
        // Weight and volume are added only when they parse and are above zero; other text is
        // passed over without a message, since refusing it is the task of CheckStuffingRows.
        if (w && *w > Decimal())
            s.weight += *w;
        if (v && *v > Decimal())
            s.volume += *v;
    }
    for (const QString &style : order)
        s.summary += (style == kCfs ? style : counts.value(style).toString() + QStringLiteral("X") + style)
                     + QStringLiteral("\r\n");
    return s;
}

QString StuffingFigureRefusal(const QString &text, int figureIndex)
{
    // The columns the figures are stored in: a count in whole containers,
    // weight to 2 decimals, volume to 4; nothing is rounded on the way.
    static const struct {
        const char *caption;
        int scale;
        const char *tooFine;
    } kFigures[] = {{"箱量", 0, "输入的箱量必须是整数!"},
                    {"重量", 2, "输入的重量最多两位小数!"},
                    {"体积", 4, "输入的体积最多四位小数!"}};
    // The index is not range-checked: it must be 0 for the count, 1 for the weight or 2 for the
    // volume, the order in which CheckStuffingRows lists its figures.
    const auto &f = kFigures[figureIndex];
    const QString caption = QString::fromUtf8(f.caption);
    const auto d = figure(text);
    if (!d)
        return QStringLiteral("输入的%1不是数字!").arg(caption);
    if (*d < Decimal())
        return QStringLiteral("输入的%1不能为负值!").arg(caption);
    // A value has too many decimals when rounding changes it: a weight of 2.50 equals its rounded
    // form and passes, 2.505 does not.
    if (!(d->round(f.scale) == *d))
        return QString::fromUtf8(f.tooFine);
    // All three columns hold 18 digits in total, so the room before the decimal point shrinks with
    // the scale: 18 digits for the count, 16 for the weight and 14 for the volume.
    if (!d->round(f.scale).fitsColumn(18, f.scale))
        return QStringLiteral("输入的%1超出范围!").arg(caption);
    return {};
}

// Gives the index of the first row that cannot be saved, with the reason in *message, or -1 when
// all can. SaveStuffing relies on this check both for its figures and for the rows it skips.
int CheckStuffingRows(const std::vector<StuffingRow> &rows, QString *message)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        const StuffingRow &r = rows[i];
        if (r.style.trimmed().isEmpty()) {
            // Skipped only when it holds nothing else: a row the save would
            // drop is named instead.
            const QString held[] = {r.number, r.seal, r.kind, r.quantity, r.weight, r.volume};
            if (std::all_of(std::begin(held), std::end(held), [](const QString &t) { return t.trimmed().isEmpty(); }))
                continue;
            *message = QStringLiteral("第%1行没有输入箱型，装箱资料没有保存。").arg(int(i) + 1);
            return int(i);
        }
        const QString *figs[] = {&r.quantity, &r.weight, &r.volume};
        for (int f = 0; f < 3; ++f) {
            const QString why = StuffingFigureRefusal(*figs[f], f);
            if (!why.isEmpty()) {
                *message = why;
                return int(i);
            }
        }
    }
    return -1;
}

// A failed query also gives an invalid value, so false means "not found or not readable".
bool JobStillStored(const QString &job)
{
    return core::Db().scalar(QStringLiteral("SELECT 1 FROM a_gzzb WHERE ywlsh = ?"), {job.trimmed()}).isValid();
}

QString JobGoneText(const QString &job)
{
    return QStringLiteral("工作号 %1 已被其他用户删除，装箱资料未保存。").arg(job.trimmed());
}

// Saves the changed rows against loadedRows, then works out the summary header from what the table
// holds afterwards. Both happen in one transaction under a lock on the job, so the header cannot
// disagree with the rows.
ConsolidationResult SaveStuffing(const QString &job, const std::vector<StuffingRow> &rows, const QString &jobVolume,
                                 const std::vector<StuffingRow> &loadedRows)
{
    const QString j = job.trimmed();
    if (j.isEmpty())
        return failed(QStringLiteral("保存失败!：工作号为空。"));
    QString message;
    if (CheckStuffingRows(rows, &message) >= 0)
        return failed(message);
    std::vector<TB_Sea_ZXCZ> lines, was;
    for (const StuffingRow &r : rows) {
        // CheckStuffingRows has let a row without a style pass only when all its other cells are
        // blank, so nothing typed is lost here.
        if (r.style.trimmed().isEmpty())
            continue;
        TB_Sea_ZXCZ row;
        if (!stuffingRecord(row, j, r))
            return failed(row, QStringLiteral("保存失败!"));
        lines.push_back(row);
    }
    for (const StuffingRow &r : loadedRows) {
        // The loaded copy holds what was stored, unchecked.
        TB_Sea_ZXCZ row;
        row.dr = core::Record::ModeDefaults;
        // These nine values must stand in the column order of TB_Sea_ZXCZ, since the loop writes
        // them by index up to ColumnCount. A new column needs a value here, or the loop reads past
        // the array.
        const QString values[] = {r.id, j, r.number, r.seal, r.style, r.kind, r.quantity, r.weight, r.volume};
        for (int c = 0; c < TB_Sea_ZXCZ::ColumnCount; ++c)
            row.setValue(c, values[c].trimmed());
        row.dr = core::Record::ModeNormal;
        was.push_back(row);
    }
    auto &db = core::Db();
    db::Transaction tx(db);
    if (!tx.started())
        return dbFailed(QStringLiteral("保存失败!"));
    // Two desks' saves of one job's stuffing take turns, so that each sums
    // the rows the other left; a job deleted meanwhile takes none.
    auto owner = db.query(QStringLiteral("SELECT 1 FROM a_gzzb WHERE ywlsh = ? FOR NO KEY UPDATE"), {j});
    if (!owner)
        return dbFailed(QStringLiteral("保存失败!"));
    // FOR NO KEY UPDATE conflicts with itself, which makes two saves of the same job take turns,
    // but not with the key-share lock that PostgreSQL takes for foreign key checks. No row means
    // the job has been deleted.
    if (owner->recordCount() == 0)
        return failed(JobGoneText(j));
    // Row by row against the rows as loaded: a row another desk added,
    // changed or removed meanwhile stays as that desk left it.
    db::DbError error;
    const std::function<QString(const TB_Sea_ZXCZ &)> name = [](const TB_Sea_ZXCZ &r) {
        const QString number = r.value(TB_Sea_ZXCZ::vContainerNoCol).trimmed();
        return QStringLiteral("装箱明细“%1”")
            .arg(number.isEmpty() ? r.value(TB_Sea_ZXCZ::vContainerStyleCol).trimmed() : number);
    };
    if (!core::SaveGridLines(lines, was, name, error))
        return failed(QStringLiteral("保存失败!：") + error.message);

    // The summary, totals and counts come from the rows as now stored.
    const auto stored = storedStuffingRows(j, &message);
    if (!stored)
        return failed(QStringLiteral("保存失败!：") + message);
    // Summing the stored rows instead of the caller's includes those another desk added: if this
    // desk saves 2 x 20GP and another has stored 1 x 20GP, the summary says 3X20GP.
    const StuffingSums sums = ComputeStuffingSums(*stored);
    Decimal t20, t40, t45;
    bool has20 = false, has40 = false, has45 = false, cfs = false;
    for (const StuffingRow &r : *stored) {
        const QString style = r.style.trimmed();
        // Stored figures have not passed the check made above, so one that is no number counts as
        // 0 here instead of being dereferenced.
        const Decimal q = figure(r.quantity).value_or(Decimal());
        // Only the first two characters decide, so 40GP and 40HQ add up in the same total. The
        // flags keep "no such row", written as blank, apart from rows whose quantities add up to
        // 0. Styles with other beginnings appear in the summary only.
        if (style.startsWith(QLatin1String("20"))) {
            t20 += q;
            has20 = true;
        } else if (style.startsWith(QLatin1String("40"))) {
            t40 += q;
            has40 = true;
        } else if (style.startsWith(QLatin1String("45"))) {
            t45 += q;
            has45 = true;
        }
        cfs = cfs || style == kCfs;
    }
    TB_Sea_ContainerUp_Header old;
    auto rs = db.query(QStringLiteral("SELECT * FROM tb_sea_containerup_header WHERE vywgzh = ?"), {j});
    if (!rs)
        return dbFailed(QStringLiteral("保存失败!"));
    // eof() is tested first, so Db2Obj reads only an existing row. When there is none, a fresh
    // header is inserted below.
    const bool exists = !rs->eof() && old.Db2Obj(*rs);
    TB_Sea_ContainerUp_Header head = exists ? old : TB_Sea_ContainerUp_Header();
    // The CFS column gets the job's volume, not a sum of the rows, and only when a CFS-CFS row is
    // stored and the volume parses; otherwise it is cleared.
    const auto volume = Decimal::parse(jobVolume.trimmed());
    if (!head.setValues({{QStringLiteral("vYWGZH"), j},
                         {QStringLiteral("vContainerTotal"), sums.summary},
                         {QStringLiteral("iQuantityCount"), sums.count.toString()},
                         {QStringLiteral("iWeightCount"), sums.weight.toString()},
                         {QStringLiteral("iCubageCount"), sums.volume.toString()},
                         {QStringLiteral("T20"), has20 ? t20.toString() : QString()},
                         {QStringLiteral("T40"), has40 ? t40.toString() : QString()},
                         {QStringLiteral("T45"), has45 ? t45.toString() : QString()},
                         {QStringLiteral("CFS"), cfs && volume ? volume->toString() : QString()}}))
        return failed(head, QStringLiteral("保存失败!"));
    // The column write trims; the summary keeps the line end of its last line.
    head.dr = core::Record::ModeDefaults;
    head.setValue(TB_Sea_ContainerUp_Header::vContainerTotalCol, sums.summary);
    head.dr = core::Record::ModeNormal;
    // old was read in this same transaction, after the job was locked, so the header is compared
    // with its current state and not with anything a window loaded.
    if (!(exists ? head.ObjToDb(head, &old) : head.Insert()))
        return failed(head, QStringLiteral("保存失败!"));
    if (!tx.commit())
        return dbFailed(QStringLiteral("保存失败!"));
    return {true, {}};
}

} // namespace vt::cargo
