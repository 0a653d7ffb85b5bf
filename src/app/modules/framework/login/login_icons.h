#pragma once

#include <QAbstractButton>
#include <QColor>

class QPainter;

// The sign-in area's line icons, drawn in the given colour so they follow
// the theme and need no icon font.
enum class LoginIcon {
    exit,
    gear,
    pinPad,
    person,
    close,
    home,
    dashboard,
    shop,
    receipt,
    money,
    groups,
    people,
    settings,
    info,
    menu,
    back
};

void paintLoginIcon(QPainter &painter, LoginIcon icon, const QRectF &box, const QColor &colour);

// A flat icon button of a fixed square size, at least a finger wide.
class LoginIconButton : public QAbstractButton {
    Q_OBJECT
public:
    LoginIconButton(LoginIcon icon, qreal iconSize, QColor colour, QWidget *parent = nullptr);
    void setLoginIcon(LoginIcon icon);
    LoginIcon loginIcon() const { return m_icon; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LoginIcon m_icon;
    qreal m_iconSize;
    QColor m_colour;
};
