#pragma once
#include <memory>
// Consolidation of LCL jobs (Bus_PB), the containers of a consolidation with
// their load plans (C_HYCZXJZXMX, C_HYCClpHWMX), and the container stuffing
// of one job (TB_Sea_ZXCZ, TB_Sea_ContainerUp_Header): the record classes
// and the operations the windows run on them. Every operation that writes
// more than one row runs in one transaction and says what failed.
#include "client/core/Record.h"
#include "client/grid/ListLoader.h"
#include "platform/db/Recordset.h"
#include "platform/decimal/Decimal.h"

#include <QDate>
#include <optional>
#include <vector>

namespace vt::cargo {

class Bus_PB : public core::Record {
public:
    enum Column { MawbNoCol, OperCodeCol, OperInfoCol, MblCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"MawbNo",   core::ColumnType::VarChar,  50, 0, false, "拼箱号", "", core::Key},
        {"OperCode", core::ColumnType::VarChar,  30, 0, false, "工作号", "", core::Key},
        {"OperInfo", core::ColumnType::VarChar,   5, 0, false, "类别", "P"},
        {"Mbl",      core::ColumnType::SmallInt,  5, 0, false, "默认总单", "0"},
    };
    VT_COLUMN_LIST_CHECK();
    Bus_PB();
    static const core::TableDef &Table();
    VT_COLUMN(MawbNoCol, MawbNo)
    VT_COLUMN(OperCodeCol, OperCode)
    VT_COLUMN(OperInfoCol, OperInfo)
    VT_COLUMN(MblCol, Mbl)
};

class C_HYCZXJZXMX : public core::Record {
public:
    enum Column {
        JZXXHCol, JobCodeCol, JZXHCol, FHCol, XXDMCol, PTCol, TKCol, RFCol, PFCol, OTCol, HCCol, FRCol, HTCol,
        XXXLISOCol, MCDZDHCol, JSYQSCol, MDSXQCCol, CZXPZCol, HXZZLCol, BZCol, ZXRQMCol, ZJSCol, ZMZCol, ZJZCol,
        ZTJCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        // Nullable: containers stored by other windows carry no load-plan key;
        // the saves here refuse an empty one.
        {"JZXXH",   core::ColumnType::VarChar,  30, 0, true,  "集装箱序号", "", core::Key},
        {"JobCode", core::ColumnType::VarChar,  50, 0, true,  "拼箱号"},
        {"JZXH",    core::ColumnType::VarChar,  50, 0, false, "集装箱号"},
        {"FH",      core::ColumnType::VarChar,  50, 0, true,  "封号"},
        {"XXDM",    core::ColumnType::VarChar,  50, 0, true,  "箱型"},
        {"PT",      core::ColumnType::SmallInt,  5, 0, false, "Gp(普通)", "0"},
        {"TK",      core::ColumnType::SmallInt,  5, 0, false, "TK(油罐)", "0"},
        {"RF",      core::ColumnType::SmallInt,  5, 0, false, "RF(冷藏)", "0"},
        {"PF",      core::ColumnType::SmallInt,  5, 0, false, "PF(平板)", "0"},
        {"OT",      core::ColumnType::SmallInt,  5, 0, false, "OT(开顶)", "0"},
        {"HC",      core::ColumnType::SmallInt,  5, 0, false, "HC(高箱)", "0"},
        {"FR",      core::ColumnType::SmallInt,  5, 0, false, "FR(框架)", "0"},
        {"HT",      core::ColumnType::SmallInt,  5, 0, false, "HT(挂衣)", "0"},
        {"XXXLISO", core::ColumnType::VarChar, 250, 0, true,  "箱型 /箱类 ISO标准代码"},
        {"MCDZDH",  core::ColumnType::VarChar, 250, 0, true,  "装箱人名称/地址/电话号码"},
        {"JSYQS",   core::ColumnType::VarChar, 250, 0, true,  "驾驶员签收及车号"},
        {"MDSXQC",  core::ColumnType::VarChar, 250, 0, true,  "码头收箱签收和收箱日期"},
        {"CZXPZ",   core::ColumnType::VarChar, 250, 0, true,  "集装箱皮重"},
        {"HXZZL",   core::ColumnType::VarChar, 250, 0, true,  "货/箱总重量"},
        {"BZ",      core::ColumnType::Text,      0, 0, true,  "备注"},
        {"ZXRQM",   core::ColumnType::VarChar,  50, 0, true,  "装箱人签名"},
        {"ZJS",     core::ColumnType::Decimal,  18, 4, true,  "总件数"},
        {"ZMZ",     core::ColumnType::Decimal,  18, 4, true,  "总毛重"},
        {"ZJZ",     core::ColumnType::Decimal,  18, 4, true,  "总净重"},
        {"ZTJ",     core::ColumnType::Decimal,  18, 4, true,  "总体积"},
    };
    VT_COLUMN_LIST_CHECK();
    C_HYCZXJZXMX();
    static const core::TableDef &Table();
    VT_COLUMN(JZXXHCol, JZXXH)
    VT_COLUMN(JobCodeCol, JobCode)
    VT_COLUMN(JZXHCol, JZXH)
    VT_COLUMN(FHCol, FH)
    VT_COLUMN(XXDMCol, XXDM)
    bool load(const QString &key);
};

class C_HYCClpHWMX : public core::Record {
public:
    enum Column {
        JZXXHCol, XHCol, TDHCol, HWMCCol, BJHMCol, JSCol, JSDWCol, MZCol, MZDWCol, JZCol, JZDWCol, TJCol, TJDWCol,
        HWBMCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"JZXXH", core::ColumnType::VarChar,  30, 0, false, "集装箱序号", "", core::Key},
        {"XH",    core::ColumnType::Int,      10, 0, false, "序号", "", core::Key},
        {"TDH",   core::ColumnType::VarChar,  50, 0, true,  "提单号"},
        {"HWMC",  core::ColumnType::Text,      0, 0, true,  "货物名称"},
        {"BJHM",  core::ColumnType::Text,      0, 0, true,  "标记号码"},
        {"JS",    core::ColumnType::Decimal,  18, 4, false, "件数", "0"},
        {"JSDW",  core::ColumnType::VarChar,  20, 0, true,  "单位"},
        {"MZ",    core::ColumnType::Decimal,  18, 4, false, "毛重", "0"},
        {"MZDW",  core::ColumnType::VarChar,  20, 0, true,  "单位"},
        {"JZ",    core::ColumnType::Decimal,  18, 4, false, "净重", "0"},
        {"JZDW",  core::ColumnType::VarChar,  20, 0, true,  "单位"},
        {"TJ",    core::ColumnType::Decimal,  18, 4, false, "体积", "0"},
        {"TJDW",  core::ColumnType::VarChar,  20, 0, true,  "单位"},
        {"HWBM",  core::ColumnType::VarChar,  50, 0, true,  "货物编码"},
    };
    VT_COLUMN_LIST_CHECK();
    C_HYCClpHWMX();
    static const core::TableDef &Table();
};

class TB_Sea_ZXCZ : public core::Record {
public:
    enum Column {
        AIDCol, vYWGZHCol, vContainerNoCol, vSealNoCol, vContainerStyleCol, vContainerTypeCol, iGoodsQuantityCol,
        iGoodsWeightCol, iGoodsCubageCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"AID",             core::ColumnType::BigInt,  19, 0, false, "序号", "", core::Key | core::Identity},
        {"vYWGZH",          core::ColumnType::VarChar, 30, 0, false, "工作号"},
        {"vContainerNo",    core::ColumnType::VarChar, 50, 0, true,  "箱号"},
        {"vSealNo",         core::ColumnType::VarChar, 50, 0, true,  "封号"},
        {"vContainerStyle", core::ColumnType::VarChar, 50, 0, true,  "箱型"},
        {"vContainerType",  core::ColumnType::VarChar, 10, 0, true,  "箱类"},
        {"iGoodsQuantity",  core::ColumnType::Decimal, 18, 0, false, "箱量", "0"},
        {"iGoodsWeight",    core::ColumnType::Decimal, 18, 2, false, "重量", "0"},
        {"iGoodsCubage",    core::ColumnType::Decimal, 18, 4, false, "体积", "0"},
    };
    VT_COLUMN_LIST_CHECK();
    TB_Sea_ZXCZ();
    static const core::TableDef &Table();
};

class TB_Sea_ContainerUp_Header : public core::Record {
public:
    enum Column {
        vYWGZHCol, vContainerTotalCol, iQuantityCountCol, iWeightCountCol, iCubageCountCol, T20Col, T40Col, T45Col,
        CFSCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"vYWGZH",          core::ColumnType::VarChar, 30, 0, false, "工作号", "", core::Key},
        {"vContainerTotal", core::ColumnType::Text,     0, 0, false, "箱型箱量"},
        {"iQuantityCount",  core::ColumnType::Decimal, 18, 0, false, "箱量", "0"},
        {"iWeightCount",    core::ColumnType::Decimal, 18, 2, false, "重量", "0"},
        {"iCubageCount",    core::ColumnType::Decimal, 18, 4, false, "体积", "0"},
        {"T20",             core::ColumnType::Decimal, 18, 0, true,  "20尺箱量"},
        {"T40",             core::ColumnType::Decimal, 18, 0, true,  "40尺箱量"},
        {"T45",             core::ColumnType::Decimal, 18, 0, true,  "45尺箱量"},
        {"CFS",             core::ColumnType::Decimal, 18, 4, true,  "CFS体积"},
    };
    VT_COLUMN_LIST_CHECK();
    TB_Sea_ContainerUp_Header();
    static const core::TableDef &Table();
};

// ------------------------------------------------------------ container number
// The ISO 6346 check digit of the first ten characters; -1 when they are not
// four letters A-Z and six digits.
int ContainerCheckDigit(const QString &number);
enum class ContainerCheck { FormatError, Proposed, Correct };
struct ContainerCheckResult {
    ContainerCheck result = ContainerCheck::FormatError;
    QString number;  // upper case: the typed number or the proposal; "" on a format error
    QString message; // what the check dialog says
};
ContainerCheckResult CheckContainerNumber(const QString &typed);

// ---------------------------------------------------------------- consolidation
// The candidate search's filters; blank ones do not count.
struct CandidateFilter {
    QString loadingPort, dischargePort, vessel;
    bool byDate = false;
    QDate from, to;
};
// The candidate list: LCL sea-export jobs that are member of no
// consolidation; the filters as its condition.
grid::ListDefinition CandidateList();
grid::ListFilter CandidateCondition(const CandidateFilter &f);

struct JobDetails {
    QString job, date, client, marks, loadingPort, pieces, weight, volume;
};
// false when the job is not found; error set on a read failure.
bool LoadJobDetails(const QString &job, JobDetails &d, QString *error);
// The consolidation's containers ordered by key, for the grid and the load
// plan's previous/next.
// Each row also gives plan_version (its load-plan lines' versions) and
// set_version (the consolidation's containers and lines), as a delete
// compares them.
std::optional<db::Recordset> LoadContainers(const QString &number, QString *error);
// The versions of a consolidation's containers and their load-plan lines.
QString ContainersVersionSql(const QString &numberExpression);
// The names of Inf_Container in code order; error set on a read failure.
QStringList ContainerTypeNames(QString *error);
struct ContainerTotals {
    QString pieces, gross, net, volume;
};
std::optional<ContainerTotals> LoadContainerTotals(const QString &number, QString *error);

struct ConsolidationNode {
    QString number;
    QStringList members;
    QString defaultMember; // "" when none
};
struct ConsolidationResult {
    bool ok = false;
    QString error;
    QString note = {}; // done, and what was passed over ("…已被其他用户删除")
};

// The rights module of consolidations: every write routine below checks
// its letter itself (N add, M default member, D delete), not only the window.
inline const QString kConsolidationModule = QStringLiteral("00130005");
// The consolidations and their members, by number.
std::optional<std::vector<ConsolidationNode>> LoadConsolidations(QString *error);
// The consolidation's own row; refused when the number is blank or taken
// (by a consolidation or as a member job).
ConsolidationResult CreateConsolidation(const QString &number);
// A member joins; refused when the job is already in a consolidation or the
// consolidation does not exist.
ConsolidationResult AddMember(const QString &number, const QString &job);
ConsolidationResult RemoveMember(const QString &number, const QString &job);
// Exactly one default member, in one transaction, against the default the
// window loaded (shownDefault, "" for none): one another desk set since is
// refused, naming it, as is a consolidation or member removed meanwhile.
// The job already the default writes nothing.
ConsolidationResult SetDefaultMember(const QString &number, const QString &job, const QString &shownDefault);
// The default member job; "" when none (error set on a read failure).
QString DefaultMemberJob(const QString &number, QString *error = nullptr);
// The consolidation, its membership, master bill, containers and their
// load-plan lines, in one transaction.
ConsolidationResult DeleteConsolidation(const QString &number, const QStringList &shownMembers);

struct MemberTotals {
    Decimal pieces, weight, volume;
    QStringList notNumeric; // member jobs whose figures are no numbers (left out)
};
std::optional<MemberTotals> LoadMemberTotals(const QString &number, QString *error);

// One row of the consolidation's container grid.
struct ContainerRow {
    QString key, number, seal, type, pieces, gross, net, volume;
    // The row as this desk loaded it (stored values); null for a new row.
    std::shared_ptr<const ContainerRow> loaded = {};
};
// Whether a stored row holds what it held as loaded: numbers by value,
// texts as keys compare (case and trailing blanks aside). A row without
// its loaded values is taken as touched.
bool ContainerRowUntouched(const ContainerRow &row);
// "2X20’GP；1X40’HQ": per type, in the order the server groups them.
QString ContainerSummary(const QString &number, QString *error);
// Saves the rows with a container number (upper-cased), drawing keys for new
// ones (written back into rows); in one transaction. A row another desk
// deleted is passed over while untouched here (said in the note), refused
// when changed. A row without a number
// is skipped when it holds nothing else, else the save is refused naming it.
ConsolidationResult SaveContainerRows(const QString &number, std::vector<ContainerRow> &rows);
// A container and its load-plan lines, in one transaction, only while the
// container is stored as the window loaded it: one another desk changed is
// refused naming the fields, one it removed is said to be gone. Without a
// key (never saved) there is nothing to delete.
ConsolidationResult DeleteContainer(const C_HYCZXJZXMX &loaded);

// ------------------------------------------------------------------ load plan
struct CargoLine {
    QString bill, goods, marks, pieces, pieceUnit, gross, grossUnit, net, netUnit, volume, volumeUnit, code;
    QString xh = {}; // the stored line's number; "" for a line not stored
};
// The header (inserted under a newly drawn key when stored is null, else
// its changed columns against stored) and its lines against loadedLines,
// the lines as the window loaded them (see SaveGridLines; new lines take
// numbers the container never gave before), in one transaction. On success now holds
// the row as saved (its key too); on failure nothing is written and now is
// unchanged.
ConsolidationResult SaveLoadPlan(C_HYCZXJZXMX &now, const C_HYCZXJZXMX *stored, const std::vector<CargoLine> &lines,
                                 const std::vector<CargoLine> &loadedLines = {});
// What the load plan shows of the consolidation: read from its default
// member job (or its first member when none is set).
struct ConsolidationVoyage {
    QString vessel, loadingPort, dischargePort, deliveryPlace;
};
ConsolidationVoyage LoadConsolidationVoyage(const QString &number);
// The plan's lines in line order; nullopt with error on a read failure.
std::optional<std::vector<CargoLine>> LoadCargoLines(const QString &key, QString *error);
// The live values of a standard code type, in their order.
QStringList StandardCodeValues(const QString &codeType);
// Member cargo as load-plan lines (job number as 提单号, chargeable weight as
// 净重); error names a member whose figure is no number.
std::optional<std::vector<CargoLine>> ImportMemberCargo(const QString &number, QString *error);

// ------------------------------------------------------------------- stuffing
struct StuffingRow {
    QString number, seal, style, kind, quantity, weight, volume;
    QString id = {}; // the stored row's number; "" for a row not stored
};
struct StuffingSums {
    Decimal count, weight, volume;
    QString summary; // "5X40’HC\r\n" per type, CFS-CFS bare
};
// The job's pieces, weight and volume ("0" when empty; all "0" when the job
// is not found) and its stored rows in entry order; false with error on a
// read failure.
bool LoadStuffing(const QString &job, QStringList &required, std::vector<StuffingRow> &rows, QString *error);
StuffingSums ComputeStuffingSums(const std::vector<StuffingRow> &rows);
// Why a typed figure of a stuffing row is refused (0 the container count,
// a whole number; 1 the weight, 2 decimals; 2 the volume, 4 decimals): no
// number, negative, finer than its column or too long; empty when fine.
// Empty counts as 0.
QString StuffingFigureRefusal(const QString &text, int figureIndex);
// The first row (of a type) with a refused figure, and the message; -1 when
// all are fine, so rows and their sums are written exactly as typed.
int CheckStuffingRows(const std::vector<StuffingRow> &rows, QString *message);
// Saves the job's rows against loadedRows, the rows as the window loaded
// them (see SaveGridLines), then its summary, totals, 20/40/45 counts and
// CFS volume (jobVolume when the job has a CFS-CFS row and it is a number)
// from the rows as then stored, in one transaction.
// Whether the job's row is stored; false also when the read failed (the
// error in core::Db().lastError()).
bool JobStillStored(const QString &job);
// The refusal of a stuffing save on a job another desk deleted.
QString JobGoneText(const QString &job);
ConsolidationResult SaveStuffing(const QString &job, const std::vector<StuffingRow> &rows, const QString &jobVolume,
                                 const std::vector<StuffingRow> &loadedRows = {});

} // namespace vt::cargo
