/*
 * Takes a typed container number, has CheckContainerNumber() judge it and hands back a confirmed
 * number. The caller's number goes in through SCode before the first show, and each check stores
 * its outcome in m_result and SCode, which the confirm button relies on. A proposed number also
 * starts a short timer animation that brings the proposal into view. Tag tells
 * CheckContainerNumberDialog() how the dialog was left.
 */
#include "client/cargo/FrmBoxNoCheck.h"

#include "platform/ui/Messages.h"

#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace vt::cargo {

namespace {
// Positions in pixels of the twips the dialog was drawn in (15 twips each).
constexpr int kWidth = 265, kBoxTop = 40, kBoxHeight = 37, kTextHeight = 153, kLeft = 8;
} // namespace

FrmBoxNoCheck::FrmBoxNoCheck(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBoxNoCheck"));
    setWindowTitle(QStringLiteral("集装箱箱号校验"));
    setFixedSize(kWidth + 2 * kLeft + 90, kBoxTop + kTextHeight + 16);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    // Eleven characters are four letters, six digits and the check digit.
    Text1->setMaxLength(11);
    Text1->setGeometry(kLeft, 0 + 4, kWidth, kBoxHeight);
    QFont big(QStringLiteral("Courier New"));
    big.setPointSize(14);
    big.setBold(true);
    Text1->setFont(big);

    Text2 = new QLineEdit(QStringLiteral("ABCD1234567"), this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    Text2->setFont(big);
    Text2->setStyleSheet(QStringLiteral("background:#C0FFC0; color:#800000;"));
    Text2->setGeometry(kLeft, kBoxTop + 4, kWidth, kBoxHeight);

    Text3 = new QPlainTextEdit(this);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setReadOnly(true);
    Text3->setStyleSheet(QStringLiteral("background:#E0E0E0;"));
    Text3->setGeometry(kLeft, kBoxTop + 4, kWidth, kTextHeight);

    CmdCheck = new QPushButton(QStringLiteral("校验"), this);
    CmdCheck->setObjectName(QStringLiteral("CmdCheck"));
    CmdOK = new QPushButton(QStringLiteral("确认"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdExit = new QPushButton(QStringLiteral("退出"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    const int bx = kLeft * 2 + kWidth;
    CmdCheck->setGeometry(bx, 4, 80, 30);
    CmdOK->setGeometry(bx, kBoxTop + 4, 80, 30);
    CmdExit->setGeometry(bx, kBoxTop + 40, 80, 30);

    Timer1 = new QTimer(this);
    Timer1->setInterval(20);

    // The proposal waits out of sight, left of the dialog.
    Text2->move(Text2->x() - Text2->width(), Text2->y());
    CmdCheck->setEnabled(false);

    // setText() fires textChanged too, so a number prefilled by showEvent() enables the button
    // just as typing does.
    connect(Text1, &QLineEdit::textChanged, this,
            [this](const QString &t) { CmdCheck->setEnabled(t.trimmed().size() == 11); });
    connect(CmdCheck, &QPushButton::clicked, this, [this] { Check(); });
    // Without a usable result the click does nothing and the dialog stays open. What the caller
    // receives is SCode as the last check set it, not the text in the box.
    connect(CmdOK, &QPushButton::clicked, this, [this] {
        if (m_result == Result::None)
            return;
        Tag = QStringLiteral("1");
        accept();
    });
    connect(CmdExit, &QPushButton::clicked, this, [this] {
        Tag = QStringLiteral("2");
        reject();
    });
    connect(Timer1, &QTimer::timeout, this, [this] { tick(); });
}

// SCode is read here because the caller sets it after construction. m_loaded keeps a later show
// from overwriting what was typed.
void FrmBoxNoCheck::showEvent(QShowEvent *event)
{
    if (!m_loaded) {
        m_loaded = true;
        if (!SCode.isEmpty())
            Text1->setText(SCode.trimmed());
        else
            Text3->setPlainText(QStringLiteral("  在上面的文本框中输入需要校验的箱号并按“校验”按钮。"));
    }
    QDialog::showEvent(event);
}

void FrmBoxNoCheck::Check()
{
    const ContainerCheckResult r = CheckContainerNumber(Text1->text());
    Text3->setPlainText(r.message);
    switch (r.result) {
    // Clearing SCode and m_result blocks the confirm button, and emptying the box disables the
    // check button through textChanged.
    case ContainerCheck::FormatError:
        SCode.clear();
        m_result = Result::None;
        Text1->clear();
        Text1->setFocus();
        return;
    case ContainerCheck::Correct:
        Text1->selectAll();
        Text1->setFocus();
        m_result = Result::Correct;
        SCode = r.number;
        return;
    // SCode takes the proposal at once, so it can be confirmed before the animation ends.
    case ContainerCheck::Proposed:
        Text2->setText(r.number);
        m_result = Result::Proposed;
        SCode = r.number;
        Text1->selectAll();
        Timer1->start();
        return;
    }
}

void FrmBoxNoCheck::tick()
{
    // The message box slides down, then the proposal slides in from the left.
    const int stop = kBoxTop + 4 + 47, slideFrom = kBoxTop + 4 + 40;
    // Top and height change by the same 5 pixels, so the bottom edge stays put: y runs 44, 49 and
    // so on to 94 while the height falls from 153 to 103.
    if (Text3->y() < stop)
        Text3->setGeometry(Text3->x(), Text3->y() + 5, Text3->width(), Text3->height() - 5);
    // Text2 starts at x = 8 - 265 = -257 and first moves on the eighth tick, when Text3 reaches y
    // = 84. After 33 steps of 8 it stands at 7, and the next tick sets it to 8 and stops the
    // timer.
    if (Text3->y() >= slideFrom && Text2->x() < kLeft - 5) {
        Timer1->setInterval(3);
        Text2->move(qMin(Text2->x() + 8, kLeft), Text2->y());
    } else if (Text2->x() >= kLeft - 5) {
        Text2->move(kLeft, Text2->y());
        Timer1->stop();
        Text1->selectAll();
        Text1->setFocus();
    }
}

bool CheckContainerNumberDialog(QWidget *parent, QString &number)
{
    FrmBoxNoCheck dlg(parent);
    dlg.SCode = number;
    ui::runModal(dlg);
    // Closing with Escape leaves Tag empty, which counts as cancelled like "2"; number is then
    // left unchanged.
    if (dlg.Tag != QLatin1String("1"))
        return false;
    number = dlg.SCode;
    return true;
}

} // namespace vt::cargo
