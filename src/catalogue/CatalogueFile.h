// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/AppError.h"

#include <QString>

#include <functional>

class QProcess;

// What kind of file a catalogue is, told by its first bytes, and the reading
// of Jet files in a process of their own.
namespace cataloguefile {

enum class Format {
    Sqlite,
    Jet,
    Neither,
    Unreadable, // missing, or cannot be opened for reading
    NotAFile, // a FIFO, a device, a folder: never read, as it may never end
};

Format formatOf(const QString &path);

// The copy made of a catalogue could not be written (a full disk, a failing
// folder): the catalogue itself may be sound. The message is the reason alone.
class CopyNotWritten : public AppError {
public:
    using AppError::AppError;
};

// The bounds of the process reading a Jet file: they grow with what the file
// really holds (its allocated blocks), not its apparent size.
struct ReadingLimits {
    unsigned long cpuSeconds;
    int wallMilliseconds;
    unsigned long addressSpaceBytes;
    bool operator==(const ReadingLimits &) const = default;
};
ReadingLimits readingLimitsFor(const QString &jetPath);

// The catalogue tool "fitting-catalogue": the file named by the environment
// variable FITTING_CATALOGUE when it is set, else the one beside the running
// program.
QString toolPath();

// How the wait for the reading process ended.
enum class ReaderWait { Finished, TimedOut, GivenUp };
// Waits at most `milliseconds` for `reader`, which reads the file at `jetPath`.
// The default blocks; a window may keep its events going and let the player
// give up.
using ReaderWaiter = std::function<ReaderWait(QProcess &reader, const QString &jetPath, int milliseconds)>;

// Copies every table of the Jet file at `jetPath` into a new SQLite file at
// `sqlitePath` (which may exist only as an empty file). The reading runs in
// the catalogue tool's own process with bounded memory and time, so that a
// damaged or hostile file ends in an AppError, never in a crash or a hang of
// this one; a copy that cannot be written raises CopyNotWritten. With
// `showProgress` the tool reports progress on standard error. A reading the
// waiter gives up ends the process with an AppError.
void convertJetInChild(const QString &jetPath, const QString &sqlitePath, bool showProgress = false,
                       const ReaderWaiter &wait = {});

// The tool's internal command that does the reading of convertJetInChild:
// `fitting-catalogue <kJetCommand> [--progress] JET SQLITE`. It writes its
// error message, if any, to standard output, and exits with kCopyNotWritten
// when the failure was in writing the copy.
inline constexpr char kJetCommand[] = "read-jet";
inline constexpr int kCopyNotWritten = 3;

} // namespace cataloguefile
