#pragma once

#include "data/business/sell_promotion_reward_result.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppButton;
class OrderViewModel;

// The discount breakdown: the dollar, line and promotion discounts, and per
// promotion its discount rewards. Shows what it was given when opened.
class PromotionRewardView : public QWidget {
    Q_OBJECT
public:
    // One promotion's discount rewards, as the breakdown lists them.
    struct Group {
        qint64 promotionId = 0;
        QString title;
        double amount = 0;
        QList<SellPromotionRewardItemDTO> rewards;
    };

    PromotionRewardView(std::optional<SellPromotionRewardResult> result, std::optional<double> dollarDiscount,
                        std::optional<double> itemDiscount, QWidget *parent = nullptr);

    // Discount rewards above 0 grouped by promotion id, ascending; id 0
    // is left out.
    static QList<Group> promotionGroups(const std::optional<SellPromotionRewardResult> &result);
    // The text a figure shows, by its object name.
    QString figure(const QString &name) const;

    // Opens the breakdown of the order as it stands.
    static void showFor(const OrderViewModel &order);
};

// The banner over the keypad while a product reward still has room: the
// note and an "add" button. Follows promotionFreeItemToAdd live.
class PromotionActionBar : public QWidget {
    Q_OBJECT
public:
    PromotionActionBar(OrderViewModel *order, qreal buttonHeight, std::function<void()> onAdd,
                       QWidget *parent = nullptr);

    AppButton *addButton() const { return m_add; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppButton *m_add;
    QPropertyNotifier m_visible;
};
