// SPDX-License-Identifier: MIT
#pragma once

#include "optimizer/OutfitOptimizer.h"
#include "evaluation/OutfitSession.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QChartView;
class QScatterSeries;
class QCheckBox;
class QComboBox;
class QListWidget;
class QDoubleSpinBox;
class QElapsedTimer;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QThread;
class QTimer;

// "Подобрать образ…": the player's weights, limits, bounds on results, kept
// slots and left-out items, priced with the items the player owns; the best
// outfits for them with the range each bounded result can reach, how the one
// chosen differs from the one worn, and "Надеть" to wear it. "Кривая
// бюджета" draws the best score against the budget for the items to buy;
// a step clicked is put on, its purchases listed under "Что купить". The catalogue is read between events and the search
// runs on a thread of its own, so the window never stops answering; a
// search that takes longer than half a second shows its progress and can
// be cancelled.
class OptimizerWindow : public QDialog {
    Q_OBJECT
public:
    explicit OptimizerWindow(OutfitSession &session, QWidget *parent = nullptr);
    ~OptimizerWindow() override;

    // "Подобрать": starts a search for the goal the window shows.
    void startSearch();
    // "Отмена": stops the search under way.
    void cancelSearch();
    bool searching() const;
    // The outfit shown: the one of the last search chosen in its list, or the step of the curve chosen.
    const std::optional<Optimum> &optimum() const { return m_optimum; }
    // The best outfits the last search found, best first.
    const std::vector<Optimum> &outfits() const { return m_outfits; }
    void showOutfit(int index);
    // "Кривая бюджета": the budget curve for the goal in the resource chosen.
    void startCurve();
    const std::vector<Optimum> &curve() const { return m_curve; }
    // A step of the curve chosen: shown, its purchases listed, and put on as one step.
    void chooseStep(int index);
    // The items to buy for the step chosen, cheapest first, as listed.
    QStringList purchases() const;
    // What the last search found each bound's result can reach.
    QString rangeText(int bound) const;
    static constexpr int kBoundCount = 3;

public Q_SLOTS:
    // Follows the outfit worn: the "Сейчас" column, whether "Надеть" would
    // change anything, and the worn outfit's mark on the curve.
    void outfitChanged();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    OptimizerGoal goal() const;
    // The weights as the window shows them, scaled as the search scores.
    std::array<qint64, vocab::kParameterCount> scaledWeights() const;
    void start(bool curve);
    void readSlice();
    void runTask();
    void drawCurve();
    void markWornOnCurve();
    void searchFinished();
    void showProgress();
    void showOptimum();
    // What "Надеть" puts on: the optimum's items with the base of the search.
    Outfit outfitToWear() const;
    void wear();
    void stopThread();

    OutfitSession &m_session;

    std::array<QDoubleSpinBox *, vocab::kParameterCount> m_weights{};
    struct Limit {
        QCheckBox *on;
        QSpinBox *value;
    };
    Limit m_level{}, m_perBattle{}, m_ammo{};
    std::array<Limit, vocab::kResourceCount> m_price{};
    std::array<QCheckBox *, vocab::kSlotCount> m_keep{};
    QPlainTextEdit *m_exclude;
    QCheckBox *m_distinctRings;
    QCheckBox *m_onlyOwned;
    QSpinBox *m_count;
    struct Bound {
        QCheckBox *on;
        QComboBox *result;
        QComboBox *direction;
        QSpinBox *value;
        QLabel *range;
    };
    std::array<Bound, kBoundCount> m_bounds{};
    QComboBox *m_resource;
    QPushButton *m_curveButton;
    QListWidget *m_outfitList;
    QChartView *m_chart;
    QScatterSeries *m_wornMark = nullptr;
    QListWidget *m_purchases;
    QTabWidget *m_resultPages;
    QPushButton *m_start;
    QPushButton *m_cancel;
    QPushButton *m_wear;
    QProgressBar *m_progress;
    QLabel *m_status;
    QTableWidget *m_result;

    // The search under way: the outfit it started from, its copy of the
    // catalogue, its thread and what that thread reports.
    Outfit m_from;
    std::unique_ptr<OutfitOptimizer> m_optimizer;
    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancelFlag = false;
    std::atomic<double> m_share = 0;
    bool m_curveTask = false;
    std::vector<Optimum> m_found;
    std::array<std::optional<OutfitOptimizer::Range>, kBoundCount> m_foundRanges;
    QTimer *m_poll;
    std::unique_ptr<QElapsedTimer> m_clock;
    bool m_reading = false;

    std::optional<Optimum> m_optimum;
    Outfit m_optimumFrom;
    std::vector<Optimum> m_outfits;
    std::vector<Optimum> m_curve;
    int m_curveResource = 0;
    std::array<QString, kBoundCount> m_rangeTexts;
};
