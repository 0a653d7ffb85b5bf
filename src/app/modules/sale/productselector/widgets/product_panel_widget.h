#pragma once

#include "data/products/material_info_brief.h"

#include <QAbstractButton>
#include <QImage>
#include <QPropertyNotifier>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class ProductViewModel;
class QGridLayout;
class QScrollArea;

// A scroll bar a finger drags past: thin, in the line colour.
void useThinScrollBar(QScrollArea *area);

// What a selector tile shows in its picture box.
enum class TilePicture { none, loading, image, title, placeholder };

// One product of the selector: picture, name, identity code and the price
// after the reward's discount, with the full price struck through beside it.
class ProductCardWidget : public QAbstractButton {
    Q_OBJECT
public:
    using Handler = std::function<void(const MaterialInfoBrief &)>;
    static constexpr const char *defaultPicture = ":/assets/images/default_product_img.png";

    explicit ProductCardWidget(QWidget *parent = nullptr);

    // Nothing shows an empty cell.
    void bind(std::optional<MaterialInfoBrief> product, int descriptionIndex, std::optional<double> discountRate,
              bool wholesale, Handler onTap);
    const std::optional<MaterialInfoBrief> &product() const { return m_product; }
    TilePicture picture() const { return m_picture; }
    QString name() const { return m_name; }
    QString priceText() const { return m_price; }
    // Empty without a discount.
    QString fullPriceText() const { return m_fullPrice; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QCoro::Task<> loadImage(QString url, int generation);

    std::optional<MaterialInfoBrief> m_product;
    QString m_name;
    QString m_price;
    QString m_fullPrice;
    Handler m_onTap;
    QImage m_image;
    TilePicture m_picture = TilePicture::none;
    int m_generation = 0;
    bool m_mobile = false;
};

// The selector's grid: as many tiles as the model's product cells, made
// again only when that count or the column count changes, re-bound to the
// page otherwise.
class ProductPanelWidget : public QWidget {
    Q_OBJECT
public:
    ProductPanelWidget(std::shared_ptr<ProductViewModel> model, std::optional<double> discountRate, bool wholesale,
                       ProductCardWidget::Handler onPick, QWidget *parent = nullptr);

    const std::vector<ProductCardWidget *> &cards() const { return m_cards; }
    QScrollArea *scroller() const { return m_scroller; }
    // Binds the tiles to the model's current page.
    void rebind();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void placeCards();

    std::shared_ptr<ProductViewModel> m_model;
    std::optional<double> m_discountRate;
    bool m_wholesale;
    ProductCardWidget::Handler m_onPick;
    QScrollArea *m_scroller = nullptr;
    QWidget *m_inner = nullptr;
    std::vector<ProductCardWidget *> m_cards;
    int m_builtCells = -1;
    int m_builtColumns = -1;
    std::vector<QPropertyNotifier> m_notifiers;
};
