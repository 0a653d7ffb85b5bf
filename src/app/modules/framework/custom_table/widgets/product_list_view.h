#pragma once

#include "data/products/material_info_brief.h"

#include <QList>
#include <QWidget>

#include <functional>

class QListWidget;

// The product choice of the layout editor: one row per product, name and
// identity code; a tap chooses and closes.
class ProductListView : public QWidget {
    Q_OBJECT
public:
    ProductListView(QList<MaterialInfoBrief> products, std::function<void(const MaterialInfoBrief &)> onChosen,
                    QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    void choose(int row);

    // Rows and header at their design heights, at most 90 % of the window.
    static int boxHeight(int rows, int windowHeight);

private:
    QList<MaterialInfoBrief> m_products;
    std::function<void(const MaterialInfoBrief &)> m_onChosen;
    QListWidget *m_list;
};
