// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

// The application's one error box: error icon, one OK button, the
// application's title as caption and the message with its full stop.
namespace ErrorBox {

inline const QString kApplicationTitle = QStringLiteral("Примерочная (Varnhold)");

void show(const QString &message);

// Tests capture the texts the box would show instead of opening it.
using Interceptor = std::function<void(const QString &shownText)>;
void setInterceptor(Interceptor interceptor);

// Shows the error of the exception being handled: an AppError's message,
// an empty text for anything else.
void showCurrentException();

} // namespace ErrorBox

// Runs one user action. An error ends it where it arises; `after` then
// mirrors what the action changed before the error box opens.
template<typename Action, typename After> void runUserAction(Action &&action, After &&after)
{
    try {
        action();
    } catch (...) {
        after();
        ErrorBox::showCurrentException();
        return;
    }
    after();
}
