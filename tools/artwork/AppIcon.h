// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Writes the desktop icon into dir: fitting-room.svg and fitting-room-N.png
// for every size the desktop's icon theme asks for.
void writeAppIcon(const QString &dir);
