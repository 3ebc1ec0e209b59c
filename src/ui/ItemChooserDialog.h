// SPDX-License-Identifier: MIT
#pragma once

#include "evaluation/OutfitSession.h"

#include <QDialog>

#include <memory>
#include <optional>

class QListWidget;
class QPainter;

// The item chooser: the items of the clicked slot's kind, each row drawn with
// its picture, name and price line, and a details panel for the selected one.
class ItemChooserDialog : public QDialog {
    Q_OBJECT
public:
    explicit ItemChooserDialog(OutfitSession &session, QWidget *parent = nullptr);
    ~ItemChooserDialog() override;

    // Fills the list with the entries, shows the window modally and tells
    // how it was closed.
    ItemChoice choose(const QStringList &entries);

    // Draws one row of the list at its rectangle.
    void drawEntry(QPainter &painter, int index, const QRect &rect, bool selected);

public Q_SLOTS:
    void entrySelected();
    void entryDoubleClicked();
    void okClicked();
    void removeClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The text of the selected list entry, if any.
    std::optional<QString> selectedEntry() const;
    // The details panel as the session has it now.
    void showDetails();

    struct Controls;
    OutfitSession &m_session;
    std::unique_ptr<Controls> m_controls;
    ItemChoice m_choice;
    ItemDetails m_details; // of the entry selected last
};
