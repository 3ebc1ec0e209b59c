// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The fourteen 24 x 24 parameter and resource icons, as palette BMPs in dir.
void writeIcons(const QString &dir);
