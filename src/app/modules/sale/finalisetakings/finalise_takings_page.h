#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <memory>

class FinaliseTakingsController;
class TakingsScreenWidget;

// "/finalisetakings": the period's takings per payment method, counted by
// the cashier and saved; with the history right it also opens the history.
class FinaliseTakingsPage : public QWidget {
    Q_OBJECT
public:
    explicit FinaliseTakingsPage(std::shared_ptr<FinaliseTakingsController> controller,
                                 QWidget *parent = nullptr);

    TakingsScreenWidget *screen() const { return m_screen; }

    // The keypad for one line; any close recomputes the counted total.
    QCoro::Task<> countLine(QString ssCode);
    // The cash calculator for one line; a cancel leaves the line as it is.
    QCoro::Task<> calculateLine(QString ssCode);
    // The save, then the history or the close it calls for.
    static QCoro::Task<> save(std::shared_ptr<FinaliseTakingsController> controller,
                              QPointer<FinaliseTakingsPage> page);

private:
    void leave(bool saved);

    std::shared_ptr<FinaliseTakingsController> m_controller;
    TakingsScreenWidget *m_screen = nullptr;
};
