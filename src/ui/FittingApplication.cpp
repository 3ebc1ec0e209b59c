// SPDX-License-Identifier: MIT
#include "FittingApplication.h"

#include "ErrorBox.h"
#include "Look.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

#include <QDir>

#include <memory>

TForm1 *Form1 = nullptr;
TForm2 *Form2 = nullptr;
TForm3 *Form3 = nullptr;
TForm4 *Form4 = nullptr;

FittingApplication::FittingApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool FittingApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorBox::showCurrentException();
        return true;
    }
}

int runFittingRoom(int argc, char *argv[])
{
    FittingApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("fitting-room"));
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TForm3> form3;
    std::unique_ptr<TForm4> form4;
    try {
        form1 = std::make_unique<TForm1>(QDir::current());
        Form1 = form1.get();
        form2 = std::make_unique<TForm2>(form1->session(), form1.get());
        Form2 = form2.get();
        form3 = std::make_unique<TForm3>(form1.get());
        Form3 = form3.get();
        form4 = std::make_unique<TForm4>(form1.get());
        Form4 = form4.get();
        form1->attachDialogs(Form2, Form3, Form4);
        Look::centreOnDesktop(Form1);
        Form1->show();
        app.exec();
    } catch (...) {
        ErrorBox::showCurrentException();
    }
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Form4 = nullptr;
    return 0;
}
