#pragma once

#include <QWidget>

#include <memory>

class ArCloseHistoryController;
class ArCloseHistoryScreenWidget;
class QAbstractButton;

// "/arclosehistory": the title bar with its print and e-mail menu over the
// filters, the closings and the detail.
class ArCloseHistoryPage : public QWidget {
    Q_OBJECT
public:
    explicit ArCloseHistoryPage(std::shared_ptr<ArCloseHistoryController> controller, QWidget *parent = nullptr);

    ArCloseHistoryScreenWidget *screen() const { return m_screen; }
    QAbstractButton *menuButton() const { return m_menu; }

private:
    std::shared_ptr<ArCloseHistoryController> m_controller;
    ArCloseHistoryScreenWidget *m_screen = nullptr;
    QAbstractButton *m_menu = nullptr;
};
