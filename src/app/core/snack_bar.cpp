/*
 * Builds a two-label notice and closes it by timer. show() opens the bar on the layer first and
 * then starts the timer that the bar itself holds, which ends the entry through finish().
 */
#include "snack_bar.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"

#include <QLabel>
#include <QVBoxLayout>

SnackBar::SnackBar(const QString &title, const QString &message, QWidget *parent)
    : OverlayEntry(false, parent)
    , m_title(title)
    , m_message(message)
{
    setObjectName(QStringLiteral("snackBar"));
    // A QWidget subclass paints a style-sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // Mouse events go to the widget beneath, so the bar blocks no button of the page.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Readable at arm's length, as wide as a short sentence needs.
    setMinimumWidth(qRound(ScreenUnits::w(360)));
    auto *column = new QVBoxLayout(this);
    const int margin = qRound(ScreenUnits::w(16));
    column->setContentsMargins(margin, margin * 3 / 4, margin, margin * 3 / 4);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("snackBarTitle"));
    AppTextStyle::normalSemibold().applyTo(heading);
    column->addWidget(heading);
    auto *text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("snackBarMessage"));
    text->setWordWrap(true);
    AppTextStyle::normalRegular().applyTo(text);
    column->addWidget(text);
}

QPointer<SnackBar> SnackBar::show(OverlayLayer *overlays, const QString &title,
                                  const QString &message, qint64 durationMs)
{
    if (!overlays)
        return nullptr;
    auto *bar = new SnackBar(title, message);
    QPointer<SnackBar> guarded = bar;
    overlays->open(bar);
    // The bar may be deleted before its time is up; the guarded pointer is then null and the call
    // is skipped.
    bar->m_closeTimer.start(durationMs, [guarded] {
        if (guarded)
            guarded->finish();
    });
    return guarded;
}
