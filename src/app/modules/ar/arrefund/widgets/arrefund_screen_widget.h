#pragma once

#include <QAbstractButton>
#include <QProperty>
#include <QWidget>

#include <memory>

class AppButton;
class ArRefundController;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

// One tappable line of either panel: its texts over a bottom rule, the
// background marked while it is highlighted.
class ArRefundLineRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit ArRefundLineRow(bool highlighted, QWidget *parent = nullptr);
    bool isHighlighted() const { return m_highlighted; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_highlighted = false;
};

// "/arrefund"'s body: the invoice's lines on the left, the credit note's
// on the right, the select-all arrow between them. On a phone the panels
// stand one over the other.
class ArRefundScreenWidget : public QWidget {
    Q_OBJECT
public:
    explicit ArRefundScreenWidget(std::shared_ptr<ArRefundController> controller, QWidget *parent = nullptr);

    QList<ArRefundLineRow *> sourceRows() const { return m_sourceRows; }
    QList<ArRefundLineRow *> targetRows() const { return m_targetRows; }
    AppButton *selectAllButton() const { return m_selectAll; }
    AppButton *confirmButton() const { return m_confirm; }
    QLabel *totalLabel() const { return m_total; }
    QPlainTextEdit *remarkField() const { return m_remark; }

    void refresh();

private:
    void fillSource();
    void fillTarget();

    std::shared_ptr<ArRefundController> m_controller;
    QVBoxLayout *m_sourceLayout = nullptr;
    QVBoxLayout *m_targetLayout = nullptr;
    QList<ArRefundLineRow *> m_sourceRows;
    QList<ArRefundLineRow *> m_targetRows;
    QWidget *m_sourceBox = nullptr;
    QWidget *m_targetBox = nullptr;
    AppButton *m_selectAll = nullptr;
    AppButton *m_confirm = nullptr;
    QLabel *m_total = nullptr;
    QPlainTextEdit *m_remark = nullptr;
    QPropertyNotifier m_selectionNotifier;
};
