// SPDX-License-Identifier: MIT
#include "ui/MainWindow.h"

#include "ui/CatalogueReadingWindow.h"
#include "ui/ErrorBox.h"
#include "ui/Look.h"
#include "ui/PictureBox.h"
#include "ui/UpDown.h"
#include "ui/ItemChooserDialog.h"
#include "ui/AboutDialog.h"
#include "ui/SetChooserDialog.h"
#include "ui/MainMenu.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

using namespace Qt::StringLiterals;

// The build steps collect result labels into a map keyed by object name, and m_resultLabels is
// then filled in results::kResults order by each entry's control name; at() throws if a name is
// missing. placeUnderMenuBar must run after every control exists, since it moves all direct
// children into the client area. The catalogue gets its reader waiter before startUp runs, and the
// changed signal is connected last, so startUp's own changes reach the screen through
// showStartedSession.
MainWindow::MainWindow(OutfitSession &session)
    : QWidget(nullptr,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                  | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_session(session)
{
    setObjectName(u"Form1"_s);
    setWindowTitle(errorbox::applicationTitle());
    setFont(look::sansSerif(11));
    look::setBackground(this, look::infoBackground());
    std::map<QString, QLabel *> resultLabels;
    buildDoll();
    buildBaseParameters();
    buildParametersPanel(resultLabels);
    buildPricePanels(resultLabels);
    for (size_t i = 0; i < m_resultLabels.size(); ++i)
        m_resultLabels[i] = resultLabels.at(results::kResults[i].control.toString());
    buildSetLabelAndButtons();
    placeUnderMenuBar();
    m_session.catalogue().setReaderWaiter(cataloguereading::windowWaiter(this));
    m_session.startUp([](const QString &message) { errorbox::show(message); });
    showStartedSession();
    connect(&m_session, &OutfitSession::changed, this, &MainWindow::syncFromSession);
}

MainWindow::~MainWindow() = default;

void MainWindow::attachDialogs(ItemChooserDialog *itemChooser, AboutDialog *about, SetChooserDialog *setChooser)
{
    m_itemChooser = itemChooser;
    m_about = about;
    m_setChooser = setChooser;
}

// Every control built so far is a direct child placed by absolute coordinates. They are moved into
// a fixed 705 by 303 client widget, so their coordinates count from below the menu bar instead of
// from the window's top. The window is then fixed at the layout's total size, menu bar included.
void MainWindow::placeUnderMenuBar()
{
    auto *client = new QWidget(this);
    client->setObjectName(u"ClientArea"_s);
    client->setFixedSize(705, 303);
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (control != client)
            control->setParent(client);
    // The menu bar is made after the loop, so it is not moved into the client area along with the
    // other controls.
    m_menuBar = new MainMenu(*this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(client);
    setFixedSize(layout->totalSizeHint());
}

// Works only after placeUnderMenuBar has created the menu bar.
QMenu *MainWindow::menu(Menu which) const
{
    return m_menuBar->menu(which);
}

QMenuBar *MainWindow::menuBar() const
{
    return m_menuBar;
}

void MainWindow::buildDoll()
{
    // The doll, with the nine slots in front of it: slot 3 * column + row.
    m_doll = new PictureBox(this, u"Image0"_s, QPoint(8, 8), QSize(176, 205), true);
    // Example: slot 4 is in column 1, row 1, so it is placed at (68, 84); slot 8 is at (128, 158).
    const std::array<int, 3> rowTops = {8, 84, 158};
    for (int slot = 0; slot < vocab::kSlotCount; ++slot) {
        const QPoint position(8 + 60 * (slot / 3), rowTops[size_t(slot % 3)]);
        auto *box = new PictureBox(this, vocab::kSlotControls[size_t(slot)], position, QSize(50, 50));
        box->setCursor(Qt::PointingHandCursor);
        // A click opens the item chooser, while a release reports its button, so that only a
        // right-button release clears the slot (see slotReleased).
        connect(box, &PictureBox::clicked, this, [this, slot] { slotClicked(slot); });
        connect(box, &PictureBox::released, this, [this, slot](Qt::MouseButton button) { slotReleased(slot, button); });
        m_slots[size_t(slot)] = box;
    }
}

void MainWindow::buildBaseParameters()
{
    using I = look::Icon;
    const QFont windowFont = look::sansSerif(11);
    look::addLabel(this, u"Label1"_s, tr("Фракция:"), QPoint(184, 8), windowFont);
    m_faction = new QComboBox(this);
    m_faction->setObjectName(u"ComboBox1"_s);
    m_faction->setGeometry(192, 24, 145, 21);
    // Names are shown translated, but the combo index is what goes to the session, so the list
    // order must follow vocab::kFactions.
    for (const QString &faction : vocab::kFactions)
        m_faction->addItem(vocab::shown(faction));
    connect(m_faction, &QComboBox::activated, this, &MainWindow::factionChosen);
    look::addLabel(this, u"Label2"_s, tr("Начальные параметры:"), QPoint(192, 48), windowFont);
    // Both arrays are indexed by spinner row and must follow the session's spinner order: attack,
    // defence, spell power, knowledge, matching stepSpinner's indices 0 to 3.
    const std::array<I, 4> icons = {I::Attack, I::Defence, I::SpellPower, I::Knowledge};
    const std::array<void (MainWindow::*)(int), 4> handlers = {&MainWindow::attackStepped, &MainWindow::defenceStepped,
                                                               &MainWindow::spellPowerStepped,
                                                               &MainWindow::knowledgeStepped};
    for (int row = 0; row < vocab::kSpinnerCount; ++row) {
        // Rows are 32 pixels apart starting at 64, so row 2 sits at 128, and its controls are
        // named Image12, Edit3 and UpDown3.
        const int top = 64 + 32 * row;
        look::addIcon(this, u"Image%1"_s.arg(10 + row), QPoint(192, top), icons[size_t(row)]);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(u"Edit%1"_s.arg(row + 1));
        edit->setGeometry(224, top, 25, 21);
        // The edits are read-only, so values change only by stepping the spinners, which goes
        // through the session.
        edit->setReadOnly(true);
        m_edits[size_t(row)] = edit;
        auto *spinner = new UpDown(this, u"UpDown%1"_s.arg(row + 1), QPoint(249, top), edit);
        connect(spinner, &UpDown::stepRequested, this, handlers[size_t(row)]);
        m_spinners[size_t(row)] = spinner;
    }
    look::addIcon(this, u"Image22"_s, QPoint(272, 64), I::Initiative);
    // These two labels are kept as members because syncFromSession rewrites them; their starting
    // texts are replaced at the first sync.
    m_baseInitiative = look::addLabel(this, vocab::kBaseInitiativeLabel, u"0%"_s, QPoint(296, 66), look::valueFont());
    look::addIcon(this, u"Image24"_s, QPoint(272, 96), I::Morale);
    m_baseMorale = look::addLabel(this, vocab::kBaseMoraleLabel, u"1"_s, QPoint(296, 98), look::valueFont());
}

void MainWindow::buildParametersPanel(std::map<QString, QLabel *> &resultLabels)
{
    using I = look::Icon;
    const QFont valueFont = look::valueFont();
    QGroupBox *group = look::addClassicGroupBox(this, u"GroupBox1"_s, tr("Параметры после одевания"),
                                                QRect(336, 8, 361, 185));
    // One row per control, as the window is designed.
    // clang-format off
    struct Row { QString icon; QPoint iconAt; I picture; QString label; QPoint labelAt; QString caption; };
    // Each value label goes into resultLabels under its object name, which is how the constructor
    // later matches it to a result's control name.
    const std::array<Row, 7> rows = {{
        {u"Image15"_s, {8, 16}, I::Attack, u"Label30"_s, {40, 16}, u"0"_s},
        {u"Image16"_s, {8, 48}, I::Defence, u"Label3"_s, {40, 48}, u"0"_s},
        {u"Image17"_s, {8, 80}, I::SpellPower, u"Label4"_s, {40, 80}, u"0"_s},
        {u"Image18"_s, {8, 112}, I::Knowledge, u"Label5"_s, {40, 112}, u"0"_s},
        {u"Image19"_s, {8, 144}, I::Initiative, u"Label6"_s, {40, 144}, u"0%"_s},
        {u"Image21"_s, {96, 16}, I::Morale, u"Label7"_s, {128, 16}, u"0"_s},
        {u"Image20"_s, {96, 48}, I::Luck, u"Label8"_s, {128, 48}, u"0"_s}}};
    // clang-format on
    for (const Row &row : rows) {
        look::addIcon(group, row.icon, row.iconAt, row.picture);
        resultLabels[row.label] = look::addLabel(group, row.label, row.caption, row.labelAt, valueFont);
    }
    look::addLabel(group, u"Label18"_s, tr("ОА:"), QPoint(176, 16), valueFont);
    resultLabels[u"Label19"_s] = look::addLabel(group, u"Label19"_s, u"0"_s, QPoint(208, 16), valueFont);
    look::addLabel(group, u"Label11"_s, tr("Уровень:"), QPoint(176, 40), valueFont);
    resultLabels[u"Label12"_s] = look::addLabel(group, u"Label12"_s, u"0"_s, QPoint(256, 40), valueFont);
    look::addLabel(group, u"Label9"_s, tr("Дополнительные свойства:"), QPoint(97, 72), valueFont);
    // With no scroll bars and wrapping at its width, the memo can cut off long text;
    // syncFromSession puts the full text in its tooltip.
    m_memo = new QPlainTextEdit(group);
    m_memo->setObjectName(u"Memo1"_s);
    m_memo->setGeometry(96, 96, 257, 73);
    m_memo->setReadOnly(true);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void MainWindow::buildPricePanels(std::map<QString, QLabel *> &resultLabels)
{
    using I = look::Icon;
    const QFont valueFont = look::valueFont();
    // Purchase price: seven icon-and-label pairs in one row.
    QGroupBox *price = look::addClassicGroupBox(this, u"GroupBox3"_s, tr("Цена покупки:"), QRect(192, 208, 505, 49));
    // One row per control, as the window is designed.
    // clang-format off
    struct Pair { QString icon; int iconLeft; int iconTop; I picture; QString label; int labelLeft; };
    // Image14's top is 17 while the others' is 16, as designed; every label in this row sits at
    // top 18.
    const std::array<Pair, 7> pairs = {{
        {u"Image27"_s, 8, 16, I::Gold, u"Label27"_s, 32}, {u"Image28"_s, 88, 16, I::Wood, u"Label22"_s, 112},
        {u"Image14"_s, 168, 17, I::Ore, u"Label17"_s, 192}, {u"Image29"_s, 240, 16, I::Mercury, u"Label28"_s, 264},
        {u"Image30"_s, 304, 16, I::Sulfur, u"Label25"_s, 328}, {u"Image31"_s, 368, 16, I::Crystals, u"Label26"_s, 392},
        {u"Image32"_s, 440, 16, I::Gems, u"Label23"_s, 464}}};
    // clang-format on
    for (const Pair &p : pairs) {
        look::addIcon(price, p.icon, QPoint(p.iconLeft, p.iconTop), p.picture);
        resultLabels[p.label] = look::addLabel(price, p.label, u"0"_s, QPoint(p.labelLeft, 18), valueFont);
    }
    // Price per battle and repair price: one gold pair each.
    // One row per control, as the window is designed.
    // clang-format off
    struct Single { QString group; QString caption; int left; QString icon; QString label; };
    // Both groups measure 145 by 41 at top 256, one at left 192 and one at 344.
    const std::array<Single, 2> singles = {{{u"GroupBox2"_s, tr("Цена за один бой:"), 192, u"Image23"_s, u"Label21"_s},
                                            {u"GroupBox4"_s, tr("Цена починки:"), 344, u"Image25"_s, u"Label10"_s}}};
    // clang-format on
    for (const Single &single : singles) {
        QGroupBox *group = look::addClassicGroupBox(this, single.group, single.caption,
                                                    QRect(single.left, 256, 145, 41));
        look::addIcon(group, single.icon, QPoint(8, 16), I::Gold);
        resultLabels[single.label] = look::addLabel(group, single.label, u"0"_s, QPoint(32, 18), valueFont);
    }
}

void MainWindow::buildSetLabelAndButtons()
{
    // The label is word-wrapped in a fixed 201 by 41 box, so a long set text can be cut off;
    // syncFromSession then shows the full text in the tooltip.
    m_setLabel = new QLabel(this);
    m_setLabel->setObjectName(u"Label29"_s);
    m_setLabel->setGeometry(496, 256, 201, 41);
    m_setLabel->setWordWrap(true);
    m_setLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_setLabel->setFont(look::valueFont());
    QPalette green = m_setLabel->palette();
    // The same green as look::betterColour, set directly on the palette here.
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));
    m_setLabel->setPalette(green);

    auto *reset = new QPushButton(tr("СБРОС"), this);
    reset->setObjectName(u"Button1"_s);
    reset->setGeometry(8, 224, 177, 33);
    connect(reset, &QPushButton::clicked, this, &MainWindow::resetClicked);
    auto *about = new QPushButton(tr("О ПРОГРАММЕ"), this);
    about->setObjectName(u"Button2"_s);
    about->setGeometry(8, 264, 177, 33);
    connect(about, &QPushButton::clicked, this, &MainWindow::aboutClicked);

    // Putting on a whole set: in the free strip under the base parameters.
    auto *set = new QPushButton(tr("Надеть комплект…"), this);
    set->setObjectName(u"Button5"_s);
    set->setGeometry(192, 184, 137, 21);
    set->setToolTip(tr("Надеть комплект целиком из таблицы комплектов (Ctrl+K)"));
    connect(set, &QPushButton::clicked, this, &MainWindow::putOnSetClicked);

    // Only the edits, the list, the memo and the buttons take the focus.
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QLabel *>(w) || qobject_cast<PictureBox *>(w) || qobject_cast<QGroupBox *>(w))
            w->setFocusPolicy(Qt::NoFocus);
    // The focus loop above covers every control built so far, which is why this method runs last
    // among the builders. The tab order then runs from the faction list through the four edits and
    // the memo to the three buttons.
    QWidget *previous = m_faction;
    for (QWidget *next :
         std::initializer_list<QWidget *>{m_edits[0], m_edits[1], m_edits[2], m_edits[3], m_memo, reset, about, set}) {
        setTabOrder(previous, next);
        previous = next;
    }
}

// Copies every shown value from the session in one pass, then emits sessionChanged, so the tool
// windows refresh after the main window shows the new state. Each label is resized after its text
// changes because the labels are placed without a layout.
void MainWindow::syncFromSession()
{
    const OutfitSession &s = m_session;
    m_faction->setCurrentIndex(s.faction());
    for (int i = 0; i < vocab::kSpinnerCount; ++i)
        m_spinners[size_t(i)]->setPosition(s.base().spinners[size_t(i)]);
    m_baseInitiative->setText(s.base().initiative);
    m_baseInitiative->adjustSize();
    m_baseMorale->setText(s.base().morale);
    m_baseMorale->adjustSize();
    m_doll->setPicture(s.doll().image);
    for (int slot = 0; slot < vocab::kSlotCount; ++slot) {
        m_slots[size_t(slot)]->setPicture(s.slotPicture(slot).image);
        m_slots[size_t(slot)]->setToolTip(presentation::slotToolTip(slot, s.wornItems()[size_t(slot)]));
    }
    const ResultCaptions captions = s.resultCaptions();
    for (size_t i = 0; i < m_resultLabels.size(); ++i) {
        m_resultLabels[i]->setText(captions[i].text);
        m_resultLabels[i]->adjustSize();
    }
    const QString memoText = s.memo().join(u'\n');
    // The memo is rewritten only when its text differs, since setPlainText would reset its cursor
    // and scroll position.
    if (m_memo->toPlainText() != memoText)
        m_memo->setPlainText(memoText);
    m_memo->setToolTip(memoText);
    m_setLabel->setText(s.setLabel());
    // The check runs after setText, so isCut measures the new text; the tooltip carries the set
    // text only when it does not fit.
    m_setLabel->setToolTip(look::isCut(m_setLabel) ? s.setLabel() : QString());
    Q_EMIT sessionChanged();
}

void MainWindow::showStartedSession()
{
    syncFromSession();
}

void MainWindow::factionChosen(int index)
{
    runUserAction([&] { m_session.chooseFaction(index); });
}

void MainWindow::stepSpinner(int spinner, int direction)
{
    runUserAction([&] { m_session.stepSpinner(spinner, direction); });
}

void MainWindow::attackStepped(int direction)
{
    stepSpinner(0, direction);
}
void MainWindow::defenceStepped(int direction)
{
    stepSpinner(1, direction);
}
void MainWindow::spellPowerStepped(int direction)
{
    stepSpinner(2, direction);
}
void MainWindow::knowledgeStepped(int direction)
{
    stepSpinner(3, direction);
}

void MainWindow::resetClicked()
{
    runUserAction([&] { m_session.reset(); });
}

void MainWindow::aboutClicked()
{
    // Does nothing until attachDialogs has supplied the dialog.
    if (m_about)
        m_about->exec();
}

void MainWindow::slotClicked(int slot)
{
    // The session fills the entries for the slot, and the dialog's choice goes back to
    // closeItemChooser; with no dialog attached, the action ends right after the chooser is
    // opened.
    runUserAction([&] {
        QStringList entries;
        m_session.openItemChooser(slot, entries);
        if (!m_itemChooser)
            return;
        m_session.closeItemChooser(m_itemChooser->choose(entries));
    });
}

void MainWindow::slotReleased(int slot, Qt::MouseButton button)
{
    // Only a right-button release clears the slot; left clicks are handled by slotClicked.
    if (button != Qt::RightButton)
        return;
    runUserAction([&] { m_session.clearSlot(slot); });
}

void MainWindow::putOnSetClicked()
{
    runUserAction([&] {
        QStringList names;
        // Follows the same open, choose, close sequence as slotClicked, with set names instead of
        // item entries.
        m_session.openSetChooser(names);
        if (!m_setChooser)
            return;
        m_session.closeSetChooser(m_setChooser->choose(names));
    });
}
