// SPDX-License-Identifier: MIT
#pragma once

#include "evaluation/OutfitSession.h"

#include <QDialog>

class QListWidget;

// The set chooser: the names of the set table; OK puts the selected set on.
class SetChooserDialog : public QDialog {
    Q_OBJECT
public:
    explicit SetChooserDialog(QWidget *parent = nullptr);

    // Fills the list with the entries, shows the window modally and tells
    // how it was closed.
    SetChoice choose(const QStringList &entries);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QListWidget *m_list;
};
