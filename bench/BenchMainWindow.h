#pragma once
// The program's main window, shown and painted with its first list before
// a bench opens the window it times: a clerk's session always has it, and
// it loads what a session's first window of any kind would otherwise load
// (the local layout file's driver, the Chinese fonts, the first glyphs).
#include "bench/BenchKit.h"
#include "client/core/LoginSession.h"
#include "client/mainwindow/MDIFrmMain.h"

#include <QApplication>

namespace vtbench {

struct MainWindowBeside {
    vt::mainwindow::MDIFrmMain window;
    MainWindowBeside()
    {
        vt::core::editLogin().accountSetName = QStringLiteral("演示帐套");
        window.resize(1280, 720);
        window.show();
        settle(&window);
    }
};

} // namespace vtbench
