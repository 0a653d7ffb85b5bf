#include "app_loading.h"

#include "core/overlay_layer.h"
#include "core/theme/app_styles.h"
#include "global_widgets/dialog/app_dialog.h"

#include "common/clock.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace {

AppLoading::Settings &mutableSettings()
{
    static AppLoading::Settings settings;
    return settings;
}

QPointer<OverlayEntry> &shownLoading()
{
    static QPointer<OverlayEntry> entry;
    return entry;
}

QColor boxColour(AppLoading::Style style)
{
    return style == AppLoading::Style::dark ? QColor::fromRgba(0xCC000000) : QColor(Qt::white);
}

QColor contentColour(AppLoading::Style style)
{
    return style == AppLoading::Style::dark ? QColor(Qt::white) : QColor::fromRgba(0xFF181717);
}

// The rounded box in the middle, with the ring of fading dots above an
// optional text, or the toast's text alone.
class LoadingBox : public QWidget {
public:
    LoadingBox(bool indicator, const QString &text, QWidget *parent)
        : QWidget(parent)
        , m_indicator(indicator)
    {
        const AppLoading::Settings &settings = AppLoading::settings();
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(12);
        if (indicator)
            column->addSpacing(int(settings.indicatorSize));
        if (!text.isEmpty()) {
            auto *label = new QLabel(text, this);
            label->setObjectName(QStringLiteral("loadingText"));
            label->setAlignment(Qt::AlignCenter);
            label->setWordWrap(true);
            label->setMaximumWidth(360);
            TextStyle{settings.fontSize, 400, contentColour(settings.style), {}}.applyTo(label);
            column->addWidget(label);
        }
        if (indicator) {
            setMinimumSize(int(settings.indicatorSize) + 40, int(settings.indicatorSize) + 40);
            tick();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppLoading::Settings &settings = AppLoading::settings();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(boxColour(settings.style));
        painter.drawRoundedRect(rect(), settings.boxRadius, settings.boxRadius);
        if (!m_indicator)
            return;
        const qreal size = settings.indicatorSize;
        const QPointF centre(width() / 2.0, 20 + size / 2);
        const qreal dot = size / 10;
        QColor colour = contentColour(settings.style);
        constexpr int dots = 12;
        for (int i = 0; i < dots; ++i) {
            const qreal angle = 2 * M_PI * i / dots;
            const int age = (m_step - i + dots) % dots;
            colour.setAlphaF(1.0 - age / qreal(dots));
            painter.setBrush(colour);
            painter.drawEllipse(
                centre + QPointF(std::sin(angle), -std::cos(angle)) * (size / 2 - dot), dot, dot);
        }
    }

private:
    void tick()
    {
        m_step = (m_step + 1) % 12;
        update();
        m_timer.start(83, [this] { tick(); });
    }

    bool m_indicator;
    int m_step = 0;
    ClockTimer m_timer;
};

// The toast's own timer, which ends with the entry.
class ToastEntry : public OverlayEntry {
public:
    ToastEntry()
        : OverlayEntry(true)
    {
    }
    ClockTimer timer;
};

void openLoading(OverlayEntry *entry, bool indicator, const QString &text)
{
    OverlayLayer *layer = AppDialog::layer();
    if (!layer) {
        delete entry;
        return;
    }
    AppLoading::dismiss();
    entry->setObjectName(QStringLiteral("loadingOverlay"));
    auto *box = new LoadingBox(indicator, text, entry);
    box->setObjectName(QStringLiteral("loadingBox"));
    auto *layout = new QVBoxLayout(entry);
    layout->addWidget(box, 0, Qt::AlignCenter);
    shownLoading() = layer->open(entry);
}

} // namespace

void AppLoading::changeStyle(const QString &themeName)
{
    Settings settings;
    settings.style = themeName == QLatin1String("dark") ? Style::dark : Style::light;
    mutableSettings() = settings;
}

const AppLoading::Settings &AppLoading::settings()
{
    return mutableSettings();
}

void AppLoading::show(const QString &status)
{
    openLoading(new OverlayEntry(true), true, status);
}

void AppLoading::showToast(const QString &message)
{
    auto *entry = new ToastEntry;
    QPointer<OverlayEntry> guard(entry);
    entry->timer.start(settings().toastDurationMs, [guard] {
        if (guard)
            guard->finish();
    });
    openLoading(entry, false, message);
}

void AppLoading::dismiss()
{
    if (OverlayEntry *entry = shownLoading().data())
        entry->finish();
    shownLoading().clear();
}

bool AppLoading::isShowing()
{
    return shownLoading() && !shownLoading()->isFinished();
}

OverlayEntry *AppLoading::current()
{
    return isShowing() ? shownLoading().data() : nullptr;
}
