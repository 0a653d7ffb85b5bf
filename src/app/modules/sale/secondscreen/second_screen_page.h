#pragma once

#include <QList>
#include <QPropertyNotifier>
#include <QWidget>

#include <memory>

class QStackedWidget;
class SecondscreenController;
class SecondSliderCarouselWidget;
class SecondOrderListWidget;
class SecondOrderSummaryWidget;
class SecondPaymentListWidget;
class SecondLastItemBar;
class SecondShopLogo;
class ScanCodeWidget;
class QLabel;

// The body of the customer display: the view of the display's step, rebuilt
// whenever the controller's state changes.
class ScreenWidget : public QWidget {
    Q_OBJECT
public:
    enum View { advertView, orderView, paymentView, paymentUrlView };

    explicit ScreenWidget(SecondscreenController *controller, QWidget *parent = nullptr);

    View currentView() const;
    SecondSliderCarouselWidget *advertCarousel() const { return m_advertCarousel; }
    ScanCodeWidget *scanCode() const { return m_scanCode; }
    // Rebuilds every view from the state now.
    void refresh();

signals:
    // After a rebuild, once painted.
    void refreshed();

private:
    QWidget *buildAdvertView();
    QWidget *buildOrderView();
    QWidget *buildPaymentView();
    QWidget *buildPaymentUrlView();
    void scheduleRefresh();

    SecondscreenController *m_controller;
    QStackedWidget *m_views;
    SecondSliderCarouselWidget *m_advertCarousel = nullptr;
    SecondSliderCarouselWidget *m_orderCarousel = nullptr;
    SecondShopLogo *m_logo = nullptr;
    QLabel *m_welcome = nullptr;
    QLabel *m_deptName = nullptr;
    SecondOrderSummaryWidget *m_topSummary = nullptr;
    SecondOrderSummaryWidget *m_bottomSummary = nullptr;
    QWidget *m_topGap = nullptr;
    QWidget *m_bottomSummaryBox = nullptr;
    QWidget *m_topSummaryBox = nullptr;
    SecondOrderListWidget *m_orderList = nullptr;
    SecondLastItemBar *m_lastItem = nullptr;
    SecondPaymentListWidget *m_paymentList = nullptr;
    QLabel *m_urlAmount = nullptr;
    QLabel *m_urlTips = nullptr;
    ScanCodeWidget *m_scanCode = nullptr;
    int m_imageCount = -1;
    bool m_refreshQueued = false;
    std::vector<QPropertyNotifier> m_notifiers;
};

// The customer display's one page. Offscreen, with QIVPOS_DISPLAY_SNAPSHOTS
// set to a folder, it writes a picture of its window after each message.
class SecondScreenPage : public QWidget {
    Q_OBJECT
public:
    explicit SecondScreenPage(QWidget *parent = nullptr);

    ScreenWidget *screen() const { return m_screen; }

private:
    void snapshot(const QString &code, const QString &name);

    std::shared_ptr<SecondscreenController> m_controller;
    ScreenWidget *m_screen = nullptr;
    QString m_snapshotDir;
};
