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

class TForm1;
class TForm2;
class TForm3;
class TForm4;

// The four windows, created once, in this order, and kept to the end.
extern TForm1 *Form1;
extern TForm2 *Form2;
extern TForm3 *Form3;
extern TForm4 *Form4;

// Start-up, the event loop and the end: always exit code 0.
int runFittingRoom(int argc, char *argv[]);
