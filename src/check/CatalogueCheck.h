// SPDX-License-Identifier: MIT
#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <vector>

// What `fitting-catalogue check` finds in a catalogue folder: the breaches of
// what the fitting room relies on in "BASE.dat" and "images/", each said with
// what the program will do about it.
namespace cataloguecheck {

enum class Severity {
    Error, // the program stops with an error, or shows figures the catalogue does not mean
    Warning, // the program goes on, but not the way the catalogue's author most likely meant
};

struct Finding {
    Severity severity = Severity::Error;
    QString table; // "TABLE1", "TABLE2" or "images"
    int row = 0; // 1-based in stored order; 0 for the table or a picture of its own
    QString name; // the row's name, or the picture's file name
    QString message;
};

struct Report {
    std::vector<Finding> findings; // by table, then row
    int items = 0; // rows of TABLE1
    int setRows = 0; // rows of TABLE2
    int count(Severity severity) const;
};

// Reads DIR/BASE.dat and DIR/images through the program's own catalogue and
// picture code and checks them. Raises AppError when the catalogue cannot be
// opened (the messages of the connection and of each table that failed).
Report checkCatalogue(const QDir &dir);

// `check [DIR] [--json]`, given the arguments after "check": one finding a
// line (text or JSON), then a summary line. Returns the exit status: 0 no
// errors, 1 errors, 2 the catalogue cannot be read (or a wrong command line).
int runCheckCommand(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace cataloguecheck
