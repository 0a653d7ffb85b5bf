#pragma once

#include "core/theme/app_styles.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMargins>
#include <QPainterPath>

#include <functional>
#include <optional>

// The looks of AppButton.
enum class Buttons { primary, secondary, thirdly, action, actionDisabled };

struct AppButtonSettings {
    std::function<void()> onPressed{};
    // The outline in the button's rectangle; unset, corners rounded by radius.
    std::function<QPainterPath(const QRectF &)> shape{};
    QString text{};
    QMargins padding{};
    qreal radius = 40;
    QIcon icon{};
    bool iconOnRight = false;
    std::optional<qreal> width{};
    // Unset: 40 on a phone layout, 48 h otherwise.
    std::optional<qreal> height{};
    QColor backgroundColor{};
    std::optional<TextStyle> textStyle{};
    // Greys the button; presses still run.
    bool operateDisabled = false;
};

// The standard button. It is never drawn in the toolkit's disabled look: one
// without onPressed looks enabled and does nothing. Colours are read from
// the current theme at every paint, so a change of theme needs no rebuild.
class AppButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit AppButton(Buttons kind, AppButtonSettings settings = {}, QWidget *parent = nullptr);

    Buttons kind() const { return m_kind; }
    const AppButtonSettings &settings() const { return m_settings; }
    void setOnPressed(std::function<void()> onPressed);
    void setLabel(const QString &text);
    void setOperateDisabled(bool operateDisabled);
    void setBackgroundColor(QColor colour);
    void setTextStyle(const TextStyle &style);

    // The look of the current theme for this kind and its settings.
    QColor fillColor() const;
    QColor labelColor() const;
    // Invalid when the kind draws no border.
    QColor borderColor() const;
    TextStyle labelStyle() const;
    int resolvedHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void refreshSize();

    Buttons m_kind;
    AppButtonSettings m_settings;
};
