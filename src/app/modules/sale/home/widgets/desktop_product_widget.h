#pragma once

#include "common/clock.h"
#include "data/model/custom_table/desktop_model.h"
#include "data/products/material_info_brief.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QProperty>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class HomeController;
class PaginationView;

// A button's colours as the desktop draws them: an empty text takes the
// default, other text is read as six-digit RGB or eight-digit ARGB.
struct DesktopColours {
    static constexpr const char *background = "F3F5F9";
    static constexpr const char *border = "EEEEEE";
    static constexpr const char *text = "000000";
    // Text that is no colour draws in the default.
    static QColor read(const QString &text, const char *fallback);
};

// Where a button lies on an area of the given size: whole cells, a column or
// row count below 1 counting as 1, cut off at the area's edge.
QRectF desktopCellRect(const MenuPositionModel &button, QSizeF area, qint64 columns, qint64 rows);

// One custom-menu button: an image face with its help name, or a colour face
// with the product's name.
class DesktopMenuButton : public QAbstractButton {
    Q_OBJECT
public:
    using Handler = std::function<void(std::optional<MaterialInfoBrief>)>;
    DesktopMenuButton(MenuPositionModel button, int descriptionIndex, Handler onTap, Handler onLongPress,
                      QWidget *parent = nullptr);

    const MenuPositionModel &model() const { return m_button; }
    const std::optional<MaterialInfoBrief> &product() const { return m_product; }
    const QString &description() const { return m_description; }
    bool hasImageFace() const { return !m_imageUrl.isEmpty(); }
    bool imageLoaded() const { return !m_image.isNull(); }
    QColor backgroundColour() const;
    QColor borderColour() const;
    QColor textColour() const;

    static constexpr qint64 longPressMs = 500;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void loadImage();
    QCoro::Task<> fetchAndShow(QString url);

    MenuPositionModel m_button;
    std::optional<MaterialInfoBrief> m_product;
    QString m_description;
    QString m_imageUrl;
    QImage m_image;
    Handler m_onTap;
    Handler m_onLongPress;
    ClockTimer m_longPress;
    bool m_longPressed = false;
};

// The custom-menu desktop: the current page's buttons at their grid places
// over the strip of page names.
class DesktopProductWidget : public QWidget {
    Q_OBJECT
public:
    DesktopProductWidget(HomeController *controller, DesktopMenuButton::Handler onTap,
                         DesktopMenuButton::Handler onLongPress, QWidget *parent = nullptr);

    QWidget *buttonArea() const { return m_area; }
    QList<DesktopMenuButton *> buttons() const { return m_buttons; }
    // None while the desktop has no page.
    PaginationView *strip() const { return m_strip; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildButtons();
    void placeButtons();
    void showStrip();

    QPointer<HomeController> m_controller;
    DesktopMenuButton::Handler m_onTap;
    DesktopMenuButton::Handler m_onLongPress;
    QWidget *m_area;
    QWidget *m_divider;
    QWidget *m_stripBox;
    PaginationView *m_strip = nullptr;
    QList<DesktopMenuButton *> m_buttons;
    std::shared_ptr<const DesktopModel> m_shown;
    std::vector<QPropertyNotifier> m_notifiers;
};
