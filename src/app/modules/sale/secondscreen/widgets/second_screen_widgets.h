#pragma once

#include "modules/sale/secondscreen/secondscreen_controller.h"

#include "common/clock.h"

#include <QHash>
#include <QImage>
#include <QWidget>

#include <QLabel>
class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;

// The display's money text, with the account's currency.
QString displayMoney(const SecondscreenController &controller, std::optional<double> amount);

// The advert carousel: the built-in picture first, then the adverts, looping
// every 5 s with more than one; the built-in picture alone without adverts.
class SecondSliderCarouselWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kAdvanceMs = 5000;
    static constexpr int kSlideMs = 300;

    explicit SecondSliderCarouselWidget(SecondscreenController *controller,
                                        QWidget *parent = nullptr);
    ~SecondSliderCarouselWidget() override;

    int pageCount() const;
    int currentPage() const { return m_page; }
    // The advert pictures that are shown (not the built-in one).
    QStringList shownAdverts() const;
    void rebuild();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void advance();
    void scheduleAdvance();
    QImage pictureOf(int page) const;
    void fetch(const QString &url);

    SecondscreenController *m_controller;
    QImage m_builtIn;
    QHash<QString, QImage> m_pictures;
    int m_page = 0;
    qreal m_offset = 0;
    QVariantAnimation *m_slide = nullptr;
    ClockTimer m_timer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class SecondOrderListWidget : public QWidget {
    Q_OBJECT
public:
    explicit SecondOrderListWidget(SecondscreenController *controller, QWidget *parent = nullptr);
    void rebuild();
    QScrollArea *scrollArea() const { return m_scroll; }

private:
    QWidget *rowFor(const SecondSalesOrderItemDTO &item);

    SecondscreenController *m_controller;
    QScrollArea *m_scroll;
    QVBoxLayout *m_rows;
};

class SecondOrderSummaryWidget : public QWidget {
    Q_OBJECT
public:
    SecondOrderSummaryWidget(SecondscreenController *controller, bool paying,
                             QWidget *parent = nullptr);
    void rebuild();

private:
    SecondscreenController *m_controller;
    bool m_paying;
    QVBoxLayout *m_column;
};

class SecondPaymentListWidget : public QWidget {
    Q_OBJECT
public:
    explicit SecondPaymentListWidget(SecondscreenController *controller, QWidget *parent = nullptr);
    void rebuild();

private:
    SecondscreenController *m_controller;
    QVBoxLayout *m_column;
};

// "Powered by" and the maker's mark.
class SecondLogoWidget : public QWidget {
    Q_OBJECT
public:
    explicit SecondLogoWidget(QWidget *parent = nullptr);
};

// The weighed line the customer watches on the scale.
class SecondLastItemBar : public QWidget {
    Q_OBJECT
public:
    explicit SecondLastItemBar(SecondscreenController *controller, QWidget *parent = nullptr);
    void rebuild();

private:
    SecondscreenController *m_controller;
    QLabel *m_values[3] = {};
    QLabel *m_labels[3] = {};
};

// The shop's logo from its https address; an empty box until or unless it loads.
class SecondShopLogo : public QLabel {
    Q_OBJECT
public:
    explicit SecondShopLogo(QWidget *parent = nullptr);
    void setAddress(const QString &url);

private:
    QString m_url;
    // The address wanted now; a fetch for an older one is not shown.
    std::shared_ptr<QString> m_wanted = std::make_shared<QString>();
};
