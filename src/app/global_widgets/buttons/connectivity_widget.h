#pragma once

#include <QColor>
#include <QWidget>

// The connection kinds the platform's monitor reports.
enum class ConnectionKind { bluetooth, wifi, ethernet, mobile, none, vpn, other };

// One icon for the current connection; the kinds without a network of
// their own show the crossed-out wireless icon.
class ConnectivityWidget : public QWidget {
    Q_OBJECT
public:
    enum class Icon { wireless, signalBars, mobileData, key, wirelessOff };

    explicit ConnectivityWidget(ConnectionKind kind, QWidget *parent = nullptr);

    void setKind(ConnectionKind kind);
    Icon icon() const { return iconFor(m_kind); }
    // The page's text colour unless set; a coloured bar sets its own.
    void setInk(const QColor &ink);
    QColor ink() const;
    static Icon iconFor(ConnectionKind kind);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ConnectionKind m_kind;
    QColor m_ink;
};

// The flavour's menu picture in a 32 h square with corners of 8 w.
class Logo : public QWidget {
    Q_OBJECT
public:
    explicit Logo(QWidget *parent = nullptr);
    static QString imagePath();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
