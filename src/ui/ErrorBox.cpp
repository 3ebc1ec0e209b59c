// SPDX-License-Identifier: MIT
#include "ui/ErrorBox.h"

#include "catalogue/AppError.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace errorbox {
namespace {
// A function-local static, created on first use; it stays empty until setInterceptor gives it a
// function.
Interceptor &interceptor()
{
    static Interceptor instance;
    return instance;
}
} // namespace

QString applicationTitle()
{
    return QCoreApplication::translate("ErrorBox", kApplicationTitleText);
}

void setInterceptor(Interceptor i)
{
    interceptor() = std::move(i);
}

void show(const QString &message)
{
    // The text is completed before the interceptor sees it, so tests capture exactly what the box
    // would show.
    const QString text = errorBoxText(message);
    if (interceptor()) {
        interceptor()(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok);
    box.exec();
}

void showCurrentException()
{
    try {
        // Rethrows the exception being handled, so this may be called only from inside a catch
        // handler; with no current exception the language calls std::terminate.
        throw;
    } catch (const AppError &e) {
        show(e.message());
    } catch (...) {
        show(QString());
    }
}

} // namespace errorbox
