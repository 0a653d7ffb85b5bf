#pragma once

#include <QWidget>

#include <memory>

class ArRefundController;
class ArRefundScreenWidget;

// "/arrefund": the refund of invoice lines to a credit note. Leaving
// clears the order it filled.
class ArRefundPage : public QWidget {
    Q_OBJECT
public:
    explicit ArRefundPage(std::shared_ptr<ArRefundController> controller, QWidget *parent = nullptr);

    ArRefundScreenWidget *screen() const { return m_screen; }
    void leave();

private:
    std::shared_ptr<ArRefundController> m_controller;
    ArRefundScreenWidget *m_screen = nullptr;
};
