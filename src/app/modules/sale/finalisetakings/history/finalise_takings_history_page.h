#pragma once

#include <QWidget>

#include <memory>

class FinaliseTakingsHistoryController;
class HistoryScreenWidget;

// "/finalisehistory": the finalised takings with their filters, the detail
// of the selection and its ticket.
class FinaliseTakingsHistoryPage : public QWidget {
    Q_OBJECT
public:
    explicit FinaliseTakingsHistoryPage(
        std::shared_ptr<FinaliseTakingsHistoryController> controller, QWidget *parent = nullptr);

    HistoryScreenWidget *screen() const { return m_screen; }

private:
    std::shared_ptr<FinaliseTakingsHistoryController> m_controller;
    HistoryScreenWidget *m_screen = nullptr;
};
