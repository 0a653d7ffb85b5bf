/*
 * A widget that shares ownership of the top-up's controller and hands out the column its
 * constructor built and installed under the bar.
 */
#pragma once

#include <QWidget>

#include <memory>

class RechargeController;
class RechargeWidget;

// "/recharge": the page bar over the top-up's column.
class RechargePage : public QWidget {
    Q_OBJECT
public:
    explicit RechargePage(std::shared_ptr<RechargeController> controller, QWidget *parent = nullptr);

    RechargeWidget *content() const { return m_content; }

private:
    std::shared_ptr<RechargeController> m_controller;
    RechargeWidget *m_content = nullptr;
};
