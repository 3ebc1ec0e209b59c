// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// The windows the main window opens beside itself (catalogue, sets, optimizer,
// comparison) behave alike: Esc closes them, and they open next to the main
// window, within the screen, never over its menu and doll.
namespace toolwindow {

// Esc closes the window, whichever of its controls has the focus.
void closeOnEscape(QWidget *window);

// Shows and raises the window. The first time it opens to the right of the main
// window where the screen has room, else to its left, else where it covers the
// least of it; a window larger than the screen is shrunk to fit. Later it opens
// where the player left it. Without a main window it opens where the desktop puts it.
void showBeside(QWidget *window, const QWidget *mainWindow);

} // namespace toolwindow
