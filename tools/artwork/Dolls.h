// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The seven 176 x 205 paper dolls, kukla1.bmp to kukla7.bmp, one per faction.
void writeDolls(const QString &dir);
