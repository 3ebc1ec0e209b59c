// SPDX-License-Identifier: MIT
#pragma once

#include "evaluation/OutfitSession.h"
#include "evaluation/ResultTable.h"

#include <QWidget>

#include <array>

class QLabel;

// Two outfits side by side: the pinned one (A), the one worn now (B) and
// B - A for every result value, better in green and worse in red; under them
// the price of the items B wears and A does not, and the set each completes.
class ComparisonWindow : public QWidget {
    Q_OBJECT
public:
    ComparisonWindow(OutfitSession &session, QWidget *parent);

public Q_SLOTS:
    // Shows the session's pinned outfit against the worn one.
    void refresh();

private:
    struct ValueRow {
        QLabel *a;
        QLabel *b;
        QLabel *difference;
    };

    OutfitSession &m_session;
    QLabel *m_notice = nullptr;
    std::array<ValueRow, results::kCount> m_rows{};
    std::array<QLabel *, vocab::kResourceCount> m_cost{};
    QLabel *m_costError = nullptr;
    QLabel *m_setA = nullptr;
    QLabel *m_setB = nullptr;
};
