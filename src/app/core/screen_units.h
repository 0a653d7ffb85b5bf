#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

class QWidget;

// Design lengths scaled to the window: "n w" is w(n), "n h" h(n), "n r" r(n)
// and a font size of n design pixels sp(n). The design size is portrait on a
// phone-sized window and landscape otherwise (the customer display always
// landscape); the ratios follow the window's size.
class ScreenUnits : public QObject {
    Q_OBJECT
public:
    enum class WindowKind { cashier, customerDisplay };

    static ScreenUnits *instance();

    static constexpr QSize mobileDesign{720, 1280};
    static constexpr QSize desktopDesign{1194, 834};

    // Follows root's size from now on, in place of any earlier root.
    void attach(QWidget *root, WindowKind kind = WindowKind::cashier);
    // Recomputes for a window of that size; emits changed() when anything moved.
    void update(QSize windowSize);

    QSize windowSize() const { return m_window; }
    QSize designSize() const { return m_design; }
    bool isMobile() const;
    // 1.1 on a phone-sized cashier window, else 1.0.
    qreal textScaleFactor() const;
    qreal scaleWidth() const;
    qreal scaleHeight() const;
    qreal scaleRadius() const { return qMin(scaleWidth(), scaleHeight()); }
    // Portrait upwards on a phone-sized window, landscape both ways otherwise.
    Qt::ScreenOrientations preferredOrientations() const;

    static qreal w(qreal n) { return n * instance()->scaleWidth(); }
    static qreal h(qreal n) { return n * instance()->scaleHeight(); }
    static qreal r(qreal n) { return n * instance()->scaleRadius(); }
    static qreal sp(qreal n) { return n * instance()->scaleWidth(); }

    // A desktop window keeps the orientation of its screen and the display
    // its own power settings: both are accepted and do nothing.
    void setPreferredOrientations(Qt::ScreenOrientations) {}
    void setWakeLock(bool) {}

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;

    QPointer<QWidget> m_root;
    WindowKind m_kind = WindowKind::cashier;
    QSize m_window = desktopDesign;
    QSize m_design = desktopDesign;
};
