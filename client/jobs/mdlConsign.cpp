#include "client/jobs/mdlConsign.h"

#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/jobs/JobRecords.h"
#include "platform/ui/Messages.h"

#include <memory>

namespace vt::jobs {

namespace {

// The record objects of the job delete, made on first use and kept for the
// run.
struct ConsignObjects {
    A_GZZB gzzb;
    A_WTJH2 wtjh2;
    A_FWXX fwxx;
    A_FYXX2 fyxx2;
    A_QTXX qtxx;
    A_CMZ cmz;
};

ConsignObjects &consignObjects()
{
    static ConsignObjects objects;
    return objects;
}

void showConsignError(const QString &text) { ui::showMessage(text, ui::Icon::Critical, QStringLiteral("提示")); }

// The delete itself, ended through back.
bool deleteShownJob(const QString &jobNo, const QString &rightsModule, core::SavedReadBack &back,
                    const core::ShownRow *shown, const std::function<void()> &deleted)
{
    if (jobNo.trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("请选择工作号码!"), ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    // A finished or cancelled job is refused for its state, not for a
    // right the user may well hold.
    bool readFailed = false;
    if (!core::IsJobOpen(jobNo, &readFailed)) {
        if (readFailed)
            return false; // the failed read has said why
        ui::showMessage(QStringLiteral("业务 %1 已结束或已取消，不能删除!").arg(jobNo.trimmed()), ui::Icon::Warning,
                        QStringLiteral("提示"));
        return false;
    }
    // Without a module there is no right to ask: refused.
    if (!core::HasCmdRight(rightsModule, QStringLiteral("D"), jobNo)) {
        core::ShowNoRight();
        return false;
    }
    if (!core::IsConnected()) {
        showConsignError(QStringLiteral("数据库连接未打开"));
        return false;
    }

    ConsignObjects &o = consignObjects();
    // Stored as given: a refused value would leave the previous job's
    // number for the fee check.
    o.gzzb.dr = 0;
    o.gzzb.setGZH(jobNo);
    o.gzzb.dr = 2;

    // The job as shown, or its master row alone: locked until the commit,
    // so that a fee save that locks it too cannot slip in between the fee
    // check and the delete.
    core::ShownRow row;
    if (shown) {
        row = *shown;
    } else {
        row.name = QStringLiteral("业务 %1").arg(jobNo.trimmed());
        row.table = QStringLiteral("a_gzzb");
        row.keyColumns = {QStringLiteral("ywlsh")};
        row.keyValues = {jobNo};
    }
    // Deleted at another desk meanwhile, or never saved: nothing to delete.
    row.goneText = QStringLiteral("业务 %1 已不存在（可能已被其他用户删除），没有删除任何内容。").arg(jobNo.trimmed());
    db::Connection &c = core::Db();
    bool said = false; // the fee check's failed read has shown its text
    core::PressResult done = core::PressOnShownRow(
        QStringLiteral("删除"), row,
        [&](QString &why) {
            if (!o.gzzb.ChkWhetherCanDel(o.gzzb, why)) {
                said = why.isEmpty();
                return false;
            }
            // Read before their rows go: the job's document codes (their
            // scans) and its reference number, when no other job shares it
            // (its invoice links).
            auto documents = c.query(QStringLiteral("SELECT code FROM bus_filemanager WHERE jobcode = ?"), {jobNo});
            const QVariant ref =
                documents ? c.scalar(QStringLiteral("SELECT w.ckh FROM a_wtjh2 w WHERE w.ywlsh = ? AND w.ckh <> '' "
                                                    "AND NOT EXISTS (SELECT 1 FROM a_wtjh2 o WHERE o.ckh = w.ckh "
                                                    "AND o.ywlsh <> w.ywlsh)"),
                                     {jobNo})
                          : QVariant();
            if (!documents || c.lastError().isError())
                return false;
            // The first failing step ends the delete and the transaction
            // rolls everything back; its statement's error is the
            // connection's last.
            bool ok = o.gzzb.DeleteByID(jobNo) && o.wtjh2.DeleteByID(jobNo) && o.fwxx.DeleteByID(jobNo)
                && o.fyxx2.DeleteByID(jobNo) && o.cmz.DeleteByID(jobNo);
            // Every other row of the job goes too: a new job saved later
            // under the same number must not inherit them.
            for (documents->moveFirst(); ok && !documents->eof(); documents->moveNext())
                ok = RemoveJobRows(QStringLiteral("Bus_GZHWJ"), documents->text(QStringLiteral("code")));
            for (const char *table : {"A_QTXX", "A_TDFYXX", "A_MAWB2HAWB", "TB_Sea_YWLSH_Container_Info", "Bus_FileManager",
                                      "A_GZHFJ", "Bus_GZHSM", "C_HYCWT", "C_HYCYWCZ", "C_HYJWT", "A_KYYWCZLC",
                                      "A_KYGZHZTGXJL", "Bus_PB", "TB_Sea_ZXCZ", "TB_Sea_ContainerUp_Header",
                                      "C_HYCClpHWMX"}) {
                if (!ok)
                    break;
                ok = RemoveJobRows(QString::fromLatin1(table), jobNo);
            }
            if (ok && ref.isValid() && !ref.toString().trimmed().isEmpty())
                ok = RemoveJobRows(QStringLiteral("A_REL_INVOICE"), ref.toString());
            if (ok)
                ok = ClearJobLinks(jobNo);
            if (!ok && c.lastError().message.isEmpty())
                why = QStringLiteral("删除失败!");
            return ok;
        },
        [&jobNo] {
            return ui::askYesNo(QStringLiteral("是否确认删除此业务?\n工作号：") + jobNo.trimmed(), QStringLiteral("友情提示"),
                                ui::Icon::Information);
        });
    // The window's copy forgets the job before anything reads it back.
    if (done.done() && deleted)
        deleted();
    if (core::EndPress(back, done, QStringLiteral("业务 %1 的删除").arg(jobNo.trimmed()), QStringLiteral("删除成功!"),
                       QStringLiteral("提示信息")))
        return true;
    if (!done.quiet() && !said) {
        // A refusal of the row as shown is a warning; a failed step an error.
        if (done.outcome == core::PressResult::Refused)
            showConsignError(done.message);
        else
            ui::showMessage(done.message, ui::Icon::Warning, QStringLiteral("提示"));
    }
    return false;
}

} // namespace

bool DeleteJob(const QString &jobNo, const QString &rightsModule, core::SavedReadBack &back, const core::ShownRow *shown,
               const std::function<void()> &deleted)
{
    return deleteShownJob(jobNo, rightsModule, back, shown, deleted);
}

bool DeleteJob(const QString &jobNo, const QString &rightsModule)
{
    core::SavedReadBack nothingShown{[] { return true; }};
    return deleteShownJob(jobNo, rightsModule, nothingShown, nullptr, {});
}

} // namespace vt::jobs
