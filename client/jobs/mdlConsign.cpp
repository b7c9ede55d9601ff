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

} // namespace

bool DeleteJob(const QString &jobNo, const QString &rightsModule, const core::ShownRow *shown)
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
    if (!ui::askYesNo(QStringLiteral("是否确认删除此业务?\n工作号：") + jobNo.trimmed(), QStringLiteral("友情提示"),
                      ui::Icon::Information))
        return false;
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

    db::Connection &c = core::Db();
    db::Transaction t(c);
    if (!t.started()) {
        showConsignError(c.lastError().message);
        return false;
    }
    // The master row stays locked until the commit, so that a fee save
    // that locks it too cannot slip in between the check and the delete.
    auto master = c.query(QStringLiteral("SELECT ywlsh FROM a_gzzb WHERE ywlsh = ? FOR UPDATE"), {jobNo});
    if (!master) {
        showConsignError(c.lastError().message);
        return false;
    }
    // Deleted at another desk meanwhile, or never saved: nothing to delete.
    if (master->eof()) {
        ui::showMessage(QStringLiteral("业务 %1 已不存在（可能已被其他用户删除），没有删除任何内容。").arg(jobNo.trimmed()),
                        ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    if (shown) {
        const core::PressResult checked = core::CheckShownRow(QStringLiteral("删除"), *shown);
        if (!checked.done()) {
            ui::showMessage(checked.message, ui::Icon::Warning, QStringLiteral("提示"));
            return false;
        }
    }
    QString refusal;
    if (!o.gzzb.ChkWhetherCanDel(o.gzzb, refusal)) {
        // An error in the check has shown its own text.
        if (!refusal.isEmpty())
            showConsignError(refusal);
        return false;
    }

    // Read before their rows go: the job's document codes (their scans) and
    // its reference number, when no other job shares it (its invoice links).
    auto documents = c.query(QStringLiteral("SELECT code FROM bus_filemanager WHERE jobcode = ?"), {jobNo});
    const QVariant ref = documents ? c.scalar(QStringLiteral("SELECT w.ckh FROM a_wtjh2 w WHERE w.ywlsh = ? AND w.ckh <> '' "
                                                             "AND NOT EXISTS (SELECT 1 FROM a_wtjh2 o WHERE o.ckh = w.ckh "
                                                             "AND o.ywlsh <> w.ywlsh)"),
                                              {jobNo})
                                   : QVariant();
    if (!documents || c.lastError().isError()) {
        showConsignError(c.lastError().message);
        return false;
    }

    // The first failing step ends the delete and the transaction rolls
    // everything back; its statement's error is the connection's last.
    bool deleted = o.gzzb.DeleteByID(jobNo) && o.wtjh2.DeleteByID(jobNo) && o.fwxx.DeleteByID(jobNo)
        && o.fyxx2.DeleteByID(jobNo) && o.cmz.DeleteByID(jobNo);
    // Every other row of the job goes too: a new job saved later under the
    // same number must not inherit them.
    for (documents->moveFirst(); deleted && !documents->eof(); documents->moveNext())
        deleted = RemoveJobRows(QStringLiteral("Bus_GZHWJ"), documents->text(QStringLiteral("code")));
    for (const char *table : {"A_QTXX", "A_TDFYXX", "A_MAWB2HAWB", "TB_Sea_YWLSH_Container_Info", "Bus_FileManager",
                              "A_GZHFJ", "Bus_GZHSM", "C_HYCWT", "C_HYCYWCZ", "C_HYJWT", "A_KYYWCZLC",
                              "A_KYGZHZTGXJL", "Bus_PB", "TB_Sea_ZXCZ", "TB_Sea_ContainerUp_Header",
                              "C_HYCClpHWMX"}) {
        if (!deleted)
            break;
        deleted = RemoveJobRows(QString::fromLatin1(table), jobNo);
    }
    if (deleted && ref.isValid() && !ref.toString().trimmed().isEmpty())
        deleted = RemoveJobRows(QStringLiteral("A_REL_INVOICE"), ref.toString());
    if (deleted)
        deleted = ClearJobLinks(jobNo);
    if (!deleted) {
        const QString why = c.lastError().message;
        showConsignError(why.isEmpty() ? QStringLiteral("删除失败!") : why);
        return false;
    }
    if (!t.commit()) {
        showConsignError(c.lastError().message);
        return false;
    }
    ui::showMessage(QStringLiteral("删除成功!"), ui::Icon::Information, QStringLiteral("提示信息"));
    return true;
}

} // namespace vt::jobs
