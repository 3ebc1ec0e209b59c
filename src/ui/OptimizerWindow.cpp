// SPDX-License-Identifier: MIT
#include "ui/OptimizerWindow.h"

#include "evaluation/ResultTable.h"
#include "ui/ErrorBox.h"
#include "ui/Look.h"

#include <QCheckBox>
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
#include <QSpinBox>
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
constexpr qint64 kQuietMilliseconds = 500;

QString slotCaption(int slot)
{
    return slot < 2 ? u"%1 %2"_s.arg(kSlotKinds[size_t(slot)]).arg(slot + 1) : kSlotKinds[size_t(slot)];
}

QString number(double value)
{
    return QString::number(value, 'g', 15);
}

QSpinBox *wholeNumberBox(int minimum, int maximum, int value)
{
    auto *box = new QSpinBox;
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setEnabled(false);
    return box;
}

} // namespace

OptimizerWindow::OptimizerWindow(OutfitSession &session, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_session(session)
    , m_exclude(new QPlainTextEdit)
    , m_distinctRings(new QCheckBox(tr("разные кольца")))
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
    setFont(Look::sansSerif(11));
    Look::setBackground(this, Look::buttonFace());

    auto *weights = new QGroupBox(tr("Веса параметров"));
    auto *weightGrid = new QGridLayout(weights);
    const OptimizerGoal defaults;
    for (int p = 0; p < kParameterCount; ++p) {
        auto *box = new QDoubleSpinBox;
        box->setRange(-kMaxWeight, kMaxWeight);
        box->setDecimals(2);
        box->setSingleStep(0.5);
        box->setValue(defaults.weights[size_t(p)]);
        m_weights[size_t(p)] = box;
        weightGrid->addWidget(new QLabel(kParameterColumns[size_t(p)]), p, 0);
        weightGrid->addWidget(box, p, 1);
    }
    weightGrid->setRowStretch(kParameterCount, 1);

    auto *limits = new QGroupBox(tr("Не больше"));
    auto *limitGrid = new QGridLayout(limits);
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
        addLimit(m_price[size_t(r)], kResourceColumns[size_t(r)], r == Gold ? 10000 : 10);
    addLimit(m_perBattle, tr("Цена за один бой"), 100);
    addLimit(m_ammo, column::AmmoPoints, 30);

    auto *slots = new QGroupBox(tr("Оставить как есть"));
    auto *slotColumn = new QVBoxLayout(slots);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        m_keep[size_t(slot)] = new QCheckBox(slotCaption(slot));
        slotColumn->addWidget(m_keep[size_t(slot)]);
    }
    slotColumn->addWidget(m_distinctRings);
    slotColumn->addWidget(new QLabel(tr("Не брать (по названию в строке):")));
    m_exclude->setObjectName(u"exclude"_s);
    m_exclude->setTabChangesFocus(true);
    m_exclude->setMaximumHeight(80);
    slotColumn->addWidget(m_exclude);
    slotColumn->addStretch();

    auto *goalRow = new QHBoxLayout;
    goalRow->addWidget(weights);
    goalRow->addWidget(limits);
    goalRow->addWidget(slots);

    m_start->setObjectName(u"start"_s);
    m_start->setDefault(true);
    m_cancel->setObjectName(u"cancel"_s);
    m_cancel->hide();
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->hide();
    m_status->setObjectName(u"status"_s);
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
    tablePalette.setColor(QPalette::Base, Look::infoBackground());
    m_result->setPalette(tablePalette);

    m_wear->setObjectName(u"wear"_s);
    m_wear->setEnabled(false);
    auto *close = new QPushButton(tr("Закрыть"));
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_wear);
    buttonRow->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(goalRow);
    layout->addLayout(searchRow);
    layout->addWidget(m_result, 1);
    layout->addLayout(buttonRow);

    connect(m_start, &QPushButton::clicked, this, &OptimizerWindow::startSearch);
    connect(m_cancel, &QPushButton::clicked, this, &OptimizerWindow::cancelSearch);
    connect(m_wear, &QPushButton::clicked, this, &OptimizerWindow::wear);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    m_poll->setInterval(100);
    connect(m_poll, &QTimer::timeout, this, &OptimizerWindow::showProgress);
}

OptimizerWindow::~OptimizerWindow()
{
    stopThread();
}

OptimizerGoal OptimizerWindow::goal() const
{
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
    for (const QString &line : m_exclude->toPlainText().split(u'\n'))
        if (!line.trimmed().isEmpty())
            g.exclude << line.trimmed();
    g.distinctRings = m_distinctRings->isChecked();
    return g;
}

bool OptimizerWindow::searching() const
{
    return m_reading || m_thread;
}

void OptimizerWindow::startSearch()
{
    if (searching())
        return;
    m_optimizer.reset();
    runUserAction([&] {
        m_from = m_session.outfit();
        m_optimizer = std::make_unique<OutfitOptimizer>(m_session.catalogue(), m_session.wornItems(), m_session.base(),
                                                        goal(), OutfitOptimizer::Reading::InSteps);
    });
    if (!m_optimizer)
        return;
    m_cancelFlag = false;
    m_share = 0;
    m_clock = std::make_unique<QElapsedTimer>();
    m_clock->start();
    m_reading = true;
    m_start->setEnabled(false);
    m_status->setText(tr("Подбор…"));
    m_poll->start();
    QTimer::singleShot(0, this, &OptimizerWindow::readSlice);
}

// The catalogue is read on this thread, a slice per event, while the window
// goes on answering; then the search starts on its own thread.
void OptimizerWindow::readSlice()
{
    if (!m_reading)
        return;
    if (m_cancelFlag) {
        m_reading = false;
        searchFinished();
        return;
    }
    bool done = false;
    bool failed = true;
    runUserAction([&] {
        done = m_optimizer->readStep(kRowsPerSlice);
        failed = false;
    });
    if (failed) { // shown in the error box; the search ends here
        m_cancelFlag = true;
        m_reading = false;
        searchFinished();
        return;
    }
    m_share = kReadingShare * m_optimizer->readShare();
    if (!done) {
        QTimer::singleShot(0, this, &OptimizerWindow::readSlice);
        return;
    }
    m_reading = false;
    m_thread = QThread::create([this] {
        try {
            m_found = m_optimizer->solve(&m_cancelFlag, [this](double share) {
                m_share = kReadingShare + (1 - kReadingShare) * share;
            });
        } catch (...) { // nothing to show but no outfit
            m_found.reset();
        }
    });
    connect(m_thread, &QThread::finished, this, &OptimizerWindow::searchFinished);
    m_thread->start();
}

void OptimizerWindow::cancelSearch()
{
    m_cancelFlag = true;
}

void OptimizerWindow::stopThread()
{
    if (!m_thread)
        return;
    m_cancelFlag = true;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void OptimizerWindow::searchFinished()
{
    const bool cancelled = m_cancelFlag;
    stopThread();
    m_optimizer.reset();
    m_poll->stop();
    m_progress->hide();
    m_cancel->hide();
    m_start->setEnabled(true);
    if (cancelled) {
        m_status->setText(tr("Подбор отменён"));
        return;
    }
    m_optimum = std::move(m_found);
    m_optimumFrom = m_from;
    showOptimum();
}

void OptimizerWindow::showProgress()
{
    if (!m_clock || m_clock->elapsed() < kQuietMilliseconds)
        return;
    m_progress->show();
    m_cancel->show();
    m_progress->setValue(int(m_share * m_progress->maximum()));
}

void OptimizerWindow::showOptimum()
{
    m_wear->setEnabled(m_optimum.has_value());
    m_result->setRowCount(0);
    if (!m_optimum) {
        m_status->setText(tr("Нет подходящего образа"));
        return;
    }
    BaseParameters base = m_session.base();
    base.spinners = m_optimumFrom.spinners;
    OutfitEvaluator evaluator(m_session.catalogue());
    const Evaluation found = evaluator.evaluate(m_optimum->slots, base);
    const Evaluation current = evaluator.evaluate(m_session.wornItems(), m_session.base());
    std::array<qint64, kParameterCount> weights{};
    for (int p = 0; p < kParameterCount; ++p)
        weights[size_t(p)] = scaledWeight(m_weights[size_t(p)]->value());

    const auto addRow = [&](const QString &caption, const QString &mine, const QString &now, const QString &change) {
        const int row = m_result->rowCount();
        m_result->insertRow(row);
        const QString texts[] = {caption, mine, now, change};
        for (int column = 0; column < 4; ++column)
            m_result->setItem(row, column, new QTableWidgetItem(texts[column]));
    };
    const double score = m_optimum->score();
    if (current.complete()) {
        const double now = double(scaledScore(current.totals, weights)) / double(kWeightScale);
        const double change = score - now;
        addRow(tr("Оценка"), number(score), number(now),
               change == 0 ? QString() : (change > 0 ? u"+"_s : QString()) + number(change));
    } else {
        addRow(tr("Оценка"), number(score), QString(), QString());
    }
    const auto shownName = [](const QString &name) { return name == kEmptySlot ? u"—"_s : name; };
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const QString &mine = m_optimum->slots[size_t(slot)];
        const QString &now = m_session.wornItems()[size_t(slot)];
        addRow(slotCaption(slot), shownName(mine), shownName(now), mine == now ? QString() : tr("сменить"));
    }
    const ResultCaptions mine = presentation::resultCaptions(found.totals);
    const ResultCaptions now = presentation::resultCaptions(current.totals);
    for (size_t i = 0; i < results::kResults.size(); ++i) {
        const results::Result &result = results::kResults[i];
        const qint64 change = qint64(found.totals[size_t(result.total)]) - current.totals[size_t(result.total)];
        addRow(result.caption.toString(), mine[i].text, current.complete() ? now[i].text : QString(),
               current.complete() && change != 0 ? presentation::changeText(result, change) : QString());
    }
    addRow(tr("Комплект"), found.setLabel.value_or(QString()).section(u'\n', 1), QString(), QString());
    m_status->setText(tr("Лучший образ найден"));
}

void OptimizerWindow::wear()
{
    if (!m_optimum)
        return;
    Outfit outfit = m_optimumFrom;
    outfit.slots = m_optimum->slots;
    runUserAction([&] { m_session.applyOutfit(outfit); });
    showOptimum();
}

void OptimizerWindow::closeEvent(QCloseEvent *event)
{
    m_reading = false;
    stopThread();
    m_optimizer.reset();
    m_poll->stop();
    m_start->setEnabled(true);
    QDialog::closeEvent(event);
}
