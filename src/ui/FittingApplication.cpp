// SPDX-License-Identifier: MIT
#include "ui/FittingApplication.h"

#include "ui/ErrorBox.h"
#include "ui/InterfaceLanguage.h"
#include "ui/Look.h"
#include "ui/MainWindow.h"
#include "ui/ItemChooserDialog.h"
#include "ui/AboutDialog.h"
#include "ui/SetChooserDialog.h"
#include "ui/StartupCatalogue.h"

#include <QDir>

#include <memory>

FittingApplication::FittingApplication(int &argc, char **argv) : QApplication(argc, argv)
{}

// Every event dispatch passes through here. A caught exception is shown in the error box and the
// event counts as handled, so the event loop goes on.
bool FittingApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        errorbox::showCurrentException();
        return true;
    }
}

int runFittingRoom(int argc, char *argv[])
{
    FittingApplication app(argc, argv);
    // The translation is installed before any window exists, so every tr() text built afterwards
    // is translated.
    interfacelanguage::install(app, interfacelanguage::chosen());
    app.setApplicationName(QStringLiteral("fitting-room"));
    QGuiApplication::setDesktopFileName(QStringLiteral(FITTING_APP_ID));
    // Every control without a font of its own, error boxes included, uses
    // the window font.
    QApplication::setFont(look::sansSerif(11));
    // The choice gives both the folder to open and the title of the main window.
    const startup::CatalogueChoice catalogue = startup::chooseCatalogue(
        startup::rememberedFolder(), QDir::currentPath(), startup::installedSampleFolder(app.applicationDirPath()));
    // The outfit state exists before any window and outlives them all; the
    // windows are created once, in this order, and kept to the end.
    std::unique_ptr<OutfitSession> session;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<ItemChooserDialog> itemChooser;
    std::unique_ptr<AboutDialog> about;
    std::unique_ptr<SetChooserDialog> setChooser;
    try {
        session = std::make_unique<OutfitSession>(QDir(catalogue.folder));
        mainWindow = std::make_unique<MainWindow>(*session);
        mainWindow->setWindowTitle(catalogue.windowTitle);
        itemChooser = std::make_unique<ItemChooserDialog>(*session, mainWindow.get());
        about = std::make_unique<AboutDialog>(mainWindow.get());
        setChooser = std::make_unique<SetChooserDialog>(mainWindow.get());
        mainWindow->attachDialogs(itemChooser.get(), about.get(), setChooser.get());
        look::centreOnDesktop(mainWindow.get());
        mainWindow->show();
        // The event loop's exit code is ignored; the function returns 0 whether the run ended
        // normally or through an error caught below.
        app.exec();
    } catch (...) {
        // An error while building the windows or one escaping the event loop shows in the box and
        // ends the program.
        errorbox::showCurrentException();
    }
    return 0;
}
