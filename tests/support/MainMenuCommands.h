#pragma once
// The main window's menu commands as the program built them, each with its
// "menu/command" name; the user menu (which changes who is signed in or
// ends the program) left out. The tests that press every main-menu window
// read their list here, so a command added later is pressed too.
#include <QAction>
#include <QApplication>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>

namespace vt::test {

struct MenuCommands {
    QList<QAction *> actions;
    QStringList names;
};

inline MenuCommands mainMenuCommands(QMenuBar *bar)
{
    MenuCommands out;
    for (QAction *top : bar->actions()) {
        if (!top->menu() || top->text() == QStringLiteral("用户信息"))
            continue;
        for (QAction *a : top->menu()->actions())
            if (!a->isSeparator() && !a->menu()) {
                out.actions << a;
                out.names << top->text() + u'/' + a->text();
            }
    }
    return out;
}

// A command that ends its window ("关闭", "返回", "确定", ...): the tests
// that press every command press it last.
inline bool closesWindow(const QString &caption)
{
    for (const char *word : {"关闭", "退出", "返回", "取消", "确定", "确认"})
        if (caption.contains(QString::fromUtf8(word)))
            return true;
    return false;
}

// The windows that came after `before` go, without asking (the caller
// keeps a message recorder for what they would say); keep stays.
inline void closeWindowsSince(const QWidgetList &before, const QWidget *keep)
{
    for (QWidget *t : QApplication::topLevelWidgets())
        if (!before.contains(t) && t != keep && t->isWindow()) {
            t->hide();
            t->deleteLater();
        }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace vt::test
