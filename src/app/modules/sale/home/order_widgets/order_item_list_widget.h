#pragma once

#include "data/model/sales/order_view_model.h"

#include <QAbstractListModel>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QProperty>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

class QLabel;
class QHBoxLayout;
class AppButton;

enum class OrderItemEditActions { qty, price, discount };

// The order's visible lines as rows. Rows follow the model by inserts and
// removes computed from the line identities, never by a reset, so a view
// over a long order keeps its scroll position and lays out only new rows.
class OrderItemListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int lineRole = Qt::UserRole + 1;

    explicit OrderItemListModel(OrderViewModel *order, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    OrderLine lineAt(int row) const { return m_rows.value(row); }
    OrderViewModel *order() const { return m_order; }

    // Brings the rows in line with the order's visible lines; answers
    // whether any row came or went.
    bool sync();

signals:
    void rowsChangedInCount();

private:
    void selectionMoved();

    QPointer<OrderViewModel> m_order;
    QList<OrderLine> m_rows;
    int m_selected = OrderViewModel::kNoSelection;
    std::vector<QPropertyNotifier> m_notifiers;
};

// Where each cell of a row lies, for painting and for hit tests alike.
struct OrderItemCells {
    enum class Cell { none, name, serialBadge, quantity, price, margin, amount, discount, gst, remove };

    QRect nameBox;
    QRect badge;
    QRect quantity;
    QRect price;
    QRect margin;
    QRect amount;
    QRect discount;
    QRect gst;
    QRect remove;

    Cell hit(const QPoint &point) const;
};

// Column widths shared by the header and the rows.
struct OrderItemColumns {
    bool mobile = false;
    bool showMargin = false;

    int quantity() const;
    int price() const;
    int margin() const;
    int amount() const;
    int discount() const;
    int gst() const;
    int remove() const;
    // Everything right of the name column.
    int fixedWidth() const;
};

// Paints a row's cells; sizes follow the screen units at every paint.
class OrderItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit OrderItemDelegate(QListView *view);

    void setColumns(OrderItemColumns columns)
    {
        m_columns = columns;
        m_sizes.clear();
    }
    const OrderItemColumns &columns() const { return m_columns; }
    OrderItemCells cells(const QRect &row, const SalesOrderItemDTO &line) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The texts a row shows, by the layout's rules.
    static QString nameText(const SalesOrderItemDTO &line, bool mobile);
    static bool showsPromotionTag(const SalesOrderItemDTO &line, bool mobile);
    static bool showsSerialBadge(const SalesOrderItemDTO &line);
    static QString rewardText(const SalesOrderItemDTO &line,
                              const std::optional<SellPromotionRewardResult> &result);
    static QString detailText(const SalesOrderItemDTO &line, bool mobile);

private:
    struct Metrics;
    Metrics metrics(const SalesOrderItemDTO &line, int nameWidth) const;

    struct SizeMemo {
        int width = -1;
        QString texts;
        int height = 0;
    };

    QListView *m_view;
    OrderItemColumns m_columns;
    // By line; a line that left the order leaves a stale entry until the
    // memo is cleared with the columns.
    mutable QHash<const SalesOrderItemDTO *, SizeMemo> m_sizes;
};

// The order's line table: a header and a lazily painted list of the visible
// lines. A tap selects its row; the quantity, price and discount cells start
// their edit, the badge shows the serial numbers.
class OrderItemListWidget : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(OrderItemEditActions)> onItemEditAction;
        std::function<void(OrderLine)> onShowSerialNo;
        // Tells the user when the right is missing.
        std::function<QCoro::Task<bool>(QString functionCode)> checkPermission;
        std::function<void()> onAddItemPressed;
        std::function<void()> onItemDel;
    };

    OrderItemListWidget(OrderViewModel *order, Handlers handlers, bool showMargin,
                        QWidget *parent = nullptr);

    void setShowMargin(bool showMargin);
    bool showMargin() const { return m_columns.showMargin; }
    bool isMobileLayout() const { return m_columns.mobile; }

    QListView *listView() const { return m_list; }
    OrderItemListModel *model() const { return m_model; }
    OrderItemDelegate *delegate() const { return m_delegate; }
    QWidget *header() const { return m_header; }
    AppButton *addButton() const { return m_add; }
    // The row's cell boxes in the list's viewport.
    OrderItemCells cellsOf(int row) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();
    void buildHeader();
    void tapped(const QPoint &point);
    void select(int row);
    QCoro::Task<> guardedEdit(int row, QString functionCode, int action);
    QCoro::Task<> guardedDelete(int row);

    QPointer<OrderViewModel> m_order;
    Handlers m_handlers;
    OrderItemColumns m_columns;
    OrderItemListModel *m_model;
    OrderItemDelegate *m_delegate;
    QListView *m_list;
    QWidget *m_header;
    QHBoxLayout *m_headerRow = nullptr;
    AppButton *m_add;
    QTimer m_scrollToEnd;
};
