// SPDX-License-Identifier: MIT
#pragma once

#include "optimizer/OutfitOptimizer.h"
#include "evaluation/OutfitSession.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QDoubleSpinBox;
class QElapsedTimer;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QThread;
class QTimer;

// "Подобрать образ…": the player's weights, limits, kept slots and left-out
// items; the best outfit for them, how it differs from the one worn, and
// "Надеть" to wear it. The catalogue is read between events and the search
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
    // The outfit the last finished search found.
    const std::optional<Optimum> &optimum() const { return m_optimum; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    OptimizerGoal goal() const;
    void readSlice();
    void searchFinished();
    void showProgress();
    void showOptimum();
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
    std::optional<Optimum> m_found;
    QTimer *m_poll;
    std::unique_ptr<QElapsedTimer> m_clock;
    bool m_reading = false;

    std::optional<Optimum> m_optimum;
    Outfit m_optimumFrom;
};
