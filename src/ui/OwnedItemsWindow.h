// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QStringList>

class OutfitSession;
class QLineEdit;
class QListWidget;

// "Мои вещи": the items the player owns, kept in the settings. The catalogue's
// items are searched by name and added; a name added twice is two copies (two
// equal rings). The list goes to and comes from a plain text file, one name a
// line, and "Взять надетое" adds what the outfit worn now needs beyond it.
class OwnedItemsWindow : public QDialog {
    Q_OBJECT
public:
    explicit OwnedItemsWindow(OutfitSession &session, QWidget *parent = nullptr);

    QStringList owned() const { return m_owned; }
    // "Добавить": the item selected in the catalogue list.
    void addSelected();
    // "Убрать": the copy selected in the owned list.
    void removeSelected();
    // "Взять надетое": each worn item the owned copies do not cover yet.
    void takeWorn();
    // The list from a text file, one name a line; raises AppError when it cannot be read.
    void importFrom(const QString &path);
    void exportTo(const QString &path) const;

Q_SIGNALS:
    void ownedChanged();

private:
    void fillCatalogue();
    void filterCatalogue();
    void setOwned(const QStringList &owned);
    void askImport();
    void askExport();

    OutfitSession &m_session;
    QStringList m_owned;
    QStringList m_catalogueNames;
    QLineEdit *m_search;
    QListWidget *m_catalogue;
    QListWidget *m_ownedList;
};
