/*
 * Two modal text editors that return their result in different ways. FrmEditText hands the trimmed
 * text over through the shared pick of the core module, from which edit() copies it into the
 * caller's string. frmCommEditor writes straight into the edit box that mobjedt points to, so its
 * opener sets that box and the caption before showing it.
 */
#include "client/basedata/TextEditors.h"

#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "platform/ui/Messages.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

namespace vt::basedata {

FrmEditText::FrmEditText(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmEditText"));
    setWindowTitle(QStringLiteral("文字编辑器"));
    TxtEdit = new QPlainTextEdit(this);
    TxtEdit->setObjectName(QStringLiteral("TxtEdit"));
    CmdOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOk);
    buttons->addWidget(CmdCancel);
    auto *box = new QVBoxLayout(this);
    box->addWidget(TxtEdit);
    box->addLayout(buttons);
    resize(520, 320);
    connect(CmdOk, &QPushButton::clicked, this, [this] {
        // The pick is filled before accept(), so the text is in place when the modal run ends; 取消
        // leaves the pick as edit() emptied it.
        core::editPicked().text = TxtEdit->toPlainText().trimmed();
        accept();
    });
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmEditText::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred across, a little above the middle (500 twips are about 33
    // pixels), kept on the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        const int x = room.left() + (room.width() - width()) / 2;
        // With a screen area 1040 high starting at 0 and a dialog 320 high, y is 360 - 33 = 327. A
        // dialog 1000 high would give 20 - 33 = -13, which the maximum raises to 0 so the title
        // stays reachable.
        const int y = std::max(room.top(), room.top() + (room.height() - height()) / 2 - 33);
        move(x, y);
    }
}

bool FrmEditText::edit(QString &text, QWidget *opener, const QString &state)
{
    // Emptied before the dialog runs, because a text left by an earlier pick would otherwise look
    // like a confirmed edit after 取消.
    core::editPicked().text.clear();
    FrmEditText dlg(opener);
    dlg.CurrentFrm = opener;
    dlg.TextState = state;
    dlg.TxtEdit->setPlainText(text);
    ui::runModal(dlg);
    // The pick alone decides: it is empty after 取消 and also when the confirmed text was only
    // blanks, and in both cases the caller's text stays.
    if (core::picked().text.isEmpty())
        return false;
    text = core::picked().text;
    return true;
}

frmCommEditor::frmCommEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCommEditor"));
    auto *sss = new QSplitter(Qt::Vertical, this);
    sss->setObjectName(QStringLiteral("sss"));
    edt = new QPlainTextEdit(sss);
    edt->setObjectName(QStringLiteral("edt"));
    auto *pic = new QWidget(sss);
    pic->setObjectName(QStringLiteral("pic1"));
    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), pic);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdExit = new QPushButton(QStringLiteral("退出(&X)"), pic);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    auto *buttons = new QHBoxLayout(pic);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    // The text area takes the extra height when the window grows, while the button strip keeps its
    // size.
    sss->setStretchFactor(0, 1);
    auto *box = new QVBoxLayout(this);
    box->addWidget(sss);
    resize(520, 360);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // Without a box to write into there is nothing to confirm.
        if (mobjedt)
            mobjedt->setText(edt->toPlainText());
        accept();
    });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

void frmCommEditor::showEvent(QShowEvent *event)
{
    setWindowTitle(QStringLiteral("编辑【") + mstrCaption + QStringLiteral("】"));
    // The text is fetched at each showing, not in the constructor, when mobjedt is still unset.
    // The QPointer becomes null if the box is destroyed, which this test and the one in the 确定
    // handler rely on.
    if (mobjedt)
        edt->setPlainText(mobjedt->text());
    QDialog::showEvent(event);
}

} // namespace vt::basedata
