#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

class QLabel;

// One coupon of the step: the coupon picture behind its check mark and its
// numbered description, on at most two lines.
class CouponCell : public QWidget {
    Q_OBJECT
public:
    CouponCell(QString text, int height, std::function<void()> onPressed, QWidget *parent = nullptr);

    void setChosen(bool chosen);
    bool chosen() const { return m_chosen; }
    QLabel *label() const { return m_label; }
    QString text() const { return m_text; }

    // The flavour's picture of that name ("/customer_coupon_bg.png").
    static QString picturePath(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    QString m_text;
    std::function<void()> m_onPressed;
    QPixmap m_background;
    QPixmap m_chosenMark;
    QPixmap m_openMark;
    QLabel *m_mark = nullptr;
    QLabel *m_label = nullptr;
    bool m_chosen = false;
};
