// SPDX-License-Identifier: MIT
#include "Report.h"

#include <cstdio>

namespace {
// Counts every fail call; nothing resets it, so failureCount covers the whole run.
int g_failures = 0;
}

void fail(const QString &message)
{
    ++g_failures;
    std::fprintf(stderr, "draw-artwork: %s\n", qPrintable(message));
}

int failureCount()
{
    return g_failures;
}
