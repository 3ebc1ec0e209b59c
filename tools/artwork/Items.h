// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The empty-slot picture NONE.bmp and a 50 x 50 picture for every item of the
// catalogue database, named after the item. Returns how many items were written.
int writeItems(const QString &dir, const QString &database);
