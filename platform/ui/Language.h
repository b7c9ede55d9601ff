#pragma once
// The program speaks Chinese: the default locale (month and day names of
// the calendars, number formats of the standard dialogs) and Qt's own
// translations of its dialogs, buttons and context menus.
#include <QString>

namespace vt::ui {

// Sets the Chinese locale and loads Qt's Chinese translations from Qt's
// translation folder; false when the translations are missing (the program
// still runs, with Qt's English texts).
bool installChineseLanguage();

// The folder the translations are read from.
QString qtTranslationFolder();

} // namespace vt::ui
