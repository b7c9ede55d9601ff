#pragma once
// The flows of a job and their states: which job-master column holds a flow's
// state, the colour of a state, and writing a state with its history row.
#include <QColor>
#include <QString>

namespace vt::workflow {

// The flow codes the status dialog moves between.
inline const QString kBillFlow = QStringLiteral("00010055");
inline const QString kFeeFlow = QStringLiteral("01010110");
inline const QString kSettleFlow = QStringLiteral("01010101");
// The fee-list module whose rights guard the fee and settlement states.
inline const QString kFeeModule = QStringLiteral("00070005");

// Colour numbers as stored: system colours have the high bit set.
inline constexpr qint32 kSysWindowBackground = qint32(0x80000005u); // -2147483643
inline constexpr qint32 kSysMenuText = qint32(0x80000007u);

// The four job flows, which own the system states "已结束" and "已取消".
bool IsJobFlow(const QString &flowCode);
// The job flow of a business type ("空运出口" -> "00010020"); "" when unknown.
QString JobFlowOfType(const QString &businessType);

// The A_GZZB state column of a flow and, for the sub-flows, its state-id
// column and the business type the row must have. False for a flow that
// has no column.
struct StateColumn {
    QString nameColumn;
    QString idColumn;
    QString businessType;
};
bool StateColumnOf(const QString &flowCode, StateColumn &out);

// The stored colour of a state of a flow (deleted states count too); the
// menu-text colour when there is none or it is the window background.
// nullopt-like failure: ok false and the connection's error.
qint64 GetStateColor(const QString &stateName, const QString &flowCode, bool *ok = nullptr);
// A colour number as the grid shows it; system colours give the palette's text.
QColor StateTextColor(qint64 colorNumber);

// Writes the state of a flow into the job master and adds the history row,
// in one transaction. False with `error` set when nothing was written.
// Why a job's rows can no longer be written: "" while the job is on file,
// the clerk's words when it was deleted (or could not be read).
QString JobGoneText(const QString &jobNumber);

bool SetJobFlowState(const QString &jobNumber, const QString &flowCode, const QString &stateName, int stateId,
                     QString &error);

} // namespace vt::workflow
