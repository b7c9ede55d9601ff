#pragma once
// What the bill window's source files share; only they include it.
#include "client/bills/BillWindow.h"
#include "platform/decimal/Decimal.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <utility>

namespace vt::bills::billparts {

// The bills module of a window not given a stored job: its right "N" lets
// a user save and clear bills (a stored job's bills answer to its business's
// bill module, core::JobBillModule).
inline const QString kAirBillRightsModule = QStringLiteral("00010055");
inline const QString kSeaBillRightsModule = QStringLiteral("00210055");
inline const QString kMasterType = QStringLiteral("主提单");
inline const QString kHouseType = QStringLiteral("副/分提单");
inline const QString kCrLf = QStringLiteral("\r\n");

// How the flavours differ in their form: their name (the caption table's
// key and the print hand-off's), title and captions, and three places
// where the sea bill's form is laid out its own way.
struct BillFlavourLook {
    const char *name;
    const char *title;
    const char *numberCaption;
    const char *transitCaption;   // the port after the loading port
    const char *dischargeCaption; // the last port
    const char *issueDateCaption;
    const char *extraPrint;       // the button at the right end of the tool bar
    bool innerPieces;             // the small pieces beside the figures; no place of receipt
    bool blocksEditText;          // a party block's button opens the text editor, not the address list
    bool totalCommand;            // the total line's button is a command button
};
inline constexpr BillFlavourLook kLooks[] = {
    {"FrmGuide", "提单制作", "提单号", "目的港", "卸货港", "签发日期", "输出ManiFest", false, false, false},
    {"FrmGuideSea", "海运提单", "提单号", "中转港", "目的港", "委托日期", "提单加长打印", true, true, true},
    {"FrmManifest", "空运并单", "总运单号", "中转港", "目的港", "签发日期", "输出ManiFest", false, false, false},
};
inline const BillFlavourLook &lookOf(BillFlavour f) { return kLooks[int(f)]; }

// The job view's columns and the bill columns a new bill takes them into.
inline constexpr std::pair<const char *, const char *> kViewColumns[] = {
    {"航班", "TD_HB"},           {"装运港代码", "TD_ZYGDM"}, {"装运港名称", "TD_ZYGMC"},
    {"中转港代码", "TD_ZZGDM"},  {"中转港名称", "TD_ZZGMC"}, {"卸货港代码", "TD_XHGDM"},
    {"卸货港名称", "TD_XHGMC"},  {"付款方式", "TD_YFTK"},    {"发货人代码", "FHRDM"},
    {"发货人名称", "FHRMC"},     {"发货人提单", "FHRTD"},    {"收货人代码", "SHRDM"},
    {"收货人名称", "SHRMC"},     {"收货人提单", "SHRTD"},    {"通知人代码", "TZRDM"},
    {"通知人名称", "TZRMC"},     {"通知人提单", "TZRTD"},    {"代理人代码", "DLRDM"},
    {"代理人名称", "DLRMC"},     {"代理人提单", "DLRTD"},
};
// The job header's cargo columns and the bill columns a new bill takes
// (the package unit too: a bill saved with its unit box empty would clear
// the job's).
inline constexpr std::pair<const char *, const char *> kCargoColumns[] = {
    {"JS", "TD_JS"}, {"JSDW", "JSDW"}, {"MZ", "TD_MZ"}, {"JFZL", "TD_JFZL"}, {"TJ", "TD_TJ"}, {"tydhwms", "TD_TDHWMS"},
    {"BJMM", "TD_BJMM"},
};

inline const QString kIsoDate = QStringLiteral("yyyy-MM-dd");
// The small pieces: a whole count, as numeric(22, 4) holds it.
inline constexpr int kInnerPiecesDigits = 18;

// A bill figure as the job keeps it: the job's columns hold the figure as
// the clerk types it, so a whole count stays whole ("19", not "19.0000").
inline QString jobFigure(const QString &billValue)
{
    const auto d = Decimal::parse(billValue);
    return d ? d->normalized().toString() : billValue.trimmed();
}

// Splits a job's list of numbers, one per line.
inline QStringList numberLines(const QString &text)
{
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace vt::bills::billparts
