// SPDX-License-Identifier: MIT
#include "ui/MainMenu.h"

#include "ui/ComparisonWindow.h"
#include "ui/FittingSettings.h"
#include "ui/InterfaceLanguage.h"
#include "ui/ErrorBox.h"
#include "ui/ItemBrowserWindow.h"
#include "ui/Look.h"
#include "ui/OptimizerWindow.h"
#include "ui/OwnedItemsWindow.h"
#include "ui/SetProgressWindow.h"
#include "ui/ToolWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

// The largest number of paths kept in the recent-outfit list; rememberRecent trims the stored list
// to this length.
constexpr int kRecentCount = 8;

} // namespace

// Menus are created before any entries, because addEntry and menu() read m_menus, which holds null
// for a menu until addMenu has filled its slot. The undo and redo captions are left empty here and
// filled in by followHistory at the end of the Edit section.
MainMenu::MainMenu(MainWindow &window) : QMenuBar(&window), m_window(window)
{
    setObjectName(u"MainMenu"_s);
    look::setBackground(this, look::buttonFace());
    using M = MainWindow::Menu;
    addMenu(M::File, tr("&Файл"));
    addMenu(M::Edit, tr("&Правка"));
    addMenu(M::Outfit, tr("&Образ"));
    addMenu(M::Help, tr("&Справка"));

    addEntry(M::File, QT_TR_NOOP("Открыть образ…"), QKeySequence::Open, &MainMenu::openOutfit);
    addEntry(M::File, QT_TR_NOOP("Сохранить образ…"), QKeySequence::Save, &MainMenu::saveOutfit);
    // The submenu is filled only when it is about to show, so its entries match the stored setting
    // at that moment.
    m_recent = menu(M::File)->addMenu(tr("Недавние образы"));
    m_recent->setObjectName(u"RecentOutfits"_s);
    connect(m_recent, &QMenu::aboutToShow, this, &MainMenu::fillRecentMenu);
    menu(M::File)->addSeparator();
    addEntry(M::File, QT_TR_NOOP("Открыть папку каталога…"), {}, &MainMenu::openCatalogueFolder);
    menu(M::File)->addSeparator();
    // Quit closes the main window instead of ending the application directly, so whatever happens
    // when that window closes happens here too.
    QAction *quit = menu(M::File)->addAction(tr("Выход"), QKeySequence::Quit, &m_window, &QWidget::close);
    quit->setObjectName(u"Выход"_s);

    // Undo and redo go through runUserAction, like the other session calls in this menu.
    m_undo = menu(M::Edit)->addAction(QString(), QKeySequence::Undo, this,
                                      [this] { runUserAction([this] { m_window.session().undo(); }); });
    m_undo->setObjectName(u"Отменить"_s);
    m_redo = menu(M::Edit)->addAction(QString(), QKeySequence::Redo, this,
                                      [this] { runUserAction([this] { m_window.session().redo(); }); });
    m_redo->setObjectName(u"Повторить"_s);
    // Ctrl+Y as players know it from Windows, beside the desktop's own keys.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    // The platform's own redo keys come first, and each extra sequence is appended only when
    // missing, so no sequence is listed twice.
    for (const QKeySequence &keys : {QKeySequence(u"Ctrl+Y"_s), QKeySequence(u"Ctrl+Shift+Z"_s)})
        if (!redoKeys.contains(keys))
            redoKeys << keys;
    m_redo->setShortcuts(redoKeys);
    menu(M::Edit)->addSeparator();
    m_copyCode = addEntry(M::Edit, QT_TR_NOOP("Копировать код образа"), QKeySequence::Copy, &MainMenu::copyCode);
    m_pasteCode = addEntry(M::Edit, QT_TR_NOOP("Вставить код образа"), QKeySequence::Paste, &MainMenu::pasteCode);
    // Three signals lead to the same refresh: the index changes on every push, undo and redo,
    // while the can-change signals cover the stack becoming empty or usable. followHistory is then
    // called once directly, so the captions are right before any signal arrives.
    const QUndoStack &history = m_window.session().history();
    connect(&history, &QUndoStack::indexChanged, this, &MainMenu::followHistory);
    connect(&history, &QUndoStack::canUndoChanged, this, &MainMenu::followHistory);
    connect(&history, &QUndoStack::canRedoChanged, this, &MainMenu::followHistory);
    followHistory();
    // Runs on every focus move anywhere in the application, so the code actions' shortcuts are
    // switched as focus enters or leaves a text field.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusChanged(now); });

    addEntry(M::Outfit, QT_TR_NOOP("Запомнить для сравнения"), {}, &MainMenu::pin);
    addEntry(M::Outfit, QT_TR_NOOP("Сравнение образов"), {}, &MainMenu::showComparison);
    menu(M::Outfit)->addSeparator();
    addEntry(M::Outfit, QT_TR_NOOP("Каталог вещей…"), QKeySequence(u"Ctrl+B"_s), &MainMenu::showItemBrowser);
    addEntry(M::Outfit, QT_TR_NOOP("Комплекты…"), {}, &MainMenu::showSetProgress);
    addEntry(M::Outfit, QT_TR_NOOP("Подобрать образ…"), QKeySequence(u"Ctrl+G"_s), &MainMenu::showOptimizer);
    addEntry(M::Outfit, QT_TR_NOOP("Мои вещи…"), {}, &MainMenu::showOwnedItems);
    menu(M::Outfit)->addSeparator();
    menu(M::Outfit)
        ->addAction(tr("Надеть комплект…"), QKeySequence(u"Ctrl+K"_s), &m_window, &MainWindow::putOnSetClicked)
        ->setObjectName(u"Надеть комплект…"_s);

    // Added to Help before the About entry, so the language submenu appears above it.
    addLanguageMenu();
    menu(M::Help)->addAction(tr("О программе"), &m_window, &MainWindow::aboutClicked)->setObjectName(u"О программе"_s);
}

void MainMenu::addLanguageMenu()
{
    // Named in both languages, so that a player who cannot read one finds it.
    QMenu *languages = menu(MainWindow::Menu::Help)->addMenu(u"Язык / Language"_s);
    languages->setObjectName(u"Язык / Language"_s);
    // An action group is exclusive by default, so checking one language unchecks the other; the
    // check marks start from the language stored as chosen.
    auto *group = new QActionGroup(languages);
    const QString current = interfacelanguage::chosen();
    for (const auto &[language, name] :
         {std::pair{interfacelanguage::kRussian, u"Русский"_s}, std::pair{interfacelanguage::kEnglish, u"English"_s}}) {
        QAction *entry = languages->addAction(name);
        entry->setObjectName(name);
        entry->setCheckable(true);
        entry->setChecked(language == current);
        group->addAction(entry);
        // The language is copied into the lambda because the pair list the loop walks over is gone
        // once the loop ends.
        connect(entry, &QAction::triggered, this, [this, chosen = language] { chooseLanguage(chosen); });
    }
}

void MainMenu::chooseLanguage(const QString &language)
{
    // Both steps run inside one action, so the notice appears only if choose returns without
    // throwing.
    runUserAction([&] {
        interfacelanguage::choose(language);
        QMessageBox::information(&m_window, u"Язык / Language"_s, interfacelanguage::changeNotice(language));
    });
}

QMenu *MainMenu::addMenu(MainWindow::Menu which, const QString &title)
{
    // The menu is recorded under its enum value so that menu(which) can find it later; that value
    // is the array index, so it must stay below the four entries of m_menus.
    QMenu *added = QMenuBar::addMenu(title);
    m_menus[size_t(which)] = added;
    return added;
}

QAction *MainMenu::addEntry(MainWindow::Menu which, const char *text, const QKeySequence &keys,
                            void (MainMenu::*handler)())
{
    // tr is applied here at run time to text that call sites mark with QT_TR_NOOP, so the marked
    // text is what translation tools collect and what is looked up.
    QAction *action = menu(which)->addAction(tr(text), keys, this, handler);
    // Named by the designed text in every language, a handle for tests and tools.
    action->setObjectName(QString::fromUtf8(text));
    return action;
}

void MainMenu::followHistory()
{
    const QUndoStack &history = m_window.session().history();
    // When the step can be taken and the stack gives a command text, the caption reads verb, colon
    // and text (for example "Отменить: " followed by the text); otherwise it shows only the verb.
    // The action is disabled whenever the step cannot be taken.
    auto describe = [](QAction *action, const QString &verb, bool can, const QString &what) {
        action->setEnabled(can);
        action->setText(can && !what.isEmpty() ? verb + u": "_s + what : verb);
    };
    describe(m_undo, tr("Отменить"), history.canUndo(), history.undoText());
    describe(m_redo, tr("Повторить"), history.canRedo(), history.redoText());
}

void MainMenu::focusChanged(QWidget *now)
{
    // Only line edits and plain-text edits count as text fields; in any other widget, and when
    // nothing has the focus (a null pointer), the code actions keep the Copy and Paste keys.
    const bool inTextField = qobject_cast<QLineEdit *>(now) || qobject_cast<QPlainTextEdit *>(now);
    m_copyCode->setShortcut(inTextField ? QKeySequence() : QKeySequence(QKeySequence::Copy));
    m_pasteCode->setShortcut(inTextField ? QKeySequence() : QKeySequence(QKeySequence::Paste));
}

QString MainMenu::askForPath(const QString &caption, QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode)
{
    QFileDialog dialog(&m_window, caption);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    // A folder dialog shows only folders and has no name filter. A file dialog lists only .outfit
    // files and, when saving, adds that suffix to a name typed without one.
    if (fileMode == QFileDialog::Directory) {
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setNameFilter(tr("Образы (*.outfit)"));
        dialog.setDefaultSuffix(u"outfit"_s);
    }
    // A cancelled dialog and an accepted one with no selection both give an empty text, which
    // every caller treats as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void MainMenu::openOutfit()
{
    const QString path = askForPath(tr("Открыть образ"), QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
    if (!path.isEmpty())
        openOutfitFile(path);
}

void MainMenu::openOutfitFile(const QString &path)
{
    // rememberRecent runs after the session call in the same action, so if opening throws, the
    // path is not added to the recent list.
    runUserAction([&] {
        m_window.session().openOutfitFile(path);
        rememberRecent(path);
    });
}

void MainMenu::saveOutfit()
{
    const QString path = askForPath(tr("Сохранить образ"), QFileDialog::AcceptSave, QFileDialog::AnyFile);
    if (path.isEmpty())
        return;
    runUserAction([&] {
        m_window.session().saveOutfitFile(path);
        rememberRecent(path);
    });
}

void MainMenu::rememberRecent(const QString &path)
{
    // Moves the path to the front of the list: removing it first keeps each path only once, and
    // the list is then cut to kRecentCount. Example: with eight paths stored, a new path goes
    // first and the oldest drops off; reopening the third path makes it first and the others keep
    // their order.
    QStringList recent = fittingSettings().value(settingskey::kRecentOutfits).toStringList();
    recent.removeAll(path);
    recent.prepend(path);
    storeSetting(settingskey::kRecentOutfits, recent.mid(0, kRecentCount));
}

// The submenu is rebuilt from scratch on each show. Each entry holds its own copy of its path, and
// a disabled placeholder stands in for an empty list.
void MainMenu::fillRecentMenu()
{
    m_recent->clear();
    const QStringList recent = fittingSettings().value(settingskey::kRecentOutfits).toStringList();
    for (const QString &path : recent)
        m_recent->addAction(path, this, [this, path] { openOutfitFile(path); });
    if (recent.isEmpty())
        m_recent->addAction(tr("(пусто)"))->setEnabled(false);
}

void MainMenu::openCatalogueFolder()
{
    const QString folder = askForPath(tr("Папка каталога (BASE.dat и images/)"), QFileDialog::AcceptOpen,
                                      QFileDialog::Directory);
    if (folder.isEmpty())
        return;
    QStringList errors;
    // Messages are gathered instead of shown at once, so the reopen runs to its end before any
    // message box appears; each message then gets its own box.
    m_window.session().reopen(QDir(folder), [&](const QString &message) { errors << message; });
    for (const QString &message : errors)
        errorbox::show(message);
    // Only a folder that opened is worth opening at the next start.
    if (errors.isEmpty())
        runUserAction([&] { storeSetting(settingskey::kCatalogueFolder, QDir(folder).absolutePath()); });
}

void MainMenu::copyCode()
{
    // Copying the code does not change the session, so it is not wrapped in runUserAction.
    QGuiApplication::clipboard()->setText(m_window.session().outfitCode());
}

void MainMenu::pasteCode()
{
    // The clipboard is read before the action, so the session receives the text as it was when the
    // player pasted.
    const QString code = QGuiApplication::clipboard()->text();
    runUserAction([&] { m_window.session().applyCode(code); });
}

void MainMenu::pin()
{
    runUserAction([this] { m_window.session().pin(); });
}

// A window of the main window's, made at its first use.
template<typename Window> Window *MainMenu::windowOnce(Window *&window)
{
    // The member is passed by reference, so the caller's pointer holds the new window and later
    // calls return that window. The main window is its Qt parent and owns it.
    if (!window)
        window = new Window(m_window.session(), &m_window);
    return window;
}

void MainMenu::showItemBrowser()
{
    // The null check comes before windowOnce, which sets the member, so the sessionChanged
    // connection is made only once, when the window is first created; the same pattern recurs in
    // the three show methods below.
    if (!m_itemBrowser)
        connect(&m_window, &MainWindow::sessionChanged, windowOnce(m_itemBrowser), &ItemBrowserWindow::outfitChanged);
    // Opens the browser for the slot that is active in the session at the moment of the call.
    m_itemBrowser->openFor(m_window.session().activeSlot());
}

void MainMenu::showSetProgress()
{
    if (!m_setProgress)
        connect(&m_window, &MainWindow::sessionChanged, windowOnce(m_setProgress), &SetProgressWindow::outfitChanged);
    m_setProgress->open();
}

void MainMenu::showOptimizer()
{
    if (!m_optimizer)
        connect(&m_window, &MainWindow::sessionChanged, windowOnce(m_optimizer), &OptimizerWindow::outfitChanged);
    toolwindow::showBeside(m_optimizer, &m_window);
}

void MainMenu::showOwnedItems()
{
    if (!m_ownedItems)
        connect(windowOnce(m_ownedItems), &OwnedItemsWindow::ownedChanged, this, &MainMenu::ownedItemsChanged);
    toolwindow::showBeside(m_ownedItems, &m_window);
}

// The windows that price the items to buy; the optimizer reads the list when it runs.
void MainMenu::ownedItemsChanged()
{
    // Windows that have not been made yet are skipped, because their members are still null.
    if (m_itemBrowser)
        m_itemBrowser->ownedChanged();
    if (m_comparison)
        m_comparison->refresh();
}

void MainMenu::showComparison()
{
    // Created directly here instead of through windowOnce, but with the same rule: the refresh
    // connection is made only once, at creation.
    if (!m_comparison) {
        m_comparison = new ComparisonWindow(m_window.session(), &m_window);
        connect(&m_window, &MainWindow::sessionChanged, m_comparison, &ComparisonWindow::refresh);
    }
    // The window is also refreshed on every show, so an already open window is brought up to date
    // even when the session has not changed.
    m_comparison->refresh();
    toolwindow::showBeside(m_comparison, &m_window);
}
