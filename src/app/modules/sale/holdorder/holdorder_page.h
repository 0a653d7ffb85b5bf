#pragma once

#include <QWidget>

#include <any>
#include <memory>

class HoldorderController;
class HoldOrderScreenWidget;
class AppButton;

// "/holdorder": the held orders with a recall button. Recall closes the
// route with the chosen order; back closes it with nothing.
class HoldorderPage : public QWidget {
    Q_OBJECT
public:
    explicit HoldorderPage(std::shared_ptr<HoldorderController> controller, QWidget *parent = nullptr);

    HoldOrderScreenWidget *screen() const { return m_screen; }
    AppButton *recallButton() const { return m_recall; }
    // Closes with the chosen order; without a valid choice nothing happens.
    void recall();

private:
    void leave(std::any result);

    std::shared_ptr<HoldorderController> m_controller;
    HoldOrderScreenWidget *m_screen = nullptr;
    AppButton *m_recall = nullptr;
};
