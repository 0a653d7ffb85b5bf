#pragma once

#include "core/theme/app_styles.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_sort_brief.h"
#include "common/clock.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The product buttons' text styles under the font settings: size S (0 unset)
// and weight setting W (0 unset).
struct ProductTextStyles {
    static TextStyle apply(TextStyle base, double size, int weight, bool controlCell = false);
    static TextStyle control(double size, int weight);
    static TextStyle category(double size, int weight);
    static TextStyle product(double size, int weight);
};

// A category button; empty (a filler) without a category.
class CategoryItemCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit CategoryItemCard(QWidget *parent = nullptr);

    void bind(std::optional<MaterialSortBrief> category, QString name, QColor colour, TextStyle style,
              std::function<void(const MaterialSortBrief &)> onTap);
    const std::optional<MaterialSortBrief> &category() const { return m_category; }
    QColor colour() const { return m_colour; }
    const TextStyle &style() const { return m_style; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<MaterialSortBrief> m_category;
    QColor m_colour;
    TextStyle m_style;
    std::function<void(const MaterialSortBrief &)> m_onTap;
};

// A product button: its picture when it has one that loads, else its title.
// A long press runs the long-press handler in place of the tap.
class ProductItemCard : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr qint64 longPressMs = 500;
    using Handler = std::function<void(const MaterialInfoBrief &)>;

    explicit ProductItemCard(QWidget *parent = nullptr);

    void bind(std::optional<MaterialInfoBrief> product, QString title, TextStyle style, Handler onTap,
              Handler onLongPress);
    const std::optional<MaterialInfoBrief> &product() const { return m_product; }
    QString title() const { return m_title; }
    const TextStyle &style() const { return m_style; }
    bool showsImage() const { return !m_image.isNull(); }

    // The pictures already loaded, by address; tests start empty.
    static void clearImageCache();
    // A loaded picture of the address, if any.
    static QImage cachedImage(const QString &url);
    // The local copy, else the download; kept for the next look-up. Null
    // when it could not be had.
    static QCoro::Task<QImage> fetchImage(QString url);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QCoro::Task<> loadImage(QString url, int generation);

    std::optional<MaterialInfoBrief> m_product;
    QString m_title;
    TextStyle m_style;
    Handler m_onTap;
    Handler m_onLongPress;
    QImage m_image;
    int m_generation = 0;
    bool m_longPressed = false;
    ClockTimer m_longPress;
};
