// Commands pressed on a listed row (confirm, audit, un-audit, void, delete,
// flag) act on the row as the clerk saw it. The commands are read from the
// code: every call of the one routine, by file and command, must have its
// row in kCommands, and a call of a row command's record write from a
// window that does not pass through the routine fails naming its line.
// Per case, desk A lists the row, desk B (a committed second connection)
// changes a shown field, a money field or the state, or deletes the row;
// desk A presses: refused naming what changed (or saying the row is gone),
// and nothing of the row is written.
#include "tests/support/TestMain.h"
#include "tests/support/OtherDesk.h"
#include "client/cargo/ConsolidationRecords.h"
#include "client/cargo/FrmPB.h"
#include "client/core/LoginSession.h"
#include "client/core/OnePress.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "client/core/SavedReadBack.h"
#include "platform/decimal/Decimal.h"
#include "client/workflow/FrmSetTask.h"
#include "client/grid/JobProgress.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/basedata/FrmActor.h"
#include "client/basedata/FrmKHTSCL.h"
#include "client/basedata/FrmKHLL.h"
#include "client/billparts/BillOperationPage.h"
#include "client/jobsatellites/FrmGZHSM.h"
#include "client/jobsatellites/FrmImage.h"
#include "client/ledger/FrmYDJZ.h"
#include "client/ledger/frmKMLB.h"
#include "client/ledger/frmPZ.h"
#include "client/ledger/frmPZLB.h"
#include "client/settlement/WriteOffWindows.h"
#include "client/workflow/FrmWorkState.h"
#include "client/fees/FrmFeeInvoiceSelect.h"
#include "client/fees/frmFee.h"
#include "client/fees/frmFeeEdit.h"
#include "client/fees/frmFeeYw.h"
#include "client/fees/frmFeeYwDetail.h"
#include "client/rates/frmYJSR.h"
#include "client/core/DatePicker.h"
#include "client/rates/RateSearchFrame.h"
#include "client/rates/frmPrice.h"
#include "client/rates/frmBJLB.h"
#include "client/rates/frmseaBJLB.h"
#include "client/rates/frmseaPrice.h"
#include "client/rates/frmBJD.h"
#include "client/admin/FrmYHJSLB.h"
#include "client/jobsatellites/FrmFileManager.h"
#include "tests/jobsatellites/SatelliteTestSupport.h"
#include "client/invoices/frmInvoice.h"
#include "client/settlement/AccountPickers.h"
#include "client/settlement/frmStatementAccount.h"
#include "tests/invoices/InvoiceTestSupport.h"
#include "tests/settlement/SettlementTestSupport.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/fees/FeeTestSupport.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/settlement/SettlementTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ReplyCutter.h"
#include "tests/support/TestDatabase.h"
#include "ui_frmFee.h"
#include "ui_frmFeeYw.h"
#include "ui_FrmActor.h"
#include "ui_FrmFeeInvoiceSelect.h"
#include "ui_FrmKHTSCL.h"
#include "ui_frmFeeYwDetail.h"
#include "ui_frmYJSR.h"

#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QtTest>

using namespace vt;
using test::feeExec;
using test::feeValue;

namespace {

// Every command the code passes through the one routine, as "file|command",
// and the test that drives it through its window with a second desk, as
// "test file::slot": the slot must be in the tests and name the command.
const QHash<QString, QString> kCommands = {
    {QStringLiteral("frmFeeYw.cpp|删除"), QStringLiteral("tst_onepress.cpp::feeListCommands")},
    {QStringLiteral("frmFeeYw.cpp|业务确认"), QStringLiteral("tst_onepress.cpp::feeListCommands")},
    {QStringLiteral("frmFeeYw.cpp|取消业务确认"), QStringLiteral("tst_onepress.cpp::feeListCommands")},
    {QStringLiteral("frmFee.cpp|审核"), QStringLiteral("tst_onepress.cpp::feeListCommands")},
    {QStringLiteral("frmFee.cpp|取消审核"), QStringLiteral("tst_onepress.cpp::feeListCommands")},
    {QStringLiteral("frmFee.cpp|删除"), QStringLiteral("tst_onepress.cpp::feeListCommands")},
    {QStringLiteral("frmFee.cpp|是否进入发票"), QStringLiteral("tst_onepress.cpp::feeListCommands")},
    {QStringLiteral("frmFeeEdit.cpp|删除"), QStringLiteral("tst_onepress.cpp::feeDialogCommands")},
    {QStringLiteral("frmFeeYwDetail.cpp|审核"), QStringLiteral("tst_onepress.cpp::feeDialogCommands")},
    {QStringLiteral("frmFeeYwDetail.cpp|取消审核"), QStringLiteral("tst_onepress.cpp::feeDialogCommands")},
    {QStringLiteral("frmFeeYwDetail.cpp|保存并业务确认"), QStringLiteral("tst_onepress.cpp::feeDialogCommands")},
    {QStringLiteral("frmFeeYwDetail.cpp|保存"), QStringLiteral("tst_onepress.cpp::feeDialogDesks")},
    {QStringLiteral("FrmFeeInvoiceSelect.cpp|确认"), QStringLiteral("tst_onepress.cpp::invoiceSelectDialog")},
    {QStringLiteral("FrmActor.cpp|审核"), QStringLiteral("tst_onepress.cpp::customerCommands")},
    {QStringLiteral("FrmActor.cpp|作废"), QStringLiteral("tst_onepress.cpp::customerCommands")},
    {QStringLiteral("FrmPB.cpp|删除"), QStringLiteral("tst_consolidation.cpp::deletesActOnWhatIsShown")},
    {QStringLiteral("FrmFileManager.cpp|删除"), QStringLiteral("tst_filemanager.cpp::deleteActsOnTheDocumentAsShown")},
    {QStringLiteral("frmStatementAccount.cpp|客户确认"), QStringLiteral("tst_documentlines.cpp::statementCommandsActOnWhatIsShown")},
    {QStringLiteral("frmStatementAccount.cpp|作废对帐单"), QStringLiteral("tst_documentlines.cpp::statementCommandsActOnWhatIsShown")},
    {QStringLiteral("FeeGridRoutines.cpp|帐单作废"), QStringLiteral("tst_settlementdesks.cpp::voidBillTwoDesks")},
    {QStringLiteral("FeeGridRoutines.cpp|帐单确认"), QStringLiteral("tst_settlementdesks.cpp::billConfirmActsOnWhatIsShown")},
    {QStringLiteral("FeeGridRoutines.cpp|取消帐单确认"), QStringLiteral("tst_settlementdesks.cpp::billConfirmActsOnWhatIsShown")},
    {QStringLiteral("frmPZ.cpp|审核"), QStringLiteral("tst_voucherlist.cpp::voucherCommandsActOnWhatIsShown")},
    {QStringLiteral("frmPZ.cpp|取消审核"), QStringLiteral("tst_voucherlist.cpp::voucherCommandsActOnWhatIsShown")},
    {QStringLiteral("frmPZ.cpp|作废"), QStringLiteral("tst_voucherlist.cpp::voucherCommandsActOnWhatIsShown")},
    {QStringLiteral("frmPZ.cpp|取消作废"), QStringLiteral("tst_voucherlist.cpp::voucherCommandsActOnWhatIsShown")},
    {QStringLiteral("frmPZLB.cpp|审核"), QStringLiteral("tst_voucherlist.cpp::voucherCommandsActOnWhatIsShown")},
    {QStringLiteral("frmPZLB.cpp|取消审核"), QStringLiteral("tst_voucherlist.cpp::voucherCommandsActOnWhatIsShown")},
    {QStringLiteral("frmPZLB.cpp|作废"), QStringLiteral("tst_voucherlist.cpp::voucherCommandsActOnWhatIsShown")},
    {QStringLiteral("frmPZLB.cpp|取消作废"), QStringLiteral("tst_voucherlist.cpp::voucherCommandsActOnWhatIsShown")},
    {QStringLiteral("frmBJD.cpp|作废"), QStringLiteral("tst_quotationwork.cpp::quotationCommandsActOnWhatIsShown")},
    {QStringLiteral("frmBJD.cpp|审核"), QStringLiteral("tst_quotationwork.cpp::quotationCommandsActOnWhatIsShown")},
    {QStringLiteral("frmBJD.cpp|确认"), QStringLiteral("tst_quotationwork.cpp::quotationCommandsActOnWhatIsShown")},
    {QStringLiteral("frmBJLB.cpp|审核"), QStringLiteral("tst_quotationwork.cpp::quotationCommandsActOnWhatIsShown")},
    {QStringLiteral("frmBJLB.cpp|确认"), QStringLiteral("tst_quotationwork.cpp::quotationCommandsActOnWhatIsShown")},
    {QStringLiteral("frmBJLB.cpp|作废"), QStringLiteral("tst_quotationwork.cpp::quotationCommandsActOnWhatIsShown")},
    {QStringLiteral("WriteOffReceiptWindows.cpp|作废收付"), QStringLiteral("tst_settlementdesks.cpp::undoTwoDesks")},
    {QStringLiteral("frmInvoice.cpp|作废"), QStringLiteral("tst_invoicedesks.cpp::voidActsOnTheInvoiceAsShown")},
    {QStringLiteral("FrmYHJSLB.cpp|删除"), QStringLiteral("tst_frmyhjslb.cpp::deleteActsOnWhatIsShown")},
    {QStringLiteral("FrmYHJSLB.cpp|删除角色"), QStringLiteral("tst_frmyhjslb.cpp::deleteActsOnWhatIsShown")},
    {QStringLiteral("mdlConsign.cpp|删除"), QStringLiteral("tst_mainwindow.cpp::jobListDeleteActsOnWhatIsShown")},
    {QStringLiteral("JobProgress.cpp|删除"), QStringLiteral("tst_onepress.cpp::jobStepDelete")},
    {QStringLiteral("FrmSetTask.cpp|删除"), QStringLiteral("tst_onepress.cpp::flowStateDelete")},
    {QStringLiteral("frmYJSR.cpp|删除"), QStringLiteral("tst_onepress.cpp::rateEntryDelete")},
    {QStringLiteral("FrmKHTSCL.cpp|删除"), QStringLiteral("tst_onepress.cpp::complaintWindowDelete")},
    {QStringLiteral("frmseaBJLB.cpp|审核"), QStringLiteral("tst_onepress.cpp::rateListCommands")},
    {QStringLiteral("frmseaBJLB.cpp|确认"), QStringLiteral("tst_onepress.cpp::rateListCommands")},
    {QStringLiteral("frmseaBJLB.cpp|作废"), QStringLiteral("tst_onepress.cpp::rateListCommands")},
    {QStringLiteral("frmseaPrice.cpp|删除"), QStringLiteral("tst_onepress.cpp::rateListCommands")},
    {QStringLiteral("frmPrice.cpp|删除"), QStringLiteral("tst_onepress.cpp::rateListCommands")},
    {QStringLiteral("FrmGZHSM.cpp|作废"), QStringLiteral("tst_onepress.cpp::jobNoteCommands")},
    {QStringLiteral("FrmKHLL.cpp|作废"), QStringLiteral("tst_onepress.cpp::customerListCommands")},
    {QStringLiteral("FrmKHLL.cpp|启用"), QStringLiteral("tst_onepress.cpp::customerListCommands")},
    {QStringLiteral("frmKMLB.cpp|删除"), QStringLiteral("tst_onepress.cpp::accountListCommands")},
    {QStringLiteral("FrmYDJZ.cpp|删除记录"), QStringLiteral("tst_onepress.cpp::closingLogCommands")},
    {QStringLiteral("FrmWorkState.cpp|确认"), QStringLiteral("tst_onepress.cpp::jobStateCommands")},
    {QStringLiteral("WriteOffHistories.cpp|取消核销"), QStringLiteral("tst_settlementdesks.cpp::undoTwoDesks")},
    {QStringLiteral("frmAmortizeHistory2.cpp|取消核销"), QStringLiteral("tst_settlementdesks.cpp::undoTwoDesks")},
    {QStringLiteral("FrmImage.cpp|删除"), QStringLiteral("tst_onepress.cpp::attachmentCommands")},
    {QStringLiteral("FrmImage.cpp|作废"), QStringLiteral("tst_onepress.cpp::attachmentCommands")},
};

// Every dialog class that writes (its own members save, delete or press a
// command on a row), read from the code, and the test where a second desk
// changes what it shows before it writes, as "test file::function": the
// function must be in the tests and name the class. A dialog added later
// fails here, named, until it has its row.
const QHash<QString, QString> kDialogs = {
    {QStringLiteral("BillWindow"), QStringLiteral("tst_billwindows.cpp::staleWindowsKeepTheOtherDesksNumber")},
    {QStringLiteral("FrmActor"), QStringLiteral("tst_onepress.cpp::customerCommands")},
    {QStringLiteral("FrmConsign"), QStringLiteral("tst_jobwindow.cpp::staleWindowKeepsBillEdits")},
    {QStringLiteral("FrmFeeInvoiceSelect"), QStringLiteral("tst_onepress.cpp::invoiceSelectDialog")},
    {QStringLiteral("FrmFileManager"), QStringLiteral("tst_filemanager.cpp::deleteActsOnTheDocumentAsShown")},
    {QStringLiteral("FrmGZHSM"), QStringLiteral("tst_onepress.cpp::jobNoteCommands")},
    {QStringLiteral("FrmImage"), QStringLiteral("tst_onepress.cpp::attachmentCommands")},
    {QStringLiteral("FrmKHLL"), QStringLiteral("tst_onepress.cpp::customerListCommands")},
    {QStringLiteral("FrmKHTSCL"), QStringLiteral("tst_windowdesks.cpp::complaintWindow")},
    {QStringLiteral("FrmModifySet"), QStringLiteral("tst_windowdesks.cpp::lockRule")},
    {QStringLiteral("frmAutoIDPreview"), QStringLiteral("tst_frmautoid.cpp::staleDialogAndTheCounter")},
    {QStringLiteral("FrmPB"), QStringLiteral("tst_consolidation.cpp::deletesActOnWhatIsShown")},
    {QStringLiteral("FrmPortManage"), QStringLiteral("tst_windowdesks.cpp::portDialog")},
    {QStringLiteral("FrmRole_ModeSet"), QStringLiteral("tst_frmrole_modeset.cpp::staleWindowKeepsAnotherDesksAreas")},
    {QStringLiteral("FrmSetTask"), QStringLiteral("tst_windowdesks.cpp::flowState")},
    {QStringLiteral("FrmTDTask"), QStringLiteral("tst_windowdesks.cpp::taskStep")},
    {QStringLiteral("FrmTaskGait"), QStringLiteral("tst_frmtaskgait.cpp::twoDesks")},
    {QStringLiteral("FrmTdModeSelect1"), QStringLiteral("tst_windowdesks.cpp::addressPicker")},
    {QStringLiteral("FrmUnitInf"), QStringLiteral("tst_frmunitinf.cpp::twoDesks")},
    {QStringLiteral("FrmUserSet"), QStringLiteral("tst_frmuserset.cpp::staleWindowKeepsAnotherDesksChange")},
    {QStringLiteral("FrmWorkState"), QStringLiteral("tst_onepress.cpp::jobStateCommands")},
    {QStringLiteral("FrmYDJZ"), QStringLiteral("tst_onepress.cpp::closingLogCommands")},
    {QStringLiteral("FrmYUSMLR"), QStringLiteral("tst_windowdesks.cpp::jobNote")},
    {QStringLiteral("frmAccount"), QStringLiteral("tst_documentlines.cpp::billTwoDesks")},
    {QStringLiteral("frmAmortizeHistory1"), QStringLiteral("tst_settlementdesks.cpp::undoTwoDesks")},
    {QStringLiteral("frmAmortizeHistory2"), QStringLiteral("tst_settlementdesks.cpp::undoTwoDesks")},
    {QStringLiteral("frmBJD"), QStringLiteral("tst_windowdesks.cpp::airQuotationDesk")},
    {QStringLiteral("frmBJLB"), QStringLiteral("tst_quotationwork.cpp::quotationCommandsActOnWhatIsShown")},
    {QStringLiteral("frmCountryAdd"), QStringLiteral("tst_windowdesks.cpp::countryDialog")},
    {QStringLiteral("frmExpenseAmortizeIncome"), QStringLiteral("tst_settlementdesks.cpp::secondDeskChangesFeeBeforeRun")},
    {QStringLiteral("frmExpenseTypeNEW"), QStringLiteral("tst_windowdesks.cpp::feeTypes")},
    {QStringLiteral("frmFee"), QStringLiteral("tst_onepress.cpp::feeListCommands")},
    {QStringLiteral("frmFeeEdit"), QStringLiteral("tst_feesaves.cpp::gridSavesAgainstWhatItLoaded")},
    {QStringLiteral("frmFeeYw"), QStringLiteral("tst_onepress.cpp::feeListCommands")},
    {QStringLiteral("frmFeeYwDetail"), QStringLiteral("tst_onepress.cpp::feeDialogDesks")},
    {QStringLiteral("frmIncome"), QStringLiteral("tst_settlementdesks.cpp::undoTwoDesks")},
    {QStringLiteral("frmInvoice"), QStringLiteral("tst_invoicedesks.cpp::voidActsOnTheInvoiceAsShown")},
    {QStringLiteral("frmYJSR"), QStringLiteral("tst_onepress.cpp::rateEntryDelete")},
    {QStringLiteral("frmInvoiceLy"), QStringLiteral("tst_windowdesks.cpp::invoiceRegister")},
    {QStringLiteral("frmJGBL"), QStringLiteral("tst_windowdesks.cpp::ratioSettings")},
    {QStringLiteral("frmKMLB"), QStringLiteral("tst_onepress.cpp::accountListCommands")},
    {QStringLiteral("frmPZ"), QStringLiteral("tst_windowdesks.cpp::voucherWindow")},
    {QStringLiteral("frmPZLB"), QStringLiteral("tst_voucherlist.cpp::voucherCommandsActOnWhatIsShown")},
    {QStringLiteral("frmPrice"), QStringLiteral("tst_onepress.cpp::rateListCommands")},
    {QStringLiteral("frmSize"), QStringLiteral("tst_frmsize.cpp::oneRowPerContainerType")},
    {QStringLiteral("frmStatementAccount"), QStringLiteral("tst_windowdesks.cpp::statementWindow")},
    {QStringLiteral("frmStatementAccountSearch"), QStringLiteral("tst_documentlines.cpp::statementCommandsActOnWhatIsShown")},
    {QStringLiteral("frmseaBJLB"), QStringLiteral("tst_onepress.cpp::rateListCommands")},
    {QStringLiteral("frmseaPrice"), QStringLiteral("tst_onepress.cpp::rateListCommands")},
    {QStringLiteral("FrmYHJSLB"), QStringLiteral("tst_frmyhjslb.cpp::deleteActsOnWhatIsShown")},
    {QStringLiteral("VoyageLegWindow"), QStringLiteral("tst_voyagelegs.cpp::legsRemovedMeanwhileAreNotSaved")},
};

// Record writes that confirm, audit, void or delete a listed row: a window
// calls them only inside the one routine's work.
const QStringList kRowCommandWrites = {
    QStringLiteral(".ConfirmByID("),        QStringLiteral(".ValidateByID("), QStringLiteral(".AuditingByID("),
    QStringLiteral(".DeleteWithWriteOffs("), QStringLiteral(".DeleteWithRatesAndWriteOffs("),
    QStringLiteral("SetQuotationFlag("),    QStringLiteral(".ChangeState("),  QStringLiteral("VoidAccount("),
    QStringLiteral("ConfirmAccount("),      QStringLiteral("DeleteJob("),
    // The rate lists' flags and deletes.
    QStringLiteral(".SetFlag("),            QStringLiteral(".SoftDelete("),
    // Voids of a listed or shown row.
    QStringLiteral(".Void("),               QStringLiteral("SetVoided("),
    // Flags set on a listed row.
    QStringLiteral(".SetInvoiceFlag("),
};

// Files that call those writes for work that is not a command on a listed
// row, and why.
const QHash<QString, QString> kNotRowCommands = {
    // The quotation import replaces the fees it made before, inside its own
    // transaction with the job held: no row a clerk pressed on.
    {QStringLiteral("QuotationImport.cpp"), QStringLiteral("import replaces its own fees")},
    // The air rate entry's save takes out the destinations its clerk
    // removed from the window, inside the save's own transaction.
    {QStringLiteral("AirRateStore.cpp"), QStringLiteral("a save removes the rates its clerk took out")},
};

// The root of the source tree, taken from the environment of the test run. An unset variable gives
// an empty string, and the checks that read the code would then look under /client at the file
// system's root and find no call at all; initTestCase refuses that before any check runs.
QString sourceDir() { return qEnvironmentVariable("VT_SOURCE_DIR"); }

// One source file as the reading checks see it. The name is the bare file name without its folder,
// because the tables above key their rows by it ("frmFee.cpp|审核"); a row therefore holds for
// whichever folder the file lies in.
struct SourceFile {
    QString name;
    QString text;
};

// Reads the .cpp files below client/ whole, in whatever order the directory iterator gives them,
// so a caller that reports a list sorts it itself. Nothing is kept between calls: each caller pays
// for a fresh read and owns its copy of the texts.
std::vector<SourceFile> clientSources()
{
    std::vector<SourceFile> files;
    QDirIterator it(sourceDir() + QStringLiteral("/client"), {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            files.push_back({QFileInfo(f).fileName(), QString::fromUtf8(f.readAll())});
    }
    return files;
}

// The text of a call's first argument, from just after "(".
QString firstArgument(const QString &text, qsizetype at)
{
    // Walks from just after the call's opening bracket and counts nested brackets, so a comma
    // inside an inner call does not end the argument. For `QStringLiteral("删除"), row, work)` the
    // depth goes to 1 and back to 0 before the first comma, and the result is
    // `QStringLiteral("删除")`. The text is taken raw, literals included, since the caller wants the
    // words inside them.
    int depth = 0;
    for (qsizetype i = at; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'(' || c == u'[' || c == u'{')
            ++depth;
        else if (c == u')' || c == u']' || c == u'}') {
            // A closing bracket at depth 0 is the call's own, so the call has a single argument
            // (or none, which gives an empty or blank text).
            if (depth == 0)
                return text.mid(at, i - at);
            --depth;
        } else if (c == u',' && depth == 0)
            return text.mid(at, i - at);
    }
    // The text ended before the call did. The empty answer holds no literal, so commandsOf goes on
    // to its other ways of finding the command.
    return {};
}

// Whether the quote at text[i] opens a character literal: after no letter
// or digit (1'000 is a number), or after its prefix (u'.', U'x', L'x').
bool charLiteralAt(const QString &text, qsizetype i)
{
    // At the start of the text, or after a bracket, a blank or an operator, a quote can only open
    // a literal. What remains for the lines below is a quote that follows a letter or a digit.
    if (i == 0 || !text[i - 1].isLetterOrNumber())
        return true;
    const QChar p = text[i - 1];
    // The prefix letter has to stand alone. In `(u'.'` the u follows a bracket, so the quote opens
    // a literal; in `1'000` the character before the quote is a digit and no prefix, so it does
    // not; a name that merely ends in u is ruled out by the letter or underscore before that u.
    return (p == u'u' || p == u'U' || p == u'L') && (i == 1 || !(text[i - 2].isLetterOrNumber() || text[i - 2] == u'_'));
}

// The text with its comments, string and character literals blanked (the
// same length, so positions hold): brackets and words in them are no code.
QString codeOnly(const QString &text)
{
    // The scan reads from text and writes to out, so a character already blanked cannot mislead
    // the look at the next one. Each character is replaced by one blank and none is removed, which
    // is what lets positions found in the result be used for line numbers in the source.
    QString out = text;
    // What the current character belongs to: plain code, a comment to the line's end, a block
    // comment, a string or a character literal. The state outlives the line, so a block comment
    // over several lines is blanked throughout.
    enum { Code, Line, Block, Str, Chr } state = Code;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = text[i], next = i + 1 < text.size() ? text[i + 1] : QChar();
        switch (state) {
        case Code:
            // An opening mark changes the state and is itself blanked after the chain. Plain code
            // takes the `continue` and stays as it is. The slash pairs are looked at before the
            // quotes, and a quote inside a comment never reaches this case, as the state is then
            // another.
            if (c == u'/' && next == u'/')
                state = Line;
            else if (c == u'/' && next == u'*')
                state = Block;
            else if (c == u'"')
                state = Str;
            else if (c == u'\'' && charLiteralAt(text, i))
                state = Chr;
            else
                continue;
            out[i] = u' ';
            break;
        case Line:
            // The newline ends the comment and is kept. Were it blanked, the next line would join
            // this one and the line numbers counted from newlines would be too low from here on.
            if (c == u'\n')
                state = Code;
            else
                out[i] = u' ';
            break;
        case Block:
            // Both characters of the closing mark are blanked and the second is skipped. Left to
            // the next round in the Code state, that slash could be read as the start of a new
            // comment with whatever follows it.
            if (c == u'*' && next == u'/') {
                out[i] = out[i + 1] = u' ';
                ++i;
                state = Code;
            } else if (c != u'\n')
                out[i] = u' ';
            break;
        case Str:
        case Chr:
            // A backslash takes the next character with it, so the escaped quote in `\"` does not
            // close the literal and `\\` before a quote does not hide the real end. The length
            // check covers a backslash as the last character of the text.
            if (c == u'\\') {
                out[i] = u' ';
                if (i + 1 < out.size())
                    out[++i] = u' ';
                break;
            }
            // A string ends at a double quote and a character literal at a single one; the other
            // kind inside is ordinary text. The state goes back to Code first and the closing
            // quote is then blanked like the rest.
            if ((state == Str && c == u'"') || (state == Chr && c == u'\''))
                state = Code;
            if (c != u'\n')
                out[i] = u' ';
            break;
        }
    }
    return out;
}

// The close of the bracket opened at text[open]; the end when unmatched.
qsizetype closingOf(const QString &text, qsizetype open)
{
    // The position given must be that of the opening bracket, so the first round raises the depth
    // to 1 and the matching bracket brings it back to 0. The three kinds share one counter: in
    // `(a[1])` from position 0 the depth runs 1, 2, 1, 0 and the answer is 5. Callers pass text
    // with its literals blanked, so a bracket inside a string does not disturb the count.
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'(' || c == u'[' || c == u'{')
            ++depth;
        else if ((c == u')' || c == u']' || c == u'}') && --depth == 0)
            return i;
    }
    // One past the last position, which no real bracket can have. reachOf compares with the size
    // to tell an unmatched block from a closed one.
    return text.size();
}

// A function of a source file, as its lines stand: from its head at the
// line's start to its closing brace there (or to the next head), literals
// and comments blanked.
struct SourceFunction {
    // The body starts with the head line itself, so a search for calls meets the function's own
    // name first; callsIn leaves that place out. The name is empty when the head shows no word
    // before a bracket, and such an entry counts neither as a press nor as an asking function.
    QString file, name, body;
    bool member = false; // a class's: called unqualified within its own file
    // The head's line in the file, counted from 1. The line of a place in the body is this number
    // plus the newlines before that place.
    int line = 0;
};

// Cuts a file into functions by its layout, not by parsing: what begins in the first column and
// has a bracket is a head, and a closing brace in the first column ends it. Functions written
// indented, such as those inside a class body, are not cut out by themselves.
std::vector<SourceFunction> functionsOf(const QString &file, const QString &text)
{
    // Takes the first word directly before a bracket, with the `::` in front of it if there is
    // one. `void W::A()` gives A as a member, `bool askIt(int n)` gives askIt as a free function,
    // and a constructor `W::W()` gives W as a member.
    static const QRegularExpression name(QStringLiteral("(::)?(~?\\w+)\\s*\\("));
    // Blanked before it is split, so that a line of a comment begins with a blank and is never
    // taken for a head, and a brace inside a string ends no function. Newlines survive the
    // blanking, so the index in this list is the line number less one.
    const QStringList lines = codeOnly(text).split(u'\n');
    // A head starts in the first column, holds a bracket, and is no brace, preprocessor or
    // namespace line. A line ending in a semicolon is a declaration or a statement at file level,
    // not the start of a body.
    const auto isHead = [](const QString &l) {
        return !l.isEmpty() && !l[0].isSpace() && l[0] != u'{' && l[0] != u'}' && l[0] != u'#' && l.contains(u'(')
               && !l.startsWith(QLatin1String("namespace")) && !l.trimmed().endsWith(u';');
    };
    std::vector<SourceFunction> out;
    for (int i = 0; i < lines.size(); ++i) {
        if (!isHead(lines[i]))
            continue;
        // Goes forward to the closing brace in the first column. Another head met first ends the
        // search too, so a function whose end is not found this way does not swallow the rest of
        // the file.
        int end = i + 1;
        while (end < lines.size() && !lines[end].startsWith(u'}') && !isHead(lines[end]))
            ++end;
        const auto m = name.match(lines[i]);
        SourceFunction f;
        f.file = file;
        // Without a match the name stays empty and the entry is kept all the same, so questions
        // and presses inside it are still read.
        f.name = m.hasMatch() ? m.captured(2) : QString();
        f.member = m.hasMatch() && !m.captured(1).isEmpty();
        // The line that ended the search belongs to the body. With the head at index 0 and the
        // brace at index 3, four lines are taken. At the file's end the index is held to the last
        // line.
        f.body = lines.mid(i, std::min(end, int(lines.size()) - 1) - i + 1).join(u'\n');
        f.line = i + 1;
        out.push_back(f);
        // After a closing brace the loop goes on with the line behind it. After another head it
        // steps one back, so that the loop's own increment lands on that head and it is read as
        // the next function.
        if (end < lines.size() && lines[end].startsWith(u'}'))
            i = end;
        else
            i = end - 1;
    }
    return out;
}

// The functions of all client files in one list, each knowing its file. The callers need them
// together, because a press or a question in one file may be reached through a function defined in
// another.
std::vector<SourceFunction> clientFunctions()
{
    std::vector<SourceFunction> out;
    for (const SourceFile &file : clientSources()) {
        // The routine's own file is left out: the definitions in it would match the pattern of a
        // call, and the questions it asks on behalf of a command come after its own check of the
        // rows.
        if (file.name == QLatin1String("OnePress.cpp"))
            continue;
        for (SourceFunction &f : functionsOf(file.name, file.text))
            out.push_back(std::move(f));
    }
    return out;
}

// Every way the code asks a question: a message box given more than the
// one answer (the answers as the message routine declares them), and the
// routine's own question.
QString questionForms()
{
    // The answer sets are read from the message header instead of being listed here, so a set
    // added to the enum is searched for without a change of this test.
    QFile header(sourceDir() + QStringLiteral("/platform/ui/Messages.h"));
    // These two end in an opening bracket, the forms added below end in a word. callsIn looks at
    // the last matched character to know whether there is an argument list to follow.
    QStringList forms{QStringLiteral("\\baskYesNo\\("), QStringLiteral("QMessageBox::question\\(")};
    if (header.open(QIODevice::ReadOnly)) {
        // Takes what stands between the braces of the enum. If the pattern finds nothing, the
        // captured text is empty, the loop adds nothing and the two forms above remain.
        static const QRegularExpression buttons(QStringLiteral("enum class Buttons\\s*\\{([^}]*)\\}"));
        const auto m = buttons.match(QString::fromUtf8(header.readAll()));
        // A box with Ok alone informs and asks nothing, so it is left out. An enumerator YesNo
        // becomes `Buttons::YesNo\b`; the word boundary keeps a name from matching the beginning
        // of a longer one.
        for (const QString &b : m.captured(1).split(u',', Qt::SkipEmptyParts))
            if (b.trimmed() != QLatin1String("Ok"))
                forms << QStringLiteral("Buttons::%1\\b").arg(b.trimmed());
    }
    // The forms joined as the alternatives of one regular expression, which is how callsIn takes
    // them.
    return forms.join(u'|');
}

// The calls in a function's body of the forms given and of the functions
// named (a class's only from its own file, unqualified).
struct Call {
    // Positions in the body of the function searched: at is where the match begins, open its last
    // character (the bracket, for a call), close the matching bracket. For a form without an
    // argument list close is simply the end of the match, so nothing lies inside it.
    qsizetype at, open, close;
};
// Finds two sorts of place in one body: text matching the forms, and calls of the named functions.
// The results come in that order, not by position, and one place may be found by both; the callers
// compare positions and do not rely on the order.
std::vector<Call> callsIn(const SourceFunction &f, const QString &forms, const QMultiHash<QString, SourceFunction> &named)
{
    std::vector<Call> out;
    // Takes a match's start and its end. Where the last character is a bracket, the call is
    // followed to its close, so that a question inside a press's arguments can be recognised later
    // by its position between open and close.
    const auto add = [&](qsizetype at, qsizetype end) {
        const qsizetype open = end - 1;
        out.push_back({at, open, end > 0 && f.body[end - 1] == u'(' ? closingOf(f.body, end - 1) : end});
    };
    // The first pass, over the raw forms. A caller interested in named functions alone passes
    // `(?!)`, an expression that matches nowhere.
    QRegularExpressionMatchIterator it = QRegularExpression(forms).globalMatch(f.body);
    while (it.hasNext()) {
        const auto m = it.next();
        add(m.capturedStart(), m.capturedEnd());
    }
    // The second pass: a word before a bracket, with the sign that stands before it. Calls,
    // keywords such as if and the function's own head all match; the look into the named functions
    // sorts them out.
    static const QRegularExpression call(QStringLiteral("(\\.|->|::)?\\b(\\w+)\\s*\\("));
    it = call.globalMatch(f.body);
    while (it.hasNext()) {
        const auto m = it.next();
        // Words that name no wanted function are passed over, and so is the first place where the
        // function's own name stands, which is its head. A call of itself further down is not left
        // out by this.
        if (!named.contains(m.captured(2)) || m.capturedStart(2) == f.body.indexOf(f.name))
            continue;
        // A call on an object or through a pointer is qualified. A `::` before the name is not
        // counted as such, so `core::f(` is treated like a plain call of a free function.
        const bool qualified = m.captured(1) == u"." || m.captured(1) == u"->";
        // An opener (no file) is called on its links; a class's function
        // unqualified in its file; a free function anywhere.
        const auto callees = named.values(m.captured(2));
        // Several functions may share a name, so one that fits is enough. `links().voidIt(row)`
        // fits an opener of that name; `Audit()` fits a class's Audit from its own file alone;
        // `w->Audit()` fits neither a member nor a free function, as the class behind w is not
        // known here.
        if (std::any_of(callees.cbegin(), callees.cend(), [&](const SourceFunction &callee) {
                return callee.file.isEmpty() ? qualified : callee.member ? !qualified && callee.file == f.file : !qualified;
            }))
            add(m.capturedStart(), m.capturedEnd());
    }
    return out;
}

// The innermost braces around a position.
std::pair<qsizetype, qsizetype> blockAround(const QString &text, qsizetype at)
{
    // Goes backwards and counts the closing braces met, each of which stands for a finished block
    // to be passed over. An opening brace met while the count is 0 is the one that encloses the
    // position; otherwise it uses up one of the count.
    int depth = 0;
    for (qsizetype i = at; i >= 0; --i) {
        if (text[i] == u'}')
            ++depth;
        else if (text[i] == u'{' && depth-- == 0)
            return {i, closingOf(text, i)};
    }
    // No brace encloses the position. The whole text is given as the block, with its end at the
    // text's size, which reachOf reads as the outermost level.
    return {0, text.size()};
}

// Whether the block opened at text[open] is a statement's (if, for, while,
// switch, else, do, try, or a bare block) that the code after it follows
// on: not a function's or a lambda's body, whose question is its own.
bool statementBlock(const QString &text, qsizetype open)
{
    // The kind of a block is told from what stands before its brace, so blanks and line breaks are
    // passed over first. That makes a brace on a line of its own and one at the line's end read
    // alike.
    qsizetype i = open - 1;
    while (i >= 0 && text[i].isSpace())
        --i;
    // Nothing stands before the brace, so no statement leads into the block.
    if (i < 0)
        return false;
    // After a finished statement or another brace the block is a bare one, and the code behind it
    // follows on from the code in it.
    if (text[i] == u';' || text[i] == u'{' || text[i] == u'}')
        return true;
    // The three keywords that take a block without a bracket. The expression is tied to the end of
    // the text before the brace, and the word boundary keeps a name ending in one of them from
    // counting.
    static const QRegularExpression keywordBefore(QStringLiteral("\\b(?:else|do|try)$"));
    if (keywordBefore.match(text.left(i + 1)).hasMatch())
        return true;
    // What else can stand here belongs to no statement: `[this] {` ends in a square bracket and is
    // a lambda, `const {` is a member function's body.
    if (text[i] != u')')
        return false;
    // The parenthesis' opening, and the keyword before it.
    int depth = 0;
    // Back from the closing bracket to its partner, counting the pairs between, since a condition
    // may hold calls of its own.
    for (qsizetype j = i; j >= 0; --j) {
        if (text[j] == u')')
            ++depth;
        else if (text[j] == u'(' && --depth == 0) {
            // The word before the bracket decides. `if (x) {` is a statement's block; `void A() {`
            // and `[](int n) {` have a name or a square bracket there, so they are bodies whose
            // question ends with them.
            static const QRegularExpression statement(QStringLiteral("\\b(?:if|for|while|switch|catch)\\s*$"));
            return statement.match(text.left(j)).hasMatch();
        }
    }
    return false;
}

// The end of the else branches after a block's close (another path than
// the block's); close itself when none follow.
qsizetype afterElses(const QString &text, qsizetype close)
{
    // Matches an else directly behind a block, and the `if` after it where a condition follows.
    // The bracket is looked at but not taken, so the position after the match is the bracket
    // itself.
    static const QRegularExpression elseHead(QStringLiteral("^\\s*else\\b\\s*(?:if\\s*(?=\\())?"));
    qsizetype at = close;
    for (;;) {
        // Each round looks right behind the last block's close. The view starts there, so the
        // positions of the match are relative and are added to that start below.
        const auto m = elseHead.match(QStringView(text).mid(at + 1));
        if (!m.hasMatch())
            return at;
        // Passes over the condition of an `else if`; a plain else has none and the position
        // already stands before its block.
        qsizetype i = at + 1 + m.capturedLength();
        if (i < text.size() && text[i] == u'(')
            i = closingOf(text, i) + 1;
        while (i < text.size() && text[i].isSpace())
            ++i;
        if (i >= text.size())
            return text.size();
        // A branch with braces: its close is the new starting point, and the next round looks for
        // a further else. In `} else if (x) { a(); } else b();` the first round ends at the brace
        // after a(), the second at the semicolon after b().
        if (text[i] == u'{') {
            at = closingOf(text, i);
            continue;
        }
        // A branch of one statement without braces ends at its semicolon, and this ends the chain.
        const qsizetype end = text.indexOf(u';', i);
        return end < 0 ? text.size() : end;
    }
}

// Where the code a question at `at` leads to lies: out of each statement
// block around it (not out of a lambda's or the function's body), up to a
// block that ends in a return, break or continue of its own; the else
// branches passed on the way are another path.
struct Reach {
    // A place is reached when it lies before end and in none of the other paths. Each pair runs
    // from the close of the block the question stands in to the end of its else branches; the code
    // behind that pair is reached again.
    qsizetype end = 0;
    std::vector<std::pair<qsizetype, qsizetype>> otherPaths;
    bool covers(qsizetype at) const
    {
        // The start of a range is excluded and its end included, as both are positions of closing
        // marks: the first belongs to the question's own block, the second to the last else
        // branch.
        return at < end && std::none_of(otherPaths.cbegin(), otherPaths.cend(),
                                         [at](const auto &p) { return p.first < at && at <= p.second; });
    }
};
// Starts with the block directly around the question and moves outwards one block at a time. Every
// step widens end; the walk stops at a function's or lambda's body, or at a block the code leaves
// by itself.
Reach reachOf(const QString &body, qsizetype at)
{
    // The block's last statement is a return, break or continue. Something must come before it
    // inside the text examined, a semicolon or a brace, so a return that hangs on the question's
    // own condition does not count.
    static const QRegularExpression leaves(QStringLiteral("[;{}]\\s*(?:return\\b[^;{}]*|break|continue)\\s*;\\s*$"));
    Reach r;
    qsizetype from = at;
    for (;;) {
        const auto [open, close] = blockAround(body, from);
        r.end = close;
        // At the function's or a lambda's body there is nothing further out that the question
        // leads to. An unmatched brace gives a close at the text's size and ends the walk as well.
        if (close >= body.size() || !statementBlock(body, open))
            return r;
        // Read from the question to the block's close. In `if (x) { if (ask()) y(); return; }` the
        // return follows a semicolon, so code behind the block is not reached. In `if (x) { if
        // (!ask()) return; }` it follows a bracket: the clerk who says yes goes on past the block,
        // and the walk moves outwards.
        if (leaves.match(body.mid(at, close - at)).hasMatch())
            return r;
        // Whoever was asked inside an if does not run its else. Those branches are noted as
        // another path, so a press in them does not count as following the question.
        const qsizetype elses = afterElses(body, close);
        if (elses > close)
            r.otherPaths.push_back({close, elses});
        // One before the opening brace, so that the next search finds the block outside this one
        // and not the same block again.
        from = open - 1;
    }
}

// "file:line" of every question asked before a press it leads to in the
// same function (a question given to the routine, in its arguments or as a
// lambda passed in, is the routine's own).
QStringList questionsBeforePresses(const std::vector<SourceFunction> &functions, const QString &questions)
{
    // Covers both forms of the routine, for one row and for several. The text is blanked already,
    // so the name inside a message does not count.
    static const QString routine = QStringLiteral("\\bPressOnShownRows?\\(");
    // The presses: the routine, every function that calls it (through
    // helpers of its own file too), and the openers set to one.
    QMultiHash<QString, SourceFunction> presses;
    // The start of the set: functions whose body holds the routine itself. They are keyed by name
    // and keep their file, which callsIn needs to tell a class's function from one of the same
    // name elsewhere.
    for (const SourceFunction &f : functions)
        if (!f.name.isEmpty() && f.body.contains(QRegularExpression(routine)))
            presses.insert(f.name, f);
    // Repeats until a whole pass adds nothing. If A calls doIt, doIt calls pressIt and pressIt
    // calls the routine, the first pass adds at least doIt, and a later one may add A; each pass
    // can only add names, so the loop ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (const SourceFunction &f : functions) {
            if (f.name.isEmpty() || presses.contains(f.name))
                continue;
            // Only presses of the function's own file are offered for this step, so the set grows
            // through a file's helpers and does not spread over the client through functions that
            // merely share a name.
            QMultiHash<QString, SourceFunction> ofItsFile;
            for (auto it = presses.cbegin(); it != presses.cend(); ++it)
                if (it->file == f.file)
                    ofItsFile.insert(it.key(), *it);
            // The form given matches nowhere, so what is found is a call of one of the file's
            // presses and nothing else.
            if (!callsIn(f, QStringLiteral("(?!)"), ofItsFile).empty()) {
                presses.insert(f.name, f);
                grew = true;
            }
        }
    }
    // A lambda assigned to a member, as in `links().voidIt = [`. The function that sets it does
    // not press by doing so; whoever later calls the member does.
    static const QRegularExpression opener(QStringLiteral("\\.(\\w+)\\s*=\\s*\\["));
    QStringList openers;
    for (const SourceFunction &f : functions) {
        QRegularExpressionMatchIterator it = opener.globalMatch(f.body);
        while (it.hasNext()) {
            const auto m = it.next();
            // The statement setting it, to its semicolon.
            qsizetype end = m.capturedEnd() - 1;
            // Walks to the semicolon that ends the assignment, starting at the lambda's square
            // bracket. A bracket group is jumped over whole, since the lambda's body holds
            // semicolons of its own that would end the walk too early.
            while (end < f.body.size() && f.body[end] != u';')
                end = f.body[end] == u'[' || f.body[end] == u'(' || f.body[end] == u'{' ? closingOf(f.body, end) + 1 : end + 1;
            // The statement is searched as if it were a function of the same file, so that the
            // rules on members and free functions hold for it. It is given no name, as it has no
            // head to leave out.
            SourceFunction statement = f;
            statement.body = f.body.mid(m.capturedEnd(), end - m.capturedEnd());
            statement.name.clear();
            if (!callsIn(statement, routine, presses).empty())
                openers << m.captured(1);
        }
    }
    // Entered with an empty function, whose empty file name marks it as an opener: callsIn then
    // accepts it when called with a dot or an arrow.
    for (const QString &name : openers)
        presses.insert(name, SourceFunction{});
    // The questions: the forms, and every function that asks outside a press.
    QMultiHash<QString, SourceFunction> asks;
    // Lists the questions one function asks outside a press's arguments. A question with a press
    // after it is given by its position; one without is given as -1 less the position, so that
    // even position 0 turns negative (-1). The callers tell the two apart by the sign.
    const auto asked = [&](const SourceFunction &f, const QMultiHash<QString, SourceFunction> &askers) {
        const std::vector<Call> pressCalls = callsIn(f, routine, presses);
        std::vector<qsizetype> out;
        for (const Call &q : callsIn(f, questions, askers)) {
            // A question between a press's brackets is handed to the routine, which asks it after
            // checking the row, so it is no question before the press.
            const bool inPress = std::any_of(pressCalls.cbegin(), pressCalls.cend(),
                                             [&q](const Call &p) { return p.open <= q.at && q.at <= p.close; });
            if (inPress)
                continue;
            const Reach reach = reachOf(f.body, q.at);
            // The press must stand later in the text and on a path the question leads to. Position
            // alone would blame a question on a branch that returns, or one in the else of an if.
            const bool pressAfter = std::any_of(pressCalls.cbegin(), pressCalls.cend(), [&](const Call &p) {
                return p.at > q.at && reach.covers(p.at);
            });
            out.push_back(pressAfter ? q.at : -1 - q.at);
        }
        return out;
    };
    // Gathers helpers that ask: functions which hold a question form themselves and are no press.
    // No askers are passed in this pass, so a question is recognised by its form. A function that
    // both asks and presses stays out, as it is judged by itself in the loop below.
    for (const SourceFunction &f : functions)
        if (!f.name.isEmpty() && !presses.contains(f.name) && !asked(f, {}).empty())
            asks.insert(f.name, f);
    // The second pass, now with the helpers known, so that `if (!askIt(2)) return;` before a press
    // is found just as the box itself would be.
    QStringList found;
    for (const SourceFunction &f : functions)
        for (qsizetype at : asked(f, asks))
            if (at >= 0)
                found << QStringLiteral("%1:%2").arg(f.file).arg(f.line + f.body.left(at).count(u'\n'));
    // One box may match a form and stand in a call of an asking function on the same line, which
    // would name the line twice.
    found.removeDuplicates();
    return found;
}

// The texts of the QStringLiteral calls in a piece of code, in order. An empty literal is passed
// over, since the pattern wants at least one character.
QStringList literalsIn(const QString &text)
{
    static const QRegularExpression literal(QStringLiteral("QStringLiteral\\(\"([^\"]+)\"\\)"));
    QStringList out;
    for (auto m = literal.globalMatch(text); m.hasNext();)
        out << m.next().captured(1);
    return out;
}

// The commands of one call: its literal, the literals of the array it
// indexes, or those its enclosing function's callers in the file pass.
QStringList commandsOf(const SourceFile &file, qsizetype callAt, const QString &argument)
{
    // The plain case: the command stands as a literal in the call. A choice between two literals,
    // such as a confirm and its undo, gives both, and each must then have its row.
    QStringList found = literalsIn(argument);
    if (!found.isEmpty())
        return found;
    // An argument of the form `names[i]`: the command is picked from an array, so any of its
    // entries can be pressed.
    static const QRegularExpression array(QStringLiteral("^\\s*(\\w+)\\["));
    if (const auto m = array.match(argument); m.hasMatch()) {
        const QRegularExpression def(QStringLiteral("%1\\[\\]\\s*=\\s*\\{([^}]*)\\}").arg(m.captured(1)));
        // The nearest definition before the call is taken, because arrays of the same name may
        // stand in several functions of one file.
        const qsizetype before = file.text.lastIndexOf(def, callAt);
        if (before >= 0)
            return literalsIn(def.match(file.text, before).captured(1));
    }
    // A parameter: the function holding the call is called with literals.
    const qsizetype head = file.text.lastIndexOf(QRegularExpression(QStringLiteral("\\n\\S[^\\n]*::(\\w+)\\(")), callAt);
    // Finds the member function that holds the call by the last head in the first column before
    // it; the name after its `::` is what the file's other functions call.
    const auto fn = QRegularExpression(QStringLiteral("\\n\\S[^\\n]*::(\\w+)\\(")).match(file.text, head);
    if (fn.hasMatch()) {
        const QString name = fn.captured(1);
        // Every place in the file where that name is followed by a bracket. The first argument of
        // each is read, so this way works for a helper that takes its command as its first
        // parameter.
        for (auto m = QRegularExpression(name + QStringLiteral("\\(")).globalMatch(file.text); m.hasNext();) {
            const auto call = m.next();
            // The definition's own head matches too. Its parameter list holds no command and is
            // passed over.
            if (call.capturedStart() == fn.capturedStart(1))
                continue;
            found << literalsIn(firstArgument(file.text, call.capturedEnd()));
        }
    }
    return found;
}

// The commands the client really passes through the routine, as "file|command", sorted and without
// doubles. everyCommandHasItsCase compares this list with kCommands in both directions, so its
// form must stay that of the table's keys.
QStringList commandsInCode()
{
    // CheckShownRow counts beside the routine itself: a save that checks its row inside a
    // transaction of its own is as much a command on a shown row.
    static const QRegularExpression call(QStringLiteral("\\b(?:core::)?(PressOnShownRows?|CheckShownRow)\\("));
    QStringList out;
    for (const SourceFile &file : clientSources()) {
        if (file.name == QLatin1String("OnePress.cpp"))
            continue;
        for (auto m = call.globalMatch(file.text); m.hasNext();) {
            const auto hit = m.next();
            // A declaration or definition of the routine is not a call.
            const QString argument = firstArgument(file.text, hit.capturedEnd());
            // A head has its first parameter where a call has its command, and the type in it
            // gives it away.
            if (argument.contains(QLatin1String("const QString &")))
                continue;
            const QStringList commands = commandsOf(file, hit.capturedStart(), argument);
            // A command that could not be read from the code is not dropped. It goes in with a
            // question mark and the argument's text, which matches no row of the table, so the
            // check fails and shows what to look at.
            if (commands.isEmpty())
                out << file.name + QStringLiteral("|?") + argument.trimmed();
            for (const QString &c : commands)
                out << file.name + u'|' + c;
        }
    }
    out.removeDuplicates();
    out.sort();
    return out;
}


// The same reading as clientSources for a folder and file patterns of the caller's choice; the
// folder is given from the source root with its leading slash, as "/tests".
std::vector<SourceFile> sourcesUnder(const QString &dir, const QStringList &patterns)
{
    std::vector<SourceFile> files;
    QDirIterator it(sourceDir() + dir, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            files.push_back({QFileInfo(f).fileName(), QString::fromUtf8(f.readAll())});
    }
    return files;
}

// The text of a function defined in a file, from its head to the closing
// brace at its own indent; empty when there is none.
QString functionText(const QString &text, const QString &name)
{
    // A definition: its head, then its body's brace on the next line or
    // at the end of the head.
    const QRegularExpression head(QStringLiteral("\\n( *)[\\w:<>&\\*, ]*\\b%1\\(([^;{}]*?)\\)\\s*(?:const\\s*)?(?:\\n\\1)?\\{")
                                      .arg(QRegularExpression::escape(name)));
    // The head's indent is captured along with it. The pattern forbids braces and semicolons
    // inside the parameter list, so a declaration or a call further up is not joined with a body
    // that comes later.
    const auto m = head.match(text);
    if (!m.hasMatch())
        return {};
    // The function ends at the first closing brace that has the head's own indent. A slot indented
    // by four blanks ends at a newline, four blanks and a brace; the braces of blocks inside it
    // are indented further and do not match.
    const qsizetype end = text.indexOf(u'\n' + m.captured(1) + u'}', m.capturedEnd());
    return text.mid(m.capturedStart(), (end < 0 ? text.size() : end) - m.capturedStart());
}

// Whether "file::function" is in the tests and its text (with its _data
// table) names one of words; why not otherwise.
QString caseMissing(const QString &where, const QStringList &words)
{
    // Read once for the whole program and kept, since this function runs for each row of two
    // tables and the tests do not change while they run.
    static const std::vector<SourceFile> tests = sourcesUnder(QStringLiteral("/tests"), {QStringLiteral("*.cpp")});
    // Splits "tst_onepress.cpp::feeListCommands" at the double colon into file and slot. A value
    // without one gives no slot and is reported as naming no test.
    const QString file = where.section(QStringLiteral("::"), 0, 0), function = where.section(QStringLiteral("::"), 1);
    if (file.isEmpty() || function.isEmpty())
        return QStringLiteral("no test named");
    for (const SourceFile &t : tests) {
        if (t.name != file)
            continue;
        // The slot and its data function are read together, because a command's name often stands
        // only in the table of cases and the slot works through its columns.
        const QString text = functionText(t.text, function) + functionText(t.text, function + QStringLiteral("_data"));
        if (text.isEmpty())
            return QStringLiteral("no function %1 in %2").arg(function, file);
        // One of the words is enough and gives the empty answer, which means that nothing is
        // missing. For a command the list has a single word; for a dialog it has the class and
        // those derived from it.
        for (const QString &w : words)
            if (text.contains(w))
                return {};
        return QStringLiteral("%1 names none of %2").arg(where, words.join(u'/'));
    }
    return QStringLiteral("no test file %1").arg(file);
}

// Every class deriving from QDialog, with the classes between.
QHash<QString, QString> classBases()
{
    // Each class with its direct base, both without namespaces, as the client's headers declare
    // them. Deeper descent is worked out by derivesFrom.
    QHash<QString, QString> bases;
    // Reads the first public base of a declaration. `class FrmX : public QDialog` and the same
    // with a namespace before the base give the same pair.
    static const QRegularExpression decl(QStringLiteral("class\\s+(\\w+)\\s*(?:final\\s*)?:\\s*public\\s+(?:[\\w:]+::)?(\\w+)"));
    for (const SourceFile &h : sourcesUnder(QStringLiteral("/client"), {QStringLiteral("*.h")}))
        for (auto m = decl.globalMatch(h.text); m.hasNext();) {
            const auto hit = m.next();
            // Keyed by the class name alone, so of two declarations with one name the one read
            // last stays.
            bases.insert(hit.captured(1), hit.captured(2));
        }
    return bases;
}

// Climbs from class to base until the wanted one is met. A class does not derive from itself, and
// a class not in the table ends the climb. The limit of ten steps ends it also if names repeated
// in different namespaces should form a circle.
bool derivesFrom(const QHash<QString, QString> &bases, QString cls, const QString &base)
{
    for (int depth = 0; depth < 10 && bases.contains(cls); ++depth) {
        cls = bases.value(cls);
        if (cls == base)
            return true;
    }
    return false;
}

// The dialog classes whose own members write: a record's save or delete,
// a grid's lines saved, loaded values written, a transaction opened, or a
// command pressed on a shown row.
QStringList writingDialogs()
{
    // Fragments of code that mark a write. They are looked for as plain text in the bodies of a
    // class's members, so a dialog that leaves writing to a function outside the class is not
    // counted here.
    static const QStringList writes = {
        QStringLiteral("ObjToDb("),        QStringLiteral("UpdateWhere("),   QStringLiteral("DeleteWhere("),
        QStringLiteral("DeleteByID("),     QStringLiteral("PressOnShownRow"), QStringLiteral("CheckShownRow"),
        QStringLiteral("SaveGridLines"),   QStringLiteral("SaveLoadedValues"), QStringLiteral("RemoveLoadedRow"),
        QStringLiteral("db::Transaction"), QStringLiteral("Db().execute("),
    };
    const QHash<QString, QString> bases = classBases();
    const std::vector<SourceFile> sources = clientSources();
    QStringList out;
    for (auto it = bases.cbegin(); it != bases.cend(); ++it) {
        const QString &cls = it.key();
        // Classes that are no dialogs, by any chain of bases, are passed over: the table is about
        // windows that show something and write it back later.
        if (!derivesFrom(bases, cls, QStringLiteral("QDialog")))
            continue;
        // A member defined in the first column: its class, two colons and a name or destructor
        // before the bracket. A line with a semicolon before that point is a statement or
        // declaration and does not match.
        const QRegularExpression member(QStringLiteral("\\n\\S[^;\\n]*\\b%1::~?\\w+\\(").arg(cls));
        bool writes_ = false;
        for (const SourceFile &f : sources) {
            for (auto m = member.globalMatch(f.text); m.hasNext() && !writes_;) {
                const auto hit = m.next();
                // The body runs to the next closing brace in the first column, or to the file's
                // end when there is none.
                const qsizetype end = f.text.indexOf(QStringLiteral("\n}"), hit.capturedEnd());
                const QString body = f.text.mid(hit.capturedEnd(), (end < 0 ? f.text.size() : end) - hit.capturedEnd());
                for (const QString &w : writes)
                    writes_ = writes_ || body.contains(w);
            }
            // One write settles it for the class, so the remaining files need not be searched.
            if (writes_)
                break;
        }
        if (writes_)
            out << cls;
    }
    out.sort();
    return out;
}

} // namespace

// The one-press commands pressed with the link cut past their commit, by
// "file|command" as kCommands names them: the window's two rows, made
// fresh; the window opened on them; a row made the clerk's; the press;
// both rows as stored, in words free of their keys.
struct CutCase {
    // The window under test. It also keeps alive what the two functions below work on, so it must
    // not be dropped while either may still be called.
    std::shared_ptr<QWidget> window;
    // Row 0 (pressed first) or 1 (the next) made the clerk's; false when
    // the window does not show it.
    std::function<bool(int)> select;
    // Runs the command as the clerk would start it, on whatever row is chosen at that moment.
    // Questions it asks are answered by the recorder of the test.
    std::function<void()> press;
};
// How one command is set up for the cut test. The test calls rows first, on its own connection,
// then open with the keys rows returned, on the desk's; stored is read after each press. The
// functions are only made here: building the table writes nothing to the database.
struct CutCommand {
    // Returns the keys of the two rows, the one pressed first in front. Each call makes new rows
    // under new keys, so the run without a cut and the run with one never share a row.
    std::function<QStringList()> rows;
    // Opens the window and fills in the case. It answers false when the window does not show what
    // was made, and the run then ends there with a message of its own.
    std::function<bool(CutCase &, const QStringList &keys)> open;
    // Each row as stored, "|" between, by a statement of one key.
    QString stored;
};

// Makes the grid's row whose column shows key the clerk's.
bool selectRow(spread::SpreadGrid *g, int column, const QString &key)
{
    // Rows and columns count from 1. A column of 0 or less, as a caption not found gives, fails
    // the loop's condition at once and the answer is false. The shown text is trimmed before it is
    // compared, the key is not.
    for (int r = 1; column > 0 && r <= g->MaxRows(); ++r)
        if (g->GetText(column, r).trimmed() == key) {
            g->setActiveCell(1, r);
            return true;
        }
    return false;
}
// What the database holds for both rows, as one text. Comparing it before and after a press shows
// whether the press wrote and on which row.
QString storedRows(const QString &sql, const QStringList &keys)
{
    QStringList out;
    for (const QString &k : keys)
        out << feeValue(QStringLiteral("SELECT coalesce((") + sql + QStringLiteral("), '<none>')"), {k});
    return out.join(u'|');
}
// Builds a press of the named button. It holds a plain pointer, so the window must live as long as
// the function does; the case keeps it. A name that finds no button makes the press do nothing,
// which the run without a cut reports as a press that commits nothing.
std::function<void()> clickOf(QWidget *w, const char *name)
{
    return [w, name] {
        // Pressed as the clerk is told to, whatever rows the list shows.
        if (auto *b = w->findChild<QPushButton *>(QString::fromLatin1(name))) {
            // A disabled button takes no click. Enabling it here leaves the decision whether the
            // command may run to the check behind the button.
            b->setEnabled(true);
            QTest::mouseClick(b, Qt::LeftButton);
        }
    };
}
// Counts up with every fixture made and is never set back, so the number built into the keys is
// new each time. That keeps one database usable for all cases of the program.
int g_cutRows = 0;

// The documents' commands (bills, statements, invoices, quotations) with
// the link cut past their commit.
void addDocumentCutCommands(QHash<QString, CutCommand> &out)
{
    // A job's two bills of one party, each with its audited fee, in the
    // job's bills window; `confirmed` for the commands that take it back.
    const auto jobBill = [](bool confirmed, const std::function<void(settlement::frmConsignAcc &)> &command) {
        // Shared by the three bill commands; they differ in the state the bills start in and in
        // the call made on the window. For the second job of a run, say number 7, the bills are
        // CB7-1 and CB7-2 with the fees CB7-1F and CB7-2F.
        return CutCommand{[confirmed] {
                              const int n = ++g_cutRows;
                              const QString job = QStringLiteral("CB%1").arg(n);
                              feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES (?, ?, '海运出口', '新建', 0)"),
                                      {job, job});
                              QStringList keys;
                              for (int i = 1; i <= 2; ++i) {
                                  keys << job + QStringLiteral("-%1").arg(i);
                                  const QString fee = keys.last() + QStringLiteral("F");
                                  fees::bus_expense f = test::newFee(fee, job);
                                  f.ObjToDb(f);
                                  // The fee is stored first and marked by a statement afterwards,
                                  // both before the bill is saved with it.
                                  feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1, occurdate = current_date WHERE expenseid = ?"),
                                          {fee});
                                  const QString failed = test::saveBill(keys.last(), job, QStringLiteral("C001"), QStringLiteral("USD"), {fee});
                                  if (!failed.isEmpty())
                                      qWarning() << failed;
                                  // Taking back a confirmation needs a confirmed bill to start
                                  // from, so the flag is set directly and not by pressing the
                                  // command that is not under test here.
                                  if (confirmed)
                                      feeExec(QStringLiteral("UPDATE bus_account SET qrbz = 1 WHERE accountid = ?"), {keys.last()});
                              }
                              return keys;
                          },
                          [command](CutCase &c, const QStringList &keys) {
                              // The window is opened on the job, which is the part of the bill's
                              // key before the hyphen: CB7 from CB7-1.
                              auto w = std::make_shared<settlement::frmConsignAcc>(keys[0].section(u'-', 0, 0));
                              c.window = w;
                              w->show();
                              const int col = w->Grid1->columnOfField(QStringLiteral("帐单号"));
                              c.select = [w, keys, col](int i) { return selectRow(w->Grid1, col, keys[i]); };
                              c.press = [w, command] { command(*w); };
                              // The job was made for this run and has no bills but these two, so
                              // any other count means that the fixture or the list went wrong.
                              return w->Grid1->MaxRows() == 2;
                          },
                          QStringLiteral("SELECT delflag || '/' || qrbz FROM bus_account WHERE accountid = ?")};
    };
    // Voiding and confirming start from unconfirmed bills. The state read after a press holds both
    // flags, so a command that moved the wrong one would show.
    out.insert(QStringLiteral("FeeGridRoutines.cpp|帐单作废"), jobBill(false, [](settlement::frmConsignAcc &w) { w.Void(); }));
    out.insert(QStringLiteral("FeeGridRoutines.cpp|帐单确认"), jobBill(false, [](settlement::frmConsignAcc &w) { w.Confirm(true); }));
    out.insert(QStringLiteral("FeeGridRoutines.cpp|取消帐单确认"),
               jobBill(true, [](settlement::frmConsignAcc &w) { w.Confirm(false); }));
    // Two statements of a party, as the statement list finds them by it.
    const auto statement = [](bool confirm) {
        // Used for confirming and for voiding. Each run gives its statements a party of its own,
        // so a search by that party lists these two and none from another run.
        return CutCommand{[] {
                              const int n = ++g_cutRows;
                              QStringList keys;
                              for (int i = 1; i <= 2; ++i) {
                                  keys << QStringLiteral("CS%1-%2").arg(n).arg(i);
                                  feeExec(QStringLiteral("INSERT INTO bus_statementaccount (accountid, accounttype, balanceco, balancecono, "
                                                         "accountcurr, accountamount) VALUES (?, '我方应收', '断线单位', ?, 'CNY', 10)"),
                                          {keys.last(), QStringLiteral("CSU%1").arg(n)});
                              }
                              return keys;
                          },
                          [confirm](CutCase &c, const QStringList &keys) {
                              auto w = std::make_shared<settlement::frmStatementAccountSearch>();
                              c.window = w;
                              if (auto *unit = w->findChild<QLineEdit *>(QStringLiteral("txtBalanceUnit")))
                                  unit->setText(QStringLiteral("CSU") + keys[0].section(u'-', 0, 0).mid(2));
                              // The party's code was typed into the search box before this. It is
                              // rebuilt from the key: CS7-1 gives CS7, without its first two
                              // letters 7, and so CSU7, the code the rows were stored with.
                              w->show();
                              const bool ok = w->Search();
                              const int col = w->Grid1()->columnOfField(QStringLiteral("帐单号"));
                              c.select = [w, keys, col](int i) { return selectRow(w->Grid1(), col, keys[i]); };
                              // Both commands act on the list's active row, which select has set;
                              // the flag decides which of the two this case presses.
                              c.press = [w, confirm] { confirm ? w->Confirm() : w->Void(); };
                              return ok && w->Grid1()->MaxRows() == 2;
                          },
                          QStringLiteral("SELECT delflag || '/' || qrbz FROM bus_statementaccount WHERE accountid = ?")};
    };
    out.insert(QStringLiteral("frmStatementAccount.cpp|客户确认"), statement(true));
    out.insert(QStringLiteral("frmStatementAccount.cpp|作废对帐单"), statement(false));
    // Two invoices, each of its own fee, opened in turn in one window.
    out.insert(QStringLiteral("frmInvoice.cpp|作废"),
               {[] {
                    // One fee for each invoice, since the two must be voided independently. The
                    // fee's key is the invoice's with an F behind it.
                    const int n = ++g_cutRows;
                    QStringList keys;
                    for (int i = 1; i <= 2; ++i) {
                        keys << QStringLiteral("CI%1-%2").arg(n).arg(i);
                        fees::bus_expense f = test::newFee(keys.last() + QStringLiteral("F"), QStringLiteral("J1"));
                        f.ObjToDb(f);
                        test::saveDocument(keys.last(), {keys.last() + QStringLiteral("F")});
                    }
                    return keys;
                },
                [](CutCase &c, const QStringList &keys) {
                    auto w = std::make_shared<invoices::frmInvoice>();
                    c.window = w;
                    // The window opens an invoice by its internal number, while the test knows it
                    // by the number it gave. The internal ones are looked up once, in the order of
                    // the keys.
                    QStringList aids;
                    for (const QString &k : keys)
                        aids << feeValue(QStringLiteral("SELECT aid::text FROM bus_invoice WHERE invoiceid = ?"), {k});
                    // Which of the two the window shows, -1 for none yet. It is shared because
                    // select may be copied along with the case while the count has to stay one.
                    auto shown = std::make_shared<int>(-1);
                    c.select = [w, aids, shown](int i) {
                        // Loads only when the other invoice is wanted. Choosing the same one again
                        // leaves the window as the last press left it, which is the state the
                        // second press on the first row is meant to meet. After a load that fails
                        // the old number stays and the answer is false.
                        if (*shown != i && w->LoadInvoice(aids[i]))
                            *shown = i;
                        return *shown == i;
                    };
                    c.press = [w] { w->VoidInvoice(); };
                    w->show();
                    return true;
                },
                QStringLiteral("SELECT delflag || '/' || bcancel FROM bus_invoice WHERE invoiceid = ?")});
    // The air quotation window on the quotations the list's commands press.
    const auto quotation = [&out](const QString &command, bool (rates::frmBJD::*press)()) {
        // The rows and the reading of their state are borrowed from the list's command of the same
        // name. That entry has to be in the table already: cutCommands enters the list's commands
        // before it calls this function, and an entry missing here would give empty functions.
        const CutCommand listed = out.value(QStringLiteral("frmBJLB.cpp|") + command);
        return CutCommand{listed.rows,
                          [press](CutCase &c, const QStringList &keys) {
                              auto w = std::make_shared<rates::frmBJD>();
                              c.window = w;
                              c.select = [w, keys](int i) {
                                  // The window is told the number and loaded when it is new or
                                  // shows another quotation. If it already shows the wanted one it
                                  // is not loaded again, so what the last press left in it stays.
                                  if (w->IsNew || w->MBJBH != keys[i]) {
                                      w->IsNew = false;
                                      w->MBJBH = keys[i];
                                      w->Data_Load();
                                  }
                                  return w->g2()->MaxRows() > 0;
                              };
                              // The command is given as a pointer to the window's member function,
                              // which lets one description serve all three.
                              c.press = [w, press] { ((*w).*press)(); };
                              w->show();
                              return true;
                          },
                          listed.stored};
    };
    out.insert(QStringLiteral("frmBJD.cpp|审核"), quotation(QStringLiteral("审核"), &rates::frmBJD::AuditQuotation));
    out.insert(QStringLiteral("frmBJD.cpp|确认"), quotation(QStringLiteral("确认"), &rates::frmBJD::ConfirmQuotation));
    out.insert(QStringLiteral("frmBJD.cpp|作废"), quotation(QStringLiteral("作废"), &rates::frmBJD::VoidQuotation));
    // Two users of the clerk's department, or two roles, in the users and
    // roles window.
    const auto usersWindow = [](bool role) {
        // One description for users and for roles; the flag chooses the table the rows go into,
        // the grid they are looked up in and the command pressed.
        return CutCommand{[role] {
                              const int n = ++g_cutRows;
                              QStringList keys;
                              for (int i = 1; i <= 2; ++i) {
                                  if (role) {
                                      // Roles have whole numbers as keys. Two per run are
                                      // reserved: run 5 gives 9011 and 9012, run 6 gives 9013 and
                                      // 9014, so runs never overlap.
                                      keys << QString::number(9000 + 2 * n + i);
                                      feeExec(QStringLiteral("INSERT INTO inf_role (codeid, cname, yx) VALUES (?::integer, ?, 1)"),
                                              {keys.last(), QStringLiteral("断线角色%1").arg(keys.last())});
                                  } else {
                                      // The list shows the users of the clerk's own company.
                                      feeExec(QStringLiteral("UPDATE inf_user SET depid = '01' WHERE userid = ? AND depid IS NULL"),
                                              {core::login().userId});
                                      keys << QStringLiteral("CUTU%1-%2").arg(n).arg(i);
                                      // The new user gets the department of the clerk signed in,
                                      // read in the same statement, because the window lists that
                                      // department's users. The statement before this one makes
                                      // sure the clerk has one.
                                      feeExec(QStringLiteral("INSERT INTO inf_user (userid, cname, depid, nullity) VALUES (?, ?, "
                                                             "(SELECT depid FROM inf_user WHERE userid = ?), 1)"),
                                              {keys.last(), QStringLiteral("断线用户%1").arg(keys.last()), core::login().userId});
                                  }
                              }
                              return keys;
                          },
                          [role](CutCase &c, const QStringList &keys) {
                              auto w = std::make_shared<admin::FrmYHJSLB>();
                              c.window = w;
                              w->show();
                              // The two grids stand in one window. The one that shows the rows
                              // under test is fixed here, and both select and the check below work
                              // on it.
                              spread::SpreadGrid *g = role ? w->fpSpread2 : w->fpSpread1;
                              c.select = [g, keys](int i) { return selectRow(g, 1, keys[i]); };
                              c.press = [w, role] { role ? w->DeleteRole() : w->DeleteUser(); };
                              // The lists may hold other users and roles, so the two keys are
                              // looked for instead of counting the rows. The search leaves the
                              // second row active; the test chooses its row again before each
                              // press.
                              return selectRow(g, 1, keys[0]) && selectRow(g, 1, keys[1]);
                          },
                          role ? QStringLiteral("SELECT yx::text FROM inf_role WHERE codeid::text = ?")
                               : QStringLiteral("SELECT nullity::text FROM inf_user WHERE userid = ?")};
    };
    // Two documents of a job in its document window, each opened from the
    // job's list as the clerk clicks it.
    out.insert(QStringLiteral("FrmFileManager.cpp|删除"),
               {[] {
                    const QString job = QStringLiteral("CD%1").arg(++g_cutRows);
                    // The sign-in and the job come first: the documents below are filled by a
                    // SELECT from the job's own row, and without that row the INSERT would add
                    // nothing.
                    test::satSignIn();
                    test::satJob(job, QStringLiteral("空运出口"));
                    QStringList keys;
                    for (int i = 1; i <= 2; ++i) {
                        keys << job + QStringLiteral("-%1").arg(i);
                        feeExec(QStringLiteral("INSERT INTO bus_filemanager (code, jobcode, ssgs, fileno, js, sc, th, back, filestate, "
                                               "wtdwmc, wtbh, hb, hkgsmc, khrq, dgrq) SELECT ?, ywlsh, wtdwmc, ?, 0, 0, 0, 0, '', "
                                               "wtdwmc, wtbh, hb, hkgsmc, current_date, yjddrq FROM a_wtjh2 WHERE ywlsh = ?"),
                                {keys.last(), QStringLiteral("断线文件%1").arg(i), job});
                    }
                    return keys;
                },
                [](CutCase &c, const QStringList &keys) {
                    auto w = std::make_shared<jobsatellites::FrmFileManager>();
                    c.window = w;
                    w->SJobCode = keys[0].section(u'-', 0, 0);
                    // The job number must be set before the form is loaded, as the list is filled
                    // for that job.
                    w->LoadForm();
                    w->show();
                    c.select = [w, keys](int i) {
                        // The column is looked up at each choice and not once at the start. A
                        // caption that is not there gives a column selectRow refuses.
                        const int col = w->fpSpread1->columnOfField(QStringLiteral("编号"));
                        if (!selectRow(w->fpSpread1, col, keys[i]))
                            return false;
                        // Making a row active does not open its document, a click does, so the
                        // click's signal is sent by hand. The model counts rows and columns from 0
                        // and the grid from 1, hence the two subtractions.
                        emit w->fpSpread1->clicked(w->fpSpread1->model()->index(w->fpSpread1->ActiveRow() - 1, col - 1));
                        // The window must have taken the document over. Otherwise the delete would
                        // act on the one opened before, and the case would press the wrong row
                        // without noticing.
                        return w->SCode == keys[i];
                    };
                    c.press = [w] { w->CmdDel->trigger(); };
                    return w->fpSpread1->MaxRows() == 2;
                },
                QStringLiteral("SELECT fileno FROM bus_filemanager WHERE code = ?")});
    // The same description twice: false for the users' delete, true for the roles'.
    out.insert(QStringLiteral("FrmYHJSLB.cpp|删除"), usersWindow(false));
    out.insert(QStringLiteral("FrmYHJSLB.cpp|删除角色"), usersWindow(true));
}

// The job list's and the consolidation window's deletes with the link cut
// past their commit.
void addJobCutCommands(QHash<QString, CutCommand> &out)
{
    // Two consolidations, without members, in the consolidation window's
    // tree, each chosen as a click does.
    out.insert(QStringLiteral("FrmPB.cpp|删除"),
               {[] {
                    const int n = ++g_cutRows;
                    QStringList keys;
                    for (int i = 1; i <= 2; ++i) {
                        keys << QStringLiteral("CPB%1-%2").arg(n).arg(i);
                        // A fixture that fails is written to the log and the key returned all the
                        // same. The window then lacks the node, and the case ends with the message
                        // that it does not open on its rows.
                        if (const cargo::ConsolidationResult r = cargo::CreateConsolidation(keys.last()); !r.ok)
                            qWarning() << "consolidation fixture:" << r.error;
                    }
                    return keys;
                },
                [](CutCase &c, const QStringList &keys) {
                    auto w = std::make_shared<cargo::FrmPB>();
                    c.window = w;
                    w->show();
                    // Looks the node up anew each time, since the tree may have been built again
                    // after a press. Setting the current item and calling the click handler
                    // together are what a click in the tree does for the window.
                    c.select = [w, keys](int i) {
                        QTreeWidgetItem *node = w->consolidationNode(keys[i]);
                        if (!node)
                            return false;
                        w->ConTreeView->setCurrentItem(node);
                        w->nodeClicked(node);
                        return true;
                    };
                    c.press = [w] { w->DeleteConsolidation(); };
                    // Both nodes must be in the tree. The state compared afterwards is the number
                    // of rows stored under each number, so a delete turns a 1 into a 0.
                    return w->consolidationNode(keys[0]) && w->consolidationNode(keys[1]);
                },
                QStringLiteral("SELECT count(*)::text FROM bus_pb WHERE mawbno = ?")});
    // Two sea-export jobs in the main window's job list, found by the query
    // window's condition.
    out.insert(QStringLiteral("mdlConsign.cpp|删除"),
               {[] {
                    // The hyphen is part of the prefix the list is searched by. Run 1 looks for
                    // `CJ1-%`, which does not match CJ10-1 of run 10.
                    const QString prefix = QStringLiteral("CJ%1-").arg(++g_cutRows);
                    QStringList keys;
                    for (int i = 1; i <= 2; ++i) {
                        keys << prefix + QString::number(i);
                        feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES (?, ?, '海运出口', '新建', 0)"),
                                {keys.last(), keys.last()});
                        // A job has a row in each of these three tables as well, under the same
                        // number. They are stored empty but for the key.
                        for (const char *table : {"a_wtjh2", "a_fwxx", "a_qtxx"})
                            feeExec(QStringLiteral("INSERT INTO %1 (ywlsh) VALUES (?)").arg(QLatin1String(table)), {keys.last()});
                    }
                    return keys;
                },
                [](CutCase &c, const QStringList &keys) {
                    auto w = std::make_shared<mainwindow::MDIFrmMain>();
                    c.window = w;
                    w->show();
                    // The list is filled through the same entry the query window uses: a condition
                    // with its value beside it. The count of two below holds because the prefix
                    // belongs to this run.
                    w->LoadJobList({QStringLiteral(" AND A_GZZB.YWLSH LIKE ?"), {keys[0].section(u'-', 0, 0) + QStringLiteral("-%")}},
                                   1);
                    const int col = w->Grid()->columnOfField(QStringLiteral("工作号"));
                    c.select = [w, keys, col](int i) { return selectRow(w->Grid(), col, keys[i]); };
                    c.press = [w] { w->toolAction(108)->trigger(); }; // 删除
                    return w->Grid()->MaxRows() == 2;
                },
                QStringLiteral("SELECT sc::text FROM a_gzzb WHERE ywlsh = ?")});
}

// The fee and customer windows' commands with the link cut past their
// commit. A job of its own per run, with two fees set up by `setup`.
QStringList cutJobFees(const QString &prefix, const QString &setup)
{
    // Makes a job with two fees of 100.00 USD each, CY4-1 and CY4-2 for prefix CY in run 4. The
    // setup statement takes one parameter, the fee's key, and puts each fee into the state the
    // command needs.
    const QString job = prefix + QString::number(++g_cutRows);
    feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, fyztmc, sc) VALUES (?, ?, '海运出口', '新建', '未输入', 0)"),
            {job, job});
    feeExec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, wtdwdm, wtdwmc) VALUES (?, 'C001', '上海远航国际贸易有限公司')"), {job});
    QStringList keys;
    for (int i = 1; i <= 2; ++i) {
        keys << job + QStringLiteral("-%1").arg(i);
        fees::bus_expense f = test::newFee(keys.last(), job, QStringLiteral("USD"), QStringLiteral("100.00"));
        f.ObjToDb(f);
        // Runs after the fee is stored, so a setup sees a complete row. Commands that need no
        // preparation pass `SELECT ?::text`, which takes the key and changes nothing.
        feeExec(setup, {keys.last()});
    }
    return keys;
}
// The job is what stands before the hyphen of the first key. An empty list gives an empty job
// instead of a read past its end.
QString cutJobOf(const QStringList &keys) { return keys.value(0).section(u'-', 0, 0); }
// Makes a fee grid's row of the fee the clerk's.
bool selectFee(spread::SpreadGrid *g, const QString &fee)
{
    // The row is found by the fee's number; 0 means it is not listed. The active cell is then left
    // where it was, and the caller learns from the answer that the fee was not chosen.
    const int row = test::rowOf(g, fee);
    if (row > 0)
        g->setActiveCell(1, row);
    return row > 0;
}

void addFeeCutCommands(QHash<QString, CutCommand> &out)
{
    // Statements shared by the cases below: the states a fee can start in, and the flags read
    // afterwards. Those that prepare a fee take its key as their single parameter, which is what
    // cutJobFees passes.
    const QString none = QStringLiteral("SELECT ?::text");
    const QString confirmed = QStringLiteral("UPDATE bus_expense SET validateflag = 1 WHERE expenseid = ?");
    const QString audited = QStringLiteral("UPDATE bus_expense SET validateflag = 1, bauditing = 1 WHERE expenseid = ?");
    const QString deleted = QStringLiteral("SELECT bdelflag::text FROM bus_expense WHERE expenseid = ?");
    const QString confirmFlag = QStringLiteral("SELECT validateflag::text FROM bus_expense WHERE expenseid = ?");
    // The fee's audit and its job's fee state, written together.
    const QString auditAndState = QStringLiteral("SELECT e.bauditing || '/' || g.fyztmc FROM bus_expense e "
                                                 "JOIN a_gzzb g ON g.ywlsh = e.consigncode WHERE e.expenseid = ?");

    // 业务费用: the job's fee list.
    const auto jobFeeList = [](const char *button, const QString &setup, const QString &stored) {
        // One description for the list's three commands. The setup decides the state the fees
        // start in, the stored statement the flag that is watched.
        return CutCommand{[setup] { return cutJobFees(QStringLiteral("CY"), setup); },
                          [button](CutCase &c, const QStringList &keys) {
                              // The window takes its job from this shared context, so it has to be
                              // set before the window is made and started. It stays set
                              // afterwards; each case that uses it sets its own.
                              fees::editFeeAccount().context.ConsignCode = cutJobOf(keys);
                              auto w = std::make_shared<fees::frmFeeYw>();
                              c.window = w;
                              w->start();
                              w->show();
                              c.select = [w, keys](int i) { return selectFee(w->ui()->Grid1, keys[i]); };
                              c.press = clickOf(w.get(), button);
                              // The second fee being listed is enough to show that the list was
                              // filled for this job, as both were stored the same way.
                              return test::rowOf(w->ui()->Grid1, keys[1]) > 0;
                          },
                          stored};
    };
    out.insert(QStringLiteral("frmFeeYw.cpp|删除"), jobFeeList("CmdDelI", none, deleted));
    out.insert(QStringLiteral("frmFeeYw.cpp|业务确认"), jobFeeList("CmdAudSimpleI", none, confirmFlag));
    // The same button confirms and takes back. Which of the two a press does follows from the fee,
    // so this case differs from the one before in its setup alone.
    out.insert(QStringLiteral("frmFeeYw.cpp|取消业务确认"), jobFeeList("CmdAudSimpleI", confirmed, confirmFlag));

    // 费用合并录入's 删除.
    out.insert(QStringLiteral("frmFeeEdit.cpp|删除"),
               {[none] { return cutJobFees(QStringLiteral("CE"), none); },
                [](CutCase &c, const QStringList &keys) {
                    auto w = std::make_shared<fees::frmFeeEdit>();
                    c.window = w;
                    // The job number goes in before the start, which fills the grids for it.
                    w->strYWLSH = cutJobOf(keys);
                    w->startCombined();
                    w->show();
                    c.select = [w, keys](int i) { return selectFee(w->Grid1(), keys[i]); };
                    // The 0 means the first of the window's two grids, the one select has just set
                    // the active row in.
                    c.press = [w] { w->DeleteGridRow(0); };
                    return test::rowOf(w->Grid1(), keys[1]) > 0;
                },
                deleted});

    // The fee dialog on the first fee, opened from the finance list (审核,
    // 取消审核) or the job's list; the next fee is reached by its 下一条.
    const auto feeDialog = [](const QString &command, const QString &setup, const QString &stored) {
        // Covers four commands of one dialog. They share the way the dialog is opened and the way
        // the next fee is reached; the command's name decides which list opens it and what the
        // press does.
        return CutCommand{[setup] { return cutJobFees(QStringLiteral("CD"), setup); },
                          [command](CutCase &c, const QStringList &keys) {
                              // The audit and its undo belong to the finance list, the two saves
                              // to the job's list. The dialog is told which by its finance flag
                              // and by the list it gets as its owner.
                              const bool finance = command == u"审核" || command == u"取消审核";
                              const QString job = cutJobOf(keys);
                              // Holds whichever list is made below. It becomes the case's window
                              // and is the dialog's parent, so it must outlive the dialog.
                              std::shared_ptr<QDialog> host;
                              spread::SpreadGrid *grid = nullptr;
                              if (finance) {
                                  auto fin = std::make_shared<fees::frmFee>();
                                  fin->strYWLSH = job;
                                  fin->start();
                                  grid = fin->ui()->Grid1;
                                  host = fin;
                              } else {
                                  fees::editFeeAccount().context.ConsignCode = job;
                                  auto yw = std::make_shared<fees::frmFeeYw>();
                                  yw->start();
                                  grid = yw->ui()->Grid1;
                                  host = yw;
                              }
                              c.window = host;
                              host->show();
                              // The fee is read the way the lists read it, by its number. Exactly
                              // one must be found; any other count ends the case as not opened.
                              fees::bus_expense first;
                              fees::bus_expense::Collection found;
                              fees::FeeFilter filter;
                              filter.feeNumber = keys[0];
                              if (!first.Getbus_expense(found, filter) || found.count() != 1)
                                  return false;
                              // The list's active row is put on the fee the dialog will show, so
                              // that list and dialog agree as they do when the clerk opens it from
                              // there.
                              selectFee(grid, keys[0]);
                              // Made with the list as its parent, which deletes it. That is why
                              // the functions below hold a plain pointer to it and the case holds
                              // the list.
                              auto *d = new fees::frmFeeYwDetail(host.get());
                              // All of this has to be set before start, which builds the dialog
                              // from it: the mode, the list it belongs to, the job and the fee
                              // itself.
                              d->finance = finance;
                              d->frm1 = host.get();
                              d->strYWLSH = job;
                              d->EditStatus = 2;
                              d->bGetOrSet = 0;
                              d->objExpense = found[0];
                              d->start();
                              d->show();
                              // The next fee is reached as the clerk reaches it, by stepping
                              // through the list. With the shown fee in row 3 and the wanted one
                              // in row 4 the step is +1. A fee that is no longer listed leaves no
                              // distance to compute, and the answer is false.
                              c.select = [d, grid, keys](int i) {
                                  const QString shown = d->ui()->txtExpenseID->text().trimmed();
                                  if (shown == keys[i])
                                      return true;
                                  const int at = test::rowOf(grid, shown), to = test::rowOf(grid, keys[i]);
                                  if (at <= 0 || to <= 0)
                                      return false;
                                  d->StepFee(to - at);
                                  // The step is judged by what the dialog shows afterwards, since
                                  // stepping may stop short.
                                  return d->ui()->txtExpenseID->text().trimmed() == keys[i];
                              };
                              // The two audits are pressed by their buttons, enabled first so that
                              // the click arrives; the saves are called directly. The plain save
                              // types one change before it, so that there is something to write.
                              c.press = [d, command] {
                                  auto *u = d->ui();
                                  if (command == u"审核") {
                                      u->CmdAudSimpleI->setEnabled(true);
                                      QTest::mouseClick(u->CmdAudSimpleI, Qt::LeftButton);
                                  } else if (command == u"取消审核") {
                                      u->CmdCancelAudI->setEnabled(true);
                                      QTest::mouseClick(u->CmdCancelAudI, Qt::LeftButton);
                                  } else if (command == u"保存并业务确认") {
                                      d->SaveFee(true);
                                  } else {
                                      // 保存 of one change: the fee's invoice note.
                                      u->txtInvoiceRemark->setText(QStringLiteral("另开发票"));
                                      d->SaveFee(false);
                                  }
                              };
                              // The dialog must have opened on the first fee, and the second must
                              // be in the list, or there would be nothing to step to.
                              return d->ui()->txtExpenseID->text().trimmed() == keys[0] && test::rowOf(grid, keys[1]) > 0;
                          },
                          stored};
    };
    // Auditing needs a confirmed fee and its undo an audited one. Both watch the fee's flag
    // together with the job's fee state, so a cut between the two writes would show.
    out.insert(QStringLiteral("frmFeeYwDetail.cpp|审核"), feeDialog(QStringLiteral("审核"), confirmed, auditAndState));
    out.insert(QStringLiteral("frmFeeYwDetail.cpp|取消审核"), feeDialog(QStringLiteral("取消审核"), audited, auditAndState));
    out.insert(QStringLiteral("frmFeeYwDetail.cpp|保存并业务确认"),
               feeDialog(QStringLiteral("保存并业务确认"), QStringLiteral("UPDATE bus_expense SET validateflag = 0 WHERE expenseid = ?"),
                         confirmFlag));
    out.insert(QStringLiteral("frmFeeYwDetail.cpp|保存"),
               feeDialog(QStringLiteral("保存"), QStringLiteral("UPDATE bus_expense SET validateflag = 0 WHERE expenseid = ?"),
                         QStringLiteral("SELECT coalesce(invoiceremark, '') FROM bus_expense WHERE expenseid = ?")));

    // 发票费用选择 of the combined fee window: the clerk ticks one fee, then
    // the other.
    out.insert(QStringLiteral("FrmFeeInvoiceSelect.cpp|确认"),
               {[] {
                    // The dialog is about audited fees, so both are confirmed and audited, with
                    // the flag that is to be set at 0.
                    return cutJobFees(QStringLiteral("CI"),
                                      QStringLiteral("UPDATE bus_expense SET validateflag = 1, bauditing = 1, binvoice = 0 WHERE expenseid = ?"));
                },
                [](CutCase &c, const QStringList &keys) {
                    auto w = std::make_shared<fees::frmFeeEdit>();
                    c.window = w;
                    w->strYWLSH = cutJobOf(keys);
                    w->startCombined();
                    // Belongs to the window it is opened from, which deletes it, and is given both
                    // the job and that window before it starts.
                    auto *d = new fees::FrmFeeInvoiceSelect(w.get());
                    d->strYWLSH = w->strYWLSH;
                    d->Frm = w.get();
                    d->start();
                    d->show();
                    c.select = [d, keys](int i) {
                        // The dialog closes after a confirm; the clerk opens it again.
                        d->show();
                        // The tick goes into the row of the wanted fee, looked up afresh because
                        // the list may have been read again since the last confirm. A fee that is
                        // not listed is not ticked and the answer is false.
                        const int row = test::rowOf(d->GRID1(), keys[i]);
                        if (row > 0)
                            core::SetSpreadCellByField(d->GRID1(), row, QStringLiteral("是否进入发票"), QStringLiteral("1"));
                        return row > 0;
                    };
                    c.press = [d] { QTest::mouseClick(d->ui()->Command2, Qt::LeftButton); };
                    return test::rowOf(d->GRID1(), keys[1]) > 0;
                },
                QStringLiteral("SELECT binvoice::text FROM bus_expense WHERE expenseid = ?")});

    // 客户资料's 审核 and 作废 on one customer, then on the next.
    const auto customers = [](const char *prefix, int voided) {
        // Two customers under a prefix, stored as live (0) or voided (1). The prefix keeps the
        // window's, the list's and the complaints' cases apart, and the number keeps the runs
        // apart.
        const int n = ++g_cutRows;
        QStringList keys;
        for (int i = 1; i <= 2; ++i) {
            keys << QStringLiteral("%1%2-%3").arg(QString::fromLatin1(prefix)).arg(n).arg(i);
            feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc, chkwtdw, skrq, skxyje) "
                                   "VALUES (?, '断线贸易', 'DX', 0, ?, 1, 0, 0)"),
                    {keys.last(), voided});
        }
        return keys;
    };
    // Opens the window on the first customer. Both commands are pressed by their button, so the
    // case needs only the button's name.
    const auto customerWindow = [customers](const char *button) {
        return CutCommand{[customers] { return customers("CK", 0); },
                          [button](CutCase &c, const QStringList &keys) {
                              auto w = std::make_shared<basedata::FrmActor>();
                              c.window = w;
                              w->SKHBM = keys[0];
                              w->IsNew = false;
                              w->start();
                              w->show();
                              // The other customer is chosen by putting its number into the number
                              // box. If the box already holds it nothing is typed, so a second
                              // press on the same customer meets the window as it stands.
                              c.select = [w, keys](int i) {
                                  if (w->form()->TxtKHBM->text().trimmed() != keys[i])
                                      w->form()->TxtKHBM->setText(keys[i]);
                                  return w->form()->TxtKHBM->text().trimmed() == keys[i];
                              };
                              c.press = clickOf(w.get(), button);
                              return w->form()->TxtKHBM->text().trimmed() == keys[0];
                          },
                          QStringLiteral("SELECT sh || '/' || sc FROM d_khzb WHERE khbm = ?")};
    };
    out.insert(QStringLiteral("FrmActor.cpp|审核"), customerWindow("CmdSH"));
    out.insert(QStringLiteral("FrmActor.cpp|作废"), customerWindow("CmdDel"));

    // 客户资料's list: 作废 of live customers, 启用 of voided ones.
    const auto customerList = [customers](bool enable) {
        // Voiding starts from live customers and enabling from voided ones, so the flag decides
        // how the rows are stored, which condition lists them and which action is triggered.
        return CutCommand{[customers, enable] { return customers("CL", enable ? 1 : 0); },
                          [enable](CutCase &c, const QStringList &keys) {
                              auto w = std::make_shared<basedata::FrmKHLL>();
                              c.window = w;
                              w->start();
                              w->SQLString = {enable ? QStringLiteral(" AND d_khzb.sc = 1 AND d_khzb.khbm LIKE ?")
                                                     : QStringLiteral(" AND d_khzb.sc = 0 AND d_khzb.khbm LIKE ?"),
                                              {keys[0].section(u'-', 0, 0) + QStringLiteral("-%")}};
                              // Fills the list by the condition just set. The condition asks for
                              // the state the customers start in as well, so one that a press has
                              // moved no longer meets it when the list is read again.
                              w->CboKHLX_Click();
                              w->show();
                              c.select = [w, keys](int i) { return selectRow(w->Grid1, 1, keys[i]); };
                              c.press = [w, enable] { (enable ? w->CmdQXZF : w->tDrop)->trigger(); };
                              return w->Grid1->MaxRows() == 2;
                          },
                          QStringLiteral("SELECT sc::text FROM d_khzb WHERE khbm = ?")};
    };
    out.insert(QStringLiteral("FrmKHLL.cpp|作废"), customerList(false));
    out.insert(QStringLiteral("FrmKHLL.cpp|启用"), customerList(true));

    // 客户投诉处理's 删除 on one complaint, then on the next.
    out.insert(QStringLiteral("FrmKHTSCL.cpp|删除"),
               {[customers] {
                    // A complaint belongs to a customer, so two customers are made first and each
                    // gets one. Customer CT5-1 has the complaint CT5-1-T.
                    const QStringList owners = customers("CT", 0);
                    QStringList keys;
                    for (const QString &owner : owners) {
                        keys << owner + QStringLiteral("-T");
                        feeExec(QStringLiteral("INSERT INTO d_khtscl (tscode, khbm, khmc, tsnr, sc) VALUES (?, ?, '断线贸易', '货物破损', 0)"),
                                {keys.last(), owner});
                    }
                    return keys;
                },
                [](CutCase &c, const QStringList &keys) {
                    auto w = std::make_shared<basedata::FrmKHTSCL>();
                    c.window = w;
                    w->SCode = keys[0];
                    w->IsNew = false;
                    w->start();
                    w->show();
                    // As in the customer window, the other complaint is reached through the number
                    // box, and typing is left out where the box already shows it.
                    c.select = [w, keys](int i) {
                        if (w->form()->TxtTSCode->text().trimmed() != keys[i])
                            w->form()->TxtTSCode->setText(keys[i]);
                        return w->form()->TxtTSCode->text().trimmed() == keys[i];
                    };
                    c.press = [w] { w->DeleteComplaint(); };
                    // The text of the complaint, not just its number, must be in the window: the
                    // number would be there even if the load had found nothing.
                    return w->form()->TxtTSNR->text() == u"货物破损";
                },
                QStringLiteral("SELECT sc::text FROM d_khtscl WHERE tscode = ?")});

    // 运价输入's 删除 on one rate, then on the next.
    out.insert(QStringLiteral("frmYJSR.cpp|删除"),
               {[] {
                    // Both rates have the same route and price and differ in their number, so a
                    // delete on the wrong one can be told by the number alone.
                    const int n = ++g_cutRows;
                    QStringList keys;
                    for (int i = 1; i <= 2; ++i) {
                        keys << QStringLiteral("CR%1-%2").arg(n).arg(i);
                        feeExec(QStringLiteral("INSERT INTO e_dj (bh, yx, xhgdm, xhgmc, sxrq, sxrq1, xyh, hb, mlbl, mlxzz, c100, "
                                               "c100bb) VALUES (?, 1, 'DEHAM', '汉堡', '2030-01-01', '2030-12-31', 'XY-0', "
                                               "'HB-0', 100, 0, 18, 'CNY')"),
                                {keys.last()});
                    }
                    return keys;
                },
                [](CutCase &c, const QStringList &keys) {
                    auto w = std::make_shared<rates::frmYJSR>();
                    c.window = w;
                    w->mIsNew = false;
                    w->mBH = keys[0];
                    w->Data_Load();
                    w->show();
                    // A rate already shown is not loaded again; the right side runs only when the
                    // other one is wanted, and its answer tells whether that worked.
                    c.select = [w, keys](int i) { return w->rate().BH().trimmed() == keys[i] || w->ShowRate(keys[i]); };
                    c.press = [w] { w->DeleteShown(); };
                    return w->rate().BH().trimmed() == keys[0];
                },
                QStringLiteral("SELECT yx::text FROM e_dj WHERE bh = ?")});

    // 操作流程管理 of a bill window: 删除 of one step, then of the next.
    out.insert(QStringLiteral("JobProgress.cpp|删除"),
               {[] {
                    const QString job = QStringLiteral("CP%1").arg(++g_cutRows);
                    feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES (?, ?, '空运进口', '新建', 0)"),
                            {job, job});
                    // The flow's code may be in the demo data or left by an earlier case, so an
                    // existing row is kept as it is.
                    feeExec(QStringLiteral("INSERT INTO inf_busid (code, cname) VALUES ('00080005', '空运进口') ON CONFLICT DO NOTHING"));
                    QStringList keys;
                    for (int i = 1; i <= 2; ++i) {
                        keys << job + QStringLiteral("-S%1").arg(i);
                        // The step carries the clerk signed in as its operator, because the delete
                        // under test is the one for a clerk's own steps.
                        feeExec(QStringLiteral("INSERT INTO a_kyywczlc (code, ywdh, ywlx, czry, czrq, qksm, yx, czryid) "
                                               "VALUES (?, ?, '00080005', '甲', '2026-12-01 10:00', ?, 1, ?)"),
                                {keys.last(), job, QStringLiteral("说明%1").arg(i), core::login().userId});
                    }
                    return keys;
                },
                [](CutCase &c, const QStringList &keys) {
                    const QString job = keys[0].section(u'-', 0, 0);
                    // The page asks for its job through a function, so it is given one that
                    // answers with this run's job. The fill is done before the page is shown and
                    // its result is part of the answer below.
                    auto w = std::make_shared<billparts::BillOperationPage>([job] { return job; });
                    c.window = w;
                    const bool ok = w->Refill();
                    w->show();
                    c.select = [w, keys](int i) { return selectRow(w->fpSpread1, 1, keys[i]); };
                    c.press = [w] { w->VoidActiveRecord(); };
                    return ok && w->fpSpread1->MaxRows() == 2;
                },
                QStringLiteral("SELECT yx::text FROM a_kyywczlc WHERE code = ?")});
}


// The ledger's and the settlement's commands: vouchers in the first month
// still open, write-off lines and receipts of one party.
QStringList cutVouchers(bool audited, bool voided)
{
    // Two vouchers in the state the command needs. An empty list says that one could not be
    // stored; the cases built on this look at the number of keys before they open a window.
    const int n = ++g_cutRows;
    // The lowest month not yet closed. With none open the text is empty, and storing a voucher in
    // it is then left to fail.
    const QString month = feeValue(QStringLiteral("SELECT coalesce(min(kjq)::text, '') FROM f_kjq WHERE jz = 0"));
    QStringList keys;
    for (int i = 1; i <= 2; ++i) {
        // Listed first: the voucher list shows the highest numbers.
        keys << QStringLiteral("ZQ%1-%2").arg(n, 4, 10, QLatin1Char('0')).arg(i);
        // The amounts differ, 11.25 for the first and 12.25 for the second, so the two can be told
        // apart in a window as well as by number. The number in the key is filled to four digits,
        // so text order is also the order in which they were made.
        if (!test::storeVoucher(keys.last(), month, QStringLiteral("%1.25").arg(10 + i), audited, voided))
            return {};
    }
    return keys;
}
// The voucher window's and the voucher list's commands, by name.
template <typename W>
bool pressVoucher(W &w, const QString &command)
{
    // The window and the list offer the same four functions, so one template serves both. A name
    // that is none of the first three falls to Restore; the loop below passes only the four known
    // names.
    return command == u"审核"       ? w.Audit()
           : command == u"取消审核" ? w.Unaudit()
           : command == u"作废"     ? w.Void()
                                    : w.Restore();
}
// Enters each of the four voucher commands twice, for the list and for the window, and then the
// commands that take back write-offs and receipts.
void addLedgerCutCommands(QHash<QString, CutCommand> &out)
{
    const QString voucherState = QStringLiteral("SELECT sh || '/' || zt FROM f_pz WHERE pzbh = ?");
    for (const char *name : {"审核", "取消审核", "作废", "取消作废"}) {
        const QString command = QString::fromUtf8(name);
        // An undo needs something to take back: the vouchers are stored audited for the one and
        // voided for the other, and plain for the two commands themselves.
        const bool audited = command == u"取消审核", voided = command == u"取消作废";
        // The voucher list: the command on its active row.
        out.insert(QStringLiteral("frmPZLB.cpp|") + command,
                   {[audited, voided] { return cutVouchers(audited, voided); },
                    [command](CutCase &c, const QStringList &keys) {
                        if (keys.size() != 2)
                            return false;
                        auto w = std::make_shared<ledger::frmPZLB>();
                        c.window = w;
                        w->show();
                        c.select = [w, keys](int i) { return selectRow(w->Sp(), 1, keys[i]); };
                        c.press = [w, command] { pressVoucher(*w, command); };
                        // The second voucher must be listed. The search leaves it active, which
                        // does no harm, because the test chooses the first before it presses.
                        return selectRow(w->Sp(), 1, keys[1]);
                    },
                    voucherState});
        // The voucher window: the voucher it shows, the next one opened by
        // its number as the list opens it.
        out.insert(QStringLiteral("frmPZ.cpp|") + command,
                   {[audited, voided] { return cutVouchers(audited, voided); },
                    [command](CutCase &c, const QStringList &keys) {
                        if (keys.size() != 2)
                            return false;
                        auto w = std::make_shared<ledger::frmPZ>();
                        c.window = w;
                        w->mPZBH = keys[0];
                        const bool ok = w->Data_Load();
                        w->show();
                        // The window shows one voucher at a time. Wanting the other means setting
                        // its number and loading; wanting the one shown changes nothing, so a
                        // repeated press works on what the window holds.
                        c.select = [w, keys](int i) {
                            if (w->voucher().PZBH().trimmed() == keys[i])
                                return true;
                            w->mPZBH = keys[i];
                            return w->Data_Load() && w->voucher().PZBH().trimmed() == keys[i];
                        };
                        c.press = [w, command] { pressVoucher(*w, command); };
                        return ok;
                    },
                    voucherState});
    }
    // Two write-off lines of one fee and one receipt.
    const auto twoWriteOffLines = [] {
        // A fee of 100.00 written off in two parts of 40 and 60 against one receipt of 100, so the
        // parts use up both sides exactly and each can be taken back without the other.
        const QString fee = QStringLiteral("CUTWO-%1").arg(++g_cutRows);
        fees::bus_expense f = test::newFee(fee, QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("100.00"));
        const QString receipt =
            f.ObjToDb(f) && feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1, occurdate = current_date "
                                                   "WHERE expenseid = ?"),
                                    {fee})
                ? test::saveReceipt(f.BalanceUnitID(), QStringLiteral("USD"), QStringLiteral("100"))
                : QString();
        // The keys are the numbers the database gave the two lines. If the fee could not be stored
        // or marked, the receipt is empty here, and the warning below shows which step went wrong.
        const QStringList keys{test::writeOffLine(receipt, fee, QStringLiteral("40"), QStringLiteral("40")),
                               test::writeOffLine(receipt, fee, QStringLiteral("60"), QStringLiteral("60"))};
        if (receipt.isEmpty() || keys.contains(QStringLiteral("<null>")))
            qWarning() << "write-off fixture:" << fee << receipt << keys << core::Db().lastError().message;
        return keys;
    };
    // 费用核销历史记录: the fee's two lines, the clerk's marked alone.
    out.insert(QStringLiteral("WriteOffHistories.cpp|取消核销"),
               {twoWriteOffLines,
                [](CutCase &c, const QStringList &keys) {
                    if (keys.size() != 2)
                        return false;
                    auto w = std::make_shared<settlement::frmAmortizeHistory1>();
                    c.window = w;
                    // The history is opened by fee, so the fee is read back from the first line.
                    w->showFee(feeValue(QStringLiteral("SELECT expenseid FROM bus_apportion WHERE aid = ?::bigint"), {keys[0]}));
                    w->show();
                    // This window works on marked lines, not on the active row. The loop sets the
                    // mark on the wanted line and clears it on all others, so a mark left from the
                    // press before cannot take a second line along.
                    c.select = [w, keys](int i) {
                        spread::SpreadGrid *g = w->Grid2;
                        int at = 0;
                        // The line's number in its own column, as the window reads it.
                        for (int r = 1; r <= g->MaxRows(); ++r) {
                            const bool chosen = g->GetText(14, r).trimmed() == keys[i];
                            g->SetText(1, r, chosen ? QStringLiteral("1") : QString());
                            at = chosen ? r : at;
                        }
                        // 0 means that the line is not in the list, for example once it has been
                        // taken back, and no line is marked then.
                        return at > 0;
                    };
                    c.press = [w] { w->CancelMarked(); };
                    if (w->Grid2->MaxRows() != 2)
                        qWarning() << "fee history shows" << w->Grid1->MaxRows() << "fees," << w->Grid2->MaxRows() << "lines";
                    return w->Grid2->MaxRows() == 2;
                },
                QStringLiteral("SELECT delflag::text FROM bus_apportion WHERE aid = ?::bigint")});
    // 核销历史 of the receipt: its two lines, the clerk's the active row.
    out.insert(QStringLiteral("frmAmortizeHistory2.cpp|取消核销"),
               {twoWriteOffLines,
                [](CutCase &c, const QStringList &keys) {
                    if (keys.size() != 2)
                        return false;
                    // This history is opened by receipt. Both lines belong to the same one, so the
                    // first line's is enough.
                    auto w = std::make_shared<settlement::frmAmortizeHistory2>(
                        feeValue(QStringLiteral("SELECT bus_aid::text FROM bus_apportion WHERE aid = ?::bigint"), {keys[0]}));
                    c.window = w;
                    const bool ok = w->Load();
                    w->show();
                    const int col = w->Grid1->columnOfField(QStringLiteral("核销编号"));
                    c.select = [w, keys, col](int i) { return selectRow(w->Grid1, col, keys[i]); };
                    c.press = [w] { w->CancelCurrent(); };
                    return ok && w->Grid1->MaxRows() == 2;
                },
                QStringLiteral("SELECT delflag::text FROM bus_apportion WHERE aid = ?::bigint")});
    // 实收实付: two receipts of the party, the clerk's the active row.
    out.insert(QStringLiteral("WriteOffReceiptWindows.cpp|作废收付"),
               {[] {
                    // Two receipts of one party with amounts of their own. An empty key means that
                    // one was not saved, and the list returned is then empty so that the case does
                    // not open.
                    ++g_cutRows;
                    QStringList keys;
                    for (const char *amount : {"31.50", "32.50"})
                        keys << test::saveReceipt(QStringLiteral("C001"), QStringLiteral("USD"), QString::fromLatin1(amount));
                    return keys.contains(QString()) ? QStringList() : keys;
                },
                [](CutCase &c, const QStringList &keys) {
                    if (keys.size() != 2)
                        return false;
                    // The list is filled by a search without further conditions and may show other
                    // receipts too, so the second key is looked for instead of counting the rows.
                    auto w = std::make_shared<settlement::frmIncome>(settlement::frmIncome::List);
                    c.window = w;
                    const bool ok = w->Search();
                    w->show();
                    const int col = w->GRID1->columnOfField(QStringLiteral("收付编号"));
                    c.select = [w, keys, col](int i) { return selectRow(w->GRID1, col, keys[i]); };
                    c.press = [w] { w->VoidReceipt(); };
                    return ok && selectRow(w->GRID1, col, keys[1]);
                },
                QStringLiteral("SELECT delflag::text FROM bus_income WHERE aid = ?::integer")});
}

// The whole table of cut cases, made new on each call. The case list, the check for completeness
// and every single case call it. That is cheap, since only functions are stored here and the rows
// are made when a case runs.
QHash<QString, CutCommand> cutCommands()
{
    QHash<QString, CutCommand> out;
    out.insert(QStringLiteral("frmKMLB.cpp|删除"),
               {[] {
                    const int n = ++g_cutRows;
                    QStringList keys;
                    for (int i = 1; i <= 2; ++i) {
                        // The account code is 96, the run's number filled to four digits and the
                        // row: run 7 gives 9600071 and 9600072.
                        keys << QStringLiteral("96%1%2").arg(n, 4, 10, QLatin1Char('0')).arg(i);
                        feeExec(QStringLiteral("INSERT INTO f_km (kmdm, kmmc, zjm, kmlb, csz) VALUES (?, ?, 'DX', '资产类', 0)"),
                                {keys.last(), QStringLiteral("断线科目%1-%2").arg(n).arg(i)});
                    }
                    return keys;
                },
                [](CutCase &c, const QStringList &keys) {
                    auto w = std::make_shared<ledger::frmKMLB>();
                    c.window = w;
                    w->show();
                    // Searches by the name the two accounts were stored with. The number is taken
                    // from the counter itself, so this holds only while open follows rows directly
                    // and no other fixture is made between them.
                    w->TxtJS()->setText(QStringLiteral("断线科目%1-").arg(g_cutRows));
                    QTest::keyClick(w->TxtJS(), Qt::Key_Return);
                    c.select = [w, keys](int i) { return selectRow(w->dg(), 1, keys[i]); };
                    c.press = [w] { w->runCommand(QStringLiteral("SC")); };
                    // The accounts of a run share a name up to the last digit, so the search must
                    // show exactly these two. The statement below reads the word 'kept' for an
                    // account that is there and nothing for one deleted.
                    return w->dg()->MaxRows() == 2;
                },
                QStringLiteral("SELECT 'kept' FROM f_km WHERE kmdm = ?")});
    const auto seaQuote = [](const char *button) {
        // A quotation needs its head and at least one line to be listed. The three commands share
        // it and differ in the button pressed.
        return CutCommand{[] {
                              const int n = ++g_cutRows;
                              QStringList keys;
                              for (int i = 1; i <= 2; ++i) {
                                  keys << QStringLiteral("CQ%1-%2").arg(n).arg(i);
                                  feeExec(QStringLiteral("INSERT INTO seae_bjd (bjbh, khdm, khmc) VALUES (?, 'KH02', '乙贸易')"),
                                          {keys.last()});
                                  feeExec(QStringLiteral("INSERT INTO seae_bjmx (bjbh, bh, lxdm, lxmc, cgsdm, cgsmc, xxmc, xhgdm, "
                                                         "xhgmc, bj, sc) VALUES (?, 'S1', '0096', '海运费', 'COSCO', 'COSCO船公司', "
                                                         "'20’GP', 'NLRTM', '鹿特丹', 120, 0)"),
                                          {keys.last()});
                              }
                              return keys;
                          },
                          [button](CutCase &c, const QStringList &keys) {
                              auto w = std::make_shared<rates::frmseaBJLB>();
                              c.window = w;
                              // Filled before it is shown. The list holds the quotations of
                              // earlier runs too, so whether the two are there is left to select.
                              const bool ok = w->Data_Load();
                              w->show();
                              const int col = w->g1()->columnOfField(QStringLiteral("报价编号"));
                              c.select = [w, keys, col](int i) { return selectRow(w->g1(), col, keys[i]); };
                              c.press = clickOf(w.get(), button);
                              return ok;
                          },
                          QStringLiteral("SELECT sh || '/' || khqr || '/' || sc FROM seae_bjd WHERE bjbh = ?")};
    };
    out.insert(QStringLiteral("frmseaBJLB.cpp|审核"), seaQuote("cmdSH"));
    out.insert(QStringLiteral("frmseaBJLB.cpp|确认"), seaQuote("cmdKHQR"));
    out.insert(QStringLiteral("frmseaBJLB.cpp|作废"), seaQuote("cmdDel"));
    const auto airQuote = [](const char *command) {
        // The quotations' lines refer to a rate by its number, so one rate is stored for both
        // before them.
        return CutCommand{[command] {
                              const int n = ++g_cutRows;
                              const QString rate = QStringLiteral("BR%1").arg(n);
                              feeExec(QStringLiteral("INSERT INTO e_dj (bh, lxmc, cgsdm, cgsmc, zygdm, zygmc, xhgdm, xhgmc, sxrq, "
                                                     "sxrq1, c100, c100bb, c100sqj, cm, cmbb, cmsqj) VALUES (?, '运费', 'CA', "
                                                     "'CA航空', 'CNSHA', '上海', 'LAX', 'LAX港', '2026-01-01', '2027-12-31', 18, "
                                                     "'CNY', 20, 300, 'CNY', 320)"),
                                      {rate});
                              QStringList keys;
                              for (int i = 1; i <= 2; ++i) {
                                  keys << QStringLiteral("BQ%1-%2").arg(n).arg(i);
                                  // 确认 needs the audit first.
                                  feeExec(QStringLiteral("INSERT INTO e_bjd (bjbh, khdm, khmc, sh, khqr, sc) "
                                                         "VALUES (?, 'K1', '客户甲', ?, 0, 0)"),
                                          {keys.last(), qstrcmp(command, "确认") == 0 ? 1 : 0});
                                  feeExec(QStringLiteral("INSERT INTO e_bjmx (bjbh, bh, cm, cmbb, cn, cnbb, c0, c0bb, c100, c100bb, "
                                                         "c300, c300bb, ky, yfdf, jsdwdm, jsdwmc) VALUES (?, ?, 300, 'CNY', 25, "
                                                         "'CNY', 22, 'CNY', 34.47, 'CNY', 16, 'CNY', 1, '预付', 'P1', '付款方')"),
                                          {keys.last(), rate});
                              }
                              return keys;
                          },
                          [command](CutCase &c, const QStringList &keys) {
                              auto w = std::make_shared<rates::frmBJLB>();
                              c.window = w;
                              w->show();
                              const int col = w->g1()->columnOfField(QStringLiteral("报价编号"));
                              // A former selection is cleared first, because this list's commands
                              // can take several selected rows. Only the row chosen here is then
                              // meant.
                              c.select = [w, keys, col](int i) {
                                  w->g1()->selectionModel()->clearSelection();
                                  return selectRow(w->g1(), col, keys[i]);
                              };
                              const QString which = QString::fromUtf8(command);
                              // The name is turned into a QString once, outside the press. What is
                              // neither the audit nor the confirmation is the void, which works on
                              // the selected rows.
                              c.press = [w, which] {
                                  if (which == u"审核")
                                      w->AuditRow();
                                  else if (which == u"确认")
                                      w->ConfirmRow();
                                  else
                                      w->VoidRows();
                              };
                              // At least two and not exactly two: quotations made by other cases
                              // are listed as well.
                              return w->g1()->MaxRows() >= 2;
                          },
                          QStringLiteral("SELECT sh || '/' || khqr || '/' || sc FROM e_bjd WHERE bjbh = ?")};
    };
    out.insert(QStringLiteral("frmBJLB.cpp|审核"), airQuote("审核"));
    out.insert(QStringLiteral("frmBJLB.cpp|确认"), airQuote("确认"));
    out.insert(QStringLiteral("frmBJLB.cpp|作废"), airQuote("作废"));
    out.insert(QStringLiteral("FrmYDJZ.cpp|删除记录"),
               {[] {
                    const int n = ++g_cutRows;
                    QStringList keys;
                    for (int i = 1; i <= 2; ++i) {
                        keys << QStringLiteral("YC%1-%2").arg(n).arg(i);
                        // The columns left out take the table's own defaults, among them the one
                        // whose value is read after the press.
                        feeExec(QStringLiteral("INSERT INTO f_jzczxx (code, czry, czbz) VALUES (?, '会计甲', '结转')"), {keys.last()});
                    }
                    return keys;
                },
                [](CutCase &c, const QStringList &keys) {
                    auto w = std::make_shared<ledger::FrmYDJZ>();
                    c.window = w;
                    const bool ok = w->ShowLog();
                    w->show();
                    c.select = [w, keys](int i) { return selectRow(w->Sp1(), 1, keys[i]); };
                    c.press = [w] { w->RemoveLogEntry(); };
                    return ok;
                },
                QStringLiteral("SELECT yx::text FROM f_jzczxx WHERE code = ?")});
    out.insert(QStringLiteral("FrmSetTask.cpp|删除"),
               {[] {
                    const int n = ++g_cutRows;
                    QStringList keys;
                    for (int i = 1; i <= 2; ++i) {
                        keys << QStringLiteral("断测状态%1-%2").arg(n).arg(i);
                        feeExec(QStringLiteral("INSERT INTO inf_busiflowstate (busid, cname, sorder, isfirst, statedesc, islast, "
                                               "warntype, warntime, nullity) VALUES ('00010020', ?, 9, 0, '原说明', 0, -1, 0, 1)"),
                                {keys.last()});
                    }
                    return keys;
                },
                [](CutCase &c, const QStringList &keys) {
                    auto w = std::make_shared<workflow::FrmSetTask>();
                    c.window = w;
                    // The tree's nodes are known by the state's number followed by SID, while the
                    // test knows the state by its name. The number is looked up at each choice,
                    // and the click handler is called as a click on the node would.
                    c.select = [w, keys](int i) {
                        const QString id = feeValue(QStringLiteral("SELECT bfsid::text FROM inf_busiflowstate WHERE cname = ?"),
                                                    {keys[i]});
                        QTreeWidgetItem *node = w->findNode(id + QStringLiteral("SID"));
                        if (node)
                            w->NodeClick(node);
                        return node != nullptr;
                    };
                    c.press = [w] { w->DeleteFlowState(); };
                    // Nothing about the rows is checked here; the answer of select tells whether
                    // the state is in the tree.
                    return true;
                },
                QStringLiteral("SELECT nullity::text FROM inf_busiflowstate WHERE cname = ?")});
    out.insert(QStringLiteral("frmseaPrice.cpp|删除"),
               {[] {
                    const int n = ++g_cutRows;
                    QStringList keys;
                    for (int i = 1; i <= 2; ++i) {
                        // The rates start a day before today and end a year later, so they are
                        // valid on whatever day the test runs.
                        keys << QStringLiteral("CS%1-%2").arg(n).arg(i);
                        feeExec(QStringLiteral("INSERT INTO seae_dj (bh, lxdm, lxmc, hxdm, hxmc, cgsdm, cgsmc, xxdm, xxmc, yj, bz, "
                                               "zygdm, zygmc, xhgdm, xhgmc, ystk, sxrq, sxrq1, yj1, bjxzz) VALUES (?, '0096', "
                                               "'海运费', 'EUR', '欧洲线', 'MSK', 'MSK船公司', '', '20’GP', 100, 'USD', 'CNSHA', "
                                               "'上海', 'NLRTM', '鹿特丹', 'CY-CY', current_date - 1, current_date + 365, 100, 0)"),
                                {keys.last()});
                    }
                    return keys;
                },
                [](CutCase &c, const QStringList &keys) {
                    auto w = std::make_shared<rates::frmseaPrice>();
                    c.window = w;
                    // Fills the list; its answer goes back to the test, and the window is shown
                    // afterwards.
                    const bool ok = w->DataSqlstring();
                    w->show();
                    const int col = w->g1()->columnOfField(QStringLiteral("底价编号"));
                    c.select = [w, keys, col](int i) { return selectRow(w->g1(), col, keys[i]); };
                    c.press = clickOf(w.get(), "cmdDel");
                    return ok;
                },
                QStringLiteral("SELECT sc::text FROM seae_dj WHERE bh = ?")});
    out.insert(QStringLiteral("frmPrice.cpp|删除"),
               {[] {
                    const int n = ++g_cutRows;
                    QStringList keys;
                    for (int i = 1; i <= 2; ++i) {
                        keys << QStringLiteral("CA%1-%2").arg(n).arg(i);
                        feeExec(QStringLiteral("INSERT INTO e_dj (bh, lxmc, hxmc, cgsdm, cgsmc, zygdm, zygmc, xhgdm, xhgmc, sxrq, "
                                               "sxrq1, c100, c100bb, c100sqj, cm, cmbb, cmsqj, c0bb) VALUES (?, '运费', 'EUR', "
                                               "'CA001', '国航', 'CNSHA', '上海', 'DEHAM', '汉堡', '2030-01-01', '2030-12-01', 18, "
                                               "'CNY', 20, 300, 'CNY', 320, 'USD')"),
                                {keys.last()});
                    }
                    return keys;
                },
                [](CutCase &c, const QStringList &keys) {
                    auto w = std::make_shared<rates::frmPrice>();
                    c.window = w;
                    // The search starts with a range of dates of its own, which could leave these
                    // rates out. Both ends are emptied before the search runs.
                    w->searchFrame()->dateFrom()->setValue(std::nullopt);
                    w->searchFrame()->dateTo()->setValue(std::nullopt);
                    const bool ok = w->CmdFind();
                    w->show();
                    const int col = w->g1()->columnOfField(QStringLiteral("BH"));
                    // As in the quotation list, the selection is cleared so that the delete takes
                    // the row chosen here and none selected before.
                    c.select = [w, keys, col](int i) {
                        w->g1()->selectionModel()->clearSelection();
                        return selectRow(w->g1(), col, keys[i]);
                    };
                    c.press = clickOf(w.get(), "cmdDelete");
                    return ok;
                },
                QStringLiteral("SELECT yx::text FROM e_dj WHERE bh = ?")});
    // A job with all four of its state texts filled in. The notes, the attachments and the job
    // state cases build on it, the last of them reading one of those states back.
    const auto jobRow = [](const QString &job) {
        feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, tdztmc, fyztmc, jsztmc, sc) "
                               "VALUES (?, ?, '海运出口', '已订舱', '未制单', '未输入', '未结算', 0)"),
                {job, job});
    };
    out.insert(QStringLiteral("FrmGZHSM.cpp|作废"),
               {[jobRow] {
                    const QString job = QStringLiteral("CN%1").arg(++g_cutRows);
                    jobRow(job);
                    QStringList keys;
                    for (int i = 1; i <= 2; ++i) {
                        keys << job + QStringLiteral("-N%1").arg(i);
                        feeExec(QStringLiteral("INSERT INTO bus_gzhsm (code, jobcode, stype, bz, operter, operterdate, yx, "
                                               "operterid) VALUES (?, ?, 'ZH', '原说明', 'ADMIN', '2026-11-05 10:00', 1, 'ADMIN')"),
                                {keys.last(), job});
                    }
                    return keys;
                },
                [](CutCase &c, const QStringList &keys) {
                    auto w = std::make_shared<jobsatellites::FrmGZHSM>();
                    c.window = w;
                    // The job is set before the form loads, since the notes are listed for that
                    // job. Both notes are stored under the clerk signed in.
                    w->SJobCode = keys[0].section(u'-', 0, 0);
                    w->LoadForm();
                    w->show();
                    c.select = [w, keys](int i) { return selectRow(w->fpSpread1, 1, keys[i]); };
                    c.press = [w] { w->CmdDel->trigger(); };
                    return w->fpSpread1->MaxRows() == 2;
                },
                QStringLiteral("SELECT yx::text FROM bus_gzhsm WHERE code = ?")});
    // Both attachment commands work on the same two files of one job and differ in the button
    // pressed.
    const auto attachment = [jobRow](const char *button) {
        return CutCommand{[jobRow] {
                              const QString job = QStringLiteral("CF%1").arg(++g_cutRows);
                              jobRow(job);
                              for (int i = 1; i <= 2; ++i)
                                  feeExec(QStringLiteral("INSERT INTO a_gzhfj (ywlsh, xh, wjlx, wjcspsth, wjmc, tjry, sc) VALUES "
                                                         "(?, ?, '提单', '/tmp/scan.pdf', decode(repeat('cd', 300), 'hex'), "
                                                         "'ADMIN', 0)"),
                                          {job, i});
                              // An attachment has no key of its own: it is the job with a running
                              // number. The two are joined with a hyphen here, the statement below
                              // joins them the same way, and the part after the hyphen is what the
                              // list's number column shows.
                              return QStringList{job + QStringLiteral("-1"), job + QStringLiteral("-2")};
                          },
                          [button](CutCase &c, const QStringList &keys) {
                              auto w = std::make_shared<jobsatellites::FrmImage>();
                              c.window = w;
                              w->SJobCode = keys[0].section(u'-', 0, 0);
                              w->LoadForm();
                              w->show();
                              // The hidden number column.
                              c.select = [w, keys](int i) { return selectRow(w->Grid1, 7, keys[i].section(u'-', 1)); };
                              c.press = clickOf(w.get(), button);
                              return w->Grid1->MaxRows() == 2;
                          },
                          QStringLiteral("SELECT sc::text FROM a_gzhfj WHERE ywlsh || '-' || xh = ?")};
    };
    out.insert(QStringLiteral("FrmImage.cpp|删除"), attachment("Command1"));
    out.insert(QStringLiteral("FrmImage.cpp|作废"), attachment("Command2"));
    // 业务状态 确认: the "rows" are two states set one after the other.
    out.insert(QStringLiteral("FrmWorkState.cpp|确认"),
               {[jobRow] {
                    const QString job = QStringLiteral("CW%1").arg(++g_cutRows);
                    jobRow(job);
                    // Both keys name the same job; what follows the slash is the state to choose.
                    // The second is left open as "next" and is settled from what the dialog
                    // offers.
                    return QStringList{job + QStringLiteral("/已报关"), job + QStringLiteral("/next")};
                },
                [](CutCase &c, const QStringList &keys) {
                    auto w = std::make_shared<workflow::FrmWorkState>();
                    c.window = w;
                    // The flow and the job have to be set before the dialog is shown, which is
                    // when it reads them.
                    w->BustID = QStringLiteral("00210020");
                    w->TaskID = keys[0].section(u'/', 0, 0);
                    w->show();
                    c.select = [w, keys](int i) {
                        if (!selectRow(w->fpSpread1, 1, QStringLiteral("工作号")))
                            return false;
                        // Runs the handler of a click on the state's row, so that the box below
                        // offers the states of that flow.
                        w->StateGridClick();
                        // The next: the first state the flow offers besides the
                        // first and the job's own.
                        int at = i == 0 ? w->Combo1->findText(keys[0].section(u'/', 1)) : -1;
                        for (int k = 0; i == 1 && at < 0 && k < w->Combo1->count(); ++k)
                            if (w->Combo1->itemText(k) != keys[0].section(u'/', 1) && w->Combo1->itemText(k) != u"已订舱")
                                at = k;
                        // An index of -1 empties the box, and the answer is then false: either the
                        // first state is not offered, or no further one besides it and the state
                        // the job was stored with.
                        w->Combo1->setCurrentIndex(at);
                        return at >= 0;
                    };
                    c.press = [w] { QTest::mouseClick(w->CmdOK, Qt::LeftButton); };
                    return w->fpSpread1->MaxRows() > 0;
                },
                QStringLiteral("SELECT gzhztmc || '/' || (SELECT count(*) FROM a_kygzhztgxjl h WHERE h.gzh = a_gzzb.gzh) "
                               "FROM a_gzzb WHERE ywlsh = split_part(?, '/', 1)")});
    // 费用审核's commands on two fees of a job, as the list shows them.
    const auto financeFee = [](const char *button, const QString &setup, const QString &stored) {
        // These fees lie on the job J1 of the fixture, which other tests use too, so the list may
        // hold more than the two and they are looked for by number.
        return CutCommand{[setup] {
                              const int n = ++g_cutRows;
                              QStringList keys;
                              for (int i = 1; i <= 2; ++i) {
                                  keys << QStringLiteral("CUT-%1-%2").arg(n).arg(i);
                                  fees::bus_expense f = test::newFee(keys.last(), QStringLiteral("J1"), QStringLiteral("USD"),
                                                                     QStringLiteral("100.00"));
                                  f.ObjToDb(f);
                                  feeExec(setup, {keys.last()});
                              }
                              return keys;
                          },
                          [button](CutCase &c, const QStringList &keys) {
                              auto w = std::make_shared<fees::frmFee>();
                              c.window = w;
                              w->strYWLSH = QStringLiteral("J1");
                              w->start();
                              w->show();
                              c.select = [w, keys](int i) {
                                  const int row = test::rowOf(w->ui()->Grid1, keys[i]);
                                  if (row > 0)
                                      w->ui()->Grid1->setActiveCell(1, row);
                                  return row > 0;
                              };
                              c.press = clickOf(w.get(), button);
                              return test::rowOf(w->ui()->Grid1, keys[1]) > 0;
                          },
                          stored};
    };
    const QString confirmed = QStringLiteral("UPDATE bus_expense SET validateflag = 1 WHERE expenseid = ?");
    const QString audited = QStringLiteral("UPDATE bus_expense SET validateflag = 1, bauditing = 1 WHERE expenseid = ?");
    const QString auditFlag = QStringLiteral("SELECT bauditing::text FROM bus_expense WHERE expenseid = ?");
    out.insert(QStringLiteral("frmFee.cpp|审核"), financeFee("CmdAudSimpleI", confirmed, auditFlag));
    out.insert(QStringLiteral("frmFee.cpp|取消审核"), financeFee("CmdCancelAudI", audited, auditFlag));
    out.insert(QStringLiteral("frmFee.cpp|删除"),
               financeFee("CmdDelI", QStringLiteral("SELECT ?::text"),
                          QStringLiteral("SELECT bdelflag::text FROM bus_expense WHERE expenseid = ?")));
    // The last command of this list. It starts from confirmed fees like the audit, and the flag it
    // moves is the one read back.
    out.insert(QStringLiteral("frmFee.cpp|是否进入发票"),
               financeFee("CmdInvoice", confirmed, QStringLiteral("SELECT binvoice::text FROM bus_expense WHERE expenseid = ?")));
    // The documents' commands take the rows of the air quotation list from this table, so this
    // call must come after those were entered above. The other three do not look at earlier
    // entries.
    addDocumentCutCommands(out);
    addJobCutCommands(out);
    addFeeCutCommands(out);
    addLedgerCutCommands(out);
    return out;
}

// The commands of kCommands this program's cut test does not press, and
// why (none now: every command is pressed with a cut). A command added
// later without a cut case fails everyCommandHasItsCutCase until it has one
// or is named here.
const QHash<QString, QString> kCutElsewhere = {};

// Three kinds of check share one database. Some read the source and compare it with the tables
// above, so that a new command or dialog needs a case. Most play two desks: a window lists a row,
// a second connection changes it, the command is pressed, and message and row are compared. The
// last press each command while its link is cut at the commit. Rows are kept between the cases,
// hence the running numbers in their keys.
class TstOnePress : public QObject {
    Q_OBJECT

    test::CutDesk m_cut;

    // Shows a window and waits until it is on the screen, so that a click reaches it. QVERIFY
    // returns from the function it stands in: a window that does not appear marks the test as
    // failed, but the test that called this goes on.
    static void listed(QWidget *w)
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }

private slots:
    // Order matters: the source folder is needed by the reading checks, the database by all
    // others, and the fixtures are written into that database. A failure here keeps the slots from
    // running at all.
    void initTestCase()
    {
        QVERIFY(!sourceDir().isEmpty());
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        QVERIFY(test::consignorFixture());
        QVERIFY(test::ledgerYear());
    }

    // Runs before each slot and each row of a table. A case that leaves another user signed in
    // therefore does not hand its rights to the next.
    void init() { test::setUser(QStringLiteral("ADMIN")); }

    // Every command that passes through the routine has its row here: a
    // command added later fails, named, until it has one.
    void everyCommandHasItsCase()
    {
        const QStringList inCode = commandsInCode();
        // With a wrong folder or a renamed routine the search would find nothing, and nothing
        // could then be missing. An empty list is refused so that the check cannot pass that way.
        QVERIFY2(!inCode.isEmpty(), "no call of the routine found");
        QStringList missing;
        for (const QString &c : inCode)
            if (!kCommands.contains(c))
                missing << c;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("commands without a row: ") + missing.join(u' ')));
        // The other direction: a row whose command has gone from the code is named as well, so the
        // table does not keep cases nobody can press.
        QStringList gone;
        for (auto it = kCommands.cbegin(); it != kCommands.cend(); ++it)
            if (!inCode.contains(it.key()))
                gone << it.key();
        QVERIFY2(gone.isEmpty(), qPrintable(QStringLiteral("rows whose command is no longer in the code: ") + gone.join(u' ')));
    }

    // Every command's case is in the tests and names the command.
    void everyCommandCaseIsInTheTests()
    {
        QStringList missing;
        for (auto it = kCommands.cbegin(); it != kCommands.cend(); ++it) {
            // The part of the key behind the bar is the word the test's text must contain. The
            // file before it is not looked for.
            const QString command = it.key().section(u'|', 1);
            if (const QString why = caseMissing(it.value(), {command}); !why.isEmpty())
                missing << it.key() + QStringLiteral(": ") + why;
        }
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    }

    // Every dialog class that writes, opened from the main window or
    // inside another window, has its two-desk case: a dialog added later
    // fails here, named.
    void everyWritingDialogHasItsCase()
    {
        const QStringList inCode = writingDialogs();
        // Two dialogs known to write must be found. They guard the reading itself: if it stopped
        // recognising classes or writes, the comparison below would have little or nothing to
        // compare.
        QVERIFY2(inCode.contains(QStringLiteral("FrmTaskGait")) && inCode.contains(QStringLiteral("FrmFeeInvoiceSelect")),
                 qPrintable(inCode.join(u' ')));
        const QHash<QString, QString> bases = classBases();
        QStringList missing;
        for (const QString &cls : inCode) {
            if (!kDialogs.contains(cls)) {
                missing << cls + QStringLiteral(": no case");
                continue;
            }
            // The case names the class or a window built on it.
            QStringList names{cls};
            // A test may work with a derived window instead of the class itself, so the names of
            // all classes built on it are accepted too.
            for (auto it = bases.cbegin(); it != bases.cend(); ++it)
                if (derivesFrom(bases, it.key(), cls))
                    names << it.key();
            if (const QString why = caseMissing(kDialogs.value(cls), names); !why.isEmpty())
                missing << cls + QStringLiteral(": ") + why;
        }
        // Dialogs listed in the table that no longer write, or no longer exist, are named like the
        // missing ones.
        for (auto it = kDialogs.cbegin(); it != kDialogs.cend(); ++it)
            if (!inCode.contains(it.key()))
                missing << it.key() + QStringLiteral(": no longer a dialog that writes");
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    }

    // A row command's write called from a window outside the routine (a
    // command that would act on the row as stored, not as shown).
    void noRowCommandBesideTheRoutine()
    {
        QStringList unguarded;
        for (const SourceFile &file : clientSources()) {
            // Files that hold the records' own functions and the routine are passed over; the
            // check is about those who call such writes.
            if (file.name.endsWith(QLatin1String("Records.cpp")) || file.name == QLatin1String("QuotationWork.cpp")
                || file.name == QLatin1String("OnePress.cpp"))
                continue;
            const QStringList lines = file.text.split(u'\n');
            for (int i = 0; i < lines.size(); ++i) {
                const QString &line = lines[i];
                // Comment lines may mention a write without calling it.
                if (line.startsWith(u'/') || line.trimmed().startsWith(QLatin1String("//")))
                    continue;
                bool calls = false;
                // A line that contains a write's name but begins with bool in the first column is
                // the head of a definition, not a call.
                for (const QString &w : kRowCommandWrites)
                    calls = calls || (line.contains(w) && !line.startsWith(QLatin1String("bool ")));
                if (!calls)
                    continue;
                // The function holding the line, from its head to the line.
                int head = i;
                // Goes up to the nearest line that begins in the first column with something other
                // than a brace, which is the head of the function the line stands in.
                while (head > 0 && (lines[head].isEmpty() || lines[head][0].isSpace() || lines[head][0] == u'{'))
                    --head;
                // The function's own name does not count ("DeleteShown"): only
                // what it takes and does.
                QStringList held = lines.mid(head, i - head + 1);
                // Takes the function's name out of its head: `void W::DeleteShown(` becomes `void
                // W::(`. When the write stands on the head line itself there is nothing above it,
                // and the line stays as it is.
                if (head < i)
                    held[0].replace(QRegularExpression(QStringLiteral("^([^(]*?)\\w+\\s*\\(")), QStringLiteral("\\1("));
                const QString body = held.join(u'\n');
                // What the function takes or did before the write must mention a shown row or the
                // routine's work. The text behind the write does not count, as a check made after
                // it would come too late.
                if (!body.contains(QLatin1String("Shown")) && !body.contains(QLatin1String("PressWork"))
                    && !kNotRowCommands.contains(file.name))
                    unguarded << QStringLiteral("%1:%2").arg(file.name).arg(i + 1);
            }
        }
        QVERIFY2(unguarded.isEmpty(), qPrintable(QStringLiteral("row commands outside the routine: ") + unguarded.join(u' ')));
    }

    // A state another desk moved is said as its command, never as a field
    // going from one flag to another; what else moved is still named.
    void stateChangeSaidAsItsCommand_data()
    {
        // Each row gives a state's caption, its value as shown and as changed, whether a second
        // field changes along with it, and the sentence expected. The same 1 to 0 reads as a
        // confirmation taken back or as a deletion depending on the caption, which is what the
        // rows set apart.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("otherToo");
        QTest::addColumn<QString>("said");
        QTest::newRow("确认") << "确认" << 0 << 1 << false << "帐单 S1 已被其他用户确认";
        QTest::newRow("确认标志 taken back") << "确认标志" << 1 << 0 << false << "帐单 S1 已被其他用户取消确认";
        QTest::newRow("删除标志") << "删除标志" << 0 << 1 << false << "帐单 S1 已被其他用户删除";
        QTest::newRow("有效标志") << "有效标志" << 1 << 0 << false << "帐单 S1 已被其他用户删除";
        QTest::newRow("审核 taken back") << "审核" << 1 << 0 << false << "帐单 S1 已被其他用户取消审核";
        QTest::newRow("作废 and a name") << "作废" << 0 << 1 << true << "帐单 S1 已被其他用户作废，以下内容也已被修改：抬头 甲 → 乙";
    }
    void stateChangeSaidAsItsCommand()
    {
        QFETCH(QString, caption);
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(bool, otherToo);
        QFETCH(QString, said);
        // A temporary table belongs to the connection and stays for the further rows of this test,
        // so it is made once and emptied each time. It lets the check be tried on any caption
        // without a real document.
        QVERIFY(core::Db().execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS state_rows (k text PRIMARY KEY, flag integer, name text)")));
        QVERIFY(core::Db().execute(QStringLiteral("DELETE FROM state_rows")));
        QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO state_rows VALUES ('S1', ?, '甲')"), {before}));
        // The row as a window would have noted it when listing: its name for messages, table and
        // key, the version read and the values shown. The fields are written with the alias r.
        core::ShownRow row;
        row.name = QStringLiteral("帐单 S1");
        row.table = QStringLiteral("state_rows");
        row.keyColumns = {QStringLiteral("k")};
        row.keyValues = {QStringLiteral("S1")};
        // PostgreSQL's xmin is the number of the transaction that wrote the row as it stands. The
        // update below writes a new version, so the value kept here no longer fits and the check
        // has to look at the fields.
        row.version = core::Db().scalar(QStringLiteral("SELECT xmin::text FROM state_rows")).toString();
        row.fields = {{caption, QStringLiteral("r.flag"), QString::number(before)}, {QStringLiteral("抬头"), QStringLiteral("r.name"), QStringLiteral("甲")}};
        row.stateFields = {caption};
        // Changes the flag in each case and the name only where the case wants a second change;
        // otherwise the name is written with the value it had.
        QVERIFY(core::Db().execute(QStringLiteral("UPDATE state_rows SET flag = ?, name = ?"),
                                   {after, otherToo ? QStringLiteral("乙") : QStringLiteral("甲")}));
        // The check is called inside an open transaction, started here. Nothing commits it; the
        // test has no need of what it might have done.
        db::Transaction tx(core::Db());
        QVERIFY(tx.started());
        const core::PressResult r = core::CheckShownRow(QStringLiteral("确认"), row);
        QCOMPARE(r.outcome, core::PressResult::Changed);
        // Only the first line of the message is compared, which is the one that says what happened
        // to the row.
        QCOMPARE(r.message.section(u'\n', 0, 0), said);
    }

    // A command that asks before it acts on one row or several gives its
    // question to the routine, which checks the rows first: no function asks
    // and then presses, so a row changed or gone is refused before any
    // question. A question is any form the code asks in (a box with more
    // than one answer, or a function of the client that asks one); a press
    // is the routine or a function of the client that calls it.
    void noQuestionBeforeTheRowCheck()
    {
        const std::vector<SourceFunction> functions = clientFunctions();
        const QStringList pressed = questionsBeforePresses(functions, questionForms());
        // Counts the calls of the routine in what was read. At least 40 must be there, for a
        // reading that found few functions would also find no question before a press.
        int presses = 0;
        for (const SourceFunction &f : functions)
            presses += int(f.body.count(QRegularExpression(QStringLiteral("\\bPressOnShownRows?\\("))));
        QVERIFY(presses >= 40);
        QVERIFY2(pressed.isEmpty(), qPrintable(QStringLiteral("asked before the row is checked: ") + pressed.join(u' ')));
    }

    // The reading above finds each form of question before a press, and
    // none where the question is the routine's own or another command's.
    void questionsBeforePressesFound_data()
    {
        // Each row is a small source in the layout functionsOf expects, heads and closing braces
        // in the first column, with the number of questions to be reported. The first rows hold a
        // question before a press, the later ones a question that must not be reported.
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("found");
        QTest::newRow("askYesNo") << "void W::A()\n{\n    if (!ui::askYesNo(QStringLiteral(\"删除?\")))\n        return;\n"
                                     "    core::PressOnShownRow(c, row, work);\n}\n" << 1;
        QTest::newRow("box with answers") << "void W::A()\n{\n    if (ui::showMessage(t, i, x, ui::Buttons::OkCancel) != ui::Answer::Ok)\n"
                                             "        return;\n    const auto r = core::PressOnShownRows(c, rows, work);\n}\n" << 1;
        QTest::newRow("asking helper") << "bool askIt(int n)\n{\n    return ui::showMessage(t, i, x, ui::Buttons::YesNo) == ui::Answer::Yes;\n}\n"
                                          "void W::A()\n{\n    if (!askIt(2))\n        return;\n    core::PressOnShownRow(c, row, work);\n}\n" << 1;
        // The press is behind a member function of the same file, so it counts when called without
        // an object before it.
        QTest::newRow("pressing helper") << "bool W::pressIt(int n)\n{\n    return core::PressOnShownRow(c, row, work).done();\n}\n"
                                            "void W::A()\n{\n    if (!ui::askYesNo(t))\n        return;\n    pressIt(1);\n}\n" << 1;
        // The press is behind a member set to a lambda. It must be recognised by the assignment in
        // one function and by the dotted call in another.
        QTest::newRow("opener") << "bool VoidIt(const core::ShownRow &r)\n{\n    return core::PressOnShownRow(c, r, work).done();\n}\n"
                                   "void reg()\n{\n    links().voidIt = [](const core::ShownRow &b) { return VoidIt(b); };\n}\n"
                                   "void W::A()\n{\n    if (!ui::askYesNo(t))\n        return;\n    links().voidIt(row);\n}\n" << 1;
        // The question leaves by a return of its own, but a yes goes on past the enclosing if to
        // the press. The walk outwards must therefore pass the inner block.
        QTest::newRow("question in a nested block") << "void W::A()\n{\n    if (x) {\n        if (!ui::askYesNo(t))\n            return;\n    }\n"
                                                        "    core::PressOnShownRow(c, row, work);\n}\n" << 1;
        // The asking helper stands below the function that uses it. All functions are read before
        // questions are looked for, so the order in the file makes no difference.
        QTest::newRow("question in a loop") << "void W::A()\n{\n    for (int i = 0; i < n; ++i) {\n        if (!askIt(i))\n"
                                                "            return;\n    }\n    core::PressOnShownRows(c, rows, work);\n}\n"
                                                "bool askIt(int n)\n{\n    return ui::askYesNo(t);\n}\n" << 1;
        // Two steps lie between the question and the routine, so this row needs the repeated pass
        // that gathers the presses.
        QTest::newRow("through two helpers") << "bool W::pressIt(int n)\n{\n    return core::PressOnShownRow(c, row, work).done();\n}\n"
                                                 "void W::doIt()\n{\n    pressIt(1);\n}\n"
                                                 "void W::A()\n{\n    if (!ui::askYesNo(t))\n        return;\n    doIt();\n}\n" << 1;
        // Whatever the answer, the block ends in a return, so the press behind it is reached only
        // by those who were not asked.
        QTest::newRow("question on a branch that returns") << "void W::A()\n{\n    if (x) {\n        if (ui::askYesNo(t))\n"
                                                               "            y();\n        return;\n    }\n"
                                                               "    core::PressOnShownRow(c, row, work);\n}\n" << 0;
        // The question stands in a lambda over several lines. The brace follows a square bracket,
        // so the block is a body and the question's reach ends with it.
        QTest::newRow("question in another command's lambda") << "W::W()\n{\n    connect(a, b, this, [this] {\n"
                                                                  "        if (ui::askYesNo(t))\n            x();\n    });\n"
                                                                  "    core::PressOnShownRow(c, row, work);\n}\n" << 0;
        // If the quote after the u were not taken as opening a literal, its closing quote would
        // open one that runs to the quote before the a. The head of B would be blanked with it,
        // the two functions would become one, and the question would seem to stand before the
        // press.
        QTest::newRow("character literal with its prefix") << "bool W::A()\n{\n    return ui::askYesNo(t.section(u'.', -1));\n}\n"
                                                              "void W::B()\n{\n    const QChar q = 'a';\n    core::PressOnShownRow(c, row, work);\n}\n" << 0;
        // Two ways of handing over the question: as a lambda kept in a variable before the call,
        // whose body ends its reach, and as a lambda among the arguments, which lies between the
        // press's brackets.
        QTest::newRow("question given to the routine") << "void W::A()\n{\n    const auto ask = [] { return ui::askYesNo(t); };\n"
                                                           "    core::PressOnShownRow(c, row, work, ask);\n"
                                                           "    core::PressOnShownRows(c, rows, work, [] { return ui::askYesNo(t); });\n}\n" << 0;
        // Both commands are connected in one constructor. The first lambda's question ends with
        // that lambda and does not lead to the press in the second.
        QTest::newRow("another command's question") << "W::W()\n{\n    connect(a, b, this, [this] { if (ui::askYesNo(t)) x(); });\n"
                                                        "    connect(a, b, this, [this] { core::PressOnShownRow(c, row, work); });\n}\n" << 0;
        // The press comes first. The routine's name in the message text is blanked before the
        // search and so does not count as a second press behind the question.
        QTest::newRow("question after the press") << "void W::A()\n{\n    core::PressOnShownRow(c, row, work);\n"
                                                     "    ui::askYesNo(QStringLiteral(\"PressOnShownRow(\"));\n}\n" << 0;
    }
    void questionsBeforePressesFound()
    {
        QFETCH(QString, source);
        QFETCH(int, found);
        // The sources are read by the same functions as the client's, and the question forms come
        // from the real header.
        const QStringList pressed = questionsBeforePresses(functionsOf(QStringLiteral("W.cpp"), source), questionForms());
        QVERIFY2(pressed.size() == found, qPrintable(pressed.join(u' ')));
    }

    // The fee lists' commands: desk B changes what the row shows, desk A
    // presses.
    void feeListCommands_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("named");
        const QString confirmed = QStringLiteral("UPDATE bus_expense SET validateflag = 1 WHERE expenseid = ?");
        const QString audited = QStringLiteral("UPDATE bus_expense SET validateflag = 1, bauditing = 1 WHERE expenseid = ?");
        const QString none = QStringLiteral("SELECT ?::text");
        // A change made by the second desk: its name in the test's title, the statement run on the
        // fee, and the words the refusal must contain.
        struct Desk {
            const char *name;
            QString sql;
            QString named;
        };
        const Desk desks[] = {
            {"shown field", QStringLiteral("UPDATE bus_expense SET expenseremark = '改了' WHERE expenseid = ?"),
             QStringLiteral("备注")},
            {"money", QStringLiteral("UPDATE bus_expense SET unitprice = 1000, expensesum = 1000 WHERE expenseid = ?"),
             QStringLiteral("金额 100.00 → 1000.00")},
            {"type", QStringLiteral("UPDATE bus_expense SET expensetypeid = '3201', expensetypename = '文件费' WHERE expenseid = ?"),
             QStringLiteral("费用种类")},
            {"deleted", QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = ?"),
             QStringLiteral("已被其他用户删除")},
        };
        // A command: the window and button to press, the state the fee needs beforehand, and a
        // change of the state that matters to this command, with the words it must be refused by.
        struct Command {
            const char *name;
            const char *window;
            const char *button;
            QString setup;
            QString state; // desk B's change of the row's state
            QString stateNamed;
        };
        const Command commands[] = {
            {"业务确认", "frmFeeYw", "CmdAudSimpleI", none, QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"),
             QStringLiteral("财务审核")},
            {"取消业务确认", "frmFeeYw", "CmdAudSimpleI", confirmed,
             QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"), QStringLiteral("财务审核")},
            {"删除(业务)", "frmFeeYw", "CmdDelI", none, confirmed, QStringLiteral("业务确认")},
            {"审核", "frmFee", "CmdAudSimpleI", confirmed, QStringLiteral("UPDATE bus_expense SET validateflag = 0 WHERE expenseid = ?"),
             QStringLiteral("业务确认")},
            {"取消审核", "frmFee", "CmdCancelAudI", audited,
             QStringLiteral("UPDATE bus_expense SET validateflag = 0 WHERE expenseid = ?"), QStringLiteral("业务确认")},
            {"删除(财务)", "frmFee", "CmdDelI", none, confirmed, QStringLiteral("业务确认")},
            {"是否进入发票", "frmFee", "CmdInvoice", none, QStringLiteral("UPDATE bus_expense SET binvoice = 1 WHERE expenseid = ?"),
             QStringLiteral("是否进入发票")},
        };
        // Each command is crossed with each change and then gets its own change of state. Seven
        // commands with four changes make 28, the money change of an audited fee falls away, and
        // seven state rows come on top: 34 cases.
        for (const Command &c : commands) {
            for (const Desk &d : desks) {
                // An audited fee's money is frozen by the database: desk B cannot change it.
                if (c.setup == audited && d.named.startsWith(QStringLiteral("金额")))
                    continue;
                QTest::addRow("%s / %s", c.name, d.name) << c.window << c.button << c.setup << d.sql << d.named;
            }
            QTest::addRow("%s / state", c.name) << c.window << c.button << c.setup << c.state << c.stateNamed;
        }
    }
    void feeListCommands()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, setup);
        QFETCH(QString, otherDesk);
        QFETCH(QString, named);
        // The fees stay in the database after their case, so every case takes the next number for
        // its key.
        static int n = 0;
        const QString fee = QStringLiteral("OP-%1").arg(++n);
        fees::bus_expense f = test::newFee(fee, QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("100.00"));
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        QVERIFY(feeExec(setup, {fee}));

        std::unique_ptr<QWidget> w;
        spread::SpreadGrid *grid = nullptr;
        QPushButton *press = nullptr;
        // Both windows are owned by w before they are started, so a check that fails further down
        // and returns still deletes them. The job reaches the one through the shared context and
        // the other through its own member.
        if (window == QLatin1String("frmFeeYw")) {
            fees::editFeeAccount().context.ConsignCode = QStringLiteral("J1");
            auto *yw = new fees::frmFeeYw;
            w.reset(yw);
            yw->start();
            grid = yw->ui()->Grid1;
        } else {
            auto *fin = new fees::frmFee;
            w.reset(fin);
            fin->strYWLSH = QStringLiteral("J1");
            fin->start();
            grid = fin->ui()->Grid1;
        }
        press = w->findChild<QPushButton *>(button);
        QVERIFY(press);
        listed(w.get());
        const int row = test::rowOf(grid, fee);
        QVERIFY(row > 0);
        grid->setActiveCell(1, row);
        // The windows switch their buttons by the row. The button is enabled here whatever they
        // decided, so that the press gets as far as the check of the row.
        press->setEnabled(true);

        // Desk B, committed.
        db::Connection other;
        // A connection of its own to the same database. It commits at once, while the window still
        // shows the fee as it was listed.
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(otherDesk, {fee}), qPrintable(other.lastError().message));
        // Taken after the second desk's change, not before it: the whole row as one text is what
        // must still be there once the press has been refused. The count of history rows catches a
        // log entry written beside an unchanged fee.
        const QString before = feeValue(QStringLiteral("SELECT row(e.*)::text FROM bus_expense e WHERE expenseid = ?"), {fee});
        const int history = test::feeCount(QStringLiteral("SELECT count(*) FROM bus_expensechghistory WHERE expenseid = ?"), {fee});

        test::MessageRecorder rec;
        QTest::mouseClick(press, Qt::LeftButton);
        const QString said = rec.texts().join(u'\n');
        // The refusal has to name what changed, and none of the words that report success may
        // appear with it.
        QVERIFY2(said.contains(named), qPrintable(said));
        for (const char *done : {"完成", "成功"})
            QVERIFY2(!said.contains(QString::fromUtf8(done)), qPrintable(said));
        QCOMPARE(feeValue(QStringLiteral("SELECT row(e.*)::text FROM bus_expense e WHERE expenseid = ?"), {fee}), before);
        QCOMPARE(test::feeCount(QStringLiteral("SELECT count(*) FROM bus_expensechghistory WHERE expenseid = ?"), {fee}),
                 history);
    }

    // A record class's own statement that writes rows (beside the record
    // layer's writes) tells them, as the record layer does: the desk's
    // lists read them again, and its commands take them as its own. Read
    // from the code: each function of a record class's source that writes
    // by a statement of its own goes through core::ExecuteTold or tells its
    // rows by core::NoteRowWritten.
    void ownStatementsTellTheirRows()
    {
        // Rows no list or command shows as such: logs kept beside a row.
        static const QHash<QString, QString> untold = {
            {QStringLiteral("bus_expensechghistory"), QStringLiteral("a fee's change log, written beside the fee")},
            {QStringLiteral("bus_gzhwj"), QStringLiteral("a document's stored file, replaced whole under its document")},
            {QStringLiteral("a_gzhfj"), QStringLiteral("a new attachment: no list has shown it yet")},
        };
        // Finds the table a statement writes to, for the three kinds of write. An update may have
        // an alias between the table and SET.
        static const QRegularExpression write(
            QStringLiteral("\\b(?:UPDATE\\s+(\\w+)(?:\\s+\\w+)?\\s+SET|DELETE\\s+FROM\\s+(\\w+)|INSERT\\s+INTO\\s+(\\w+))\\b"),
            QRegularExpression::CaseInsensitiveOption);
        // The mark of a record class's source: the definition of its table description. Files
        // without one are left to the other checks.
        static const QRegularExpression recordClass(QStringLiteral("TableDef\\s*&\\s*\\w+::Table\\(\\)"));
        QStringList silent;
        int files = 0;
        for (const SourceFile &f : clientSources()) {
            // The record layer itself tells every row it writes.
            if (f.name == u"Record.cpp" || !recordClass.match(f.text).hasMatch())
                continue;
            // Counted so that the check can insist on having looked at more than ten files; a mark
            // that no longer matched would otherwise leave nothing to complain about.
            ++files;
            for (auto m = write.globalMatch(f.text); m.hasNext();) {
                const auto w = m.next();
                // One of the three captures is filled and the others are empty, so joining them
                // gives the table's name. It is put in lower case to match the list of exceptions.
                const QString table = (w.captured(1) + w.captured(2) + w.captured(3)).toLower();
                if (untold.contains(table))
                    continue;
                // The function around the statement: from the closing brace
                // before it at the line's start to the next one.
                const qsizetype from = f.text.lastIndexOf(QStringLiteral("\n}"), w.capturedStart());
                // To the next closing brace in the first column, or to the end of the file. A
                // statement before the first such brace has its text taken from the file's
                // beginning.
                const qsizetype to = f.text.indexOf(QStringLiteral("\n}"), w.capturedEnd());
                const QString body = f.text.mid(from < 0 ? 0 : from, (to < 0 ? f.text.size() : to) - (from < 0 ? 0 : from));
                // It is enough that the function mentions one of the two ways of telling its rows;
                // which rows it tells is not looked at.
                if (!body.contains(QStringLiteral("ExecuteTold(")) && !body.contains(QStringLiteral("NoteRowWritten(")))
                    silent << QStringLiteral("%1:%2 %3").arg(f.name).arg(f.text.left(w.capturedStart()).count(u'\n') + 1).arg(table);
            }
        }
        QVERIFY(files > 10);
        QVERIFY2(silent.isEmpty(), qPrintable(silent.join(u'\n')));
    }

    // One clerk, the two fee lists of one job on one desk (业务费用 and
    // 费用审核): his command in one is his own work to the other, whose
    // next command on the fee is not refused as another user's change.
    void ownWorkInTheOtherFeeList_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("first");  // window|button
        QTest::addColumn<QString>("second"); // window|button
        QTest::addColumn<QString>("stored"); // validateflag/bauditing/bdelflag afterwards
        const QString audited = QStringLiteral("UPDATE bus_expense SET validateflag = 1, bauditing = 1 WHERE expenseid = ?");
        // The two cases go opposite ways: an audit taken back in one list frees the confirmation
        // to be taken back in the other, ending at 0/0/0, and a confirmation in one allows the
        // audit in the other, ending at 1/1/0.
        QTest::newRow("费用审核 取消审核, then 业务费用 取消业务确认")
            << audited << "frmFee|CmdCancelAudI" << "frmFeeYw|CmdAudSimpleI" << "0/0/0";
        // 费用审核 refuses an unconfirmed fee by its own check on the row as
        // listed: the list must show the confirmation made in 业务费用.
        QTest::newRow("业务费用 业务确认, then 费用审核 审核")
            << QStringLiteral("UPDATE bus_expense SET validateflag = 0, bauditing = 0 WHERE expenseid = ?")
            << "frmFeeYw|CmdAudSimpleI" << "frmFee|CmdAudSimpleI" << "1/1/0";
    }
    void ownWorkInTheOtherFeeList()
    {
        QFETCH(QString, setup);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, stored);
        static int n = 0;
        const QString fee = QStringLiteral("OW-%1").arg(++n);
        fees::bus_expense f = test::newFee(fee, QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("100.00"));
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        QVERIFY(feeExec(setup, {fee}));
        // Both lists open on the job, the fee listed, before either presses.
        const auto open = [&](const QString &window, spread::SpreadGrid *&grid) -> std::unique_ptr<QWidget> {
            // Gives back the window and, through the reference, the grid its fee is in. The grid
            // belongs to the window and is valid as long as that is.
            if (window == u"frmFeeYw") {
                fees::editFeeAccount().context.ConsignCode = QStringLiteral("J1");
                auto *yw = new fees::frmFeeYw;
                yw->start();
                grid = yw->ui()->Grid1;
                return std::unique_ptr<QWidget>(yw);
            }
            auto *fin = new fees::frmFee;
            fin->strYWLSH = QStringLiteral("J1");
            fin->start();
            grid = fin->ui()->Grid1;
            return std::unique_ptr<QWidget>(fin);
        };
        spread::SpreadGrid *g1 = nullptr, *g2 = nullptr;
        // Both are opened before either is used, so the second window holds the fee as it was
        // before the first command.
        auto w1 = open(first.section(u'|', 0, 0), g1);
        auto w2 = open(second.section(u'|', 0, 0), g2);
        listed(w1.get());
        listed(w2.get());
        const auto press = [&](QWidget *w, spread::SpreadGrid *grid, const QString &button) {
            const int row = test::rowOf(grid, fee);
            // The two answers that begin with "no" say that the press never happened. The callers
            // look for that beginning, so they are not taken for a command that ran without a
            // message.
            if (row <= 0)
                return QStringLiteral("no row listed");
            grid->setActiveCell(1, row);
            auto *b = w->findChild<QPushButton *>(button);
            if (!b)
                return QStringLiteral("no button");
            b->setEnabled(true);
            test::MessageRecorder rec;
            // Yes is queued three times, for as many questions as a command might ask; answers not
            // used go with the recorder.
            for (int i = 0; i < 3; ++i)
                rec.queueAnswer(ui::Answer::Yes);
            QTest::mouseClick(b, Qt::LeftButton);
            return rec.texts().join(u'\n');
        };
        const QString one = press(w1.get(), g1, first.section(u'|', 1));
        QVERIFY2(!one.contains(QStringLiteral("其他用户")) && !one.startsWith(u"no"), qPrintable(one));
        // The clerk turns to the other window: the event loop runs between.
        QCoreApplication::processEvents();
        const QString two = press(w2.get(), g2, second.section(u'|', 1));
        // Neither another user may be blamed nor the fee called unconfirmed. The second would show
        // that this list still had the fee as it stood before the clerk's own confirmation.
        QVERIFY2(!two.contains(QStringLiteral("其他用户")) && !two.contains(QStringLiteral("未经业务确认"))
                     && !two.startsWith(u"no"),
                 qPrintable(two));
        QCOMPARE(feeValue(QStringLiteral("SELECT validateflag || '/' || bauditing || '/' || bdelflag FROM bus_expense "
                                         "WHERE expenseid = ?"),
                          {fee}),
                 stored);
    }

    // A fee as older releases and imports store it, listed and audited by
    // one desk alone: never taken for another desk's change. A change by a
    // second desk is still named, as stored ("汇率 7.1 → 7.14").
    void storedShapes_data()
    {
        // Most rows have a shape and no second desk, and the audit must go through. Where the
        // second desk changes something shown, the refusal must name it; where it changes
        // something the list does not show, the audit goes through as well.
        QTest::addColumn<QString>("shape");     // run on the fee, {fee}
        QTest::addColumn<QString>("otherDesk"); // run by desk B, {fee}
        QTest::addColumn<QString>("named");     // empty: audited
        QTest::addColumn<QString>("hidden");    // a column the clerk's layout hides
        const QString none = QStringLiteral("SELECT ?::text");
        QTest::newRow("key with a trailing blank")
            << "UPDATE bus_expense SET expenseid = expenseid || ' ' WHERE expenseid = ?" << none << "" << QString();
        QTest::newRow("currency in lower case")
            << "UPDATE bus_expense SET expensecurrid = lower(expensecurrid) WHERE expenseid = ?" << none << "" << QString();
        QTest::newRow("time with microseconds")
            << "UPDATE bus_expense SET operatedate = timestamp '2026-12-17 16:29:24.752959' WHERE expenseid = ?" << none << "" << QString();
        QTest::newRow("rate 7.10000000")
            << "UPDATE bus_expense SET rate = 7.10000000 WHERE expenseid = ?" << none << "" << QString();
        QTest::newRow("amount beyond cents")
            << "UPDATE bus_expense SET unitprice = 100.0049, expensesum = 100.0049 WHERE expenseid = ?" << none << "" << QString();
        QTest::newRow("written-off amount NULL") << "UPDATE bus_expense SET apportionamount = NULL WHERE expenseid = ?" << none << "" << QString();
        QTest::newRow("remark empty") << "UPDATE bus_expense SET expenseremark = '' WHERE expenseid = ?" << none << "" << QString();
        QTest::newRow("remark blank") << "UPDATE bus_expense SET expenseremark = ' ' WHERE expenseid = ?" << none << "" << QString();
        // The rate is stored with eight places and shown without its closing zeros, so the message
        // must read 7.1 and not 7.10000000.
        QTest::newRow("rate changed by desk B")
            << "UPDATE bus_expense SET rate = 7.10000000 WHERE expenseid = ?"
            << "UPDATE bus_expense SET rate = 7.14 WHERE expenseid = ?" << "汇率 7.1 → 7.14" << QString();
        // Desk B's save of a field the list does not show moves the fee's
        // stamps (录入人, 检核员): no change of what desk A saw.
        QTest::newRow("stamps moved by desk B")
            << "SELECT ?::text"
            << "UPDATE bus_expense SET operator = 'DESKB', validator = 'DESKB', invoiceremark = '乙桌' WHERE expenseid = ?" << "" << QString();
        // A column the clerk has hidden still belongs to the row he acts on: its change is named
        // like that of a visible one.
        QTest::newRow("remark changed by desk B in a hidden column")
            << "SELECT ?::text" << "UPDATE bus_expense SET expenseremark = '乙桌改了' WHERE expenseid = ?" << "" << "备注";
    }
    void storedShapes()
    {
        QFETCH(QString, shape);
        QFETCH(QString, otherDesk);
        QFETCH(QString, named);
        QFETCH(QString, hidden);
        static int n = 0;
        const QString made = QStringLiteral("SH-%1").arg(++n);
        fees::bus_expense f = test::newFee(made, QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("100.00"));
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET validateflag = 1 WHERE expenseid = ?"), {made}));
        QVERIFY2(feeExec(shape, {made}), qPrintable(shape));
        // The shape may have put a blank behind the key. The key is read back as it is stored and
        // used for the second desk and for the check at the end, while the list is searched by the
        // number without it.
        const QString fee = feeValue(QStringLiteral("SELECT expenseid::text FROM bus_expense WHERE rtrim(expenseid) = ?"), {made});

        fees::frmFee w;
        w.strYWLSH = QStringLiteral("J1");
        w.start();
        listed(&w);
        spread::SpreadGrid *grid = w.ui()->Grid1;
        const int row = test::rowOf(grid, made);
        QVERIFY(row > 0);
        grid->setActiveCell(1, row);
        if (!hidden.isEmpty()) {
            // Hidden after the row was listed and chosen, so the value was read while the column
            // could be seen.
            const int col = grid->columnOfField(hidden);
            QVERIFY(col > 0);
            grid->setColHidden(col, true);
        }
        w.ui()->CmdAudSimpleI->setEnabled(true);
        {
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            QVERIFY2(other.execute(otherDesk, {fee}), qPrintable(other.lastError().message));
        }
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer::Yes);
        QTest::mouseClick(w.ui()->CmdAudSimpleI, Qt::LeftButton);
        const QString said = rec.texts().join(u'\n');
        const QString audited = feeValue(QStringLiteral("SELECT bauditing::text FROM bus_expense WHERE expenseid = ?"), {fee});
        // With nothing to name, the fee must be audited and no other user mentioned. Otherwise the
        // message must say that the fee was changed and by what, and the flag must still be 0.
        if (named.isEmpty()) {
            QVERIFY2(!said.contains(QStringLiteral("其他用户")), qPrintable(said));
            QCOMPARE(audited, QStringLiteral("1"));
        } else {
            QVERIFY2(said.contains(QStringLiteral("已被其他用户修改")) && said.contains(named), qPrintable(said));
            QCOMPARE(audited, QStringLiteral("0"));
        }
    }

    // 发票费用选择, opened from the combined fee window: 确认 writes only the
    // flags the clerk changed, each against its fee as listed. Another
    // desk's flag on a fee the clerk left stands; a fee changed or gone
    // since, whose flag the clerk changed, is refused naming what changed,
    // and nothing of the run is written.
    void invoiceSelectDialog_data()
    {
        QTest::addColumn<QString>("otherDesk"); // on fee 2
        QTest::addColumn<int>("tick");          // the fee desk A ticks, 0: none
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("stored");
        const QString flag2 = QStringLiteral("UPDATE bus_expense SET binvoice = 1 WHERE expenseid = ?");
        // The second desk always acts on the second fee. With no tick or a tick on the first, both
        // desks' flags stand: 1=0,2=1 and 1=1,2=1. A tick on the second meets the other desk's
        // change and is refused, leaving what that desk stored.
        QTest::newRow("untouched keeps another desk's flag") << flag2 << 0 << "保存成功!" << "1=0,2=1";
        QTest::newRow("a tick beside another desk's flag") << flag2 << 1 << "保存成功!" << "1=1,2=1";
        QTest::newRow("a tick on the fee another desk flagged") << flag2 << 2 << "是否进入发票" << "1=0,2=1";
        QTest::newRow("a tick on a fee changed since")
            << "UPDATE bus_expense SET balanceunitname = '改名公司' WHERE expenseid = ?" << 2 << "结算单位" << "1=0,2=0";
        QTest::newRow("a tick on a fee deleted since")
            << "UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = ?" << 2 << "已被其他用户删除" << "1=0,2=0";
    }
    void invoiceSelectDialog()
    {
        QFETCH(QString, otherDesk);
        QFETCH(int, tick);
        QFETCH(QString, said);
        QFETCH(QString, stored);
        static int n = 0;
        // A job of its own for each case, so that the flags read at the end, gathered over the
        // job, are those of these two fees.
        const QString job = QStringLiteral("JIS%1").arg(++n);
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES (?, ?, '海运出口', '新建', 0)"),
                        {job, job}));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, wtdwdm, wtdwmc) VALUES (?, 'C001', '上海远航国际贸易有限公司')"),
                        {job}));
        const QStringList fees{job + QStringLiteral("-1"), job + QStringLiteral("-2")};
        for (const QString &id : fees) {
            fees::bus_expense f = test::newFee(id, job);
            f.setValidateFlag(QStringLiteral("1"));
            QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        }
        // Both fees are audited with the flag at 0, set by one statement over the job, before the
        // window lists them.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1, binvoice = 0 WHERE consigncode = ?"), {job}));
        fees::frmFeeEdit w;
        w.strYWLSH = job;
        w.startCombined();
        listed(&w);
        QString gridSaid;
        test::MessageRecorder rec;
        // Stands in for the modal run of the dialog. The click further down opens the dialog, this
        // function gets it, lets the second desk act after the dialog has read its fees, ticks and
        // confirms. What it returns is taken as the dialog's result.
        const ui::ModalHook before = ui::setModalHook([&](QDialog &d) {
            auto *select = qobject_cast<fees::FrmFeeInvoiceSelect *>(&d);
            if (!select)
                return int(QDialog::Rejected);
            d.show();
            spread::SpreadGrid *g = select->GRID1();
            // A check macro cannot be used in here, as it returns without a value. What goes wrong
            // is kept in a text that the test looks at once the hook is done.
            if (test::rowOf(g, fees[0]) == 0 || test::rowOf(g, fees[1]) == 0) {
                gridSaid = QStringLiteral("fees not listed");
                return int(QDialog::Rejected);
            }
            // Desk B, committed, after the dialog listed the fees.
            db::Connection other;
            if (!other.open(core::Db().params()) || !other.execute(otherDesk, {fees[1]}))
                gridSaid = other.lastError().message;
            if (tick > 0)
                core::SetSpreadCellByField(g, test::rowOf(g, fees[tick - 1]), QStringLiteral("是否进入发票"), QStringLiteral("1"));
            // 确认.
            QTest::mouseClick(select->ui()->Command2, Qt::LeftButton);
            return d.result();
        });
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("CmdInvoice")), Qt::LeftButton);
        // The hook refers to variables of this slot, so the former one is put back directly after
        // the click and before any check that could leave the slot.
        ui::setModalHook(before);
        QVERIFY2(gridSaid.isEmpty(), qPrintable(gridSaid));
        QVERIFY2(rec.texts().join(u'\n').contains(said), qPrintable(rec.texts().join(u'\n')));
        // Gives the last digit of each fee's key with its flag, in the order of the keys, as in
        // "1=0,2=1".
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(right(expenseid, 1) || '=' || coalesce(binvoice, 0), ',' ORDER BY expenseid)"
                                         " FROM bus_expense WHERE consigncode = ?"),
                          {job}),
                 stored);
    }

    // The fee dialog opened from the job's and the finance fee lists: a
    // statistics flag another desk set stands beside the one the clerk
    // changed; 发票要求 typed into a fee another desk audited since the
    // dialog opened is refused, naming the audit, and nothing written.
    void feeDialogDesks_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("stored");
        // The flags are read as first/second with the note behind the bar; both start at 1. Here
        // the second desk clears the first and the clerk the second, so 0/0 shows that neither
        // save undid the other.
        QTest::newRow("finance: two statistics flags") << "frmFee" << "UPDATE bus_expensectl SET blrtj = 0 WHERE expenseid = ?"
                                                       << "应收统计" << "保存成功" << "0/0|";
        QTest::newRow("finance: the flag another desk set, untouched")
            << "frmFee" << "UPDATE bus_expensectl SET blrtj = 0 WHERE expenseid = ?" << "" << "保存成功" << "0/1|";
        // The audit is what the refusal must bring to light: the flags stay at 1/1 and the note
        // stays empty.
        QTest::newRow("job: 发票要求 into a fee audited since") << "frmFeeYw"
                                                         << "UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"
                                                         << "发票要求" << "已被其他用户修改" << "1/1|";
        QTest::newRow("job: 发票要求 beside another desk's flag") << "frmFeeYw"
                                                          << "UPDATE bus_expensectl SET bystj = 0 WHERE expenseid = ?"
                                                          << "发票要求" << "保存成功" << "1/0|另开发票";
    }
    void feeDialogDesks()
    {
        QFETCH(QString, window);
        QFETCH(QString, otherDesk);
        QFETCH(QString, edit);
        QFETCH(QString, said);
        QFETCH(QString, stored);
        static int n = 0;
        const QString job = QStringLiteral("JFD%1").arg(++n), fee = job + QStringLiteral("-1");
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES (?, ?, '海运出口', '新建', 0)"),
                        {job, job}));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, wtdwdm, wtdwmc) VALUES (?, 'C001', '上海远航国际贸易有限公司')"),
                        {job}));
        fees::bus_expense f = test::newFee(fee, job);
        f.setValidateFlag(QStringLiteral("1"));
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        // The two flags live in a row beside the fee. It is stored here with both set, so that a
        // cleared one can be traced to the desk that cleared it.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_expensectl (expenseid, blrtj, bystj) VALUES (?, 1, 1)"), {fee}));

        std::unique_ptr<QWidget> w;
        QPushButton *open = nullptr;
        spread::SpreadGrid *grid = nullptr;
        if (window == QLatin1String("frmFee")) {
            auto *fin = new fees::frmFee;
            w.reset(fin);
            fin->strYWLSH = job;
            fin->start();
            grid = fin->ui()->Grid1;
            open = fin->ui()->CmdEditI;
        } else {
            fees::editFeeAccount().context.ConsignCode = job;
            auto *yw = new fees::frmFeeYw;
            w.reset(yw);
            yw->start();
            grid = yw->ui()->Grid1;
            open = yw->ui()->CmdEditI;
        }
        listed(w.get());
        QVERIFY(test::rowOf(grid, fee) > 0);
        grid->setActiveCell(1, test::rowOf(grid, fee));
        open->setEnabled(true);
        QString problem;
        test::MessageRecorder rec;
        // Runs in place of the dialog's modal loop. The dialog is loaded when it arrives here, so
        // the second desk's statement comes after it has read the fee and before the clerk types.
        const ui::ModalHook before = ui::setModalHook([&](QDialog &d) {
            auto *dialog = qobject_cast<fees::frmFeeYwDetail *>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            d.show();
            db::Connection other;
            if (!other.open(core::Db().params()) || !other.execute(otherDesk, {fee}))
                problem = other.lastError().message;
            // Makes the one change the case asks for, or none. An empty edit leaves the dialog as
            // loaded, and its save must not write the other desk's flag back.
            auto *u = dialog->ui();
            if (edit == u"应收统计")
                u->ChkBYSTJ->setChecked(false);
            else if (edit == u"发票要求")
                u->txtInvoiceRemark->setText(QStringLiteral("另开发票"));
            // 保存 as the dialog's button runs it (a box left as loaded
            // leaves the button as the dialog keeps it).
            dialog->SaveFee(false);
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(open, Qt::LeftButton);
        ui::setModalHook(before);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY2(rec.texts().join(u'\n').contains(said), qPrintable(rec.texts().join(u'\n')));
        // Read from both tables at once, so the flags and the note are seen as one result.
        QCOMPARE(feeValue(QStringLiteral("SELECT c.blrtj || '/' || c.bystj || '|' || coalesce(e.invoiceremark, '')"
                                         " FROM bus_expensectl c JOIN bus_expense e ON e.expenseid = c.expenseid WHERE c.expenseid = ?"),
                          {fee}),
                 stored);
    }

    // The fee dialog opened from the job's fee list on fee <job>-1; run is
    // what the clerk does in it, desk B's statement runs first.
    static QString inFeeDialog(const QString &job, const QString &otherDesk,
                               const std::function<void(fees::frmFeeYwDetail &)> &run)
    {
        // Opens the dialog as the list's edit button does and hands it to run. It returns an empty
        // text when all went well, otherwise what kept the dialog from opening or the second desk
        // from acting. What run finds out it must store in variables of the caller, since the
        // dialog ends with this function.
        fees::editFeeAccount().context.ConsignCode = job;
        fees::frmFeeYw yw;
        yw.start();
        listed(&yw);
        const QString fee = job + QStringLiteral("-1");
        const int row = test::rowOf(yw.ui()->Grid1, fee);
        if (row <= 0)
            return QStringLiteral("the fee is not listed");
        yw.ui()->Grid1->setActiveCell(1, row);
        yw.ui()->CmdEditI->setEnabled(true);
        QString problem;
        const ui::ModalHook hook = ui::setModalHook([&](QDialog &d) {
            auto *dialog = qobject_cast<fees::frmFeeYwDetail *>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            d.show();
            db::Connection other;
            // An empty statement means that there is no second desk. The connection is then not
            // even opened.
            if (!otherDesk.isEmpty() && (!other.open(core::Db().params()) || !other.execute(otherDesk, {fee})))
                problem = other.lastError().message;
            run(*dialog);
            return int(QDialog::Accepted);
        });
        // The click opens the dialog, and the hook has run to its end when this returns. The
        // former hook is put back before the result is given.
        QTest::mouseClick(yw.ui()->CmdEditI, Qt::LeftButton);
        ui::setModalHook(hook);
        return problem;
    }
    static QString newJobFee(const QString &job)
    {
        // Stores a job, its client and one fee of 100.00 USD named after the job with -1 behind
        // it, the name inFeeDialog looks for. The statements run in order and stop at the first
        // that fails; an empty text means success.
        if (!feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES (?, ?, '海运出口', '新建', 0)"),
                     {job, job})
            || !feeExec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, wtdwdm, wtdwmc) VALUES (?, 'C001', '上海远航国际贸易有限公司')"),
                        {job}))
            return QStringLiteral("job not written");
        fees::bus_expense f = test::newFee(job + QStringLiteral("-1"), job, QStringLiteral("USD"), QStringLiteral("100.00"));
        return f.ObjToDb(f) ? QString() : f.lastError().message;
    }

    // A fee an older release stored without its rate (0) shows its day's
    // rate and is saved untouched with it, where the day has a rate.
    void ratelessFeeSavesWithItsDaysRate()
    {
        const QString job = QStringLiteral("JRZ1"), fee = job + QStringLiteral("-1");
        const QString made = newJobFee(job);
        QVERIFY2(made.isEmpty(), qPrintable(made));
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET rate = 0 WHERE expenseid = ?"), {fee}));
        // The one conversion on the fee's day, as the upgrade gives such fees.
        const QString dayRate = feeValue(QStringLiteral("SELECT round(settle_conversion(expensecurrid, settle_base_currency(),"
                                                        " occurdate::date), 8)::text FROM bus_expense WHERE expenseid = ?"),
                                         {fee});
        // If the day had no rate, shown and stored values could agree on nothing. The test insists
        // on a rate that can be read and is not 0 before it goes on.
        QVERIFY(Decimal::parse(dayRate).has_value() && !Decimal::parse(dayRate)->isZero());
        test::MessageRecorder rec;
        QString shown;
        // The shown rate is copied before the save, while the dialog is there.
        const QString problem = inFeeDialog(job, {}, [&shown](fees::frmFeeYwDetail &d) {
            shown = d.ui()->txtRate->text();
            d.SaveFee(false);
        });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY2(rec.texts().join(u'\n').contains(QStringLiteral("保存成功")), qPrintable(rec.texts().join(u'\n')));
        // Compared as numbers, since the box need not show the same closing zeros as the
        // database's text. The stored rate below is compared as text, eight places and all.
        QVERIFY2(!shown.isEmpty() && Decimal::parse(shown) == Decimal::parse(dayRate), qPrintable(shown + u'/' + dayRate));
        QCOMPARE(feeValue(QStringLiteral("SELECT rate::text FROM bus_expense WHERE expenseid = ?"), {fee}), dayRate);
    }

    // 费用合并录入 with a fee an older release stored with rate 0: the grid
    // shows the day's rate, and a save of a changed quantity stores both, with
    // no warning of a missing conversion.
    void ratelessFeeInTheCombinedGrid()
    {
        const QString job = QStringLiteral("JRZ2"), fee = job + QStringLiteral("-1");
        const QString made = newJobFee(job);
        QVERIFY2(made.isEmpty(), qPrintable(made));
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET rate = 0 WHERE expenseid = ?"), {fee}));
        const QString dayRate = feeValue(QStringLiteral("SELECT round(settle_conversion(expensecurrid, settle_base_currency(),"
                                                        " occurdate::date), 8)::text FROM bus_expense WHERE expenseid = ?"),
                                         {fee});
        QVERIFY(Decimal::parse(dayRate).has_value() && !Decimal::parse(dayRate)->isZero());
        // Tells which of the window's two grids the fee is in: 0 for the first, otherwise the
        // second. The same number is then passed to the window's functions for that side.
        const int side = feeValue(QStringLiteral("SELECT binorout::text FROM bus_expense WHERE expenseid = ?"), {fee}).toInt();
        test::MessageRecorder rec;
        fees::frmFeeEdit w;
        w.strYWLSH = job;
        w.startCombined();
        spread::SpreadGrid *g = side == 0 ? w.Grid1() : w.Grid2();
        // Goes through the whole grid and keeps the row whose number is the fee's; 0 remains when
        // it is not there.
        int row = 0;
        for (int r = 1; r <= g->MaxRows(); ++r)
            if (core::GetSpreadCellByField(g, r, QStringLiteral("费用单号")).trimmed() == fee)
                row = r;
        QVERIFY(row > 0);
        core::SetSpreadCellByField(g, row, QStringLiteral("数量"), QStringLiteral("2"));
        // A value set from outside does not recalculate the row by itself, so this is done by hand
        // before the save, as the window does after an edit.
        w.RecalcRow(side, row);
        QVERIFY2(w.SaveGrid(side), qPrintable(rec.texts().join(u'|')));
        QVERIFY2(!rec.texts().join(u'|').contains(QStringLiteral("汇率设置错误")), qPrintable(rec.texts().join(u'|')));
        // The quantity is stored with more places than it needs; trim_scale takes the closing
        // zeros off, so that 2 is compared with 2.
        QCOMPARE(feeValue(QStringLiteral("SELECT trim_scale(amount)::text FROM bus_expense WHERE expenseid = ?"), {fee}),
                 QStringLiteral("2"));
        QCOMPARE(feeValue(QStringLiteral("SELECT rate::text FROM bus_expense WHERE expenseid = ?"), {fee}), dayRate);
    }

    // 保存并业务确认 of a new price: another desk's 备注, 发票要求 or 发生时间
    // beside it is no conflict (saved and confirmed, desk B's value kept);
    // another desk's price is, refused naming it, the typed price left in
    // its box and nothing written.
    void saveAndConfirmBesideOtherDesk_data()
    {
        // The result holds the confirmation, the price, the remark and the invoice note. In the
        // first three rows the price typed, 123, stands beside the other desk's value; in the last
        // the other desk's 1000 stands and the fee is not confirmed.
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("stored"); // validateflag|unitprice|remark|invoice note
        QTest::newRow("备注") << "UPDATE bus_expense SET expenseremark = '乙改' WHERE expenseid = ?" << "1|123|乙改|";
        QTest::newRow("发票要求") << "UPDATE bus_expense SET invoiceremark = '乙改' WHERE expenseid = ?" << "1|123||乙改";
        QTest::newRow("发生时间") << "UPDATE bus_expense SET occurdate = occurdate - interval '1 hour' WHERE expenseid = ?"
                              << "1|123||";
        QTest::newRow("单价") << "UPDATE bus_expense SET unitprice = 1000, expensesum = 1000 WHERE expenseid = ?"
                            << "0|1000||";
    }
    void saveAndConfirmBesideOtherDesk()
    {
        QFETCH(QString, otherDesk);
        QFETCH(QString, stored);
        static int n = 0;
        const QString job = QStringLiteral("JSC%1").arg(++n), fee = job + QStringLiteral("-1");
        const QString made = newJobFee(job);
        QVERIFY2(made.isEmpty(), qPrintable(made));
        test::MessageRecorder rec;
        QString kept;
        // The other desk's statement runs inside, before this function. The price is typed, the
        // save with confirmation called, and the price box read again while the dialog still
        // exists.
        const QString problem = inFeeDialog(job, otherDesk, [&](fees::frmFeeYwDetail &d) {
            d.ui()->cboUnitPrice->setEditText(QStringLiteral("123"));
            for (int i = 0; i < 3; ++i)
                rec.queueAnswer(ui::Answer::Yes);
            d.SaveFee(true);
            kept = d.ui()->cboUnitPrice->currentText();
        });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QString said = rec.texts().join(u'\n');
        // The expected result begins with the confirmation flag, so a 1 there means that the save
        // should have gone through and a 0 that it should have been refused.
        QVERIFY2(said.contains(stored.startsWith(u'1') ? QStringLiteral("保存成功") : QStringLiteral("已被其他用户修改")),
                 qPrintable(said));
        // The typed price must still be in the box in both cases, so that a refused clerk does not
        // have to type it again.
        QCOMPARE(kept.trimmed(), QStringLiteral("123"));
        QCOMPARE(feeValue(QStringLiteral("SELECT validateflag || '|' || trim_scale(unitprice) || '|' || coalesce(expenseremark, '')"
                                         " || '|' || coalesce(invoiceremark, '') FROM bus_expense WHERE expenseid = ?"),
                          {fee}),
                 stored);
    }

    // The fee dialog's 审核, 取消审核 and 保存并业务确认, and the combined fee
    // window's 删除: desk B changes what desk A's window shows (or deletes
    // the fee), desk A presses; refused naming it, the fee as desk B left it.
    void feeDialogCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("named");
        const QString confirmed = QStringLiteral("UPDATE bus_expense SET validateflag = 1 WHERE expenseid = ?");
        const QString audited = QStringLiteral("UPDATE bus_expense SET validateflag = 1, bauditing = 1 WHERE expenseid = ?");
        const QString none = QStringLiteral("SELECT ?::text");
        const QString money = QStringLiteral("UPDATE bus_expense SET unitprice = 1000, expensesum = 1000 WHERE expenseid = ?");
        const QString remark = QStringLiteral("UPDATE bus_expense SET expenseremark = '改了' WHERE expenseid = ?");
        const QString gone = QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = ?");
        // Each command meets a change of what is shown, and three of the four also a fee deleted
        // since. The undo of the audit has the remark as its change, as the setup freezes the
        // money of an audited fee.
        QTest::newRow("审核 / money") << "审核" << confirmed << money << "金额";
        QTest::newRow("审核 / deleted") << "审核" << confirmed << gone << "已被其他用户删除";
        QTest::newRow("取消审核 / remark") << "取消审核" << audited << remark << "备注";
        QTest::newRow("保存并业务确认 / money") << "保存并业务确认" << none << money << "金额";
        QTest::newRow("保存并业务确认 / deleted") << "保存并业务确认" << none << gone << "删除";
        QTest::newRow("删除 / money") << "删除" << none << money << "金额";
        QTest::newRow("删除 / deleted") << "删除" << none << gone << "已被其他用户删除";
    }
    void feeDialogCommands()
    {
        QFETCH(QString, command);
        QFETCH(QString, setup);
        QFETCH(QString, otherDesk);
        QFETCH(QString, named);
        static int n = 0;
        const QString job = QStringLiteral("JFC%1").arg(++n), fee = job + QStringLiteral("-1");
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES (?, ?, '海运出口', '新建', 0)"),
                        {job, job}));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, wtdwdm, wtdwmc) VALUES (?, 'C001', '上海远航国际贸易有限公司')"),
                        {job}));
        fees::bus_expense f = test::newFee(fee, job, QStringLiteral("USD"), QStringLiteral("100.00"));
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        QVERIFY(feeExec(setup, {fee}));
        // The second desk as a function, because the delete runs it in this slot and the dialog's
        // commands run it inside the hook.
        const auto otherDeskRuns = [&]() {
            db::Connection other;
            return other.open(core::Db().params()) && other.execute(otherDesk, {fee});
        };
        QString before, problem;
        test::MessageRecorder rec;
        // The delete belongs to the combined window and needs no dialog, so it is called directly
        // on the grid's active row. The row's state is noted after the second desk has acted and
        // before the press.
        if (command == u"删除") {
            fees::frmFeeEdit w;
            w.strYWLSH = job;
            w.startCombined();
            listed(&w);
            const int row = test::rowOf(w.Grid1(), fee);
            QVERIFY(row > 0);
            w.Grid1()->setActiveCell(1, row);
            QVERIFY(otherDeskRuns());
            before = feeValue(QStringLiteral("SELECT row(e.*)::text FROM bus_expense e WHERE expenseid = ?"), {fee});
            rec.queueAnswer(ui::Answer::Ok);
            w.DeleteGridRow(0);
        } else {
            // The dialog as the finance list (审核) or the job's list opens it.
            std::unique_ptr<QWidget> w;
            spread::SpreadGrid *grid = nullptr;
            QPushButton *open = nullptr;
            // Saving with confirmation is offered from the job's list, the two audits from the
            // finance list. The rest of the case is the same for both.
            if (command == u"保存并业务确认") {
                fees::editFeeAccount().context.ConsignCode = job;
                auto *yw = new fees::frmFeeYw;
                w.reset(yw);
                yw->start();
                grid = yw->ui()->Grid1;
                open = yw->ui()->CmdEditI;
            } else {
                auto *fin = new fees::frmFee;
                w.reset(fin);
                fin->strYWLSH = job;
                fin->start();
                grid = fin->ui()->Grid1;
                open = fin->ui()->CmdEditI;
            }
            listed(w.get());
            QVERIFY(test::rowOf(grid, fee) > 0);
            grid->setActiveCell(1, test::rowOf(grid, fee));
            open->setEnabled(true);
            // When the dialog is there, the second desk acts, the fee is noted as that desk left
            // it, and the command's button is pressed. A failure is kept in a text, since the
            // check macros cannot return from here.
            const ui::ModalHook hook = ui::setModalHook([&](QDialog &d) {
                auto *dialog = qobject_cast<fees::frmFeeYwDetail *>(&d);
                if (!dialog)
                    return int(QDialog::Rejected);
                d.show();
                if (!otherDeskRuns())
                    problem = QStringLiteral("desk B failed");
                before = feeValue(QStringLiteral("SELECT row(e.*)::text FROM bus_expense e WHERE expenseid = ?"), {fee});
                auto *u = dialog->ui();
                // The button for each of the three commands, enabled before the click so that the
                // press reaches the check.
                QPushButton *press = command == u"审核"       ? u->CmdAudSimpleI
                                     : command == u"取消审核" ? u->CmdCancelAudI
                                                                            : u->CmdSaveValidate;
                press->setEnabled(true);
                rec.queueAnswer(ui::Answer::Yes);
                QTest::mouseClick(press, Qt::LeftButton);
                return int(QDialog::Accepted);
            });
            QTest::mouseClick(open, Qt::LeftButton);
            ui::setModalHook(hook);
        }
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QString said = rec.texts().join(u'\n');
        QVERIFY2(said.contains(named), qPrintable(said));
        for (const char *done : {"完成", "成功"})
            QVERIFY2(!said.contains(QString::fromUtf8(done)), qPrintable(said));
        // The whole row must be as the second desk left it, which would show a write to any column
        // and not just to the flags.
        QCOMPARE(feeValue(QStringLiteral("SELECT row(e.*)::text FROM bus_expense e WHERE expenseid = ?"), {fee}), before);
    }

    // The customer window's 审核 and 作废 act on the customer as the window
    // loaded it: a credit limit or a name another desk changed since is
    // named and nothing is audited or voided; a customer gone is said.
    void customerCommands_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("stored"); // sh|sc|skxyje
        const QString credit = QStringLiteral("UPDATE d_khzb SET skxyje = 500000 WHERE khbm = ?");
        const QString name = QStringLiteral("UPDATE d_khzb SET zwqc = '改名贸易' WHERE khbm = ?");
        const QString gone = QStringLiteral("DELETE FROM d_khzb WHERE khbm = ?");
        // The result is read as two flags and the credit limit. A customer that was deleted gives
        // no row, which reads "<null>". The unchanged rows show that the same press works when
        // nobody interferes.
        QTest::newRow("审核 / credit limit") << "CmdSH" << credit << "收款信用金额 0.00 → 500000.00" << "0|0|500000";
        QTest::newRow("审核 / name") << "CmdSH" << name << "中文全称 甲贸易 → 改名贸易" << "0|0|0";
        QTest::newRow("审核 / deleted") << "CmdSH" << gone << "该客户资料已不存在" << "<null>";
        QTest::newRow("审核 / unchanged") << "CmdSH" << "SELECT ?::text" << "该客户资料已经审核" << "1|0|0";
        QTest::newRow("作废 / credit limit") << "CmdDel" << credit << "收款信用金额" << "0|0|500000";
        QTest::newRow("作废 / deleted") << "CmdDel" << gone << "该客户资料已不存在" << "<null>";
        QTest::newRow("作废 / unchanged") << "CmdDel" << "SELECT ?::text" << "该客户资料已经作废" << "0|1|0";
    }
    void customerCommands()
    {
        QFETCH(QString, button);
        QFETCH(QString, otherDesk);
        QFETCH(QString, said);
        QFETCH(QString, stored);
        static int n = 0;
        const QString code = QStringLiteral("KOP%1").arg(++n);
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc, chkwtdw, skrq, skxyje) "
                                       "VALUES (?, '甲贸易', 'JIA', 0, 0, 1, 0, 0)"),
                        {code}));
        basedata::FrmActor w;
        w.SKHBM = code;
        w.IsNew = false;
        w.start();
        listed(&w);
        auto *press = w.findChild<QPushButton *>(button);
        // Here the button has to be enabled by the window itself; it is not forced. A customer
        // loaded in the expected state must offer the command.
        QVERIFY(press && press->isEnabled());
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(otherDesk, {code}), qPrintable(other.lastError().message));
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer::Yes);
        QTest::mouseClick(press, Qt::LeftButton);
        const QString all = rec.texts().join(u'\n');
        QVERIFY2(all.contains(said), qPrintable(all));
        // The limit is rounded to a whole number, so the places it is stored with do not matter
        // for the comparison.
        QCOMPARE(feeValue(QStringLiteral("SELECT sh || '|' || sc || '|' || round(coalesce(skxyje, 0))::text FROM d_khzb WHERE khbm = ?"),
                          {code}),
                 stored);
    }

    // The rate lists' commands: 海运报价单 审核/确认/作废, 海运运价 删除 and
    // 空运运价 删除 (over one rate or several). Desk B changes a shown
    // field, a price, the state, or deletes the row; desk A presses on the
    // row as listed.
    void rateListCommands_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<bool>("several"); // 空运运价: the rate and an untouched one beside it
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("stored"); // seae_bjd sh/khqr/sc, seae_dj sc, e_dj yx
        const QString none = QStringLiteral("SELECT ?::text");
        const QString quoteName = QStringLiteral("UPDATE seae_bjd SET khmc = '改名公司' WHERE bjbh = ?");
        const QString quoteGone = QStringLiteral("UPDATE seae_bjd SET sc = 1 WHERE bjbh = ?");
        // In the unchanged cases the expected message is empty, which any text contains, so there
        // the stored state decides. In the refused ones the text must name the change.
        QTest::newRow("海运报价单 审核 / shown field") << "frmseaBJLB" << "cmdSH" << quoteName << false
                                                << "报价对象 乙贸易 → 改名公司" << "0/0/0";
        QTest::newRow("海运报价单 审核 / state")
            << "frmseaBJLB" << "cmdSH" << "UPDATE seae_bjd SET sh = 1 WHERE bjbh = ?" << false << "已被其他用户审核" << "1/0/0";
        // Voided since: the audit's own check, before its question, says so.
        QTest::newRow("海运报价单 审核 / deleted") << "frmseaBJLB" << "cmdSH" << quoteGone << false << "已经不存在或已经作废"
                                             << "0/0/1";
        QTest::newRow("海运报价单 审核 / unchanged") << "frmseaBJLB" << "cmdSH" << none << false << "" << "1/0/0";
        QTest::newRow("海运报价单 确认 / shown field") << "frmseaBJLB" << "cmdKHQR" << quoteName << false << "报价对象"
                                                << "0/0/0";
        QTest::newRow("海运报价单 确认 / unchanged") << "frmseaBJLB" << "cmdKHQR" << none << false << "" << "0/1/0";
        QTest::newRow("海运报价单 作废 / shown field") << "frmseaBJLB" << "cmdDel" << quoteName << false << "报价对象"
                                                << "0/0/0";
        QTest::newRow("海运报价单 作废 / deleted") << "frmseaBJLB" << "cmdDel" << quoteGone << false << "已被其他用户删除"
                                             << "0/0/1";
        QTest::newRow("海运报价单 作废 / unchanged") << "frmseaBJLB" << "cmdDel" << none << false << "" << "0/0/1";
        QTest::newRow("海运运价 删除 / price") << "frmseaPrice" << "cmdDel"
                                         << "UPDATE seae_dj SET yj = 150, yj1 = 150 WHERE bh = ?" << false
                                         << "运价 100.00 → 150.00" << "0";
        QTest::newRow("海运运价 删除 / shown field") << "frmseaPrice" << "cmdDel"
                                              << "UPDATE seae_dj SET xhgmc = '安特卫普' WHERE bh = ?" << false << "卸货港"
                                              << "0";
        QTest::newRow("海运运价 删除 / deleted") << "frmseaPrice" << "cmdDel" << "UPDATE seae_dj SET sc = 1 WHERE bh = ?"
                                           << false << "已被其他用户删除" << "1";
        QTest::newRow("海运运价 删除 / unchanged") << "frmseaPrice" << "cmdDel" << none << false << "" << "1";
        // Another desk's save moved only the stamps: no change of what it shows.
        QTest::newRow("海运运价 删除 / stamps only")
            << "frmseaPrice" << "cmdDel" << "UPDATE seae_dj SET xgrxm = '乙桌业务员', xgsj = now() WHERE bh = ?" << false << ""
            << "1";
        // For the air rates the stored value goes from 1 to 0 when a rate is deleted, for the sea
        // rates from 0 to 1; the last column follows the window of the row.
        const QString airPrice = QStringLiteral("UPDATE e_dj SET c100 = 25 WHERE bh = ?");
        QTest::newRow("空运运价 删除 / price") << "frmPrice" << "cmdDelete" << airPrice << false << "100KG" << "1";
        QTest::newRow("空运运价 删除 / deleted") << "frmPrice" << "cmdDelete" << "UPDATE e_dj SET yx = 0 WHERE bh = ?" << false
                                           << "已被其他用户删除" << "0";
        QTest::newRow("空运运价 删除 / unchanged") << "frmPrice" << "cmdDelete" << none << false << "" << "0";
        // The clerk's own save of the row since it was listed (his rate
        // window on this desk) is his, not another desk's change.
        QTest::newRow("空运运价 删除 / own save") << "frmPrice" << "cmdDelete" << "OWN e_dj bh c100=25" << false << "" << "0";
        QTest::newRow("海运运价 删除 / own save") << "frmseaPrice" << "cmdDel" << "OWN seae_dj bh xhgmc=安特卫普" << false << ""
                                           << "1";
        // Two rates are selected and the first was changed by the other desk. The changed one
        // stays and the one beside it, whose key has a B behind it, is deleted and named. The %1
        // is filled with the key once that is known.
        QTest::newRow("空运运价 删除 / several, one changed") << "frmPrice" << "cmdDelete" << airPrice << true
                                                      << "删除完成：运价 %1B" << "1";
    }
    void rateListCommands()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, otherDesk);
        QFETCH(bool, several);
        QFETCH(QString, said);
        QFETCH(QString, stored);
        static int n = 0;
        const QString key = QStringLiteral("RL%1").arg(++n);
        // Only texts that hold the mark are filled in, as arg on a text without one would do
        // nothing but warn.
        if (said.contains(QLatin1String("%1")))
            said = said.arg(key);
        std::unique_ptr<QDialog> w;
        spread::SpreadGrid *grid = nullptr;
        QString keyCaption, state;
        if (window == u"frmseaBJLB") {
            QVERIFY(feeExec(QStringLiteral("INSERT INTO seae_bjd (bjbh, khdm, khmc) VALUES (?, 'KH02', '乙贸易')"), {key}));
            QVERIFY(feeExec(QStringLiteral("INSERT INTO seae_bjmx (bjbh, bh, lxdm, lxmc, cgsdm, cgsmc, xxmc, xhgdm, xhgmc, bj, sc) "
                                           "VALUES (?, 'S1', '0096', '海运费', 'COSCO', 'COSCO船公司', '20’GP', 'NLRTM', '鹿特丹', 120, 0)"),
                            {key}));
            auto *list = new rates::frmseaBJLB;
            w.reset(list);
            QVERIFY(list->Data_Load());
            grid = list->g1();
            keyCaption = QStringLiteral("报价编号");
            state = QStringLiteral("SELECT sh || '/' || khqr || '/' || sc FROM seae_bjd WHERE bjbh = ?");
        } else if (window == u"frmseaPrice") {
            QVERIFY(feeExec(QStringLiteral("INSERT INTO seae_dj (bh, lxdm, lxmc, hxdm, hxmc, cgsdm, cgsmc, xxdm, xxmc, yj, bz, "
                                           "zygdm, zygmc, xhgdm, xhgmc, ystk, sxrq, sxrq1, yj1, bjxzz) VALUES (?, '0096', "
                                           "'海运费', 'EUR', '欧洲线', 'MSK', 'MSK船公司', '', '20’GP', 100, 'USD', 'CNSHA', "
                                           "'上海', 'NLRTM', '鹿特丹', 'CY-CY', current_date - 1, current_date + 365, 100, 0)"),
                            {key}));
            auto *list = new rates::frmseaPrice;
            w.reset(list);
            QVERIFY(list->DataSqlstring());
            grid = list->g1();
            keyCaption = QStringLiteral("底价编号");
            state = QStringLiteral("SELECT sc::text FROM seae_dj WHERE bh = ?");
        } else {
            // Stores the rate and a second one beside it in every air case, so that the case with
            // several rows has its neighbour. In the others it is simply not selected.
            for (const QString &bh : {key, key + u'B'})
                QVERIFY(feeExec(QStringLiteral("INSERT INTO e_dj (bh, lxmc, hxmc, cgsdm, cgsmc, zygdm, zygmc, xhgdm, xhgmc, sxrq, "
                                               "sxrq1, c100, c100bb, c100sqj, cm, cmbb, cmsqj, c0bb) VALUES (?, '运费', 'EUR', "
                                               "'CA001', '国航', 'CNSHA', '上海', 'DEHAM', '汉堡', '2030-01-01', '2030-12-01', 18, "
                                               "'CNY', 20, 300, 'CNY', 320, 'USD')"),
                                {bh}));
            auto *list = new rates::frmPrice;
            w.reset(list);
            list->searchFrame()->dateFrom()->setValue(std::nullopt);
            list->searchFrame()->dateTo()->setValue(std::nullopt);
            QVERIFY(list->CmdFind());
            grid = list->g1();
            keyCaption = QStringLiteral("BH");
            state = QStringLiteral("SELECT yx::text FROM e_dj WHERE bh = ?");
        }
        listed(w.get());
        // Finds a row by the caption of the key's column, which differs from window to window. 0
        // means not listed.
        const auto rowOf = [&](const QString &k) {
            const int c = grid->columnOfField(keyCaption);
            for (int r = 1; c > 0 && r <= grid->MaxRows(); ++r)
                if (grid->GetText(c, r).trimmed() == k)
                    return r;
            return 0;
        };
        const int row = rowOf(key);
        QVERIFY(row > 0);
        grid->setActiveCell(1, row);
        if (several) {
            const int beside = rowOf(key + u'B');
            QVERIFY(beside > 0);
            // The model counts rows from 0, so 1 is taken off. The first call replaces whatever
            // was selected and the second adds to it, which leaves exactly the two rates.
            auto *sel = grid->selectionModel();
            sel->select(grid->model()->index(row - 1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            sel->select(grid->model()->index(beside - 1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        auto *press = w->findChild<QPushButton *>(button);
        QVERIFY(press && press->isEnabled());

        // The words behind OWN say table, key column and the value to set. The helper saves it on
        // this desk as another of the clerk's windows would. The statement for the second desk
        // then becomes one that changes nothing, which also keeps the checks for a refusal below
        // from applying.
        if (otherDesk.startsWith(u"OWN ")) {
            const QString failed = test::saveAsOwnOtherWindow(otherDesk, key);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
            otherDesk = QStringLiteral("SELECT ?::text");
        }
        // Desk B, committed.
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(otherDesk, {key}), qPrintable(other.lastError().message));

        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer::Yes);
        QTest::mouseClick(press, Qt::LeftButton);
        const QString all = rec.texts().join(u'\n');
        QVERIFY2(all.contains(said), qPrintable(all));
        // When another desk wrote, no success may be reported. With several rows a completion is
        // still right for the untouched one, so that word is forbidden for a single row only.
        if (otherDesk.startsWith(u"UPDATE")) {
            QVERIFY2(!all.contains(QStringLiteral("成功")), qPrintable(all));
            if (!several) {
                QVERIFY2(!all.contains(QStringLiteral("完成")), qPrintable(all));
                // A row refused is refused before anything is asked.
                for (const ui::Message &m : said.isEmpty() ? QList<ui::Message>() : rec.messages())
                    QVERIFY2(m.buttons == ui::Buttons::Ok, qPrintable(QStringLiteral("asked first: ") + all));
            }
        }
        QCOMPARE(feeValue(state, {key}), stored);
        // The rate changed since must be named with the field that moved, while the one beside it
        // has been deleted: its flag reads 0.
        if (several) {
            QVERIFY2(all.contains(QStringLiteral("运价 %1 的以下内容已被其他用户修改：100KG").arg(key)), qPrintable(all));
            QCOMPARE(feeValue(state, {key + u'B'}), QStringLiteral("0"));
        }
    }

    // 业务说明 作废 acts on the note as the job's note list shows it.
    void jobNoteCommands_data()
    {
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("stored"); // yx, or <none>
        QTest::newRow("作废 / shown field") << "UPDATE bus_gzhsm SET bz = '改了' WHERE code = ?" << "说明内容 原说明 → 改了" << "1";
        QTest::newRow("作废 / service type") << "UPDATE bus_gzhsm SET stype = 'KF' WHERE code = ?" << "服务类型 综合 → 客服" << "1";
        QTest::newRow("作废 / voided") << "UPDATE bus_gzhsm SET yx = 0 WHERE code = ?" << "已被其他用户作废或删除" << "0";
        QTest::newRow("作废 / deleted") << "DELETE FROM bus_gzhsm WHERE code = ?" << "已被其他用户作废或删除" << "<none>";
        // With nothing changed, the question itself is the text expected. It is answered with yes,
        // and the note is then voided.
        QTest::newRow("作废 / unchanged") << "SELECT ?::text" << "确实要作废该记录吗？" << "0";
    }
    void jobNoteCommands()
    {
        QFETCH(QString, otherDesk);
        QFETCH(QString, said);
        QFETCH(QString, stored);
        static int n = 0;
        const QString job = QStringLiteral("JN%1").arg(++n), code = job + QStringLiteral("-N");
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES (?, ?, '海运出口', '新建', 0)"),
                        {job, job}));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_gzhsm (code, jobcode, stype, bz, operter, operterdate, yx, operterid) "
                                       "VALUES (?, ?, 'ZH', '原说明', 'ADMIN', '2026-11-05 10:00', 1, 'ADMIN')"),
                        {code, job}));
        jobsatellites::FrmGZHSM w;
        w.SJobCode = job;
        w.LoadForm();
        listed(&w);
        int row = 0;
        // The note is looked up by its code in the first column, as the job's list may be in any
        // order.
        for (int r = 1; r <= w.fpSpread1->MaxRows(); ++r)
            if (w.fpSpread1->GetText(1, r).trimmed() == code)
                row = r;
        QVERIFY(row > 0);
        w.fpSpread1->setActiveCell(3, row);
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(otherDesk, {code}), qPrintable(other.lastError().message));
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer::Yes);
        // The command is an action, not a button, so it is triggered directly. The yes queued
        // before it is used only if the question comes.
        w.CmdDel->trigger();
        const QString all = rec.texts().join(u'\n');
        QVERIFY2(all.contains(said), qPrintable(all));
        QCOMPARE(feeValue(QStringLiteral("SELECT coalesce((SELECT yx::text FROM bus_gzhsm WHERE code = ?), '<none>')"), {code}),
                 stored);
    }

    // 客户资料 作废 and 启用, and 客户投诉 作废, act on the row as the
    // customer list shows it.
    void customerListCommands_data()
    {
        QTest::addColumn<bool>("complaints");
        QTest::addColumn<bool>("voided"); // the customer listed voided (启用)
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("stored"); // the listed row's sc
        QTest::addColumn<QString>("shape");  // how the rows were stored, run with {code}
        // Customers and complaints share these rows; the second desk's statement takes the
        // customer's code in both, as a complaint carries its customer's code too.
        const QString name = QStringLiteral("UPDATE d_khzb SET zwqc = '改名贸易' WHERE khbm = ?");
        const QString none = QStringLiteral("SELECT ?::text");
        QTest::newRow("客户 作废 / shown field") << false << false << name << "中文全称 甲贸易 → 改名贸易" << "0" << QString();
        QTest::newRow("客户 作废 / audited") << false << false << "UPDATE d_khzb SET sh = 1 WHERE khbm = ?" << "审核" << "0" << QString();
        QTest::newRow("客户 作废 / voided") << false << false << "UPDATE d_khzb SET sc = 1 WHERE khbm = ?"
                                       << "该客户资料已不存在" << "1" << QString();
        QTest::newRow("客户 作废 / unchanged") << false << false << none << "确实要作废该客户资料吗？" << "1" << QString();
        QTest::newRow("客户 启用 / shown field") << false << true << name << "中文全称" << "1" << QString();
        QTest::newRow("客户 启用 / deleted") << false << true << "DELETE FROM d_khzb WHERE khbm = ?" << "该客户资料已不存在"
                                        << "<none>" << QString();
        QTest::newRow("客户 启用 / unchanged") << false << true << none << "确实要启用该客户资料吗？" << "0" << QString();
        QTest::newRow("投诉 作废 / shown field") << true << false
                                           << "UPDATE d_khtscl SET tsnr = '改了' WHERE khbm = ?" << "投诉内容 货物破损 → 改了"
                                           << "0" << QString();
        QTest::newRow("投诉 作废 / voided") << true << false << "UPDATE d_khtscl SET sc = 1 WHERE khbm = ?"
                                       << "该条客户投诉信息已不存在" << "1" << QString();
        QTest::newRow("投诉 作废 / unchanged") << true << false << none << "确实要作废该条客户投诉资料吗？" << "1" << QString();
        // As the program and older releases store them, one desk alone.
        const QString blankKeys = QStringLiteral(
            "WITH c AS (UPDATE d_khzb SET khbm = khbm || ' ' WHERE khbm = ? RETURNING khbm)"
            " UPDATE d_khtscl t SET khbm = c.khbm, tscode = t.tscode || ' ' FROM c WHERE rtrim(t.khbm) = rtrim(c.khbm)");
        // The shape is applied before the window lists the row. The other shape puts a blank
        // behind the customer's key and, from the keys that statement returns, behind the
        // complaint's keys as well.
        QTest::newRow("投诉 作废 / times with microseconds")
            << true << false << none << "确实要作废该条客户投诉资料吗？" << "1"
            << "UPDATE d_khtscl SET lrsj = timestamp '2026-12-17 16:29:24.752959', tssj = timestamp '2026-12-17 09:00:00.5'"
               " WHERE khbm = ?";
        QTest::newRow("投诉 作废 / keys with a trailing blank") << true << false << none << "确实要作废该条客户投诉资料吗？"
                                                         << "1" << blankKeys;
        QTest::newRow("客户 作废 / key with a trailing blank") << false << false << none << "确实要作废该客户资料吗？" << "1"
                                                        << blankKeys;
        QTest::newRow("客户 启用 / key with a trailing blank") << false << true << none << "确实要启用该客户资料吗？" << "0"
                                                        << blankKeys;
    }
    void customerListCommands()
    {
        QFETCH(bool, complaints);
        QFETCH(bool, voided);
        QFETCH(QString, otherDesk);
        QFETCH(QString, said);
        QFETCH(QString, stored);
        QFETCH(QString, shape);
        static int n = 0;
        const QString code = QStringLiteral("KLL%1").arg(++n), complaint = code + QStringLiteral("-T");
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc, chkwtdw, skrq, skxyje) "
                                       "VALUES (?, '甲贸易', 'JIA', 0, ?, 1, 0, 0)"),
                        {code, voided ? 1 : 0}));
        // The complaint is stored only for the cases that need it. A shape that rewrites both
        // tables finds nothing to change in the second one then.
        if (complaints)
            QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khtscl (tscode, khbm, khmc, tsnr, sc) VALUES (?, ?, '甲贸易', '货物破损', 0)"),
                            {complaint, code}));
        if (!shape.isEmpty())
            QVERIFY2(feeExec(shape, {code}), qPrintable(shape));
        basedata::FrmKHLL w;
        if (complaints)
            w.XFrmCode = QStringLiteral("00020010");
        w.start();
        // The one row, as a search for it lists it.
        QVERIFY(w.ListCustomers({complaints ? QStringLiteral(" AND rtrim(d_khtscl.tscode) = ?") : QStringLiteral(" AND rtrim(d_khzb.khbm) = ?"),
                                 {complaints ? complaint : code}}));
        listed(&w);
        // The condition trims the stored key, so the row is found with or without a blank behind
        // it, and it must be the only one.
        QCOMPARE(w.Grid1->MaxRows(), 1);
        w.Grid1->setActiveCell(1, 1);
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(otherDesk, {code}), qPrintable(other.lastError().message));
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer::Yes);
        (voided ? w.CmdQXZF : w.tDrop)->trigger();
        const QString all = rec.texts().join(u'\n');
        QVERIFY2(all.contains(said), qPrintable(all));
        const QString state = complaints ? QStringLiteral("SELECT coalesce((SELECT sc::text FROM d_khtscl WHERE rtrim(tscode) = ?), '<none>')")
                                         : QStringLiteral("SELECT coalesce((SELECT sc::text FROM d_khzb WHERE rtrim(khbm) = ?), '<none>')");
        QCOMPARE(feeValue(state, {complaints ? complaint : code}), stored);
    }

    // 删除 of an operation step (job window's and bill window's step grids)
    // acts on the step as the grid lists it.
    void jobStepDelete_data()
    {
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("stored"); // the step's yx
        // The result column is the step's own flag, 1 while it stands. Texts, names and times are
        // each changed once, and the time shows the form in which the message writes it.
        QTest::newRow("删除 / shown field") << "UPDATE a_kyywczlc SET qksm = '改了' WHERE code = ?" << "原说明 → 改了" << "1";
        QTest::newRow("删除 / operator") << "UPDATE a_kyywczlc SET czry = '乙' WHERE code = ?" << "甲 → 乙" << "1";
        QTest::newRow("删除 / time") << "UPDATE a_kyywczlc SET czrq = '2026-12-02 09:00' WHERE code = ?"
                                  << "2026-12-01 10:00:00 → 2026-12-02 09:00:00" << "1";
        QTest::newRow("删除 / voided") << "UPDATE a_kyywczlc SET yx = 0 WHERE code = ?" << "已被其他用户删除" << "0";
        QTest::newRow("删除 / unchanged") << "SELECT ?::text" << "" << "0";
    }
    void jobStepDelete()
    {
        QFETCH(QString, otherDesk);
        QFETCH(QString, said);
        QFETCH(QString, stored);
        static int n = 0;
        const QString code = QStringLiteral("STEP%1").arg(++n), job = QStringLiteral("JS%1").arg(n);
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_busid (code, cname) VALUES ('00080005', '空运进口') ON CONFLICT DO NOTHING"), {}));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_kyywczlc (code, ywdh, ywlx, czry, czrq, qksm, yx, czryid) "
                                       "VALUES (?, ?, '00080005', '甲', '2026-12-01 10:00', '原说明', 1, ?)"),
                        {code, job, core::login().userId}));
        // No window is opened: the grid is filled and the delete called as the windows that show
        // such a grid do. That covers the job window and the bill window at once.
        spread::SpreadGrid grid;
        QVERIFY(grid::FillAirJobProgress(&grid, job));
        QCOMPARE(grid.MaxRows(), 1);
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(otherDesk, {code}), qPrintable(other.lastError().message));
        test::MessageRecorder rec;
        // The grid's own fill is handed over as the way to read back what was stored. It refers to
        // grid and job, which live to the end of the slot.
        core::SavedReadBack back{[&grid, &job] { return grid::FillAirJobProgress(&grid, job); }};
        const bool voided = grid::VoidOwnJobProgressRow(back, &grid, 1, job, QStringLiteral("系统提示"));
        const QString all = rec.texts().join(u'\n');
        // An empty expected text stands for a step that was voided. Then the command must answer
        // true and say nothing; in the other cases it must answer false and name the change.
        QCOMPARE(voided, said.isEmpty());
        QVERIFY2(said.isEmpty() ? rec.isEmpty() : all.contains(said), qPrintable(all));
        QCOMPARE(feeValue(QStringLiteral("SELECT yx::text FROM a_kyywczlc WHERE code = ?"), {code}), stored);
    }

    // 流程状态设置's 删除 acts on the state as the window shows it.
    void flowStateDelete_data()
    {
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("stored"); // the state's nullity
        QTest::newRow("删除 / shown field") << "UPDATE inf_busiflowstate SET statedesc = '改了' WHERE bfsid = ?::int"
                                        << "原说明 → 改了" << "1";
        QTest::newRow("删除 / voided") << "UPDATE inf_busiflowstate SET nullity = 0 WHERE bfsid = ?::int" << "已被其他用户删除"
                                   << "0";
        QTest::newRow("删除 / unchanged") << "SELECT ?::text" << "" << "0";
    }
    void flowStateDelete()
    {
        QFETCH(QString, otherDesk);
        QFETCH(QString, said);
        QFETCH(QString, stored);
        static int n = 0;
        const QString name = QStringLiteral("删测状态%1").arg(++n);
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_busiflowstate (busid, cname, sorder, isfirst, statedesc, islast, warntype, "
                                       "warntime, nullity) VALUES ('00010020', ?, 9, 0, '原说明', 0, -1, 0, 1)"),
                        {name}));
        // The database gives the state its number. The tree, the second desk and the check at the
        // end go by it, so it is read back by the name, which is new for each case.
        const QString id = feeValue(QStringLiteral("SELECT bfsid::text FROM inf_busiflowstate WHERE cname = ?"), {name});
        workflow::FrmSetTask w;
        QTreeWidgetItem *node = w.findNode(id + QStringLiteral("SID"));
        QVERIFY(node);
        w.NodeClick(node);
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(otherDesk, {id}), qPrintable(other.lastError().message));
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer::Yes);
        // The answer must agree with the case: true where nothing was changed, false where the
        // state was refused.
        const bool voided = w.DeleteFlowState();
        const QString all = rec.texts().join(u'\n');
        QCOMPARE(voided, said.isEmpty());
        if (!said.isEmpty())
            QVERIFY2(all.contains(said), qPrintable(all));
        QCOMPARE(feeValue(QStringLiteral("SELECT nullity::text FROM inf_busiflowstate WHERE bfsid = ?::int"), {id}), stored);
    }

    // 运价输入's 删除 acts on the rate as the window loaded it.
    void rateEntryDelete_data()
    {
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("stored"); // e_dj yx
        QTest::addColumn<QString>("tail");   // after the rate's number, as older releases stored it
        QTest::newRow("删除 / shown field") << "UPDATE e_dj SET xyh = 'XY-B' WHERE bh = ?" << "XY-0 → XY-B" << "1" << "";
        QTest::newRow("删除 / price") << "UPDATE e_dj SET c100 = 25 WHERE bh = ?" << "100KG" << "1" << "";
        QTest::newRow("删除 / deleted") << "UPDATE e_dj SET yx = 0 WHERE bh = ?" << "已被其他用户删除" << "0" << "";
        QTest::newRow("删除 / unchanged") << "SELECT ?::text" << "删除成功" << "0" << "";
        QTest::newRow("删除 / number with a trailing blank") << "SELECT ?::text" << "删除成功" << "0" << " ";
    }
    void rateEntryDelete()
    {
        QFETCH(QString, otherDesk);
        QFETCH(QString, said);
        QFETCH(QString, stored);
        QFETCH(QString, tail);
        static int n = 0;
        // The blank is part of the stored number in the last case, and the window, the second desk
        // and the final read all use the number with it.
        const QString key = QStringLiteral("RE%1").arg(++n) + tail;
        QVERIFY(feeExec(QStringLiteral("INSERT INTO e_dj (bh, yx, xhgdm, xhgmc, sxrq, sxrq1, xyh, hb, mlbl, mlxzz, c100, c100bb) "
                                       "VALUES (?, 1, 'DEHAM', '汉堡', '2030-01-01', '2030-12-31', 'XY-0', 'HB-0', 100, 0, 18, 'CNY')"),
                        {key}));
        rates::frmYJSR w;
        w.mIsNew = false;
        w.mBH = key;
        w.Data_Load();
        // Shows that the window found the rate. Without this check a load that found nothing could
        // look like a refused delete.
        QCOMPARE(w.form()->txtXYH->text(), QStringLiteral("XY-0"));
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(otherDesk, {key}), qPrintable(other.lastError().message));
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer::Yes);
        w.DeleteShown();
        const QString all = rec.texts().join(u'\n');
        QVERIFY2(all.contains(said), qPrintable(all));
        QCOMPARE(feeValue(QStringLiteral("SELECT yx::text FROM e_dj WHERE bh = ?"), {key}), stored);
    }

    // A rate whose number an older release stored with a blank after it
    // saves onto itself, its number as stored: no second rate under the
    // number trimmed, nothing refused as another desk's.
    void rateEntryNumberWithBlankSaves()
    {
        const QString key = QStringLiteral("REB1 ");
        QVERIFY(feeExec(QStringLiteral("INSERT INTO e_dj (bh, yx, xhgdm, xhgmc, sxrq, sxrq1, xyh, hb, mlbl, mlxzz, c100, c100bb) "
                                       "VALUES (?, 1, 'DEHAM', '汉堡', '2030-01-01', '2030-12-31', 'XY-0', 'HB-0', 100, 0, 18, 'CNY')"),
                        {key}));
        rates::frmYJSR w;
        w.mIsNew = false;
        w.mBH = key;
        w.Data_Load();
        QCOMPARE(w.form()->txtXYH->text(), QStringLiteral("XY-0"));
        w.form()->txtHB->setText(QStringLiteral("HB-1"));
        test::MessageRecorder rec;
        QVERIFY2(w.Save(), qPrintable(rec.texts().join(u'\n')));
        // The change must have reached the row under its number with the blank. The count then
        // makes sure that no second row came into being under the trimmed one.
        QCOMPARE(feeValue(QStringLiteral("SELECT hb FROM e_dj WHERE bh = ?"), {key}), QStringLiteral("HB-1"));
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*)::text FROM e_dj WHERE rtrim(bh) = 'REB1'")), QStringLiteral("1"));
    }

    // 客户投诉处理's 删除 acts on the complaint as the window loaded it.
    void complaintWindowDelete_data()
    {
        QTest::addColumn<QString>("shape"); // the row as imports leave it, before the window loads it
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("stored"); // the complaint's sc
        // The statement that changes nothing serves both as a shape and as the second desk, so
        // every case runs the same steps.
        const QString none = QStringLiteral("SELECT ?::text");
        QTest::newRow("删除 / shown field") << none << "UPDATE d_khtscl SET tsnr = '改了' WHERE tscode = ?"
                                        << "投诉内容 货物破损 → 改了" << "0";
        QTest::newRow("删除 / voided") << none << "UPDATE d_khtscl SET sc = 1 WHERE tscode = ?" << "该条客户投诉信息已经删除" << "1";
        QTest::newRow("删除 / removed") << none << "DELETE FROM d_khtscl WHERE tscode = ?" << "该条客户投诉信息已不存在" << "<none>";
        QTest::newRow("删除 / unchanged") << none << none << "删除成功" << "1";
        // Compared as stored, by each column's own equality: a time to its
        // microsecond, NULL apart from '', trailing blanks kept, case
        // ignored only where the column ignores it.
        const QString imported = QStringLiteral("UPDATE d_khtscl SET tssj = '2026-12-17 16:29:24.752959', tslxrxx = NULL, "
                                                "khmc = 'Jia Trade  ', tsnr = 'damaged' WHERE tscode = ?");
        QTest::newRow("删除 / imported, unchanged") << imported << none << "删除成功" << "1";
        QTest::newRow("删除 / imported, time within a millisecond")
            << imported << "UPDATE d_khtscl SET tssj = '2026-12-17 16:29:24.753300' WHERE tscode = ?" << "投诉时间" << "0";
        QTest::newRow("删除 / imported, NULL made empty")
            << imported << "UPDATE d_khtscl SET tslxrxx = '' WHERE tscode = ?" << "投诉联系人信息" << "0";
        QTest::newRow("删除 / imported, blanks dropped")
            << imported << "UPDATE d_khtscl SET khmc = 'Jia Trade' WHERE tscode = ?" << "客户名称" << "0";
        // The customer's name is changed in case only and the delete goes through, because that
        // column compares without regard to case. The next row does the same to the complaint's
        // text, where case counts, and is refused.
        QTest::newRow("删除 / imported, case of a case-blind column")
            << imported << "UPDATE d_khtscl SET khmc = 'JIA TRADE  ' WHERE tscode = ?" << "删除成功" << "1";
        QTest::newRow("删除 / imported, case of a text column")
            << imported << "UPDATE d_khtscl SET tsnr = 'Damaged' WHERE tscode = ?" << "投诉内容 damaged → Damaged" << "0";
    }
    void complaintWindowDelete()
    {
        QFETCH(QString, shape);
        QFETCH(QString, otherDesk);
        QFETCH(QString, said);
        QFETCH(QString, stored);
        static int n = 0;
        const QString code = QStringLiteral("KTS%1").arg(++n), complaint = code + QStringLiteral("-T");
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc, chkwtdw, skrq, skxyje) "
                                       "VALUES (?, '甲贸易', 'JIA', 0, 0, 1, 0, 0)"),
                        {code}));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khtscl (tscode, khbm, khmc, tsnr, sc) VALUES (?, ?, '甲贸易', '货物破损', 0)"),
                        {complaint, code}));
        QVERIFY(feeExec(shape, {complaint}));
        basedata::FrmKHTSCL w;
        w.SCode = complaint;
        w.IsNew = false;
        w.start();
        // The shape may have changed the text, so the window is compared with what is stored and
        // not with a fixed value.
        QCOMPARE(w.form()->TxtTSNR->text(), feeValue(QStringLiteral("SELECT tsnr FROM d_khtscl WHERE tscode = ?"), {complaint}));
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(otherDesk, {complaint}), qPrintable(other.lastError().message));
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer::Yes);
        w.DeleteComplaint();
        const QString all = rec.texts().join(u'\n');
        QVERIFY2(all.contains(said), qPrintable(all));
        QCOMPARE(feeValue(QStringLiteral("SELECT coalesce((SELECT sc::text FROM d_khtscl WHERE tscode = ?), '<none>')"), {complaint}),
                 stored);
    }

    // 科目 删除 acts on the account as the account list shows it.
    void accountListCommands_data()
    {
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("kept");
        QTest::newRow("删除 / name") << "UPDATE f_km SET kmmc = '改名科目' WHERE kmdm = ?" << "科目名称 测试科目 → 改名科目" << true;
        QTest::newRow("删除 / mnemonic") << "UPDATE f_km SET zjm = 'XY' WHERE kmdm = ?" << "助记码 CS → XY" << true;
        // An opening balance set since: named (the delete's own rule would refuse it too).
        QTest::newRow("删除 / opening balance") << "UPDATE f_km SET csz = 500 WHERE kmdm = ?" << "初始值" << true;
        QTest::newRow("删除 / deleted") << "DELETE FROM f_km WHERE kmdm = ?" << "已被其他用户删除" << false;
        QTest::newRow("删除 / unchanged") << "SELECT ?::text" << "删除“" << false;
    }
    void accountListCommands()
    {
        QFETCH(QString, otherDesk);
        QFETCH(QString, said);
        QFETCH(bool, kept);
        static int n = 0;
        // The account code is 99 and the number filled to five digits, 9900001 for the first,
        // which sets these apart from the accounts of the cut cases that begin with 96.
        const QString code = QStringLiteral("99%1").arg(++n, 5, 10, QLatin1Char('0'));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO f_km (kmdm, kmmc, zjm, kmlb, csz) VALUES (?, '测试科目', 'CS', '资产类', 0)"),
                        {code}));
        ledger::frmKMLB w;
        listed(&w);
        w.TxtJS()->setText(code);
        QTest::keyClick(w.TxtJS(), Qt::Key_Return);
        // The code typed into the search box finds this account and no other, so the first row is
        // the one meant.
        QCOMPARE(w.dg()->MaxRows(), 1);
        w.dg()->setActiveCell(1, 1);
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(otherDesk, {code}), qPrintable(other.lastError().message));
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer::Yes);
        w.runCommand(QStringLiteral("SC"));
        const QString all = rec.texts().join(u'\n');
        QVERIFY2(all.contains(said), qPrintable(all));
        // A deleted account is gone from the table, so the rows are counted: 1 where the refusal
        // kept it, 0 where it was deleted by either desk.
        QCOMPARE(test::feeCount(QStringLiteral("SELECT count(*) FROM f_km WHERE kmdm = ?"), {code}), kept ? 1 : 0);
    }

    // 月度结转's 删除记录 acts on the log entry as the log shows it.
    void closingLogCommands_data()
    {
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("stored"); // yx
        QTest::newRow("删除记录 / shown field") << "UPDATE f_jzczxx SET czbz = '改了' WHERE code = ?" << "操作信息 结转 → 改了" << "1";
        QTest::newRow("删除记录 / removed") << "UPDATE f_jzczxx SET yx = 0 WHERE code = ?" << "已被其他用户删除" << "0";
        QTest::newRow("删除记录 / unchanged") << "SELECT ?::text" << "" << "0";
    }
    void closingLogCommands()
    {
        QFETCH(QString, otherDesk);
        QFETCH(QString, said);
        QFETCH(QString, stored);
        static int n = 0;
        const QString code = QStringLiteral("YL%1").arg(++n);
        QVERIFY(feeExec(QStringLiteral("INSERT INTO f_jzczxx (code, czry, czbz) VALUES (?, '会计甲', '结转')"), {code}));
        ledger::FrmYDJZ w;
        QVERIFY(w.ShowLog());
        listed(&w);
        int row = 0;
        // The log may hold entries of other cases, so the one made here is looked up by its code.
        for (int r = 1; r <= w.Sp1()->MaxRows(); ++r)
            if (w.Sp1()->GetText(1, r).trimmed() == code)
                row = r;
        QVERIFY(row > 0);
        w.Sp1()->setActiveCell(1, row);
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(otherDesk, {code}), qPrintable(other.lastError().message));
        test::MessageRecorder rec;
        // Success needs both: the entry stored as removed and no refusal expected. The entry
        // another desk removed is stored as 0 too, yet the command must answer false for it.
        QCOMPARE(w.RemoveLogEntry(), stored == u"0" && said.isEmpty());
        const QString all = rec.texts().join(u'\n');
        QVERIFY2(all.contains(said), qPrintable(all));
        QCOMPARE(feeValue(QStringLiteral("SELECT yx::text FROM f_jzczxx WHERE code = ?"), {code}), stored);
    }

    // 业务状态 确认 sets a flow's state on the job as the dialog shows its
    // states: one another desk set since is named and nothing written.
    void jobStateCommands_data()
    {
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("stored"); // gzhztmc/fyztmc, history rows
        // The result is the job's state, its fee state and the number of history rows. A refused
        // press adds no history, so the count stays 0; the successful one adds exactly one.
        QTest::newRow("确认 / the same flow's state") << "UPDATE a_gzzb SET gzhztmc = '已装箱' WHERE ywlsh = ?"
                                               << "工作号状态 已订舱 → 已装箱" << "已装箱/未输入/0";
        QTest::newRow("确认 / another flow's state") << "UPDATE a_gzzb SET fyztmc = '费用完成' WHERE ywlsh = ?"
                                              << "费用状态 未输入 → 费用完成" << "已订舱/费用完成/0";
        QTest::newRow("确认 / deleted") << "UPDATE a_gzzb SET sc = 1 WHERE ywlsh = ?" << "已被其他用户删除"
                                      << "已订舱/未输入/0";
        QTest::newRow("确认 / unchanged") << "SELECT ?::text" << "系统将保存该业务的状态设置" << "已报关/未输入/1";
    }
    void jobStateCommands()
    {
        QFETCH(QString, otherDesk);
        QFETCH(QString, said);
        QFETCH(QString, stored);
        static int n = 0;
        const QString job = QStringLiteral("JWS%1").arg(++n);
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, tdztmc, fyztmc, jsztmc, sc) "
                                       "VALUES (?, ?, '海运出口', '已订舱', '未制单', '未输入', '未结算', 0)"),
                        {job, job}));
        workflow::FrmWorkState w;
        w.BustID = QStringLiteral("00210020");
        w.TaskID = job;
        listed(&w);
        // Makes the row of the job's own state active, after which the click handler fills the box
        // with that flow's states.
        for (int r = 1; r <= w.fpSpread1->MaxRows(); ++r)
            if (w.fpSpread1->GetText(1, r) == u"工作号")
                w.fpSpread1->setActiveCell(1, r);
        w.StateGridClick();
        w.Combo1->setCurrentIndex(w.Combo1->findText(QStringLiteral("已报关")));
        // A state the box does not offer gives -1, and the press would then have nothing to set.
        QVERIFY(w.Combo1->currentIndex() >= 0);
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(otherDesk, {job}), qPrintable(other.lastError().message));
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer::Yes);
        QTest::mouseClick(w.CmdOK, Qt::LeftButton);
        const QString all = rec.texts().join(u'\n');
        QVERIFY2(all.contains(said), qPrintable(all));
        QCOMPARE(feeValue(QStringLiteral("SELECT gzhztmc || '/' || fyztmc || '/' || (SELECT count(*) FROM a_kygzhztgxjl h "
                                         "WHERE h.gzh = a_gzzb.gzh) FROM a_gzzb WHERE ywlsh = ?"),
                          {job}),
                 stored);
    }

    // 附件 删除 and 作废 act on the attachment as the job's attachment list
    // shows it: its file (name and size), date, clerk and void mark.
    void attachmentCommands_data()
    {
        QTest::addColumn<QString>("button"); // Command1 删除, Command2 作废
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("stored"); // sc:length, or <none>
        // Gives the file 900 bytes in place of the 300 it was stored with. The list shows the size
        // beside the name, so a file replaced under its old name can be noticed.
        const QString file = QStringLiteral("UPDATE a_gzhfj SET wjmc = decode(repeat('ab', 900), 'hex') WHERE ywlsh = ?");
        const QString date = QStringLiteral("UPDATE a_gzhfj SET tjrq = tjrq - interval '1 day' WHERE ywlsh = ?");
        const QString voided = QStringLiteral("UPDATE a_gzhfj SET sc = 1 WHERE ywlsh = ?");
        const QString gone = QStringLiteral("DELETE FROM a_gzhfj WHERE ywlsh = ?");
        QTest::newRow("删除 / file replaced") << "Command1" << file << "文件名称 scan.pdf（300 字节） → scan.pdf（900 字节）"
                                           << "0:900";
        QTest::newRow("删除 / date") << "Command1" << date << "文件提交日期" << "0:300";
        QTest::newRow("删除 / voided") << "Command1" << voided << "作废" << "1:300";
        QTest::newRow("删除 / deleted") << "Command1" << gone << "已被其他用户删除或替换" << "<none>";
        QTest::newRow("删除 / unchanged") << "Command1" << "SELECT ?::text" << "确实要删除该附件吗？" << "<none>";
        QTest::newRow("作废 / file replaced") << "Command2" << file << "文件名称" << "0:900";
        QTest::newRow("作废 / voided") << "Command2" << voided << "作废" << "1:300";
        QTest::newRow("作废 / deleted") << "Command2" << gone << "已被其他用户删除或替换" << "<none>";
        QTest::newRow("作废 / unchanged") << "Command2" << "SELECT ?::text" << "" << "1:300";
    }
    void attachmentCommands()
    {
        QFETCH(QString, button);
        QFETCH(QString, otherDesk);
        QFETCH(QString, said);
        QFETCH(QString, stored);
        static int n = 0;
        const QString job = QStringLiteral("JFJ%1").arg(++n);
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES (?, ?, '海运出口', '新建', 0)"),
                        {job, job}));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzhfj (ywlsh, xh, wjlx, wjcspsth, wjmc, tjry, sc) "
                                       "VALUES (?, 1, '提单', '/tmp/scan.pdf', decode(repeat('cd', 300), 'hex'), 'ADMIN', 0)"),
                        {job}));
        jobsatellites::FrmImage w;
        w.SJobCode = job;
        w.LoadForm();
        listed(&w);
        QCOMPARE(w.Grid1->MaxRows(), 1);
        w.Grid1->setActiveCell(1, 1);
        auto *press = w.findChild<QPushButton *>(button);
        QVERIFY(press && press->isEnabled());
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(otherDesk, {job}), qPrintable(other.lastError().message));
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer::Yes);
        QTest::mouseClick(press, Qt::LeftButton);
        const QString all = rec.texts().join(u'\n');
        QVERIFY2(all.contains(said), qPrintable(all));
        // The void mark and the file's length are read together, so "0:900" says that the replaced
        // file stands and was not voided.
        QCOMPARE(feeValue(QStringLiteral("SELECT coalesce((SELECT sc || ':' || length(wjmc) FROM a_gzhfj WHERE ywlsh = ?), '<none>')"),
                          {job}),
                 stored);
    }

    // Every command the code passes through the one routine is pressed
    // with the link cut past its commit here, or named with the reason it
    // is not.
    void everyCommandHasItsCutCase()
    {
        // The table of cases is compared with the commands both ways. A command without a case, a
        // case without a command and one both pressed here and excused are all named in one list.
        const QHash<QString, CutCommand> cut = cutCommands();
        QStringList missing;
        for (auto it = kCommands.cbegin(); it != kCommands.cend(); ++it)
            if (!cut.contains(it.key()) && !kCutElsewhere.contains(it.key()))
                missing << it.key();
        for (auto it = cut.cbegin(); it != cut.cend(); ++it)
            if (!kCommands.contains(it.key()) || kCutElsewhere.contains(it.key()))
                missing << it.key() + QStringLiteral(" (no such command, or named twice)");
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
    }

    // Each command pressed on the first of two rows; the server answers
    // its COMMIT and the link drops while the window reads back what it
    // did (or the COMMIT's answer itself is lost); the server is back
    // after the press. The clerk then chooses the second row and presses
    // the command again. Compared with the same presses uncut: stored once;
    // at most one box a press; a stored command is never said failed nor
    // offered a retry; an unknown outcome is said alone; the next command
    // acts on the row chosen, once (one press may first read back what is
    // stored, writing nothing), never on another row or twice.
    void commandCutAfterItsCommit_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("answerLost");
        // The names alone are wanted here, and building the table writes nothing. They are sorted
        // because a hash gives its keys in no fixed order.
        QStringList commands = cutCommands().keys();
        commands.sort();
        for (const QString &c : commands) {
            // Two cases for each command: the commit answered and the link cut afterwards, or the
            // answer itself lost, in which case the window cannot know whether its command was
            // stored.
            QTest::newRow(qPrintable(c + QStringLiteral(": link cut after the commit"))) << c << false;
            QTest::newRow(qPrintable(c + QStringLiteral(": commit's answer lost"))) << c << true;
        }
    }
    void commandCutAfterItsCommit()
    {
        QFETCH(QString, command);
        QFETCH(bool, answerLost);
        // Taken from a table made for this case. Its rows function runs twice below, once for the
        // run without a cut and once for the run with one.
        const CutCommand cc = cutCommands().value(command);
        QVERIFY(m_cut.ready());
        // The window runs on the desk's link through the cutter, the rows
        // are made and read on the run's own.
        const auto onDesk = [this](const std::function<void()> &step) { m_cut.onDesk(step); };
        // A press: the row it was on, what it left stored, what it said.
        struct Trace {
            // One press as it went. The row is 0 or 1, stored is the state of both rows after it,
            // and boxes are the messages shown. The two runs are judged by comparing these.
            int row = 0;
            bool again = false; // the first row pressed again
            QString stored;
            QStringList boxes;
            bool shown = true; // the row chosen was shown
        };
        // Questions are answered yes by the recorder and are no report, so only boxes with a
        // single Ok are counted as something said.
        const auto boxesOf = [](const test::MessageRecorder &rec) {
            QStringList out;
            for (const ui::Message &m : rec.messages())
                if (m.buttons == ui::Buttons::Ok)
                    out << m.text;
            return out;
        };
        int commits = 0;
        // The first press on row 0 (cut or not); cut, the same row pressed
        // again where the window still shows it; then the next command on
        // row 1, and once more when that wrote nothing.
        const auto run = [&](bool cut, std::vector<Trace> &trace) {
            // The order is fixed: rows are made over the test's own link, then the window is
            // opened on the desk's, which runs through the cutter. A cut thus hits the window and
            // not the fixture.
            const QStringList keys = cc.rows();
            CutCase c;
            bool opened = false;
            onDesk([&] { opened = cc.open(c, keys); });
            if (!opened)
                return QStringLiteral("the window does not open on its rows");
            test::MessageRecorder rec;
            rec.answerYesToAll();
            bool cutCame = false;
            // Makes one press and adds it to the trace. The row is chosen first; for the repeated
            // press on the first row, a row no longer shown means that there is nothing to press,
            // and no entry is made.
            const auto press = [&](int row, bool cutNow, bool again) {
                Trace t;
                t.row = row;
                t.again = again;
                onDesk([&] {
                    t.shown = c.select(row);
                    if (again && !t.shown)
                        return;
                    // Messages that came while the row was being chosen are dropped, so the boxes
                    // counted are those of the press.
                    rec.clear();
                    // Arms the cutter for the first commit from now on. It is set after the choice
                    // of the row, so that a commit made by choosing is not the one cut.
                    if (cutNow)
                        m_cut.cutter->cutAfterCommit(1, answerLost);
                    const int seen = m_cut.cutter->commitsSeen();
                    c.press();
                    // Counted for the very first press of the run without a cut, which shows that
                    // the command commits at all. Without a commit there would be nothing to cut.
                    if (!cut && trace.empty())
                        commits = m_cut.cutter->commitsSeen() - seen;
                });
                if (again && !t.shown)
                    return;
                // Whether the cut came is noted first, then the server is let in again. The state
                // is read over the test's own link and the next press must find the server back.
                if (cutNow) {
                    cutCame = m_cut.cutter->cutDone();
                    m_cut.cutter->startServer();
                }
                // Sets the cutter back to cutting nothing, whether or not the cut came, so that it
                // cannot hit a later press.
                m_cut.cutter->cutAfterCommit(0);
                t.stored = storedRows(cc.stored, keys);
                t.boxes = boxesOf(rec);
                // A press must not leave its transaction open. It is noted as a box beginning with
                // "<", a sign no message of the program starts with here, and rolled back so that
                // the next press is judged by itself.
                if (m_cut.link->inTransaction()) {
                    t.boxes << QStringLiteral("<a transaction left open>");
                    onDesk([] { core::Db().rollback(); });
                }
                trace.push_back(t);
            };
            // The sequence of a run: the first row, cut or not; with a cut the same row again if
            // it is still shown; then the second row. The run without a cut has therefore two
            // entries, which is checked below.
            press(0, cut, false);
            if (!cut && commits < 1)
                return QStringLiteral("the press commits nothing");
            // A cut that never came would leave an ordinary press that passes every comparison. It
            // is put among the boxes of the first press and reported from there.
            if (cut && !cutCame)
                trace.front().boxes << QStringLiteral("<no commit was cut>");
            if (cut)
                press(0, false, true);
            press(1, false, false);
            // The stored state is still that of the first press, so the press on the second row
            // wrote nothing, as when the window first had to read its list again. The clerk
            // presses once more, and this press is the one that counts.
            if (cut && trace.back().stored == trace.front().stored)
                press(1, false, false);
            onDesk([&] { c.window.reset(); });
            return QString();
        };
        // The run without a cut goes first and sets what is expected: the state after each press
        // and the words said.
        std::vector<Trace> uncut, cut;
        QString failed = run(false, uncut);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // A trace as one line for the failure text, with the rows counted from 1 as a reader
        // would.
        const auto traceText = [](const std::vector<Trace> &t) {
            QStringList out;
            for (const Trace &p : t)
                out << QStringLiteral("row %1%2%3 [%4] told [%5]")
                           .arg(p.row + 1)
                           .arg(p.again ? QStringLiteral(" again") : QString(),
                                p.shown ? QString() : QStringLiteral(" (not shown)"), p.stored, p.boxes.join(u'+'));
            return out.join(QStringLiteral(" / "));
        };
        // The measure itself is checked before it is used: two presses, both on a row that was
        // shown, and the second one changed something the first had not.
        QVERIFY2(uncut.size() == 2 && uncut[0].shown && uncut[1].shown && uncut[0].stored != uncut[1].stored,
                 qPrintable(QStringLiteral("uncut, each press acts on its row shown: ") + traceText(uncut)));
        failed = run(true, cut);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QStringList wrong;
        // Words that tell the clerk a command failed, should be tried again, or met another user's
        // change. After a command that was stored none of them is right.
        const auto failedOrRetry = [](const QString &t) {
            for (const char *w : {"失败", "未保存", "重试", "无法连接", "错误码", "其他用户", "不存在"})
                if (t.contains(QString::fromUtf8(w)))
                    return true;
            return false;
        };
        for (size_t i = 0; i < cut.size(); ++i) {
            if (cut[i].boxes.size() > 1)
                wrong << QStringLiteral("press %1: more than one box").arg(i + 1);
            // The notes made by the run itself begin with "<" and are passed on as complaints.
            for (const QString &b : cut[i].boxes)
                if (b.startsWith(u'<'))
                    wrong << QStringLiteral("press %1: %2").arg(i + 1).arg(b);
            if (i == 0)
                continue;
            // Whether this press changed the stored state, seen from the press before it. The
            // first press has none before it and is judged separately below.
            const bool wrote = cut[i].stored != cut[i - 1].stored;
            // The first row again: nothing more is written on it.
            if (cut[i].again && wrote)
                wrong << QStringLiteral("press %1 acted on the first row twice").arg(i + 1);
            // A press may meet a list its read-back left empty, as the clerk
            // does, if it writes nothing; the last is on the row chosen.
            if (!cut[i].shown && (i + 1 == cut.size() || wrote))
                wrong << QStringLiteral("press %1: its row not shown").arg(i + 1);
            const QString said = cut[i].boxes.join(u'+');
            // A refusal is accepted on the last press only if the run without a cut said exactly
            // the same there, as then it belongs to the command and not to the cut.
            if (failedOrRetry(said) && !(i + 1 == cut.size() && uncut[1].boxes.join(u'+') == said))
                wrong << QStringLiteral("press %1 refused or failed").arg(i + 1);
            if (!wrote && said.isEmpty())
                wrong << QStringLiteral("press %1 wrote nothing and said nothing").arg(i + 1);
        }
        // The first press must have stored the same as without a cut, also where its answer was
        // lost: the server had carried out the commit in both cases.
        if (cut[0].stored != uncut[0].stored)
            wrong << QStringLiteral("press 1 stored otherwise");
        const QString first = cut[0].boxes.join(u'+');
        if (answerLost) {
            // The outcome unknown, in its own words alone.
            static const QString mark = QStringLiteral("\x01");
            // The text for an unknown outcome is asked for with a control character in the place
            // of what was done, and that character is then turned into "any words". The escaping
            // comes first, so that brackets and dots of the sentence itself are taken literally.
            QString pattern = QRegularExpression::escape(core::SavedReadBack::unknownText(mark));
            pattern.replace(QRegularExpression::escape(mark), QStringLiteral(".+"));
            if (!QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$"),
                                    QRegularExpression::DotMatchesEverythingOption)
                     .match(first)
                     .hasMatch())
                wrong << QStringLiteral("press 1 does not say the outcome is unknown alone");
        } else if (failedOrRetry(first)) {
            // With the commit answered, the window knew that its command was stored. Losing the
            // link while reading back must not turn that into a failure.
            wrong << QStringLiteral("press 1 calls a stored command failed");
        }
        // The next command: on the row chosen, once, as uncut.
        if (cut.back().stored != uncut[1].stored)
            wrong << QStringLiteral("the next command stored otherwise");
        // Both traces go into the message, as a complaint about one press can seldom be understood
        // without the steps before it.
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; ")) + QStringLiteral("\nuncut: ") + traceText(uncut)
                                             + QStringLiteral("\ncut:   ") + traceText(cut)));
    }

    // A fee's audit and its job's fee state are written as one, from the
    // finance fee list and from the fee dialog: with the link cut past the
    // audit's commit, or the commit's answer lost, the job shows the state
    // its fees are in once the server is back.
    void jobFeeStateWithItsAudit_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("answerLost");
        QTest::addColumn<QString>("stored"); // the fee's audit flag / the job's fee state
        const QString confirmed = QStringLiteral("UPDATE bus_expense SET validateflag = 1 WHERE expenseid = ?");
        const QString audited = QStringLiteral("UPDATE bus_expense SET validateflag = 1, bauditing = 1 WHERE expenseid = ?");
        // Two windows, two ways of cutting and two commands: eight cases. The audit must end with
        // the fee's flag at 1 and the job's fees complete, the undo with 0 and the job's fees not
        // entered.
        for (const bool dialog : {false, true})
            for (const bool lost : {false, true}) {
                const char *how = lost ? "commit's answer lost" : "link cut after the commit";
                const char *where = dialog ? "fee dialog" : "fee list";
                QTest::addRow("%s 审核: %s", where, how) << dialog << "CmdAudSimpleI" << confirmed << lost << "1/费用完成";
                QTest::addRow("%s 取消审核: %s", where, how) << dialog << "CmdCancelAudI" << audited << lost << "0/未输入";
            }
    }
    void jobFeeStateWithItsAudit()
    {
        QFETCH(bool, dialog);
        QFETCH(QString, button);
        QFETCH(QString, setup);
        QFETCH(bool, answerLost);
        QFETCH(QString, stored);
        const QString job = QStringLiteral("CS%1").arg(++g_cutRows), fee = job + QStringLiteral("-1");
        // The state as the fees stood before the press.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, fyztmc, sc) VALUES (?, ?, '海运出口', '新建', ?, 0)"),
                        {job, job, stored.startsWith(u'1') ? QStringLiteral("未输入") : QStringLiteral("费用完成")}));
        // The job was stored with the opposite fee state, so a state left unwritten by the press
        // would be seen. The fee is its only one, which makes the job's state follow from it
        // alone.
        fees::bus_expense f = test::newFee(fee, job, QStringLiteral("USD"), QStringLiteral("100.00"));
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        QVERIFY(feeExec(setup, {fee}));
        QVERIFY(m_cut.ready());
        test::MessageRecorder rec;
        rec.answerYesToAll();
        bool listed = false;
        // Everything the window does runs on the desk's link, its end included: window and dialog
        // are destroyed inside this step, while the link is still the one they were opened on.
        m_cut.onDesk([&] {
            fees::frmFee w;
            w.strYWLSH = job;
            w.start();
            w.show();
            listed = selectFee(w.ui()->Grid1, fee);
            if (!listed)
                return;
            // The fee dialog, as the list's 修改 opens it.
            QWidget *pressed = &w;
            // Declared after the list that is its parent, so it is destroyed first. The other way
            // round the list would delete the dialog and this pointer would delete it again.
            std::unique_ptr<fees::frmFeeYwDetail> d;
            if (dialog) {
                fees::bus_expense reader;
                fees::bus_expense::Collection found;
                fees::FeeFilter filter;
                filter.feeNumber = fee;
                // The fee must be found exactly once. The step is left otherwise, and the check
                // behind it reports the case as not listed.
                listed = reader.Getbus_expense(found, filter) && found.count() == 1;
                if (!listed)
                    return;
                d = std::make_unique<fees::frmFeeYwDetail>(&w);
                d->finance = true;
                d->frm1 = &w;
                d->strYWLSH = job;
                d->EditStatus = 2;
                d->objExpense = found[0];
                d->start();
                d->show();
                pressed = d.get();
            }
            // Armed directly before the click, so that the reads and commits of opening the
            // windows do not use up the cut.
            m_cut.cutter->cutAfterCommit(1, answerLost);
            clickOf(pressed, qPrintable(button))();
        });
        // Read before the server is started again and the cutter set back, since this is about the
        // press just made. The checks follow after both, so that a failed one does not leave the
        // link cut for the next case.
        const bool cut = m_cut.cutter->cutDone();
        m_cut.cutter->startServer();
        m_cut.cutter->cutAfterCommit(0);
        QVERIFY(listed);
        QVERIFY2(cut, qPrintable(rec.texts().join(u'|')));
        // The fee and its job are read by one statement. The two halves must agree, whichever
        // moment the link was lost at.
        QCOMPARE(feeValue(QStringLiteral("SELECT e.bauditing || '/' || g.fyztmc FROM bus_expense e JOIN a_gzzb g ON g.ywlsh = e.consigncode "
                                         "WHERE e.expenseid = ?"),
                          {fee}),
                 stored);
    }

    // 全部 over several rows says what it did to which: the unchanged fee
    // is confirmed, the changed one named and left.
    void confirmAllSaysWhich()
    {
        // Two fees on a job no other test of this program uses, so that a command over all rows
        // meets these two alone.
        for (const char *id : {"ALL-1", "ALL-2"}) {
            fees::bus_expense f = test::newFee(QString::fromLatin1(id), QStringLiteral("J2"));
            QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        }
        fees::editFeeAccount().context.ConsignCode = QStringLiteral("J2");
        fees::frmFeeYw w;
        w.start();
        listed(&w);
        QVERIFY(test::rowOf(w.ui()->Grid1, QStringLiteral("ALL-1")) > 0);
        // Changed after the list was filled, so that the window still shows the second fee in its
        // former currency when the command for all rows is pressed.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET expensecurrid = 'CNY' WHERE expenseid = 'ALL-2'")));
        test::MessageRecorder rec;
        QTest::mouseClick(w.ui()->CmdAudAllI, Qt::LeftButton);
        // One box has to report both: the fee that was confirmed, and the one left alone with the
        // field that changed.
        const QString said = rec.lastText();
        QVERIFY2(said.contains(QStringLiteral("业务确认完成：费用 ALL-1")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("费用 ALL-2 的以下内容已被其他用户修改：币种 USD → CNY")), qPrintable(said));
        // The stored flags must agree with what the box said, 1 for the first fee and 0 for the
        // second.
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(expenseid || '=' || validateflag, ',' ORDER BY expenseid)"
                                         " FROM bus_expense WHERE consigncode = 'J2'")),
                 QStringLiteral("ALL-1=1,ALL-2=0"));
    }
};

VT_TEST_MAIN(TstOnePress)
#include "tst_onepress.moc"
