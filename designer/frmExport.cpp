/*
 * Shows a dialog that writes the pages in Pages to a file and can then pass that file to the mail
 * program. The position in the format list ties everything together: it picks the browse filter
 * and the export format alike. A path must be chosen before saving, and only a successful save
 * sets SavedFilePath and enables the send button. Each new save attempt first withdraws the
 * previous result, so sending works on the last file that was written completely.
 */
#include "designer/frmExport.h"

#include "client/core/MailHandOff.h"
#include "platform/report/Exporters.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Working.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>

namespace vt::designer {

namespace {

const QString kExportErrorTitle = QStringLiteral("导出文件失败");

// The filters in the common dialog's form: description, bar, pattern.
const char *const kExportFilters[] = {
    "Rich Text Format (*.RTF)|*.rtf",
    "Portable Document Format (*.pdf)|*.pdf",
    "",
    "Microsoft Excel Document (*.xlsx)|*.xlsx",
    "Tagged Image Format (*.tif)|*.tif",
    "Text Document (*.txt)|*.txt",
};

// Indexed by the list position, like formatEntries and kExportFilters, so the three must keep the
// same order and length. Position 3, for example, is "*.XLSX" in the list, the Excel filter and
// ExportFormat::Excel.
const report::ExportFormat kExportFormats[] = {report::ExportFormat::Rtf,   report::ExportFormat::Pdf,
                                               report::ExportFormat::Html,  report::ExportFormat::Excel,
                                               report::ExportFormat::Tiff,  report::ExportFormat::Text};

// "Rich Text Format (*.RTF)|*.rtf" -> "Rich Text Format (*.rtf)".
QString qtFilter(const QString &filter)
{
    const QString description = filter.section(QLatin1Char('|'), 0, 0);
    const QString pattern = filter.section(QLatin1Char('|'), 1, 1);
    // Qt reads the patterns from the parentheses of a name filter, so the description's own are
    // cut off and the real pattern is put in their place. A description without parentheses is
    // kept whole.
    const qsizetype paren = description.indexOf(QLatin1Char('('));
    return (paren < 0 ? description : description.left(paren).trimmed()) + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

// The export's error box: a blank before a number that is not negative.
QString numberedError(int number, const QString &description)
{
    // 5 gives " 5 - text", while -3 gives "-3 - text": the sign takes the place of the blank.
    return (number >= 0 ? QStringLiteral(" ") : QString()) + QString::number(number) + QStringLiteral(" - ") + description;
}

} // namespace

QStringList frmExport::formatEntries()
{
    return {QStringLiteral("*.RTF"), QStringLiteral("*.PDF"), QStringLiteral("*.HTML"),
            QStringLiteral("*.XLSX"), QStringLiteral("*.TIF"), QStringLiteral("*.TXT")};
}

QString frmExport::formatFilter(int position)
{
    // A combo box without a selection reports -1. That gives an empty filter, the same answer as
    // for HTML at position 2, so callers need just one test.
    if (position < 0 || position >= int(std::size(kExportFilters)))
        return {};
    return QString::fromLatin1(kExportFilters[position]);
}

frmExport::frmExport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("导出与发送"));
    Frame1 = new QGroupBox(QStringLiteral("导出与发送"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lblTag0 = new QLabel(QStringLiteral("导出格式："), Frame1);
    lblTag0->setObjectName(QStringLiteral("lblTag_0"));
    cboExportFormat = new QComboBox(Frame1);
    cboExportFormat->setObjectName(QStringLiteral("cboExportFormat"));
    cboExportFormat->setEditable(false);
    lblTag1 = new QLabel(QStringLiteral("导出路径："), Frame1);
    lblTag1->setObjectName(QStringLiteral("lblTag_1"));
    TxtPath = new QLineEdit(Frame1);
    TxtPath->setObjectName(QStringLiteral("TxtPath"));
    TxtPath->setReadOnly(true);
    TxtPath->setMinimumWidth(320);
    btnBrowse1 = new QPushButton(QStringLiteral("&B"), Frame1);
    btnBrowse1->setObjectName(QStringLiteral("btnBrowse1"));
    btnBrowse1->setToolTip(QStringLiteral("选择导出文件"));
    btnBrowse1->setFixedWidth(36);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    CmdSend = new QPushButton(QStringLiteral("发邮件(&S)"), this);
    CmdSend->setObjectName(QStringLiteral("CmdSend"));
    btnOK = new QPushButton(QStringLiteral("保存(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *grid = new QGridLayout(Frame1);
    grid->addWidget(lblTag0, 0, 0);
    grid->addWidget(cboExportFormat, 0, 1, 1, 2);
    grid->addWidget(lblTag1, 1, 0, 1, 3);
    grid->addWidget(TxtPath, 2, 0, 1, 2);
    grid->addWidget(btnBrowse1, 2, 2);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label1, 1);
    buttons->addWidget(CmdSend);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Frame1);
    lay->addLayout(buttons);

    // activated fires when the user picks an entry, also when the same one is picked again, but
    // not when code sets the index.
    connect(cboExportFormat, &QComboBox::activated, this, &frmExport::cboExportFormat_Click);
    connect(btnBrowse1, &QPushButton::clicked, this, &frmExport::btnBrowse1_Click);
    connect(btnOK, &QPushButton::clicked, this, &frmExport::btnOK_Click);
    connect(CmdSend, &QPushButton::clicked, this, &frmExport::CmdSend_Click);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Nothing to send before a file is exported.
    CmdSend->setEnabled(false);
    // Load: an empty path, no status, the six formats with TIFF chosen.
    cboExportFormat->addItems(formatEntries());
    cboExportFormat->setCurrentIndex(4);
    // Setting the index in code does not emit activated, so the handler is called by hand to bring
    // the path and the status to their starting state.
    cboExportFormat_Click();
}

void frmExport::cboExportFormat_Click()
{
    // A name chosen under one format is not carried over to another, so the user has to browse
    // again after each pick. SavedFilePath stays, so a file already saved can still be sent.
    TxtPath->clear();
    Label1->clear();
    Label1->hide();
}

void frmExport::setStatus(const QString &text)
{
    Label1->setText(text);
    Label1->show();
    // Callers may go straight on to work that blocks the event loop. An ordinary update would wait
    // until that work is over, so the label is painted at once.
    Label1->repaint();
}

void frmExport::btnBrowse1_Click()
{
    QFileDialog dlg(this, QStringLiteral("导出路径"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    // HTML has no filter of its own: the last one stays.
    const QString filter = formatFilter(cboExportFormat->currentIndex());
    if (!filter.isEmpty())
        m_dialogFilter = qtFilter(filter);
    // Empty only as long as no format with a filter of its own has been browsed in this dialog,
    // for example when HTML is the first one. The file dialog then shows all files.
    if (!m_dialogFilter.isEmpty())
        dlg.setNameFilter(m_dialogFilter);
    dlg.selectFile(QString());
    if (ui::runModal(dlg) != QDialog::Accepted)
        return;
    // value(0) gives an empty string for an empty list, and the path chosen earlier then stays.
    const QString name = dlg.selectedFiles().value(0);
    if (!name.isEmpty())
        TxtPath->setText(name);
}

void frmExport::btnOK_Click()
{
    if (!Pages)
        return;
    const int position = cboExportFormat->currentIndex();
    if (position < 0)
        return;
    if (TxtPath->text().isEmpty()) {
        ui::showMessage(QStringLiteral("请录入文件名称"), ui::Icon::Warning, ui::programTitle());
        return;
    }
    // The earlier result is dropped before the export starts. If this one fails or is cancelled,
    // the send button cannot offer an older file as if it were the new one.
    SavedFilePath.clear();
    CmdSend->setEnabled(false);
    const QString path = TxtPath->text();
    QProgressDialog progress(QStringLiteral("正在导出……"), QStringLiteral("取消"), 0, Pages->pageCount(), this);
    progress.setWindowModality(Qt::WindowModal);
    // By default the dialog resets and hides itself when the value reaches the maximum. With both
    // switched off it stays up after the last page until the export call returns.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(800);
    ui::showWhileWorking(progress);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::ExportError error;
    // The callback moves the bar to the page count it is given and returns false once the user has
    // pressed Cancel. For a window-modal dialog setValue also processes events, which is how the
    // press gets noticed during the export.
    const bool ok = report::exportDocument(*Pages, kExportFormats[position], path, &error, [&progress](int pages) {
        progress.setValue(pages);
        return !progress.wasCanceled();
    });
    // The override cursor is taken back before either outcome is shown, or the error box would
    // appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    progress.hide();
    if (!ok) {
        setStatus(QStringLiteral("文件保存失败"));
        CmdSend->setEnabled(false);
        ui::showMessage(numberedError(error.number, error.description), ui::Icon::Warning, kExportErrorTitle);
        return;
    }
    // Set only here, after the export reported success. CmdSend_Click and savedFilePath() rely on
    // it naming a finished file.
    SavedFilePath = path;
    CmdSend->setEnabled(true);
    setStatus(QStringLiteral("文件保存成功"));
}

void frmExport::CmdSend_Click()
{
    if (SavedFilePath.isEmpty())
        return;
    setStatus(QStringLiteral("正在启动邮件系统……"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString why, detail;
    core::MailMessage mail;
    mail.attachments << SavedFilePath;
    // The call fills why with the text for the user and detail with the message's extra part, and
    // both are used only on failure.
    const bool ok = core::HandMailToDesktop(mail, &why, &detail);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        setStatus(QStringLiteral("启动邮件系统失败"));
        ui::Message m;
        // The message names the saved file, so the user can still attach it by hand. SavedFilePath
        // and the button are left as they are, so sending can be tried again.
        m.text = why + QLatin1Char('\n') + QStringLiteral("文件已保存在：%1").arg(QDir::toNativeSeparators(SavedFilePath));
        m.icon = ui::Icon::Warning;
        m.title = ui::programTitle();
        m.detail = detail;
        ui::showMessage(m);
        return;
    }
    setStatus(QStringLiteral("启动邮件系统成功……"));
}

} // namespace vt::designer
