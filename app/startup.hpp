// What the program sets up around its application object.
#pragma once

class QCoreApplication;

// Before the application object is made: a start with no screen to open the window on ends
// with one French line and exit code 1, not Qt's advice in English and an abort. What Qt says
// while it starts is held, and said once the start has gone well.
void HoldStartMessages();
void ReleaseStartMessages();

// Right after the application object is made, in the program and in every test of the window,
// what every window of the program relies on, once for the whole process: the window's
// typeface stands in where it is not installed, a screen reader reads the window as a window
// and the announcements as notifications, and a focused push button is ringed.
void PrepareApplication();

// The texts Qt itself shows (a field's context menu, its shortcuts...) in French, whatever the
// user's language, as the rest of the program is French. False when they are not installed. The
// file is read when Qt first asks for one of its texts, not at the start.
bool LoadFrenchQtTexts(QCoreApplication &application);

// The line said when there is no screen.
extern const char *const kNoScreenMessage;
