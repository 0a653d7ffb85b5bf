#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppButton;
class QVariantAnimation;

// Where a badge sits inside its tile; each side unset leaves it free. "start"
// and "end" follow the layout direction.
struct BadgePosition {
    std::optional<qreal> top{};
    std::optional<qreal> end{};
    std::optional<qreal> bottom{};
    std::optional<qreal> start{};

    static BadgePosition topEnd(qreal top, qreal end) { return {top, end, {}, {}}; }
};

struct PaymentCardSettings {
    qreal height = 0;
    std::optional<qreal> width{};
    QString text{};
    QColor backgroundColor{};
    std::function<void()> onPressed{};
    bool showBadge = false;
    // Makes what the badge holds; unset, a rounded check mark.
    std::function<QWidget *()> badgeContent{};
    // Unset: the theme's primary colour.
    QColor badgeColor{};
    // Unset: top-end, 8 w from the top and 8 px from the end.
    std::optional<BadgePosition> badgePosition{};
};

// A selectable tile with a corner badge: the hold button's count and the
// chosen unit or attribute of the product selector.
class PaymentCard : public QWidget {
    Q_OBJECT
public:
    explicit PaymentCard(PaymentCardSettings settings, QWidget *parent = nullptr);

    const PaymentCardSettings &settings() const { return m_settings; }
    AppButton *button() const { return m_button; }
    // The badge's circle; hidden while no badge shows.
    QWidget *badge() const;
    // Where the badge rests once it has slid in, in the card's coordinates.
    QRect badgeRestingGeometry() const;

    void setText(const QString &text);
    void setShowBadge(bool show);
    // Replaces what the badge holds; null brings back the check mark.
    void setBadgeContent(std::function<QWidget *()> makeContent);
    void setOnPressed(std::function<void()> onPressed);

    QSize sizeHint() const override;

    // How long the badge takes to slide in; 0 places it at once.
    static int badgeSlideMs();
    static void setBadgeSlideMs(int ms);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void rebuildBadgeContent();
    void placeBadge(bool slide);

    PaymentCardSettings m_settings;
    AppButton *m_button = nullptr;
    class PaymentCardBadge *m_badge = nullptr;
    QVariantAnimation *m_slide = nullptr;
};

// The default badge content: a check mark with round ends in the theme's
// on-primary colour.
class RoundedCheckMark : public QWidget {
    Q_OBJECT
public:
    explicit RoundedCheckMark(int side, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
