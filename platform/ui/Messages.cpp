#include "platform/ui/Messages.h"
#include "platform/ui/Program.h"
#include "platform/ui/Working.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QAbstractButton>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QScreen>
#include <QSpacerItem>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStringList>

namespace vt::ui {
namespace {

MessageSink &sinkRef()
{
    static MessageSink sink;
    return sink;
}

ModalHook &modalHookRef()
{
    static ModalHook hook;
    return hook;
}

WorkingHook &workingHookRef()
{
    static WorkingHook hook;
    return hook;
}

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// What a title bar needs beside its text: the window's icon and its
// buttons.
constexpr int kTitleBarParts = 150;

// The width a title bar needs to show title whole.
int titleBarWidth(const QString &title)
{
    // The window system adds the program's name; title bars often set the
    // title in bold.
    QString shown = title;
    if (!QGuiApplication::applicationDisplayName().isEmpty())
        shown += QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(shown) + kTitleBarParts;
}

// A box is at least as wide as its title bar needs (Qt's own allowance
// leaves out the program's name and the bar's buttons), within the screen.
void widenForTitle(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    int width = titleBarWidth(box.windowTitle());
    if (const QScreen *screen = box.screen())
        width = qMin(width, screen->availableGeometry().width() - 80);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

Answer boxAnswer(const Message &m)
{
    QMessageBox box(toQt(m.icon), m.title, m.text, QMessageBox::NoButton, QApplication::activeWindow());
    box.setWindowIcon(QApplication::windowIcon());
    widenForTitle(box);
    if (!m.detail.isEmpty())
        box.setDetailedText(m.detail);
    switch (m.buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    const std::pair<QMessageBox::StandardButton, const char *> captions[] = {
        {QMessageBox::Ok, "确定"}, {QMessageBox::Cancel, "取消"}, {QMessageBox::Yes, "是"}, {QMessageBox::No, "否"}};
    for (const auto &[button, caption] : captions) {
        if (QAbstractButton *b = box.button(button))
            b->setText(QString::fromUtf8(caption));
    }
    if (m.defaultNo && box.button(QMessageBox::No))
        box.setDefaultButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return m.buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
}

// A message fits a screen whatever a value in it holds (a file name of
// thousands of characters, a long server text): a long line keeps its start
// and end, and lines beyond a screenful are left out.
QString boundedText(const QString &text)
{
    constexpr qsizetype kLineChars = 240, kHead = 160, kTail = 60, kLines = 40;
    QStringList lines = text.split(QLatin1Char('\n'));
    const bool cut = lines.size() > kLines;
    if (cut)
        lines.resize(kLines);
    for (QString &line : lines)
        if (line.size() > kLineChars)
            line = line.left(kHead) + QStringLiteral("……") + line.right(kTail);
    if (cut)
        lines << QStringLiteral("……");
    return lines.join(QLatin1Char('\n'));
}

// When the server cannot be reached every step after the first failed one
// fails the same way: one press says so once. The texts are the database
// layer's for a server it cannot reach and for a link that broke.
bool isServerAwayText(const QString &text)
{
    return text.contains(QStringLiteral("无法连接数据库服务器")) || text.contains(QStringLiteral("与数据库服务器的连接已中断"));
}

// A commit whose answer was lost with the server away: whether the save
// stands is unknown, and the database layer's text says so and what to do.
// A window that wraps it in its own failure words (保存失败, 未保存, an
// error code) would tell a save that may be stored as failed and invite a
// second one: the box says the database layer's words alone.
QString commitUnknownAlone(const QString &text)
{
    static const QString head = QStringLiteral("与数据库服务器的连接在提交时中断，服务器无法告知");
    static const QString tail = QStringLiteral("再决定是否重新操作。");
    const qsizetype from = text.indexOf(head);
    if (from < 0)
        return {};
    const qsizetype to = text.indexOf(tail, from);
    if (to < 0)
        return {};
    return text.mid(from, to + tail.size() - from);
}

bool g_serverAwaySaid = false;
int g_messagesUp = 0; // messages being shown (a box's own loop is no new press)

std::function<quint64()> &standingCommitRef()
{
    static std::function<quint64()> f;
    return f;
}
quint64 standingCommit() { return standingCommitRef() ? standingCommitRef()() : 0; }
// The standing commit as the press began, and what the press has said.
quint64 g_pressCommit = 0;
PressSaid g_pressSaid;
quint64 g_pressNumber = 0;

void beginPress()
{
    ++g_pressNumber;
    g_serverAwaySaid = false;
    g_pressSaid = {};
    g_pressCommit = standingCommit();
}

// The press's own save stands: its commit came in this press and nothing
// was begun after it.
bool savedInPress()
{
    const quint64 now = standingCommit();
    return now != 0 && now != g_pressCommit;
}

// A box that says the press's work is done.
bool saysDone(const QString &text)
{
    return !text.contains(QStringLiteral("失败")) && !text.contains(QStringLiteral("未保存"))
        && (text.contains(QStringLiteral("成功")) || text.contains(QStringLiteral("完成"))
            || text.contains(QStringLiteral("已保存")) || text.contains(QStringLiteral("已经保存")));
}

// A press ends when the event loop waits for the next input with no
// message up.
void watchPresses()
{
    static bool watching = false;
    if (watching || !QCoreApplication::instance())
        return;
    if (auto *dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread())) {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] {
            if (g_messagesUp == 0)
                beginPress();
        });
        watching = true;
    }
}

} // namespace

void newPress()
{
    beginPress();
}

void setStandingCommit(std::function<quint64()> mark)
{
    standingCommitRef() = std::move(mark);
    g_pressCommit = standingCommit();
}

QString storedNotShownText()
{
    return QStringLiteral("本次的内容已保存，数据库服务器已确认。\n但保存后与数据库服务器的连接中断，本窗口未能显示保存后的内容。"
                          "请不要再次保存：待服务器恢复后关闭本窗口，重新打开查看。");
}

PressSaid pressSaid() { return g_pressSaid; }
quint64 pressNumber() { return g_pressNumber; }
void setPressSaid(const PressSaid &said) { g_pressSaid = said; }

namespace {

struct ProgramLook {
    Program program;
    const char *displayName; // the window system's
    const char *title;       // the boxes'
    char letter;             // on the icon
    QRgb colour;
};

constexpr ProgramLook kLooks[] = {
    {Program::Office, "Vantorra", "货运代理管理系统", 'V', qRgb(31, 78, 140)},
    {Program::Print, "Stampel", "打印程序", 'S', qRgb(46, 125, 50)},
    {Program::ServerLink, "Hostwise", "数据库服务器设置", 'H', qRgb(121, 85, 72)},
};

const ProgramLook &lookOf(Program program)
{
    for (const ProgramLook &l : kLooks)
        if (l.program == program)
            return l;
    return kLooks[0];
}

QString &currentTitle()
{
    static QString title;
    return title;
}

// The program's letter on its colour, drawn at the sizes title bars and
// task bars ask for.
QIcon drawnIcon(const ProgramLook &look)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(look.colour));
        p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(qMax(8, int(size * 0.7)));
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(QLatin1Char(look.letter)));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Whether a title is in the user's words: it holds Chinese.
bool hasChinese(const QString &text)
{
    for (const QChar c : text)
        if (c.script() == QChar::Script_Han)
            return true;
    return false;
}

} // namespace

void setProgram(Program program)
{
    const ProgramLook &look = lookOf(program);
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(look.displayName));
    currentTitle() = QString::fromUtf8(look.title);
    QApplication::setWindowIcon(drawnIcon(look));
}

QString programTitle(Program program)
{
    return QString::fromUtf8(lookOf(program).title);
}

QString programTitle()
{
    return currentTitle().isEmpty() ? kDefaultTitle : currentTitle();
}

Answer showMessage(const QString &text, Icon icon, const QString &title, Buttons buttons)
{
    return showMessage(Message{text, icon, title, buttons, QString()});
}

Answer showMessage(const Message &message)
{
    Message m = message;
    m.text = boundedText(m.text);
    // Every box in the user's words, with an icon that says what it is.
    if (!hasChinese(m.title))
        m.title = programTitle();
    if (m.icon == Icon::None)
        m.icon = m.buttons == Buttons::Ok ? Icon::Information : Icon::Question;
    watchPresses();
    bool settles = false;
    if (m.buttons == Buttons::Ok) {
        // The press's outcome is said: its window's own words after it
        // (success, failure, a read that failed) tell nothing new.
        if (g_pressSaid.settled)
            return Answer::Ok;
        if (const QString alone = commitUnknownAlone(m.text); !alone.isEmpty()) {
            if (alone != m.text) {
                m.text = alone;
                m.icon = Icon::Warning;
                if (m.title == QStringLiteral("程序错误"))
                    m.title = kDefaultTitle;
            }
            settles = true;
        } else if (isServerAwayText(m.text) && savedInPress()) {
            // A read after the press's stored save: said as stored, once.
            if (g_pressSaid.doneSaid)
                return Answer::Ok;
            m.text = storedNotShownText();
            m.icon = Icon::Information;
            if (m.title == QStringLiteral("程序错误"))
                m.title = kDefaultTitle;
            settles = true;
        }
        if (settles)
            g_pressSaid.settled = true;
        if (saysDone(m.text))
            g_pressSaid.doneSaid = true;
    }
    if (m.buttons == Buttons::Ok && isServerAwayText(m.text)) {
        if (g_serverAwaySaid)
            return Answer::Ok; // said already in this press
        g_serverAwaySaid = true;
    }
    ++g_messagesUp;
    const Answer a = sinkRef() ? sinkRef()(m) : boxAnswer(m);
    --g_messagesUp;
    return a;
}

bool askYesNo(const QString &text, const QString &title, Icon icon)
{
    return showMessage(text, icon, title, Buttons::YesNo) == Answer::Yes;
}

void showProgramError(const QString &operation, const QString &code, const QString &reason)
{
    showMessage(operation + QStringLiteral("\n错误码:") + code + QStringLiteral("\n错误原因:") + reason,
                Icon::Critical, QStringLiteral("程序错误"));
}

MessageSink setMessageSink(MessageSink sink)
{
    MessageSink previous = std::move(sinkRef());
    sinkRef() = std::move(sink);
    return previous;
}

int runModal(QDialog &dialog)
{
    if (modalHookRef())
        return modalHookRef()(dialog);
    return dialog.exec();
}

QColor chooseColour(const QColor &start, QWidget *parent)
{
    QColorDialog dialog(start, parent);
    if (runModal(dialog) != QDialog::Accepted)
        return QColor();
    return dialog.selectedColor();
}

QString chooseFile(QWidget *parent, const QString &caption, const QString &start, const QString &filter, bool save)
{
    QFileDialog dialog(parent, caption, start);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!filter.isEmpty())
        dialog.setNameFilters(filter.split(QStringLiteral(";;")));
    if (runModal(dialog) != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

ModalHook setModalHook(ModalHook hook)
{
    ModalHook previous = std::move(modalHookRef());
    modalHookRef() = std::move(hook);
    return previous;
}

void showWhileWorking(QDialog &dialog)
{
    if (workingHookRef()) {
        workingHookRef()(dialog);
        return;
    }
    // A progress dialog with a minimum duration shows itself once its work
    // has run that long: short work does not flash a window.
    if (auto *progress = qobject_cast<QProgressDialog *>(&dialog); progress && progress->minimumDuration() > 0)
        return;
    dialog.show();
}

WorkingHook setWorkingHook(WorkingHook hook)
{
    WorkingHook previous = std::move(workingHookRef());
    workingHookRef() = std::move(hook);
    return previous;
}

} // namespace vt::ui
