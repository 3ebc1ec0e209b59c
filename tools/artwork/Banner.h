// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The About window's 234 x 85 banner, a baseline JPEG at path.
void writeBanner(const QString &path);
