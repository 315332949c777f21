// The window icon of every window of the program.
#pragma once

// Gives the application its icon, 16, 32 and 64 pixels square, from pixels compiled into the
// program: no picture is read or decoded, so none of Qt's image plug-ins is loaded.
void SetWindowIcon();
