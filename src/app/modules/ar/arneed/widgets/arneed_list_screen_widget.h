#pragma once

#include "data/business/ar_need_bill_dto.h"
#include "modules/ar/arneed/widgets/due_date_display.h"

#include <QAbstractListModel>
#include <QDate>
#include <QPropertyNotifier>
#include <QStyledItemDelegate>
#include <QWidget>

#include <memory>
#include <optional>

class AppDateField;
class ArNeedListController;
class PopupWindowButton;
class QComboBox;
class QLineEdit;
class QListView;
class QVariantAnimation;

// What one row of the list says: the amount as stored, the due lines, the
// bill number and, for a credit note, what it refunds.
struct ArNeedRowTexts {
    bool paid = false;
    QString amount;
    std::optional<DueText> dueAmount;
    DueText dueDate;
    QString code;
    QString refundLine;
    QString refundedLine;
    bool operator==(const ArNeedRowTexts &) const = default;

    static ArNeedRowTexts of(const ArNeedBillDTO &bill, QDate today);
};

// The bills of the last search; reset after each search, one row changed
// when the choice moves.
class ArNeedListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { textsRole = Qt::UserRole + 1, selectedRole };

    explicit ArNeedListModel(std::shared_ptr<ArNeedListController> controller, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    ArNeedRowTexts textsAt(int row) const;

private:
    void reload();
    void selectionMoved();

    std::shared_ptr<ArNeedListController> m_controller;
    QList<ArNeedRowTexts> m_rows;
    int m_selected = -1;
    QPropertyNotifier m_selectionWatch;
};

// Paints one bill row: badge, amount and due lines, number and refund lines.
class ArNeedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The list pane of "/arneed": the dates and the filter window above the
// list of bills.
class ArNeedListScreenWidget : public QWidget {
    Q_OBJECT
public:
    explicit ArNeedListScreenWidget(std::shared_ptr<ArNeedListController> controller, QWidget *parent = nullptr);

    QListView *list() const { return m_list; }
    ArNeedListModel *model() const { return m_model; }
    QWidget *searchArea() const { return m_searchArea; }
    PopupWindowButton *filterButton() const { return m_filterButton; }

private:
    QWidget *buildSearchArea();
    QWidget *filterPopupWindow(QVariantAnimation *animation);
    QLineEdit *filterField(QProperty<QString> &text, const QString &name, QWidget *parent);

    std::shared_ptr<ArNeedListController> m_controller;
    QWidget *m_searchArea = nullptr;
    AppDateField *m_from = nullptr;
    AppDateField *m_to = nullptr;
    PopupWindowButton *m_filterButton = nullptr;
    QListView *m_list = nullptr;
    ArNeedListModel *m_model = nullptr;
    QPropertyNotifier m_fromWatch;
    QPropertyNotifier m_toWatch;
};
