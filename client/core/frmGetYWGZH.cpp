/*
 * Dialog that produces a job number and writes it into the caller's boxes. Showing it loads the
 * rules from the database; a change of the rule box refreshes the preview, and the option buttons
 * decide which of two overlaid frames is visible. The number is settled only on OK, either drawn
 * through GetAutoID or taken from the manual box. The caller sets Tag and the return boxes before
 * showing the dialog, since the preview and the OK handler read them.
 */
#include "client/core/frmGetYWGZH.h"

#include "client/core/LoginSession.h"
#include "client/core/Numbering.h"
#include "controls/ZvCheckBox.h"
#include "controls/ZvCommand.h"
#include "controls/ZvEdit.h"
#include "client/core/ErrorReport.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaProperty>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vt::core {
namespace {

const QString kJobNumberTable = QStringLiteral("A_GZZB");
const QString kJobNumberField = QStringLiteral("GZH");

QString indexedName(const char *name, int index)
{
    // indexedName("edt", 2) gives "edt(2)".
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// A null box, or a widget whose class has no user property, is passed over silently, so callers
// need no check for an optional target.
void writeBoxText(QWidget *box, const QString &text)
{
    if (!box)
        return;
    const QMetaProperty p = box->metaObject()->userProperty();
    if (p.isValid())
        p.write(box, text);
}

QString readBoxText(QWidget *box)
{
    if (!box)
        return {};
    const QMetaProperty p = box->metaObject()->userProperty();
    return p.isValid() ? p.read(box).toString() : QString();
}

db::DbError connectionError()
{
    // Db() is asked for its error only while connected; otherwise one is built here with 08003,
    // the SQLSTATE for a connection that does not exist.
    return IsConnected() ? Db().lastError()
                         : db::DbError{QStringLiteral("08003"), QStringLiteral("数据库连接未打开")};
}

} // namespace

frmGetYWGZH::frmGetYWGZH(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGetYWGZH"));
    setWindowTitle(QStringLiteral("工作号"));

    auto *root = new QVBoxLayout(this);
    auto *options = new QHBoxLayout;
    const QString captions[2] = {QStringLiteral("自动生成工作号"), QStringLiteral("手工输入工作号")};
    for (int i = 0; i < 2; ++i) {
        m_rdo[i] = new controls::zvRadioButton(this);
        m_rdo[i]->setObjectName(indexedName("rdo", i));
        m_rdo[i]->setCaption(captions[i]);
        options->addWidget(m_rdo[i]);
        // i is captured by value, so each button keeps its own index after the loop has moved on.
        connect(m_rdo[i], &controls::XpStateButton::Click, this, [this, i] { rdo_Click(i); });
    }
    root->addLayout(options);

    // Both frames share one place and keep it while hidden, so switching
    // the option never squeezes the buttons.
    auto *frameSlot = new QGridLayout;
    const QString frames[2] = {QStringLiteral("请选择"), QStringLiteral("请输入")};
    for (int i = 0; i < 2; ++i) {
        m_fra[i] = new QGroupBox(frames[i], this);
        m_fra[i]->setObjectName(indexedName("fra", i));
        QSizePolicy policy = m_fra[i]->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        // sizePolicy() returned a copy, so the changed policy has to be set back to take effect.
        m_fra[i]->setSizePolicy(policy);
        frameSlot->addWidget(m_fra[i], 0, 0);
    }
    root->addLayout(frameSlot);
    const QString labels[3] = {QStringLiteral("工作号类型"), QStringLiteral("工作号预览"),
                               QStringLiteral("输入工作号")};
    auto *grid0 = new QGridLayout(m_fra[0]);
    auto *grid1 = new QGridLayout(m_fra[1]);
    for (int i = 0; i < 3; ++i) {
        QWidget *frame = i < 2 ? m_fra[0] : m_fra[1];
        QGridLayout *grid = i < 2 ? grid0 : grid1;
        m_edt[i] = new controls::zvEdit(frame);
        m_edt[i]->setObjectName(indexedName("edt", i));
        m_edt[i]->setMinimumWidth(220);
        auto *label = new QLabel(labels[i], frame);
        label->setObjectName(indexedName("lbl", i));
        // Boxes 0 and 1 fill rows 0 and 1 of the first frame; box 2 lands in row 2 % 2 = 0 of the
        // second.
        grid->addWidget(label, i % 2, 0);
        grid->addWidget(m_edt[i], i % 2, 1);
        // The slot changes the key through a reference, so it must run inside the emit; a queued
        // call would come too late for the sender to see the 0.
        connect(m_edt[i], &controls::zvEdit::KeyPress, this, &frmGetYWGZH::edt_KeyPress, Qt::DirectConnection);
    }
    // Only the listed rules can be drawn; typing a rule text is not needed.
    m_edt[0]->setEditStyle(controls::zvEdit::zvList);
    // FillRuleList does not call ShowPreview itself; the preview depends on this connection.
    connect(m_edt[0], &controls::zvEdit::Change, this, &frmGetYWGZH::ShowPreview);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cmdOK = new controls::zvCommand(this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setCaption(QStringLiteral("确定"));
    m_cmdExit = new controls::zvCommand(this);
    m_cmdExit->setObjectName(QStringLiteral("cmdExit"));
    m_cmdExit->setCaption(QStringLiteral("取消"));
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdExit);
    root->addLayout(buttons);
    // 确定 is the default button: painted so, and taken by Enter.
    m_cmdOK->setState(controls::zvCommand::Default_);
    connect(m_cmdOK, &controls::zvCommand::Click, this, &frmGetYWGZH::cmdOK_Click);
    connect(m_cmdExit, &controls::zvCommand::Click, this, &frmGetYWGZH::cmdExit_Click);

    // The frames are set here explicitly to match the first option, without relying on setValue to
    // raise Click.
    m_rdo[0]->setValue(true);
    m_fra[0]->setVisible(true);
    m_fra[1]->setVisible(false);
}

void frmGetYWGZH::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window. Refilling then would throw away the rule already chosen.
    if (!event->spontaneous())
        FillRuleList();
}

void frmGetYWGZH::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        event->accept();
        if (focusWidget() == m_cmdExit)
            cmdExit_Click();
        else
            cmdOK_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmGetYWGZH::FillRuleList()
{
    // Cleared before the query, so a failed load leaves an empty list rather than outdated rules.
    m_edt[0]->Clear();
    std::optional<db::Recordset> rs;
    if (IsConnected())
        rs = Db().query(QStringLiteral("SELECT idrule FROM inf_autoiddetail WHERE idtype = 'GZHCode' AND nullity = 0 "
                                       "ORDER BY idid ASC"));
    // Covers both a missing connection and a failed query; connectionError picks the matching
    // error.
    if (!rs) {
        reportProgramError(QStringLiteral("工作号类型下拉框加载失败!"), connectionError());
        return;
    }
    for (; !rs->eof(); rs->moveNext())
        m_edt[0]->AddItem(rs->text(QStringLiteral("idrule")));
    if (m_edt[0]->itemCount() > 0)
        m_edt[0]->setText(m_edt[0]->itemValue(0));
}

void frmGetYWGZH::ShowPreview()
{
    const QString rule = m_edt[0]->text();
    if (rule.isEmpty()) {
        m_edt[1]->setText(QString());
        return;
    }
    const QString operation = QStringLiteral("生成工作号预览失败!");
    if (!IsConnected()) {
        reportProgramError(operation, connectionError());
        return;
    }
    // The date comes from the server's clock, so a wrong date on the workstation does not alter
    // the preview.
    const QVariant now = Db().scalar(QStringLiteral("SELECT localtimestamp"));
    if (!now.isValid()) {
        reportProgramError(operation, Db().lastError());
        return;
    }
    // The rule that b_zdbm would draw by: in use first, then the lowest key.
    auto rs = Db().query(QStringLiteral("SELECT (d.idcounter + 1) AS nextcounter, a.maxnum, d.maxvalue\n"
                                        "FROM inf_autoid a\n"
                                        "LEFT JOIN inf_autoiddetail d ON a.idtype = d.idtype\n"
                                        "WHERE a.idtype = 'GZHCode' AND d.idrule = ?\n"
                                        "ORDER BY d.nullity, d.idid LIMIT 1"),
                         {rule});
    if (!rs) {
        reportProgramError(operation, Db().lastError());
        return;
    }
    if (rs->eof()) {
        reportProgramError(operation, {QStringLiteral("P0002"), QStringLiteral("没有找到编码规则：") + rule});
        return;
    }
    // A stored idcounter of 41 is previewed as 42. Nothing is written back, so the number is not
    // reserved and another draw may take it before OK is pressed.
    m_edt[1]->setText(ExpandIDRule(rule, rs->value(QStringLiteral("nextcounter")).toLongLong(),
                                   rs->value(QStringLiteral("maxnum")).toInt(),
                                   rs->value(QStringLiteral("maxvalue")).toInt(), now.toDateTime().date(), Tag));
}

void frmGetYWGZH::rdo_Click(int index)
{
    m_fra[index]->setVisible(true);
    // With two frames, 1 - index is always the other one: index 1 hides frame 0. Any index besides
    // 0 and 1 would run outside the array.
    m_fra[1 - index]->setVisible(false);
}

void frmGetYWGZH::edt_KeyPress(int &keyAscii)
{
    if (keyAscii == 13) {
        keyAscii = 0;
        cmdOK_Click();
    }
}

void frmGetYWGZH::cmdOK_Click()
{
    // The preview text is never used as the result: the automatic option draws afresh by the
    // selected rule, the manual one takes box 2 as typed.
    const QString number = m_rdo[0]->value()
        ? GetAutoID(QString(), Tag, m_edt[0]->text(), kJobNumberTable, kJobNumberField)
        : m_edt[2]->text();
    // The QPointer turns null if the caller's box was destroyed while the dialog was open, so a
    // dead box is not written to.
    if (mobjTextBoxReturn) {
        writeBoxText(mobjTextBoxReturn, number);
        // Reads the job-number box back instead of reusing number, so the second box gets the text
        // as the first one holds it after the write.
        writeBoxText(mobjTextBoxReturnHbl, readBoxText(mobjTextBoxReturn));
    } else {
        writeBoxText(mobjTextBoxReturnHbl, number);
    }
    accept();
}

void frmGetYWGZH::cmdExit_Click()
{
    reject();
}

} // namespace vt::core
