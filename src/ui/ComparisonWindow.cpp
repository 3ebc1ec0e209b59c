// SPDX-License-Identifier: MIT
#include "ui/ComparisonWindow.h"

#include "catalogue/AppError.h"
#include "evaluation/Presentation.h"
#include "pictures/Pictures.h"
#include "ui/FittingSettings.h"
#include "ui/Look.h"
#include "ui/ToolWindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace vocab;

namespace {

// Makes a label that shows the icon's picture; the label belongs to `parent`, so the window
// deletes it with itself.
QLabel *iconLabel(look::Icon which, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(QPixmap::fromImage(pictures::icon(which)));
    return label;
}

// Makes a right-aligned value label in the value font. The object name lets tests find it, and the
// minimum width of 56 keeps a column from narrowing and widening as its texts change.
QLabel *valueLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(look::valueFont());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(56);
    return label;
}

// Sets the label's text colour. An empty optional restores the application palette's text colour,
// so a label coloured before goes back to plain.
void colour(QLabel *label, const std::optional<QColor> &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour.value_or(QApplication::palette().color(QPalette::WindowText)));
    label->setPalette(p);
}

} // namespace

// Builds the grid once and fills it at the end through refresh(), so the window opens already
// showing the current comparison.
ComparisonWindow::ComparisonWindow(OutfitSession &session, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_session(session)
{
    setObjectName(u"ComparisonWindow"_s);
    setWindowTitle(tr("Сравнение образов"));
    setFont(look::sansSerif(11));
    look::setBackground(this, look::infoBackground());
    toolwindow::closeOnEscape(this);

    auto *layout = new QVBoxLayout(this);
    m_notice = new QLabel(this);
    m_notice->setObjectName(u"Notice"_s);
    layout->addWidget(m_notice);

    // The rows scroll where the screen is too small for them.
    auto *rows = new QWidget;
    auto *grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    // The headers take grid columns 2 to 4; column 0 holds the icons and column 1 the captions.
    const QStringList headers{tr("A: запомненный"), tr("B: надетый"), u"B − A"_s};
    for (int column = 0; column < headers.size(); ++column)
        grid->addWidget(new QLabel(headers[column], this), 0, 2 + column, Qt::AlignRight);
    // The completed sets first, so that the prices end next to the switching price below.
    const int setRow = 1;
    grid->addWidget(new QLabel(tr("Комплект"), this), setRow, 1, Qt::AlignTop);
    m_setA = new QLabel(this);
    m_setA->setObjectName(u"SetA"_s);
    m_setB = new QLabel(this);
    m_setB->setObjectName(u"SetB"_s);
    for (QLabel *set : {m_setA, m_setB}) {
        set->setFont(look::sansSerif(11, true));
        colour(set, look::betterColour());
    }
    grid->addWidget(m_setA, setRow, 2, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(m_setB, setRow, 3, Qt::AlignRight | Qt::AlignTop);
    // Rows with and without an icon equally high: the figures line up at a steady pace.
    int rowHeight = QFontMetrics(look::valueFont()).height();
    for (const results::Result &result : results::kResults)
        if (result.icon)
            rowHeight = std::max(rowHeight, pictures::icon(*result.icon).height());
    for (size_t i = 0; i < results::kResults.size(); ++i) {
        const results::Result &result = results::kResults[i];
        // Rows are offset by 2, because row 0 holds the headers and row 1 the completed sets.
        const int row = int(i) + 2;
        grid->setRowMinimumHeight(row, rowHeight);
        if (result.icon)
            grid->addWidget(iconLabel(*result.icon, this), row, 0);
        grid->addWidget(new QLabel(vocab::shown(result.caption), this), row, 1);
        const QString control = result.control.toString();
        // The object names join A_, B_ or Diff_ with the result's control string, so each row's
        // labels have names that differ from every other row's.
        m_rows[i] = {valueLabel(u"A_"_s + control, this), valueLabel(u"B_"_s + control, this),
                     valueLabel(u"Diff_"_s + control, this)};
        grid->addWidget(m_rows[i].a, row, 2);
        grid->addWidget(m_rows[i].b, row, 3);
        grid->addWidget(m_rows[i].difference, row, 4);
    }
    layout->addWidget(toolwindow::scrollable(rows), 1);

    // The price of switching: one row of the seven resources.
    layout->addWidget(new QLabel(tr("Цена перехода от A к B (вещи B, которых нет ни в A, ни в «Моих вещах»):"), this));
    auto *cost = new QHBoxLayout;
    for (int r = 0; r < kResourceCount; ++r) {
        // The r-th resource icon is taken as the r-th icon after Gold, so the icon enumeration
        // must keep the resource icons consecutive and in resource order.
        cost->addWidget(iconLabel(look::Icon(int(look::Icon::Gold) + r), this));
        m_cost[size_t(r)] = valueLabel(u"Cost%1"_s.arg(r), this);
        m_cost[size_t(r)]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Left-aligned with no minimum width, unlike the result values, so each figure sits right
        // after its icon.
        m_cost[size_t(r)]->setMinimumWidth(0);
        cost->addWidget(m_cost[size_t(r)]);
        cost->addSpacing(8);
    }
    cost->addStretch();
    layout->addLayout(cost);
    m_costError = new QLabel(this);
    m_costError->setObjectName(u"CostError"_s);
    m_costError->setWordWrap(true);
    layout->addWidget(m_costError);
    refresh();
}

// compareWithPinned gets the owned items so that the switching cost can leave them out; an empty
// result means nothing is pinned.
void ComparisonWindow::refresh()
{
    const std::optional<comparison::Comparison> compared = m_session.compareWithPinned(ownedItems());
    QStringList notices;
    if (!compared)
        notices << tr("Ничего не запомнено: «Образ» → «Запомнить для сравнения».");
    else {
        if (compared->errorA)
            notices << tr("Образ A не рассчитан: ") + errorBoxText(*compared->errorA);
        if (compared->errorB)
            notices << tr("Образ B не рассчитан: ") + errorBoxText(*compared->errorB);
    }
    m_notice->setText(notices.join(u'\n'));
    m_notice->setVisible(!notices.isEmpty());
    // m_rows was filled in the order of results::kResults, so row i of the comparison belongs to
    // label row i. With nothing pinned, every value is cleared instead.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const ValueRow &row = m_rows[i];
        if (!compared) {
            for (QLabel *label : {row.a, row.b, row.difference})
                label->clear();
            continue;
        }
        const comparison::Row &values = compared->rows[i];
        row.a->setText(values.a);
        row.b->setText(values.b);
        // The difference is written only when both outfits were evaluated, but its colour is still
        // set from the row's verdict.
        row.difference->setText(compared->bothEvaluated() ? presentation::changeText(values.result, values.difference)
                                                          : QString());
        colour(row.difference, look::verdictColour(values.verdict));
    }
    for (size_t r = 0; r < m_cost.size(); ++r)
        m_cost[r]->setText(compared && !compared->costError ? QString::number(compared->switchingCost[r]) : QString());
    m_costError->setText(compared && compared->costError ? *compared->costError : QString());
    m_costError->setVisible(compared && compared->costError);
    m_setA->setText(compared ? compared->setA : QString());
    m_setB->setText(compared ? compared->setB : QString());
    // Recomputes the layout at once, so that notices and the cost error that have just been shown
    // or hidden take or give up their room straight away.
    layout()->activate();
}
