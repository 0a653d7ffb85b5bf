#pragma once

#include <QMap>
#include <QProperty>
#include <QString>

#include <qcoro/qcorotask.h>

#include <vector>
#include <QWidget>

#include <memory>
#include <optional>

class AppButton;
class DigitKeyboard;
class QLineEdit;
class QScrollArea;
class SalesOrderController;

// The refund panel: the order's lines with their refund quantities and
// reasons, the "refund" button and the keypad.
class RefundWidget : public QWidget {
    Q_OBJECT
public:
    explicit RefundWidget(std::shared_ptr<SalesOrderController> controller, QWidget *parent = nullptr);

    QList<QWidget *> rows() const;
    AppButton *refundButton() const { return m_refund; }
    DigitKeyboard *keyboard() const { return m_keyboard; }
    QLineEdit *input() const { return m_input; }
    QScrollArea *scroll() const { return m_scroll; }
    // The reason sheet for the row at `position`; its code, or nothing.
    static QCoro::Task<std::optional<QString>> refundReasonSelect(QMap<QString, QString> reasons,
                                                                  QString chosenCode);
    void rebuildRows();

private:
    void scheduleRebuild();
    QWidget *buildRow(int position, int lineIndex);

    std::shared_ptr<SalesOrderController> m_controller;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_rows = nullptr;
    AppButton *m_refund = nullptr;
    DigitKeyboard *m_keyboard = nullptr;
    QLineEdit *m_input = nullptr;
    bool m_pending = false;
    std::vector<QPropertyNotifier> m_notifiers;
};
