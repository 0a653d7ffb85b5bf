#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class ArCloseController;
class ArCloseScreenWidget;
class QAbstractButton;

// "/arclose": the customer's unpaid items with the history and refresh
// actions; it closes with whether anything was closed or paid.
class ArClosePage : public QWidget {
    Q_OBJECT
public:
    explicit ArClosePage(std::shared_ptr<ArCloseController> controller, QWidget *parent = nullptr);

    ArCloseScreenWidget *screen() const { return m_screen; }
    QAbstractButton *refreshButton() const { return m_refresh; }
    QAbstractButton *historyButton() const { return m_history; }

private:
    void leave();

    std::shared_ptr<ArCloseController> m_controller;
    ArCloseScreenWidget *m_screen = nullptr;
    QAbstractButton *m_refresh = nullptr;
    QAbstractButton *m_history = nullptr;
    std::function<void()> m_debouncedRefresh;
};
