#pragma once
// What the picture programs share: they show windows over the demo
// database for a person to look at; none of them is a test.
class QString;
class QWidget;

namespace vt::test {

// Opens the demo database (VT_TEST_PGHOST, VT_TEST_PGPORT, VT_TEST_PGUSER,
// VT_SHOTS_DB, VT_SHOTS_PASSWORD) signed in as the demo administrator.
bool openDemoForShots();

// Shows the window, lets it settle and saves its picture as file in
// VT_SHOTS_DIR.
void saveWindowShot(QWidget &w, const QString &file);

// Lets the shown windows settle and saves the whole screen as file in
// VT_SHOTS_DIR (a dialog over its window, a question over both).
void saveScreenShot(const QString &file);

} // namespace vt::test
