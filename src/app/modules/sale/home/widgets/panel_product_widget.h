#pragma once

#include "data/products/material_info_brief.h"

#include <QList>
#include <QPointer>
#include <QProperty>
#include <QScrollArea>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

class AppButton;
class CategoryItemCard;
class HomeController;
class ProductItemCard;
class PullToRefresh;

// The product grid over the category grid, each drawing the page its model
// holds; the last cells of each page the paging buttons. The cards are made
// once for the largest count seen and bound again after every page change.
class PanelProductWidget : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(const MaterialInfoBrief &)> onTap;
        std::function<void(const MaterialInfoBrief &)> onLongPress;
        // The pull-down reload; the indicator stays until it ends.
        std::function<QCoro::Task<>()> refreshProducts;
        std::function<void(bool force)> doRecognition;
        // The search text of the title bar, emptied by a category tap.
        std::function<void()> clearSearch;
    };

    PanelProductWidget(HomeController *controller, Handlers handlers, QWidget *parent = nullptr);

    QScrollArea *productScroller() const { return m_productArea; }
    PullToRefresh *pull() const { return m_pull; }
    QList<ProductItemCard *> productCards() const;
    QList<CategoryItemCard *> categoryCards() const;
    // The paging buttons by their label key, in each grid's order.
    QList<AppButton *> productControls() const { return m_productControlsShown; }
    QList<AppButton *> categoryControls() const { return m_categoryControlsShown; }
    // The cells in grid order: cards and buttons.
    QList<QWidget *> productCells() const { return m_productCells; }
    QList<QWidget *> categoryCells() const { return m_categoryCells; }

    static double productCellRatio(int columns);
    // The rows of whole product cells the grid's viewport holds at its width.
    int fittingProductRows() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebindProducts();
    void rebindCategories();
    void placeProducts();
    void placeCategories();
    AppButton *controlButton(const char *key, std::function<void()> press, QWidget *parent);
    QCoro::Task<> nextProducts();
    bool recognitionOn() const;

    QPointer<HomeController> m_controller;
    Handlers m_handlers;
    QScrollArea *m_productArea;
    QWidget *m_productGrid;
    QWidget *m_categoryGrid;
    PullToRefresh *m_pull;
    QList<ProductItemCard *> m_productPool;
    QList<CategoryItemCard *> m_categoryPool;
    AppButton *m_recognize;
    AppButton *m_productPrior;
    AppButton *m_productNext;
    AppButton *m_upper;
    AppButton *m_categoryPrior;
    AppButton *m_categoryNext;
    QList<AppButton *> m_productControlsShown;
    QList<AppButton *> m_categoryControlsShown;
    QList<QWidget *> m_productCells;
    QList<QWidget *> m_categoryCells;
    std::vector<QPropertyNotifier> m_notifiers;
};
