// SPDX-License-Identifier: MIT
#pragma once

#include "ui/MainWindow.h"

#include <QFileDialog>
#include <QMenuBar>

class ComparisonWindow;
class ItemBrowserWindow;
class OptimizerWindow;
class OwnedItemsWindow;
class SetProgressWindow;
class QAction;

// The main window's menu bar: outfit files and codes, the catalogue folder,
// undo and redo, the comparison, the set chooser and the About window.
class MainMenu : public QMenuBar {
    Q_OBJECT
public:
    explicit MainMenu(MainWindow &window);

    QMenu *menu(MainWindow::Menu which) const { return m_menus[size_t(which)]; }
    ComparisonWindow *comparisonWindow() const { return m_comparison; }

public Q_SLOTS:
    void openOutfit();
    void saveOutfit();
    void openOutfitFile(const QString &path);
    void openCatalogueFolder();
    void copyCode();
    void pasteCode();
    void pin();
    void showComparison();
    void showItemBrowser();
    void showSetProgress();
    void showOptimizer();
    void showOwnedItems();

private:
    QMenu *addMenu(MainWindow::Menu which, const QString &title);
    // `text` is the designed Russian caption, shown translated.
    QAction *addEntry(MainWindow::Menu which, const char *text, const QKeySequence &keys, void (MainMenu::*handler)());
    // A file or folder from a dialog drawn by Qt itself, the same on every
    // platform; an empty text when cancelled.
    QString askForPath(const QString &caption, QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode);
    // "Язык / Language": Russian or English from the next start.
    void addLanguageMenu();
    void chooseLanguage(const QString &language);
    void rememberRecent(const QString &path);
    void fillRecentMenu();
    void followHistory();
    // The code actions' keys only while no text field has the focus, so that
    // Copy and Paste keep their usual meaning inside one.
    void focusChanged(QWidget *now);
    void ownedItemsChanged();
    template<typename Window> Window *windowOnce(Window *&window);

    MainWindow &m_window;
    std::array<QMenu *, 4> m_menus{};
    QMenu *m_recent = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QAction *m_copyCode = nullptr;
    QAction *m_pasteCode = nullptr;
    ComparisonWindow *m_comparison = nullptr;
    ItemBrowserWindow *m_itemBrowser = nullptr;
    SetProgressWindow *m_setProgress = nullptr;
    OptimizerWindow *m_optimizer = nullptr;
    OwnedItemsWindow *m_ownedItems = nullptr;
};
