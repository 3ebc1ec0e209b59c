// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

// The application's one error box: error icon, one OK button, the
// application's title as caption and the message with its full stop.
namespace errorbox {

// The designed title; applicationTitle() is the one shown, in the interface's language.
inline constexpr const char *kApplicationTitleText = QT_TRANSLATE_NOOP("ErrorBox", "Примерочная (Varnhold)");
inline const QString kApplicationTitle = QString::fromUtf8(kApplicationTitleText);
QString applicationTitle();

void show(const QString &message);

// Tests capture the texts the box would show instead of opening it.
using Interceptor = std::function<void(const QString &shownText)>;
void setInterceptor(Interceptor interceptor);

// Shows the error of the exception being handled: an AppError's message,
// an empty text for anything else.
void showCurrentException();

} // namespace errorbox

// Runs one user action, the one way every window does: an error ends it
// where it arises and shows in the error box. The windows follow the
// session's changed() signal, which an action sends before the box opens.
template<typename Action> void runUserAction(Action &&action)
{
    try {
        action();
    } catch (...) {
        errorbox::showCurrentException();
    }
}
