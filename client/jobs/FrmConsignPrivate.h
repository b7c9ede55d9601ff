#pragma once
// What the job window's source files share; only they include it.
#include "client/jobs/FrmConsign.h"
#include "client/core/Numbers.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <utility>

namespace vt::jobs::consign {

// The flow of the steps the operation-flow tab adds and edits.
inline const QString kJobFlowCode = QStringLiteral("00080005");
inline const QString kMask = QStringLiteral("***");
inline const QString kCrLf = QStringLiteral("\r\n");
// Weights and volumes keep the four decimals of the bill columns.
inline constexpr int kQuantityDecimals = 4;
// The job keeps 件数, 毛重 and 体积 as text but copies them into its bills'
// numeric(22, 4) columns; its own 计费重量 is numeric(16, 4). A box takes what
// both hold, so that a job is never saved with a value its bills refuse.
inline constexpr int kBillQuantityDigits = 22;
inline constexpr int kJobChargeableDigits = 16;

// The business types of the lists: combo text, caption, bill and container
// buttons shown, label captions of the sea/air-import flavour.
struct BusinessType {
    const char *tag;
    const char *type;
    const char *caption;
    bool bills;
    bool containers;
    const char *label45;
    const char *prefix;
};
inline constexpr BusinessType kBusinessTypes[] = {
    {"00010020", "空运出口", "空运出口委托计划", true, false, "航班", "AE"},
    {"00080005", "空运进口", "空运进口委托计划", true, false, "航班", "AI"},
    {"00210020", "海运出口", "海运出口委托计划", true, true, "船名航次", "ME"},
    {"00280005", "海运进口", "海运进口委托计划", false, true, "船名航次", "MI"},
};
inline const BusinessType *businessType(const QString &tag)
{
    for (const BusinessType &b : kBusinessTypes)
        if (tag == QLatin1String(b.tag))
            return &b;
    return nullptr;
}

// The tool-bar command a command-bar button runs.
inline QString barCommandKey(int id)
{
    static const QHash<int, QString> keys = {
        {60001, QStringLiteral("CmdNew")},   {60002, QStringLiteral("CmdOk")},    {60003, QStringLiteral("CmdQuery")},
        {60004, QStringLiteral("CmdDel")},   {60005, QStringLiteral("AgainSave")}, {60006, QStringLiteral("CmdPrint")},
        {60007, QStringLiteral("ZXCZ")},     {60008, QStringLiteral("CMDTD")},    {60009, QStringLiteral("CmdFY")},
        {60010, QStringLiteral("Cmdcopy")},  {60011, QStringLiteral("CmdFile")},  {60012, QStringLiteral("CmdState")},
        {60016, QStringLiteral("CmdExit")}};
    return keys.value(id);
}

// Party code box -> its bill-of-lading address box.
inline constexpr std::pair<const char *, const char *> kAddressBoxes[] = {
    {"txtMFHRDM", "TxtWTFHRADRESS"},
    {"txtMSHRDM", "TxtWTSHRADRESS"},
    {"Txtshrdm", "TxtWTTZRADDRESS"},
    {"TxtDLRDM", "txtDLRADDRESS"},
};

// A stored date or date-time as a date; invalid for anything else.
inline QDate storedDate(const QString &text)
{
    return core::ParseDate(text);
}

} // namespace vt::jobs::consign
