// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Problems are reported and counted rather than thrown, so one bad picture
// does not stop the others from being painted.
void fail(const QString &message);
int failureCount();
