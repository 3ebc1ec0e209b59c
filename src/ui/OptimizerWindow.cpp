// SPDX-License-Identifier: MIT
#include "ui/OptimizerWindow.h"

#include "evaluation/OutfitComparison.h"
#include "evaluation/ResultTable.h"
#include "ui/ErrorBox.h"
#include "ui/FittingSettings.h"
#include "ui/Look.h"
#include "ui/ToolWindow.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLineSeries>
#include <QListWidget>
#include <QScatterSeries>
#include <QValueAxis>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace vocab;

namespace {

// Rows of the item table read between two events.
constexpr int kRowsPerSlice = 8192;
// The share of the progress bar that reading the catalogue takes.
constexpr double kReadingShare = 0.3;
// A search that ends within this many milliseconds never shows the progress bar or the cancel
// button, because showProgress returns until the elapsed time reaches it.
constexpr qint64 kQuietMilliseconds = 500;

// Uses the 'g' format with up to 15 significant digits, so trailing zeros are dropped: a score of
// 2.5 shows as "2.5" and 12.0 as "12", while very large or very small values switch to exponent
// form.
QString number(double value)
{
    return QString::number(value, 'g', 15);
}

// The box starts disabled. Callers enable it through a check box's toggled signal, so the value
// can only be edited while its limit or bound is switched on.
QSpinBox *wholeNumberBox(int minimum, int maximum, int value)
{
    auto *box = new QSpinBox;
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setEnabled(false);
    return box;
}

} // namespace

// The widgets made in the initializer list have no parent until the layouts below take them in and
// reparent them to the dialog. The poll timer is parented to the window from the start.
OptimizerWindow::OptimizerWindow(OutfitSession &session, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_session(session)
    , m_exclude(new QPlainTextEdit)
    , m_distinctRings(new QCheckBox(tr("разные кольца")))
    , m_onlyOwned(new QCheckBox(tr("Только мои вещи")))
    , m_count(new QSpinBox)
    , m_resource(new QComboBox)
    , m_curveButton(new QPushButton(tr("Кривая бюджета")))
    , m_outfitList(new QListWidget)
    , m_chart(new QChartView)
    , m_purchases(new QListWidget)
    , m_resultPages(new QTabWidget)
    , m_start(new QPushButton(tr("Подобрать")))
    , m_cancel(new QPushButton(tr("Отмена")))
    , m_wear(new QPushButton(tr("Надеть")))
    , m_progress(new QProgressBar)
    , m_status(new QLabel)
    , m_result(new QTableWidget(0, 4))
    , m_poll(new QTimer(this))
{
    setObjectName(u"OptimizerWindow"_s);
    setWindowTitle(tr("Подобрать образ"));
    setFont(look::sansSerif(11));
    look::setBackground(this, look::buttonFace());

    auto *weights = new QGroupBox(tr("Веса параметров"));
    auto *weightGrid = new QGridLayout(weights);
    // The weight boxes open at the weights a default-constructed goal holds, so an untouched
    // window searches with the default weights.
    const OptimizerGoal defaults;
    for (int p = 0; p < kParameterCount; ++p) {
        auto *box = new QDoubleSpinBox;
        // The range is symmetric, so a negative weight can be entered to count a parameter against
        // an outfit.
        box->setRange(-kMaxWeight, kMaxWeight);
        box->setDecimals(2);
        box->setSingleStep(0.5);
        box->setValue(defaults.weights[size_t(p)]);
        m_weights[size_t(p)] = box;
        weightGrid->addWidget(new QLabel(vocab::shown(kParameterColumns[size_t(p)])), p, 0);
        weightGrid->addWidget(box, p, 1);
    }
    // The stretch on the row after the last weight keeps the weight rows packed at the top of the
    // group.
    weightGrid->setRowStretch(kParameterCount, 1);

    auto *limits = new QGroupBox(tr("Не больше"));
    auto *limitGrid = new QGridLayout(limits);
    // Each limit pairs a check box with a value box on the next free grid row. goal() reads the
    // value only while the box is checked, and otherwise leaves the limit unset.
    const auto addLimit = [&](Limit &limit, const QString &caption, int value) {
        limit.on = new QCheckBox(caption);
        limit.value = wholeNumberBox(0, 1000000000, value);
        connect(limit.on, &QCheckBox::toggled, limit.value, &QWidget::setEnabled);
        const int row = limitGrid->rowCount();
        limitGrid->addWidget(limit.on, row, 0);
        limitGrid->addWidget(limit.value, row, 1);
    };
    addLimit(m_level, tr("Уровень"), 10);
    for (int r = 0; r < kResourceCount; ++r)
        addLimit(m_price[size_t(r)], vocab::shown(kResourceColumns[size_t(r)]), r == Gold ? 10000 : 10);
    addLimit(m_perBattle, tr("Цена за один бой"), 100);
    addLimit(m_ammo, vocab::shown(column::AmmoPoints), 30);

    auto *slots = new QGroupBox(tr("Оставить как есть"));
    auto *slotColumn = new QVBoxLayout(slots);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        m_keep[size_t(slot)] = new QCheckBox(vocab::slotTitle(slot));
        slotColumn->addWidget(m_keep[size_t(slot)]);
    }
    slotColumn->addWidget(m_distinctRings);
    m_distinctRings->setObjectName(u"distinctRings"_s);
    m_onlyOwned->setObjectName(u"onlyOwned"_s);
    slotColumn->addWidget(new QLabel(tr("Не брать (по названию в строке):")));
    m_exclude->setObjectName(u"exclude"_s);
    // Tab moves focus out of the box instead of inserting a tab character into the item names.
    m_exclude->setTabChangesFocus(true);
    m_exclude->setMaximumHeight(80);
    slotColumn->addWidget(m_exclude);
    slotColumn->addStretch();

    // Bounds on any result, each with the range the last search found it can reach.
    auto *bounds = new QGroupBox(tr("Границы результатов"));
    auto *boundGrid = new QGridLayout(bounds);
    // Each bound uses two grid rows: its controls on row 2b, and its reach label on row 2b+1
    // spanning columns 1 to 3. For example, bound 1 takes rows 2 and 3.
    for (int b = 0; b < kBoundCount; ++b) {
        Bound &bound = m_bounds[size_t(b)];
        bound.on = new QCheckBox;
        bound.result = new QComboBox;
        for (const results::Result &result : results::kResults)
            bound.result->addItem(vocab::shown(result.caption));
        // Each new bound starts on the result that results::indexOf finds for "Label3".
        bound.result->setCurrentIndex(results::indexOf(u"Label3"));
        bound.direction = new QComboBox;
        // Index 0 is "≥" and index 1 is "≤". goal() maps index 0 to atLeast and the other to
        // atMost, so this order must match.
        bound.direction->addItems({u"≥"_s, u"≤"_s});
        bound.value = wholeNumberBox(-1000000000, 1000000000, 20);
        bound.range = new QLabel;
        bound.on->setObjectName(u"bound%1"_s.arg(b));
        bound.result->setObjectName(u"boundResult%1"_s.arg(b));
        bound.value->setObjectName(u"boundValue%1"_s.arg(b));
        bound.range->setObjectName(u"range%1"_s.arg(b));
        // The result and direction combos start disabled here (the value box already is), and all
        // three follow the check box.
        for (QWidget *w : std::initializer_list<QWidget *>{bound.result, bound.direction}) {
            w->setEnabled(false);
            connect(bound.on, &QCheckBox::toggled, w, &QWidget::setEnabled);
        }
        connect(bound.on, &QCheckBox::toggled, bound.value, &QWidget::setEnabled);
        boundGrid->addWidget(bound.on, 2 * b, 0);
        boundGrid->addWidget(bound.result, 2 * b, 1);
        boundGrid->addWidget(bound.direction, 2 * b, 2);
        boundGrid->addWidget(bound.value, 2 * b, 3);
        boundGrid->addWidget(bound.range, 2 * b + 1, 1, 1, 3);
    }
    // The stretch goes on the row after the last reach label, 2 * kBoundCount, so the bounds stay
    // at the top of the group.
    boundGrid->setRowStretch(2 * kBoundCount, 1);

    // The goal on two pages, so that the window fits a small screen.
    auto *goalPage = new QWidget;
    auto *goalRow = new QHBoxLayout(goalPage);
    goalRow->setContentsMargins(0, 0, 0, 0);
    goalRow->addWidget(weights);
    goalRow->addWidget(limits);
    goalRow->addWidget(slots);
    auto *boundPage = new QWidget;
    auto *boundRow = new QHBoxLayout(boundPage);
    boundRow->setContentsMargins(0, 0, 0, 0);
    boundRow->addWidget(bounds, 1);
    auto *more = new QVBoxLayout;
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(tr("Лучших образов:")));
    countRow->addWidget(m_count);
    more->addLayout(countRow);
    more->addWidget(m_onlyOwned);
    auto *curveRow = new QHBoxLayout;
    curveRow->addWidget(m_curveButton);
    curveRow->addWidget(m_resource);
    more->addLayout(curveRow);
    more->addStretch();
    boundRow->addLayout(more);
    auto *goalTabs = new QTabWidget;
    goalTabs->setObjectName(u"goalPages"_s);
    // The goal scrolls rather than pushing the outfits found off a small screen.
    goalTabs->addTab(toolwindow::scrollable(goalPage), tr("Цель"));
    goalTabs->addTab(toolwindow::scrollable(boundPage), tr("Границы и мои вещи"));

    m_start->setObjectName(u"start"_s);
    // As the default button, Start also answers the Enter key.
    m_start->setDefault(true);
    m_cancel->setObjectName(u"cancel"_s);
    m_cancel->hide();
    // The bar runs from 0 to 1000, and showProgress maps the shared progress fraction onto it: a
    // share of 0.45 sets 450.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->hide();
    m_status->setObjectName(u"status"_s);
    m_count->setObjectName(u"count"_s);
    // The chosen count is passed to solveTop as the number of best outfits to return.
    m_count->setRange(1, 20);
    m_resource->setObjectName(u"resource"_s);
    for (const QString &resource : kResourceColumns)
        m_resource->addItem(vocab::shown(resource));
    m_curveButton->setObjectName(u"curve"_s);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_start);

    searchRow->addWidget(m_cancel);
    searchRow->addWidget(m_progress, 1);
    searchRow->addWidget(m_status, 1);

    m_result->setObjectName(u"result"_s);
    m_result->setHorizontalHeaderLabels({QString(), tr("Образ"), tr("Сейчас"), tr("Разница")});
    m_result->verticalHeader()->hide();
    m_result->verticalHeader()->setDefaultSectionSize(m_result->fontMetrics().height() + 6);
    m_result->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_result->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_result->setSelectionMode(QAbstractItemView::NoSelection);
    // A few rows at least; the table scrolls where the screen is small.
    m_result->setMinimumHeight(m_result->verticalHeader()->defaultSectionSize() * 5);
    QPalette tablePalette = m_result->palette();
    tablePalette.setColor(QPalette::Base, look::infoBackground());
    m_result->setPalette(tablePalette);

    m_wear->setObjectName(u"wear"_s);
    m_wear->setEnabled(false);
    auto *close = new QPushButton(tr("Закрыть"));
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_wear);
    buttonRow->addWidget(close);

    m_outfitList->setObjectName(u"outfits"_s);
    m_outfitList->setMaximumHeight(80);
    m_purchases->setObjectName(u"purchases"_s);
    m_purchases->setMaximumHeight(70);
    // Both lists take the table's palette, so they share its info background.
    for (QListWidget *list : {m_outfitList, m_purchases})
        list->setPalette(tablePalette);
    m_chart->setObjectName(u"chart"_s);
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setMinimumHeight(140);
    m_chart->chart()->legend()->hide();
    m_chart->chart()->setMargins(QMargins(2, 2, 2, 2));
    m_chart->chart()->layout()->setContentsMargins(0, 0, 0, 0);
    m_chart->chart()->setBackgroundRoundness(0);
    auto *outfitPage = new QWidget;
    auto *outfitColumn = new QVBoxLayout(outfitPage);
    outfitColumn->setContentsMargins(0, 0, 0, 0);
    outfitColumn->addWidget(m_outfitList);
    outfitColumn->addWidget(m_result, 1);
    auto *curvePage = new QWidget;
    auto *curveColumn = new QVBoxLayout(curvePage);
    curveColumn->setContentsMargins(0, 0, 0, 0);
    curveColumn->addWidget(m_chart, 1);
    curveColumn->addWidget(new QLabel(tr("Что купить")));
    curveColumn->addWidget(m_purchases);
    m_resultPages->setObjectName(u"resultPages"_s);
    m_resultPages->addTab(outfitPage, tr("Образы"));
    m_resultPages->addTab(curvePage, tr("Кривая бюджета"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(goalTabs);
    layout->addLayout(searchRow);
    layout->addWidget(m_resultPages, 1);
    layout->addLayout(buttonRow);

    connect(m_start, &QPushButton::clicked, this, &OptimizerWindow::startSearch);
    connect(m_curveButton, &QPushButton::clicked, this, &OptimizerWindow::startCurve);
    // Picking a row shows that outfit. searchFinished blocks this signal while it refills the
    // list, then calls showOutfit itself once.
    connect(m_outfitList, &QListWidget::currentRowChanged, this, &OptimizerWindow::showOutfit);
    connect(m_cancel, &QPushButton::clicked, this, &OptimizerWindow::cancelSearch);
    connect(m_wear, &QPushButton::clicked, this, &OptimizerWindow::wear);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // While a search runs, the timer polls the shared progress every 100 ms on the window's
    // thread.
    m_poll->setInterval(100);
    connect(m_poll, &QTimer::timeout, this, &OptimizerWindow::showProgress);
}

OptimizerWindow::~OptimizerWindow()
{
    // stopThread sets the cancel flag and waits for the worker, so the worker never runs past the
    // window whose members it writes.
    stopThread();
}

OptimizerGoal OptimizerWindow::goal() const
{
    // Assembled from the controls each time it is called. Unchecked limits stay std::nullopt,
    // which means no limit.
    OptimizerGoal g;
    for (int p = 0; p < kParameterCount; ++p)
        g.weights[size_t(p)] = m_weights[size_t(p)]->value();
    const auto read = [](const Limit &limit) {
        return limit.on->isChecked() ? std::optional<qint64>(limit.value->value()) : std::nullopt;
    };
    g.level = read(m_level);
    for (int r = 0; r < kResourceCount; ++r)
        g.price[size_t(r)] = read(m_price[size_t(r)]);
    g.perBattle = read(m_perBattle);
    g.ammo = read(m_ammo);
    for (int slot = 0; slot < kSlotCount; ++slot)
        g.keep[size_t(slot)] = m_keep[size_t(slot)]->isChecked();
    // Each non-empty line, trimmed, is one name to exclude. For example, "  Ring \n\n" yields only
    // "Ring".
    for (const QString &line : m_exclude->toPlainText().split(u'\n'))
        if (!line.trimmed().isEmpty())
            g.exclude << line.trimmed();
    g.distinctRings = m_distinctRings->isChecked();
    g.owned = ownedItems();
    g.onlyOwned = m_onlyOwned->isChecked();
    // Only checked bounds count, and they are keyed by result index. If two checked bounds name
    // the same result and direction, the later one's value is kept.
    for (const Bound &bound : m_bounds) {
        if (!bound.on->isChecked())
            continue;
        auto &bounds = bound.direction->currentIndex() == 0 ? g.atLeast : g.atMost;
        bounds[size_t(bound.result->currentIndex())] = bound.value->value();
    }
    return g;
}

bool OptimizerWindow::searching() const
{
    // True from start() until the reading stops, and for as long as the worker thread object
    // exists; stopThread clears it.
    return m_reading || m_thread;
}

void OptimizerWindow::startSearch()
{
    start(false);
}

void OptimizerWindow::startCurve()
{
    start(true);
}

void OptimizerWindow::start(bool curve)
{
    // A second start while one runs is ignored.
    if (searching())
        return;
    m_curveTask = curve;
    // The old optimizer is dropped first. If building the new one does not complete inside
    // runUserAction, m_optimizer stays empty and start returns with no search begun.
    m_optimizer.reset();
    runUserAction([&] {
        m_from = m_session.outfit();
        m_optimizer = std::make_unique<OutfitOptimizer>(m_session.catalogue(), m_session.wornItems(), m_session.base(),
                                                        goal(), OutfitOptimizer::Reading::InSteps);
    });
    if (!m_optimizer)
        return;
    // The progress state is reset and the clock restarted before polling begins, so showProgress
    // measures the quiet period from this start.
    m_cancelFlag = false;
    m_share = 0;
    m_clock = std::make_unique<QElapsedTimer>();
    m_clock->start();
    m_reading = true;
    m_start->setEnabled(false);
    m_curveButton->setEnabled(false);
    m_status->setText(curve ? tr("Строится кривая бюджета…") : tr("Подбор…"));
    m_poll->start();
    // The first slice is queued through a zero timer, so start returns and the event loop keeps
    // handling input between slices.
    QTimer::singleShot(0, this, &OptimizerWindow::readSlice);
}

// The catalogue is read on this thread, a slice per event, while the window
// goes on answering; then the search starts on its own thread.
void OptimizerWindow::readSlice()
{
    // Set to false by closeEvent, so a slice still queued after the window closes does nothing.
    if (!m_reading)
        return;
    if (m_cancelFlag) {
        m_reading = false;
        searchFinished();
        return;
    }
    bool done = false;
    // failed becomes false only after readStep returns inside the lambda. If the lambda is left
    // early, failed stays true.
    bool failed = true;
    runUserAction([&] {
        done = m_optimizer->readStep(kRowsPerSlice);
        failed = false;
    });
    // Setting the cancel flag makes searchFinished report a cancelled search instead of "no
    // outfit".
    if (failed) { // shown in the error box; the search ends here
        m_cancelFlag = true;
        m_reading = false;
        searchFinished();
        return;
    }
    // Reading fills the first 30% of the bar: a read share of 0.5 gives 0.15.
    m_share = kReadingShare * m_optimizer->readShare();
    if (!done) {
        QTimer::singleShot(0, this, &OptimizerWindow::readSlice);
        return;
    }
    // Reading has finished, so the search itself moves to a worker thread.
    m_reading = false;
    runTask();
}

// The search on a thread of its own, with what it needs of the window read here.
void OptimizerWindow::runTask()
{
    // Every widget value the worker needs is read here on the window's thread. ranged holds the
    // result index of each checked bound, and -1 for unchecked ones.
    const int count = m_count->value();
    const int resource = m_resource->currentIndex();
    std::array<int, kBoundCount> ranged{};
    for (int b = 0; b < kBoundCount; ++b)
        ranged[size_t(b)] = m_bounds[size_t(b)].on->isChecked() ? m_bounds[size_t(b)].result->currentIndex() : -1;
    // Earlier results are cleared before the worker starts writing new ones.
    m_found.clear();
    m_foundRanges = {};
    m_thread = QThread::create([this, count, resource, ranged] {
        // The search fills the remaining 70% of the bar: a search share of 0.5 gives 0.3 + 0.7 ×
        // 0.5 = 0.65.
        const OutfitOptimizer::Progress progress = [this](double share) {
            m_share = kReadingShare + (1 - kReadingShare) * share;
        };
        try {
            if (m_curveTask) {
                // An empty optional from frontier becomes an empty list, which searchFinished
                // reports as no suitable outfit.
                m_found = m_optimizer->frontier(resource, &m_cancelFlag, progress).value_or(std::vector<Optimum>{});
                return;
            }
            m_found = m_optimizer->solveTop(count, &m_cancelFlag, progress);
            // Reachable ranges are computed only for checked bounds, after the top outfits are
            // found, and share the same cancel flag.
            for (size_t b = 0; b < ranged.size(); ++b)
                if (ranged[b] >= 0)
                    m_foundRanges[b] = m_optimizer->range(ranged[b], &m_cancelFlag);
        } catch (...) { // nothing to show but no outfit
            m_found.clear();
        }
    });
    // The resource is recorded before the thread starts, and drawCurve, the worn mark and the
    // purchase list all read it later.
    m_curveResource = resource;
    // QThread::finished is emitted from the worker thread. Because the receiver lives on the
    // window's thread, searchFinished runs there as a queued call.
    connect(m_thread, &QThread::finished, this, &OptimizerWindow::searchFinished);
    m_thread->start();
}

void OptimizerWindow::cancelSearch()
{
    // Only sets the flag. readSlice or the optimizer notices it, and searchFinished then reports
    // the cancellation.
    m_cancelFlag = true;
}

void OptimizerWindow::stopThread()
{
    if (!m_thread)
        return;
    // The flag is raised before waiting so the optimizer can return early; wait then blocks until
    // the thread has ended.
    m_cancelFlag = true;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void OptimizerWindow::searchFinished()
{
    // The flag is read before stopThread, which raises it itself. Read afterwards, every finished
    // search would look cancelled.
    const bool cancelled = m_cancelFlag;
    stopThread();
    m_optimizer.reset();
    m_poll->stop();
    m_progress->hide();
    m_cancel->hide();
    m_start->setEnabled(true);
    m_curveButton->setEnabled(true);
    if (cancelled) {
        m_status->setText(tr("Подбор отменён"));
        return;
    }
    // The outfit as it was when the search began. showOptimum takes its spinners from it, and
    // outfitToWear starts from it.
    m_optimumFrom = m_from;
    if (m_curveTask) {
        m_curve = std::move(m_found);
        m_purchases->clear();
        // Switches to the budget-curve tab.
        m_resultPages->setCurrentIndex(1);
        drawCurve();
        m_status->setText(m_curve.empty() ? tr("Нет подходящего образа")
                                          : tr("Ступеней на кривой бюджета: %1").arg(m_curve.size()));
        return;
    }
    m_outfits = std::move(m_found);
    m_resultPages->setCurrentIndex(0);
    for (int b = 0; b < kBoundCount; ++b) {
        const Bound &bound = m_bounds[size_t(b)];
        const auto &range = m_foundRanges[size_t(b)];
        // The text is empty for an unchecked bound, shows the reachable range (for example "от 12
        // до 40") when one was found, and otherwise says the result is unreachable.
        m_rangeTexts[size_t(b)] = !bound.on->isChecked() ? QString()
            : range ? tr("достижимо: от %1 до %2").arg(range->least).arg(range->most)
                    : tr("недостижимо");
        bound.range->setText(m_rangeTexts[size_t(b)]);
    }
    // Blocks currentRowChanged while the list is cleared and refilled, so showOutfit is not called
    // once per row.
    const QSignalBlocker quiet(m_outfitList);
    m_outfitList->clear();
    for (size_t i = 0; i < m_outfits.size(); ++i) {
        QStringList changed;
        // A slot counts as changed when it holds an item that differs from the one worn and is not
        // the empty slot. Such items are listed after the score, for example "1. оценка 12.5 —
        // сменить: A, B".
        for (int slot = 0; slot < kSlotCount; ++slot)
            if (m_outfits[i].slots[size_t(slot)] != m_session.wornItems()[size_t(slot)]
                && m_outfits[i].slots[size_t(slot)] != kEmptySlot)
                changed << m_outfits[i].slots[size_t(slot)];
        m_outfitList->addItem(tr("%1. оценка %2%3")
                                  .arg(i + 1)
                                  .arg(number(m_outfits[i].score()))
                                  .arg(changed.isEmpty() ? QString() : tr(" — сменить: ") + changed.join(u", "_s)));
    }
    m_outfitList->setCurrentRow(m_outfits.empty() ? -1 : 0);
    showOutfit(m_outfits.empty() ? -1 : 0);
}

void OptimizerWindow::showOutfit(int index)
{
    // Any out-of-range index, including -1 from an empty list, clears the optimum.
    if (index >= 0 && size_t(index) < m_outfits.size())
        m_optimum = m_outfits[size_t(index)];
    else
        m_optimum.reset();
    showOptimum();
    // The status depends on whether there is an optimum and on how many outfits were found.
    m_status->setText(!m_optimum                 ? tr("Нет подходящего образа")
                          : m_outfits.size() > 1 ? tr("Лучшие образы найдены")
                                                 : tr("Лучший образ найден"));
}

QString OptimizerWindow::rangeText(int bound) const
{
    // Returns the same text that searchFinished put on the bound's label.
    return m_rangeTexts[size_t(bound)];
}

// Best score against budget, a step at each point; the points can be
// clicked, and the outfit worn now is marked.
void OptimizerWindow::drawCurve()
{
    QChart *chart = m_chart->chart();
    // removeAllSeries deletes the series it removes, so the pointer to the worn mark is cleared
    // with them. The axes are removed as well before the chart is rebuilt.
    chart->removeAllSeries();
    m_wornMark = nullptr;
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    if (m_curve.empty())
        return;
    // The x value of each step is its cost in the resource the curve was built for.
    const auto costOf = [&](const Optimum &o) { return double(o.cost[size_t(m_curveResource)]); };
    auto *steps = new QLineSeries;
    auto *points = new QScatterSeries;
    points->setMarkerSize(9);
    const double last = costOf(m_curve.back());
    const double first = costOf(m_curve.front());
    // The last step is extended to the right by 8% of the cost span, or at least 1. For example,
    // first 100 and last 600 give 640, and a single step at 50 gives 51.
    const double reach = last + std::max(1.0, (last - first) * 0.08);
    for (size_t i = 0; i < m_curve.size(); ++i) {
        const double cost = costOf(m_curve[i]);
        const double score = m_curve[i].score();
        // Each new cost first repeats the previous score, then rises, which draws a staircase.
        // Steps (100,5) and (300,8) give the line (100,5), (300,5), (300,8).
        if (i > 0)
            steps->append(cost, m_curve[i - 1].score());
        steps->append(cost, score);
        points->append(cost, score);
    }
    steps->append(reach, m_curve.back().score());
    chart->addSeries(steps);
    chart->addSeries(points);
    m_wornMark = new QScatterSeries;
    m_wornMark->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    m_wornMark->setMarkerSize(11);
    m_wornMark->setColor(Qt::red);
    chart->addSeries(m_wornMark);
    // The mark is added before the axes, so the loop below attaches both axes to all three series,
    // the mark included.
    markWornOnCurve();
    auto *x = new QValueAxis;
    auto *y = new QValueAxis;
    x->setTitleText(tr("Бюджет: %1").arg(vocab::shown(kResourceColumns[size_t(m_curveResource)])));
    y->setTitleText(tr("Лучшая оценка"));
    for (QValueAxis *axis : {x, y}) {
        axis->setLabelsFont(look::sansSerif(9));
        axis->setTitleFont(look::sansSerif(9));
        axis->setLabelFormat(u"%.0f"_s);
        axis->setTickCount(5);
    }
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries *series : chart->series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
    // Finds steps by exact equality of cost, which holds because the points were appended with
    // these same values. Steps that share a cost are each chosen in turn, and the last one stays.
    connect(points, &QScatterSeries::clicked, this, [this, costOf](const QPointF &point) {
        for (size_t i = 0; i < m_curve.size(); ++i)
            if (costOf(m_curve[i]) == point.x())
                chooseStep(int(i));
    });
}

// The outfit worn now: what its items to buy cost, and its score.
void OptimizerWindow::markWornOnCurve()
{
    // With no curve drawn there is nothing to mark.
    if (!m_wornMark)
        return;
    m_wornMark->clear();
    runUserAction([&] {
        OutfitEvaluator evaluator(m_session.catalogue());
        const Evaluation current = evaluator.evaluate(m_session.wornItems(), m_session.base());
        // If the worn outfit's evaluation is not complete, no mark is drawn.
        if (!current.complete())
            return;
        // The mark's x is the price, in the curve's resource, of only the worn items not owned.
        // Its y is the worn score divided by kWeightScale, in the same units as the curve's
        // scores.
        const auto cost = evaluator.purchasePrice(comparison::itemsNotOwned(ownedItems(), m_session.wornItems()));
        m_wornMark->append(double(cost[size_t(m_curveResource)]),
                           double(scaledScore(current.totals, scaledWeights())) / double(kWeightScale));
    });
}

void OptimizerWindow::chooseStep(int index)
{
    // Out-of-range steps are ignored.
    if (index < 0 || size_t(index) >= m_curve.size())
        return;
    m_optimum = m_curve[size_t(index)];
    m_purchases->clear();
    runUserAction([&] {
        OutfitEvaluator evaluator(m_session.catalogue());
        std::vector<std::pair<qint32, QString>> bought;
        // Each item not owned is priced on its own in the curve's resource and listed cheapest
        // first. The stable sort keeps slot order among equal prices.
        for (const QString &name : comparison::itemsNotOwned(ownedItems(), m_optimum->slots))
            bought.emplace_back(evaluator.purchasePrice({name})[size_t(m_curveResource)], name);
        std::stable_sort(bought.begin(), bought.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[price, name] : bought)
            m_purchases->addItem(
                u"%1 — %2 (%3)"_s.arg(name).arg(price).arg(vocab::shown(kResourceColumns[size_t(m_curveResource)])));
    });
    showOptimum();
    // Choosing a step also puts that outfit on at once.
    wear();
}

QStringList OptimizerWindow::purchases() const
{
    // Returns the lines of the purchase list as they are shown, cheapest first.
    QStringList lines;
    for (int row = 0; row < m_purchases->count(); ++row)
        lines << m_purchases->item(row)->text();
    return lines;
}

void OptimizerWindow::showProgress()
{
    // Nothing is shown before a search has started a clock or before the quiet period has passed.
    if (!m_clock || m_clock->elapsed() < kQuietMilliseconds)
        return;
    m_progress->show();
    m_cancel->show();
    m_progress->setValue(int(m_share * m_progress->maximum()));
}

void OptimizerWindow::outfitChanged()
{
    // When the worn outfit changes, both the comparison table and the worn mark on the curve are
    // rebuilt against it.
    showOptimum();
    markWornOnCurve();
}

std::array<qint64, kParameterCount> OptimizerWindow::scaledWeights() const
{
    std::array<qint64, kParameterCount> weights{};
    // Each spin-box weight is converted to the integer scale that scaledScore works with.
    for (int p = 0; p < kParameterCount; ++p)
        weights[size_t(p)] = scaledWeight(m_weights[size_t(p)]->value());
    return weights;
}

// The optimum beside the outfit worn now, each change coloured as the comparison colours it.
void OptimizerWindow::showOptimum()
{
    m_result->setRowCount(0);
    // Wear is enabled only when there is an optimum and wearing it would change the session's
    // outfit.
    m_wear->setEnabled(m_optimum && outfitToWear() != m_session.outfit());
    if (!m_optimum)
        return;
    // The optimum is evaluated with the spinner values from when the search began, and with the
    // rest of the base taken from the session now.
    BaseParameters base = m_session.base();
    base.spinners = m_optimumFrom.spinners;
    OutfitEvaluator evaluator(m_session.catalogue());
    const Evaluation current = evaluator.evaluate(m_session.wornItems(), m_session.base());
    // In the comparison, a is the worn outfit and b is the optimum. The rows below therefore show
    // b under "Образ" and a under "Сейчас".
    const comparison::Comparison compared = comparison::compare(current, evaluator.evaluate(m_optimum->slots, base));

    const auto addRow = [&](const QString &caption, const QString &mine, const QString &now, const QString &change,
                            Qt::Alignment alignment, comparison::Verdict verdict) {
        const int row = m_result->rowCount();
        m_result->insertRow(row);
        const QString texts[] = {caption, mine, now, change};
        for (int column = 0; column < 4; ++column) {
            auto *cell = new QTableWidgetItem(texts[column]);
            // The caption column keeps the default alignment; the other columns take the given
            // horizontal alignment, vertically centred.
            if (column > 0)
                cell->setTextAlignment(alignment | Qt::AlignVCenter);
            m_result->setItem(row, column, cell);
        }
        // The difference column is coloured only when verdictColour returns a colour for the
        // verdict.
        if (const std::optional<QColor> colour = look::verdictColour(verdict))
            m_result->item(row, 3)->setForeground(*colour);
    };
    using comparison::Verdict;
    const double score = m_optimum->score();
    if (current.complete()) {
        const double now = double(scaledScore(current.totals, scaledWeights())) / double(kWeightScale);
        const double change = score - now;
        // The difference carries an explicit plus sign when positive: score 12.5 against 10 shows
        // "+2.5" and counts as better. An equal score leaves the cell blank.
        addRow(tr("Оценка"), number(score), number(now),
               change == 0 ? QString() : (change > 0 ? u"+"_s : QString()) + number(change), Qt::AlignRight,
               change > 0       ? Verdict::Better
                   : change < 0 ? Verdict::Worse
                                : Verdict::Same);
    } else {
        // Without a complete evaluation of the worn outfit, only the optimum's score is shown.
        addRow(tr("Оценка"), number(score), QString(), QString(), Qt::AlignRight, Verdict::Same);
    }
    // The empty slot is shown as a dash.
    const auto shownName = [](const QString &name) { return name == kEmptySlot ? u"—"_s : name; };
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const QString &mine = m_optimum->slots[size_t(slot)];
        const QString &now = m_session.wornItems()[size_t(slot)];
        addRow(vocab::slotTitle(slot), shownName(mine), shownName(now), mine == now ? QString() : tr("сменить"),
               Qt::AlignLeft, Verdict::Same);
    }
    for (const comparison::Row &row : compared.rows)
        addRow(vocab::shown(row.result.caption), row.b, row.a,
               row.difference != 0 ? presentation::changeText(row.result, row.difference) : QString(), Qt::AlignRight,
               row.verdict);
    // Only the part of each set description after its first line is shown: "A\nB\nC" becomes
    // "B\nC".
    addRow(tr("Комплект"), compared.setB.section(u'\n', 1), compared.setA.section(u'\n', 1), QString(), Qt::AlignLeft,
           Verdict::Same);
}

Outfit OptimizerWindow::outfitToWear() const
{
    // Requires an optimum, which both callers check. The outfit from the search's start keeps all
    // its fields except the slots, which the optimum replaces.
    Outfit outfit = m_optimumFrom;
    outfit.slots = m_optimum->slots;
    return outfit;
}

void OptimizerWindow::wear()
{
    // Without an optimum, wear does nothing.
    if (m_optimum)
        runUserAction([&] { m_session.applyOutfit(outfitToWear()); });
}

void OptimizerWindow::closeEvent(QCloseEvent *event)
{
    // Clearing m_reading makes any queued slice return. stopThread waits for the worker, and the
    // buttons are re-enabled for the next opening.
    m_reading = false;
    stopThread();
    m_optimizer.reset();
    m_poll->stop();
    m_start->setEnabled(true);
    m_curveButton->setEnabled(true);
    QDialog::closeEvent(event);
}
