// SPDX-License-Identifier: MIT
#include "catalogue/AppError.h"

QString errorBoxText(const QString &message)
{
    // "Gone" becomes "Gone."; "Stop!" and "Done." stay, as '!' sorts before '.'.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}
