// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

// Files the program writes are whole or untouched: the bytes go to a
// temporary file beside the target, are synced to the disk, and only then
// renamed over it. Any failure leaves the old file as it was and raises an
// AppError "Cannot write PATH: REASON".
namespace wholefile {

// Writes `bytes` to `path` this way. A file replaced keeps its permissions;
// a path that names something other than a regular file is refused.
void write(const QString &path, QByteArrayView bytes);

// Syncs the file at `path` to the disk; raises AppError naming `shownPath`
// and the reason when the disk refuses what was written.
void sync(const QString &path, const QString &shownPath);

// Opens `file` for reading when its path names a regular file, without
// waiting on a FIFO or a device; returns the reason when it does not open.
QString openRegular(QFile &file);

// Temporary files and folders of a run are named `prefix`, the process id,
// "." and six random characters; this is the template QTemporaryFile and
// QTemporaryDir take for them in `folder`.
QString runTemplate(const QString &folder, const QString &prefix);
// Removes from `folder` what runs that have ended left there under `prefix`,
// say when they were killed.
void removeLeftovers(const QString &folder, const QString &prefix);

// The reason of the last failed system call, as the system words it.
QString lastReason();

} // namespace wholefile
