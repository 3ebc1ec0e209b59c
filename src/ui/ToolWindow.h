// SPDX-License-Identifier: MIT
#pragma once

class QScrollArea;
class QWidget;

// The windows the main window opens beside itself (catalogue, sets, optimizer,
// comparison) behave alike: Esc closes them, and they open next to the main
// window, within the screen, never over its menu and doll.
namespace toolwindow {

// Esc closes the window, whichever of its controls has the focus.
void closeOnEscape(QWidget *window);

// Shows and raises the window. The first time it opens as large as its contents
// ask, to the right of the main window where the screen has room, else to its
// left, else where it covers the least of it; a window larger than the screen
// is shrunk to fit. Later it opens
// where the player left it. Without a main window it opens where the desktop puts it.
void showBeside(QWidget *window, const QWidget *mainWindow);

// `content` in a frameless scroll area that asks for all of it, so that the
// window opens showing everything where the screen has room and scrolls
// where it has not. The area takes the background of the window.
QScrollArea *scrollable(QWidget *content);

} // namespace toolwindow
