/*
 * Edits one text in a modal window and hands it back only when the user confirms. edit() puts the
 * caller's text in sText, showEvent copies sText into the box, and the confirm button copies the
 * box back to sText and sets Tag to "1" before the window closes.
 */
#include "client/basedata/FrmBZ.h"

#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::basedata {

FrmBZ::FrmBZ(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBZ"));
    setWindowTitle(QStringLiteral("备注"));
    TxtMustBZ = new QPlainTextEdit(this);
    TxtMustBZ->setObjectName(QStringLiteral("TxtMustBZ"));
    CmdOK = new QPushButton(QStringLiteral("&1、确认"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdCancel = new QPushButton(QStringLiteral("&2、取消"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCancel);
    auto *box = new QVBoxLayout(this);
    box->addWidget(TxtMustBZ);
    box->addLayout(buttons);
    resize(480, 300);
    connect(CmdOK, &QPushButton::clicked, this, [this] {
        sText = TxtMustBZ->toPlainText();
        Tag = QStringLiteral("1");
        accept();
    });
    connect(CmdCancel, &QPushButton::clicked, this, [this] {
        Tag = QStringLiteral("2");
        reject();
    });
}

void FrmBZ::showEvent(QShowEvent *event)
{
    TxtMustBZ->setPlainText(sText);
    QDialog::showEvent(event);
}

bool FrmBZ::edit(QString &text, QWidget *parent)
{
    FrmBZ dlg(parent);
    dlg.sText = text;
    dlg.TxtMustBZ->setPlainText(text);
    ui::runModal(dlg);
    // Tag is still empty when the window is closed by Esc or its frame, so that counts as a cancel
    // too and the caller's text stays untouched.
    if (dlg.Tag != u"1")
        return false;
    text = dlg.sText;
    return true;
}

} // namespace vt::basedata
