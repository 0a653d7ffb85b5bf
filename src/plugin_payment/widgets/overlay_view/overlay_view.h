#pragma once

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

namespace payment {

// The floating layer that holds one hosted page above the window. Parked
// at 1280 x 720 with only a 2 x 2 corner inside the window, so the engine
// lays the page out and keeps it running while nobody sees it.
class OverlayView final : public QWidget {
    Q_OBJECT
public:
    static constexpr QRectF parkedBox{-1278, -718, 1280, 720};

    OverlayView(QString name, QWidget *page, QWidget *parent);

    const QString &name() const { return m_name; }
    QWidget *page() const { return m_page; }
    // Width and height as given, at the window's top left corner.
    void changeSize(qreal width, qreal height);
    QRectF box() const { return m_box; }

private:
    void place();

    QString m_name;
    QPointer<QWidget> m_page;
    QRectF m_box = parkedBox;
};

// The overlays of the hosted pages, one per vendor name, made once and kept.
class OverlayViewService {
public:
    // Inserts the name's overlay into the context's overlay parent once;
    // false (nothing made) when the name has one or there is no parent.
    static bool init(const QString &name, QWidget *page, QPointer<QWidget> context);
    // The window's logical size at (0, 0), on top of the window.
    static void onShow(QPointer<QWidget> context, const QString &name);
    // 0 x 0 at (0, 0): out of sight, still running.
    static void onHide(const QString &name);
    static bool isShown(const QString &name);
    static OverlayView *overlay(const QString &name);

    static void resetForTests();

private:
    static QHash<QString, QPointer<OverlayView>> &keyMap();
};

} // namespace payment
