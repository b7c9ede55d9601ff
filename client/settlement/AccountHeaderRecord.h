#pragma once
// The header columns that a bill (Bus_Account) and a statement of account
// (bus_StatementAccount) share: both tables carry the same list.
#include "client/core/Record.h"

#include <QHash>

namespace vt::settlement {

// The two kinds of header whose lines name fees.
enum class HeaderKind { Bill, Statement };

// Takes the live headers whose lines a change will touch (the header of
// accountId, else every header with a line of expenseId), in number order,
// before any line or fee, with the lock a header's save takes (FOR UPDATE,
// so a later save of the header in the same unit needs no stronger one):
// every desk locks a header before its lines, so a save of a statement with
// its lines and a change of one of its lines queue instead of deadlocking.
// Runs in the caller's transaction; false with the server's error.
bool LockHeadersFirst(HeaderKind kind, const QString &accountId, const QString &expenseId, db::DbError &error);

// What a save found on its header under the lock.
struct HeaderCheck {
    bool found = false;  // the header is stored
    bool voided = false; // its delete flag is set
    QString version;     // changes with any write of the header row
    // With stamps: the count and exclusive-or of its live lines' stamps.
    bool stamped = false;
    qint64 lines = 0, stamp = 0;
};

// Takes the header as LockHeadersFirst does and, in the same round trip,
// reads on the locked row what the save checks (its state, its version;
// with stamps, its live lines' stamps, read after the lock). Called outside
// a transaction, the lock waits for any save of the header in flight and
// is let go at once: the check of a save that writes nothing.
bool CheckHeaderForSave(HeaderKind kind, const QString &accountId, bool stamps, HeaderCheck &check,
                        db::DbError &error);

// The version of a stored header (empty when it is not stored), read
// before the header itself so that a write landing between them shows as
// a change at the next save.
bool ReadHeaderVersion(HeaderKind kind, const QString &accountId, QString &version, db::DbError &error);

// The stamps of a document's live lines as a window loaded them (each
// changes with any write of the line or its fee), read before the lines.
class LineStamps {
public:
    bool load(HeaderKind kind, const QString &accountId, db::DbError &error);
    void clear() { m_byFee.clear(); }
    void forget(const QString &fee) { m_byFee.remove(fee.trimmed().toCaseFolded()); }
    // Whether the stored live lines' count and stamp are those loaded, the
    // lines in `removed` left out: the window shows the stored lines.
    bool hold(qint64 lines, qint64 stamp, const QStringList &removed = {}) const;

private:
    QHash<QString, qint64> m_byFee;
};

// The headers of a set of lines (their document number in column
// documentColumn), each once, in number order, as LockHeadersFirst takes one.
bool LockLineHeaders(HeaderKind kind, const std::vector<const core::Record *> &lines, int documentColumn,
                     db::DbError &error);

class AccountHeaderRecord : public core::Record {
public:
    enum Column {
        AccountIDCol, ConsignCodeCol, AccountTypeCol, BalanceCoCol, BalanceCoNoCol, BalanceCo1Col,
        ForeBalanceDateCol, OperatorIDCol, OperatorDateCol, ConnectorCol, ConnPhoneCol, ConnFaxCol,
        AccountRemarkCol, YWConsignCodeCol, YWBoatLineCol, YWBoatDateCol, YWBoatCoCol, YWContainerNumCol,
        YWArriveDateCol, YWLoadPortCol, YWLoadPortIDCol, YWDistPortCol, YWDistPortIDCol, YWCargoDescCol,
        AccountCurrCol, AccountAmountCol, AuditingFlagCol, DelFlagCol, AmortizeFlagCol, AbroGateFlagCol,
        YWTdhCol, YWWtbhCol, HZSMCol, Remark5Col, Remark6Col, Remark7Col, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"AccountID",       core::ColumnType::VarChar,    50, 0, false, "帐单号", "", core::Key},
        {"ConsignCode",     core::ColumnType::VarChar,    50, 0, false, "工作号"},
        {"AccountType",     core::ColumnType::VarChar,    20, 0, false, "类型"},
        {"BalanceCo",       core::ColumnType::VarChar,   500, 0, false, "结算单位"},
        // Cleared to NULL by a save of the changed columns.
        {"BalanceCoNo",     core::ColumnType::VarChar,    50, 0, true,  "结算单位代码"},
        {"BalanceCo1",      core::ColumnType::VarChar,   100, 0, false, "抬    头"},
        {"ForeBalanceDate", core::ColumnType::DateTime,    8, 3, false, "预计结算", "", core::DefaultToday},
        {"OperatorID",      core::ColumnType::VarChar,    20, 0, false, "制单人"},
        {"OperatorDate",    core::ColumnType::DateTime,    8, 3, false, "日期", "", core::DefaultToday},
        {"Connector",       core::ColumnType::VarChar,   500, 0, false, "联系人"},
        {"ConnPhone",       core::ColumnType::VarChar,   500, 0, false, "电话"},
        {"ConnFax",         core::ColumnType::VarChar,   500, 0, false, "传真"},
        {"AccountRemark",   core::ColumnType::NVarChar,  500, 0, false, "备注"},
        {"YWConsignCode",   core::ColumnType::VarChar,   500, 0, false, "业务工作号"},
        {"YWBoatLine",      core::ColumnType::VarChar,   500, 0, false, "船名航次"},
        {"YWBoatDate",      core::ColumnType::DateTime,    8, 3, true,  "开航日期", "", core::DefaultToday},
        {"YWBoatCo",        core::ColumnType::VarChar,   500, 0, false, "船公司"},
        {"YWContainerNum",  core::ColumnType::VarChar,   500, 0, false, "集装箱量", "0"},
        {"YWArriveDate",    core::ColumnType::DateTime,    8, 3, true,  "到港日期", "", core::DefaultToday},
        {"YWLoadPort",      core::ColumnType::VarChar,   500, 0, false, "装船港"},
        {"YWLoadPortID",    core::ColumnType::VarChar,   500, 0, false, "装船港"},
        {"YWDistPort",      core::ColumnType::VarChar,   500, 0, false, "目的港"},
        {"YWDistPortID",    core::ColumnType::VarChar,   500, 0, false, "目的港"},
        {"YWCargoDesc",     core::ColumnType::VarChar,  1000, 0, false, "货物描述"},
        {"AccountCurr",     core::ColumnType::VarChar,    20, 0, false, "币种"},
        {"AccountAmount",   core::ColumnType::Money,      19, 4, false, "帐单金额", "0"},
        {"AuditingFlag",    core::ColumnType::SmallInt,    5, 0, false, "审核标志", "0"},
        {"DelFlag",         core::ColumnType::SmallInt,    5, 0, false, "删除标志", "0"},
        {"AmortizeFlag",    core::ColumnType::SmallInt,    5, 0, false, "核销标志", "0"},
        {"AbroGateFlag",    core::ColumnType::SmallInt,    5, 0, false, "撤销标志", "0"},
        {"YWTdh",           core::ColumnType::VarChar,   500, 0, false, "提单号"},
        {"YWWtbh",          core::ColumnType::VarChar,   500, 0, false, "委托编号"},
        {"HZSM",            core::ColumnType::VarChar,   500, 0, false, "汇总"},
        {"Remark5",         core::ColumnType::VarChar,    20, 0, false, "备注5"},
        {"Remark6",         core::ColumnType::VarChar,    20, 0, false, "备注6"},
        {"Remark7",         core::ColumnType::VarChar,    20, 0, false, "备注7"},
    };
    VT_COLUMN_LIST_CHECK();


    VT_COLUMN(AccountIDCol, AccountID)
    VT_COLUMN(ConsignCodeCol, ConsignCode)
    VT_COLUMN(AccountTypeCol, AccountType)
    VT_COLUMN(BalanceCoCol, BalanceCo)
    VT_COLUMN(BalanceCoNoCol, BalanceCoNo)
    VT_COLUMN(BalanceCo1Col, BalanceCo1)
    VT_COLUMN(ForeBalanceDateCol, ForeBalanceDate)
    VT_COLUMN(OperatorIDCol, OperatorID)
    VT_COLUMN(OperatorDateCol, OperatorDate)
    VT_COLUMN(ConnectorCol, Connector)
    VT_COLUMN(ConnPhoneCol, ConnPhone)
    VT_COLUMN(ConnFaxCol, ConnFax)
    VT_COLUMN(AccountRemarkCol, AccountRemark)
    VT_COLUMN(YWConsignCodeCol, YWConsignCode)
    VT_COLUMN(YWBoatLineCol, YWBoatLine)
    VT_COLUMN(YWBoatDateCol, YWBoatDate)
    VT_COLUMN(YWBoatCoCol, YWBoatCo)
    VT_COLUMN(YWContainerNumCol, YWContainerNum)
    VT_COLUMN(YWArriveDateCol, YWArriveDate)
    VT_COLUMN(YWLoadPortCol, YWLoadPort)
    VT_COLUMN(YWLoadPortIDCol, YWLoadPortID)
    VT_COLUMN(YWDistPortCol, YWDistPort)
    VT_COLUMN(YWDistPortIDCol, YWDistPortID)
    VT_COLUMN(YWCargoDescCol, YWCargoDesc)
    VT_COLUMN(AccountCurrCol, AccountCurr)
    VT_DECIMAL_COLUMN(AccountAmountCol, AccountAmount)
    VT_COLUMN(AuditingFlagCol, AuditingFlag)
    VT_COLUMN(DelFlagCol, DelFlag)
    VT_COLUMN(AmortizeFlagCol, AmortizeFlag)
    VT_COLUMN(AbroGateFlagCol, AbroGateFlag)
    VT_COLUMN(YWTdhCol, YWTdh)
    VT_COLUMN(YWWtbhCol, YWWtbh)
    VT_COLUMN(HZSMCol, HZSM)
    VT_COLUMN(Remark5Col, Remark5)
    VT_COLUMN(Remark6Col, Remark6)
    VT_COLUMN(Remark7Col, Remark7)

    // What the clerk calls the document: "帐单" or "对帐单".
    QString documentWord() const
    {
        return table().name.compare(QLatin1String("Bus_Account"), Qt::CaseInsensitive) == 0 ? QStringLiteral("帐单")
                                                                                              : QStringLiteral("对帐单");
    }

protected:
    explicit AccountHeaderRecord(const core::TableDef &def) : Record(def) {}
    // Under the bill's lock in its save: a bill voided or audited by another
    // desk since it was loaded is not written (the audit's own change of the
    // flag is).
    bool checkStoredRow(const core::Record &stored, const core::Record &obj) override
    {
        const QString one = QStringLiteral("1");
        const QString bill = stored.value(AccountIDCol);
        if (stored.value(DelFlagCol) == one && obj.value(DelFlagCol) != one) {
            setError(core::kDeletedElsewhere,
                     QStringLiteral("%1 %2 已被其他用户作废，本次保存未写入。").arg(documentWord(), bill));
            return false;
        }
        if (stored.value(AuditingFlagCol) == one && obj.value(AuditingFlagCol) == one) {
            for (int c = 0; c < ColumnCount; ++c) {
                const auto a = Decimal::parse(obj.value(c)), b = Decimal::parse(stored.value(c));
                if (obj.value(c).trimmed() != stored.value(c).trimmed() && !(a && b && *a == *b)
                    && !Columns[c].flags) {
                    setError(QStringLiteral("refused"),
                             QStringLiteral("%1 %2 已经审核，不能修改。本次保存未写入。").arg(documentWord(), bill));
                    return false;
                }
            }
        }
        return true;
    }
};

} // namespace vt::settlement
