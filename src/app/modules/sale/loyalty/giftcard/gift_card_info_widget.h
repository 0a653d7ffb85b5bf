#pragma once

#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>

class AppButton;
class GiftCardController;
class QVBoxLayout;

// A card's data beside its movements; Activate while the card is not active.
class GiftCardInfoWidget : public QWidget {
    Q_OBJECT
public:
    explicit GiftCardInfoWidget(GiftCardController *controller, QWidget *parent = nullptr);

    AppButton *activateButton() const { return m_activate; }
    // The seven data rows as (label, value).
    QList<std::pair<QString, QString>> cardRows() const;
    int movementRows() const;

private:
    void showMovements();

    QPointer<GiftCardController> m_controller;
    QVBoxLayout *m_movements = nullptr;
    AppButton *m_activate = nullptr;
    QPropertyNotifier m_activities;
};
