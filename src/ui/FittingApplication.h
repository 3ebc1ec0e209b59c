// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>

// The application object: a last net under the event loop, so that no error
// ever leaves an event handler uncaught.
class FittingApplication : public QApplication {
    Q_OBJECT
public:
    FittingApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Start-up, the event loop and the end: always exit code 0.
int runFittingRoom(int argc, char *argv[]);
