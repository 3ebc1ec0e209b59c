// SPDX-License-Identifier: MIT
#include "ui/CatalogueReadingWindow.h"

#include "ui/ErrorBox.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace cataloguereading {

namespace {

using cataloguefile::ReaderWait;

// Waits quietly first, for at most kQuietMilliseconds or the whole wait if that is shorter. Only a
// reader still running after that gets the modal progress window, which stays until the reader
// finishes, the user cancels or the overall deadline passes.
ReaderWait waitInWindow(QWidget *parent, QProcess &reader, const QString &jetPath, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    if (reader.waitForFinished(std::min(kQuietMilliseconds, milliseconds)))
        return ReaderWait::Finished;
    // waitForFinished also returns false when the process is not running, for example when it
    // never started, so that case counts as finished.
    if (reader.state() == QProcess::NotRunning)
        return ReaderWait::Finished;
    if (deadline.hasExpired())
        return ReaderWait::TimedOut;

    QProgressDialog window(QCoreApplication::translate("CatalogueReadingWindow", "Чтение каталога %1…")
                               .arg(QDir::toNativeSeparators(jetPath)),
                           QCoreApplication::translate("CatalogueReadingWindow", "Отмена"), 0, 0,
                           parent && parent->isVisible() ? parent : nullptr);
    window.setObjectName(u"CatalogueReading"_s);
    window.setWindowTitle(errorbox::kApplicationTitle);
    window.setWindowModality(Qt::ApplicationModal);
    // Closing it gives up the reading; it is never what ends the program.
    window.setAttribute(Qt::WA_QuitOnClose, false);

    QEventLoop loop;
    // This stays TimedOut unless the finished or canceled handler runs first.
    ReaderWait outcome = ReaderWait::TimedOut;
    const auto end = [&](ReaderWait how) {
        outcome = how;
        loop.quit();
    };
    QObject::connect(&reader, &QProcess::finished, &loop, [&] { end(ReaderWait::Finished); });
    QObject::connect(&window, &QProgressDialog::canceled, &loop, [&] { end(ReaderWait::GivenUp); });
    // The timer uses what is left of the same deadline, so the quiet wait counts toward the limit.
    QTimer::singleShot(int(deadline.remainingTime()), &loop, [&] { end(ReaderWait::TimedOut); });
    window.show();
    loop.exec();
    return outcome;
}

} // namespace

cataloguefile::ReaderWaiter windowWaiter(QWidget *parent)
{
    // The QPointer becomes null if the parent widget is deleted first, and then the window opens
    // without a parent.
    return [parent = QPointer<QWidget>(parent)](QProcess &reader, const QString &jetPath, int milliseconds) {
        return waitInWindow(parent, reader, jetPath, milliseconds);
    };
}

} // namespace cataloguereading
