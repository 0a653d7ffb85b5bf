/*
 * Shows a loading indicator or a toast through the dialog layer and keeps a guarded pointer to the
 * entry last opened. Both kinds pass through one opening function, which takes down the previous
 * entry first, so at most one is tracked. The box that draws them reads its colours and sizes from
 * one shared settings object. The blocking dialog takes another path: it clears the tracked entry,
 * then opens a sticky overlay of its own, which is reached only through the returned handle.
 */
#include "app_loading.h"

#include "core/await_finished.h"
#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "global_widgets/dialog/sticky_overlay.h"
#include "core/theme/app_styles.h"
#include "global_widgets/dialog/app_dialog.h"
#include "stretching_dots.h"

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
        // The ring is painted, not a child widget, so the layout has to keep its room free. With a
        // size of 50 and the 20 px margin the ring spans y = 20 to 70, and the minimum box is 90
        // by 90.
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
            // Counts how many steps ago dot i was the leading one; adding 12 keeps the remainder
            // from going negative. At step 3, dot 3 has age 0 and full opacity, dot 2 has age 1
            // and 11/12, and dot 4 has age 11 and 1/12, so the tail fades behind a head that moves
            // clockwise.
            const int age = (m_step - i + dots) % dots;
            colour.setAlphaF(1.0 - age / qreal(dots));
            painter.setBrush(colour);
            // Dot 0 sits at the top. For size 50 the dots have radius 5 on a circle of radius 20,
            // so their outer edge meets the ring's radius of 25.
            painter.drawEllipse(
                centre + QPointF(std::sin(angle), -std::cos(angle)) * (size / 2 - dot), dot, dot);
        }
    }

private:
    // Moves the head one dot and starts the timer for the next move. Twelve steps of 83 ms make
    // 996 ms, about one turn a second. The constructor calls it once to set this going, and only
    // for a box with an indicator.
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

// The toast's own timer, which ends with the entry. A toast only tells: it
// lies over the whole window with its text in the middle, and the page or
// dialog under it keeps taking the taps while it shows.
class ToastEntry : public OverlayEntry {
public:
    ToastEntry()
        : OverlayEntry(false)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override { return parentWidget() ? parentWidget()->size() : OverlayEntry::sizeHint(); }
    ClockTimer timer;
};

// Takes over the entry: it is deleted here when there is no layer, so callers must not use it
// afterwards without a guard. The layer is checked before dismiss, which leaves an overlay already
// up untouched in that case. Dismissing before the new entry is stored matters, since dismiss
// finishes whatever shownLoading holds.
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
    // Starts from fresh defaults, so a change of theme also resets the duration and sizes, not
    // just the style.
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

void AppLoading::showToast(const QString &message, std::optional<qint64> durationMs)
{
    auto *entry = new ToastEntry;
    QPointer<OverlayEntry> guard(entry);
    // The time runs from here, before the entry is opened. The guard turns null when the entry is
    // deleted, be it by a later dismissal or by openLoading without a layer, and the callback then
    // does nothing.
    entry->timer.start(durationMs.value_or(settings().toastDurationMs), [guard] {
        if (guard)
            guard->finish();
    });
    openLoading(entry, false, message);
}

void AppLoading::dismiss()
{
    if (OverlayEntry *entry = shownLoading().data())
        entry->finish();
    // Forgets the entry at once, even if the object lives on for a while after finishing.
    shownLoading().clear();
}

bool AppLoading::isShowing()
{
    // A toast that ends through its own timer does not clear the pointer, so a live pointer alone
    // is not enough; the finished flag must be checked too.
    return shownLoading() && !shownLoading()->isFinished();
}

OverlayEntry *AppLoading::current()
{
    return isShowing() ? shownLoading().data() : nullptr;
}


bool BlockingDialogHandle::isShown() const
{
    return m_overlay && !m_overlay->isFinished();
}

void BlockingDialogHandle::close() const
{
    if (m_overlay)
        m_overlay->close();
}

QCoro::Task<> BlockingDialogHandle::closed() const
{
    // The coroutine keeps its own copy of the pointer, because the handle may be a temporary that
    // is gone before the wait ends.
    QPointer<StickyOverlay> overlay = m_overlay;
    co_await awaitFinished(overlay);
}

BlockingDialogHandle AppLoading::showBlockingWithMessage(const QString &message)
{
    // Runs before the checks, so an indicator or toast goes away even when no dialog follows and
    // the caller gets an empty handle. On an empty handle isShown is false and close does nothing.
    dismiss();
    BlockingDialogHandle handle;
    OverlayLayer *layer = AppDialog::layer();
    MainWindow *window = MainWindow::primary();
    if (!layer || !window || layer->hasModal())
        return handle;

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("blockingDialog"));
    auto *outer = new QVBoxLayout(content);
    const int side = qRound(ScreenUnits::w(32));
    outer->setContentsMargins(side, 0, side, 0);
    auto *panel = new QWidget(content);
    panel->setObjectName(QStringLiteral("blockingPanel"));
    // A plain widget needs this attribute for the style sheet to paint its fill and rounded
    // corners. The rule names the panel by its object name, which keeps it off the dots and the
    // label inside.
    panel->setAttribute(Qt::WA_StyledBackground);
    const QColor fill = AppTheme::current().isDark() ? QColor::fromRgba(0xFF2C2C2C) : QColor(Qt::white);
    panel->setStyleSheet(QStringLiteral("#blockingPanel { background-color: %1; border-radius: %2px; }")
                             .arg(fill.name())
                             .arg(ScreenUnits::r(10)));
    panel->setFixedWidth(qRound(ScreenUnits::w(400)));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(qRound(ScreenUnits::w(16)), qRound(ScreenUnits::h(16)),
                               qRound(ScreenUnits::w(16)), qRound(ScreenUnits::h(16)));
    column->setSpacing(qRound(ScreenUnits::h(12)));
    column->addWidget(new StretchingDots(AppColorStyle::primary(), ScreenUnits::h(90), panel));
    auto *text = new QLabel(message, panel);
    text->setObjectName(QStringLiteral("blockingMessage"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    AppTextStyle::normalMedium()
        .withColor(AppTheme::current().textColor)
        .applyTo(text);
    column->addWidget(text);
    outer->addWidget(panel, 0, Qt::AlignCenter);

    auto *overlay = new StickyOverlay(content, QStringLiteral("blockingDialog"), window);
    // Deletion waits for the event loop, as the overlay is still sending its signal at this point.
    // Once it is deleted, the handle's guarded pointer reads null and counts as not shown.
    QObject::connect(overlay, &StickyOverlay::finished, overlay, &QObject::deleteLater);
    handle.m_overlay = overlay;
    return handle;
}
