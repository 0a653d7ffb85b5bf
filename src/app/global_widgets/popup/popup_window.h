#pragma once

#include "common/clock.h"

#include <QAbstractButton>
#include <QPointer>
#include <QVariantAnimation>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class OverlayEntry;
class QLabel;
class QScrollArea;

// Distances of the anchor rectangle from the overlay's four edges.
struct PopupPosition {
    qreal left = 0;
    qreal top = 0;
    qreal right = 0;
    qreal bottom = 0;
    bool operator==(const PopupPosition &) const = default;
};

// Where the window goes for a position: grown away from the nearer side
// edge, its top at the position's top, never larger than the overlay.
class PopupWindowLayout {
public:
    static QRect place(const PopupPosition &position, QSize overlay, QSize window);
};

// The position for a button's box (in overlay coordinates) and an offset
// from its top-left corner.
PopupPosition popupPositionFor(const QRect &button, QPointF offset, QSize overlay);

struct PopupWindowSettings {
    // Builds the window's content; the animation runs from 0 to 1 on opening.
    std::function<QWidget *(QVariantAnimation *animation)> windowBuilder{};
    int durationMs = 300;
    std::function<void()> onShow{};
    std::function<void()> onDismiss{};
};

// The open pop-up: an overlay entry inside the main window (not a top-level
// window), faded in over the duration and out over two thirds of it; a tap
// outside the window closes it.
class PopupWindowRoute : public QObject {
    Q_OBJECT
public:
    // Tests set it to 0.
    static void setAnimationsEnabled(bool enabled);

    PopupWindowRoute(PopupPosition position, PopupWindowSettings settings, QWidget *window);
    ~PopupWindowRoute() override;

    QWidget *content() const { return m_content; }
    OverlayEntry *entry() const { return m_entry; }
    void close();
    bool isClosed() const { return m_closed; }
    QVariantAnimation *animation() { return &m_animation; }

signals:
    void closed();

private:
    void finishClose();

    PopupPosition m_position;
    PopupWindowSettings m_settings;
    QPointer<OverlayEntry> m_entry;
    QPointer<QWidget> m_content;
    QVariantAnimation m_animation;
    ClockTimer m_closeTimer;
    bool m_closed = false;
    bool m_dismissed = false;
};

// Opens a pop-up window at position over the primary window.
PopupWindowRoute *showWindow(const PopupPosition &position, PopupWindowSettings settings);

// The tapped element that opens a window anchored to itself.
class PopupWindowButton : public QAbstractButton {
    Q_OBJECT
public:
    // Takes button over; it is what shows in place and is tapped.
    PopupWindowButton(QWidget *button, QPointF offset, PopupWindowSettings settings,
                      QWidget *parent = nullptr);

    PopupWindowRoute *current() const { return m_route; }
    void open();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_button;
    QPointF m_offset;
    PopupWindowSettings m_settings;
    QPointer<PopupWindowRoute> m_route;
};

// The funnel icon of the filter buttons.
class PopupWindowBtn : public QWidget {
public:
    explicit PopupWindowBtn(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class SalesFilterPopupWindowBtn : public PopupWindowBtn {
public:
    using PopupWindowBtn::PopupWindowBtn;
};

// One menu row: a check box and a label; the whole row takes taps.
class CustomTile : public QAbstractButton {
    Q_OBJECT
public:
    CustomTile(const QString &label, bool selected, std::function<void(bool)> onChanged,
               QWidget *parent = nullptr);

    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override { return {200, 50}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected;
    std::function<void(bool)> m_onChanged;
};

struct MultiSelectDropdownSettings {
    QList<QVariantMap> options{};
    QString labelKey = QStringLiteral("label");
    QString idKey = QStringLiteral("id");
    std::function<void(const QList<QVariantMap> &)> onChanged{};
    int labelLimit = 3;
    QList<QVariantMap> selected{};
    QString emptyText{};
    qreal fontSize = 15;
    // Unset: the width the parent allows; without one, 250.
    std::optional<int> width{};
};

// A drop-down field whose menu lists the options with check boxes.
class MultiSelectDropdown : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 50;
    static constexpr int fallbackWidth = 250;

    explicit MultiSelectDropdown(MultiSelectDropdownSettings settings, QWidget *parent = nullptr);

    // The caller's lists, copied in.
    void setOptions(QList<QVariantMap> options);
    void setSelected(QList<QVariantMap> selected);

    QString fieldText() const;
    bool isMenuOpen() const;
    QWidget *menu() const;
    // The field's width for the width a parent allows (0: none).
    static int widthFor(int allowed);

    void toggleMenu();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void changed(const QVariantMap &option, bool checked);
    void refresh();
    void fillMenu();

    MultiSelectDropdownSettings m_settings;
    QList<QVariantMap> m_options;
    QList<QVariantMap> m_selection;
    QLabel *m_text;
    QPointer<PopupWindowRoute> m_menu;
    QList<QPointer<CustomTile>> m_tiles;
};
