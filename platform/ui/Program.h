#pragma once
// The programs of the suite as their users meet them: the name that titles
// a box (in Chinese) and the icon of every window and box.
#include <QString>

namespace vt::ui {

// The client, the print program, the server-link settings.
enum class Program { Office, Print, ServerLink };
inline constexpr Program kPrograms[] = {Program::Office, Program::Print, Program::ServerLink};

// Sets a program up at its start: its name (Latin, for the window system),
// its name in Chinese, which titles a box without a Chinese title of its
// own (programTitle()), and its icon on every window and box.
void setProgram(Program program);
// A program's name in Chinese.
QString programTitle(Program program);

} // namespace vt::ui
