#pragma once

#include <QWidget>

class Navigator;
class OverlayLayer;
class QStackedWidget;

// The cashier window: the page stack, the overlay layer above it and the
// navigator over both.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    Navigator *navigator() const { return m_navigator; }
    OverlayLayer *overlays() const { return m_overlays; }
    QStackedWidget *pages() const { return m_pages; }

    // The cashier window (the first one made and still open): dialogs and
    // toasts that no page names open over it.
    static MainWindow *primary();

private:
    QStackedWidget *m_pages;
    OverlayLayer *m_overlays;
    Navigator *m_navigator;
};
