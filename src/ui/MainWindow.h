// SPDX-License-Identifier: MIT
#pragma once

#include "evaluation/OutfitSession.h"
#include "evaluation/ResultTable.h"

#include <QWidget>

#include <array>
#include <map>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class PictureBox;
class UpDown;
class ItemChooserDialog;
class AboutDialog;
class SetChooserDialog;
class MainMenu;
class QMenu;
class QMenuBar;

// The main window: the doll with its nine slots, the faction and base
// parameters, the result panel. It mirrors the outfit session and forwards
// every user action to it.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Builds the window on a session made by whoever starts the program,
    // then starts the session: the catalogue opens, and showStartedSession shows the
    // first doll.
    explicit MainWindow(OutfitSession &session);
    ~MainWindow() override;

    void attachDialogs(ItemChooserDialog *itemChooser, AboutDialog *about, SetChooserDialog *setChooser);
    OutfitSession &session() { return m_session; }

    // Shows the session's state in the controls.
    void syncFromSession();

    // The menus of the menu bar, for other windows to add their entries.
    enum class Menu { File, Edit, Outfit, Help };
    QMenu *menu(Menu which) const;
    QMenuBar *menuBar() const;

Q_SIGNALS:
    // After every mirroring of the session: windows that follow it refresh.
    void sessionChanged();

public Q_SLOTS:
    // The creation handler: shows the started session (the first doll, the
    // designed captions) in the controls; it recalculates nothing.
    void showStartedSession();
    void factionChosen(int index);
    void attackStepped(int direction);
    void defenceStepped(int direction);
    void spellPowerStepped(int direction);
    void knowledgeStepped(int direction);
    void resetClicked();
    void aboutClicked();
    void putOnSetClicked();
    void slotClicked(int slot);
    void slotReleased(int slot, Qt::MouseButton button);

private:
    // The controls, panel by panel; the result labels are collected by name.
    void buildDoll();
    void buildBaseParameters();
    void buildParametersPanel(std::map<QString, QLabel *> &resultLabels);
    void buildPricePanels(std::map<QString, QLabel *> &resultLabels);
    void buildSetLabelAndButtons();
    // The designed controls keep their coordinates on a client area of the
    // designed size, under the menu bar.
    void placeUnderMenuBar();
    void stepSpinner(int spinner, int direction);

    OutfitSession &m_session;
    ItemChooserDialog *m_itemChooser = nullptr;
    AboutDialog *m_about = nullptr;
    SetChooserDialog *m_setChooser = nullptr;
    MainMenu *m_menuBar = nullptr;

    QComboBox *m_faction = nullptr;
    std::array<QLineEdit *, 4> m_edits{};
    std::array<UpDown *, 4> m_spinners{};
    QLabel *m_baseInitiative = nullptr;
    QLabel *m_baseMorale = nullptr;
    PictureBox *m_doll = nullptr;
    std::array<PictureBox *, vocab::kSlotCount> m_slots{};
    std::array<QLabel *, results::kCount> m_resultLabels{};
    QPlainTextEdit *m_memo = nullptr;
    QLabel *m_setLabel = nullptr;
};
