/*
 * Provides the contents of two dialogs that can close the dialog around them through DialogHandle.
 * The first waits for a payment result: a repeating timer calls the caller back each period and,
 * after a set number of periods, offers to cancel or to wait on. The second shows a progress ring
 * with a percentage, and when progress reaches 1 it closes after a short delay, with an optional
 * toast. Each keeps its state in members that its timer callbacks and child widgets use.
 */
#include "loading_dialogs.h"

#include "app_loading.h"
#include "stretching_dots.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"

#include "utils/text_tables.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

// The later members read m_settings, not the parameter, which has been moved from by then. This
// relies on m_settings being declared before them in the class.
AppLoadingButton::AppLoadingButton(AppLoadingButtonSettings settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(std::move(settings))
    , m_remaining(m_settings.periods)
    , m_showButtons(m_settings.showButtons)
{
    setObjectName(QStringLiteral("appLoadingButton"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Scrolls when the window leaves less room than the panel's size.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    outer->addWidget(scroll);
    // Scaled units shrink on a phone; the buttons stay finger-sized.
    setFixedSize(qRound(qMax(ScreenUnits::w(400), 300.0)), qRound(qMax(ScreenUnits::h(220), 200.0)));

    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new StretchingDots(QColor::fromRgba(0xFF181717), ScreenUnits::h(100), panel));
    column->addSpacing(qRound(ScreenUnits::h(8)));
    auto *text = new QLabel(Texts::lookup(QStringLiteral("waiting_for_payment_result")), panel);
    text->setObjectName(QStringLiteral("waitingText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    AppTextStyle::normalMedium().withColor(AppTheme::current().textColor).applyTo(text);
    column->addWidget(text);
    column->addStretch();

    m_buttonRow = new QWidget(panel);
    auto *row = new QHBoxLayout(m_buttonRow);
    row->setContentsMargins(qRound(ScreenUnits::w(16)), 0, qRound(ScreenUnits::w(16)), 0);
    AppButtonSettings cancel;
    cancel.text = Texts::lookup(QStringLiteral("cancel"));
    cancel.width = qMax(ScreenUnits::w(140), 120.0);
    cancel.height = qMax(ScreenUnits::h(48), 44.0);
    cancel.onPressed = [this] {
        // The timer stops first, so no further period calls onStart after the user has cancelled.
        // Closing comes last, since the callback and the dialog lookup still need this widget.
        m_timer.stop();
        if (m_settings.onCancel)
            m_settings.onCancel(true);
        DialogHandle::of(this).close();
    };
    auto *cancelButton = new AppButton(Buttons::action, cancel, m_buttonRow);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    AppButtonSettings wait;
    wait.text = Texts::lookup(QStringLiteral("continue_wait"));
    wait.width = qMax(ScreenUnits::w(140), 120.0);
    wait.height = qMax(ScreenUnits::h(48), 44.0);
    wait.onPressed = [this] {
        // Waiting on starts a new count of five but does not restart the timer, which has kept
        // running. The buttons return when the fifth period from now ends, a little under five
        // full periods after the tap.
        m_remaining = 5;
        setButtonsShown(false);
    };
    auto *waitButton = new AppButton(Buttons::primary, wait, m_buttonRow);
    waitButton->setObjectName(QStringLiteral("continueWait"));
    row->addWidget(cancelButton);
    row->addStretch();
    row->addWidget(waitButton);
    column->addWidget(m_buttonRow);
    column->addSpacing(qRound(qMax(ScreenUnits::h(16), 12.0)));
    // The panel goes in only after its layout is complete, as QScrollArea expects for a widget
    // with a layout. It was made without a parent, and the scroll area takes ownership here.
    scroll->setWidget(panel);

    // The row needs an explicit state before the first show, because a child widget would
    // otherwise appear together with its parent.
    setButtonsShown(m_showButtons);
    startTimer();
}

void AppLoadingButton::startTimer()
{
    m_timer.start(periodMs, [this] { period(); });
}

// Calls onStart on each period, whether or not the buttons are up, then counts down. With periods
// = 3 the count goes 2, 1, 0 and the buttons appear at the end of the third. A count that starts
// at 0 is never lowered, so showButtons alone decides then. Starting the timer again at the end
// keeps the polling going.
void AppLoadingButton::period()
{
    if (m_settings.onStart)
        m_settings.onStart(true);
    if (m_remaining > 0) {
        --m_remaining;
        if (m_remaining == 0)
            setButtonsShown(true);
    }
    startTimer();
}

void AppLoadingButton::setButtonsShown(bool shown)
{
    m_showButtons = shown;
    m_buttonRow->setVisible(shown);
}

namespace {

// The ring: the track in light grey, the filled part in the primary colour.
class ProgressRing : public QWidget {
public:
    // Holds the address of the dialog's progress value, not a copy, so a change needs only a
    // repaint. The value must live as long as the ring can paint, which holds because the ring is
    // a child of the dialog that owns the value.
    ProgressRing(const qreal *progress, QWidget *parent)
        : QWidget(parent)
        , m_progress(progress)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal stroke = ScreenUnits::w(4);
        // The pen is centred on the outline, so half its width is taken off each side; otherwise
        // the outer half of the stroke would be clipped.
        const QRectF box = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
        painter.setPen(QPen(QColor(0xE0, 0xE0, 0xE0), stroke));
        painter.drawEllipse(box);
        const qreal share = qBound(0.0, *m_progress, 1.0);
        painter.setPen(QPen(AppColorStyle::primary(), stroke, Qt::SolidLine, Qt::FlatCap));
        // Qt counts arcs in sixteenths of a degree, with positive angles running anticlockwise.
        // The arc starts at 90 degrees, the top, and a negative span fills it clockwise: a share
        // of 0.25 gives -1440, a quarter turn.
        painter.drawArc(box, 90 * 16, -qRound(share * 360 * 16));
    }

private:
    const qreal *m_progress;
};

} // namespace

AppCircularProgressDialog::AppCircularProgressDialog(qreal progress, QString completionMessage,
                                                     QWidget *parent)
    : QWidget(parent)
    , m_progress(progress)
    , m_completionMessage(std::move(completionMessage))
{
    setObjectName(QStringLiteral("circularProgress"));
    // The dialog around it draws no panel of its own.
    setProperty("dialogTransparent", true);
    auto *outer = new QVBoxLayout(this);
    const int shadowRoom = 10;
    // A widget cannot paint outside its own area, so the margin leaves the panel's shadow some
    // room to show.
    outer->setContentsMargins(shadowRoom, shadowRoom, shadowRoom, shadowRoom);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("progressPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#progressPanel { background-color: white; border-radius: %1px; }")
                             .arg(ScreenUnits::w(12)));
    auto *shadow = new QGraphicsDropShadowEffect(panel);
    shadow->setColor(QColor(128, 128, 128, 26));
    shadow->setOffset(0, 2);
    // A spread of 1 widens the blur by about as much.
    shadow->setBlurRadius(9);
    panel->setGraphicsEffect(shadow);
    outer->addWidget(panel);

    auto *column = new QVBoxLayout(panel);
    const int padding = qRound(ScreenUnits::w(24));
    column->setContentsMargins(padding, padding, padding, padding);
    m_ring = new ProgressRing(&m_progress, panel);
    const int side = qRound(ScreenUnits::w(88));
    m_ring->setFixedSize(side, side);
    column->addWidget(m_ring, 0, Qt::AlignCenter);
    auto *ringColumn = new QVBoxLayout(m_ring);
    ringColumn->setContentsMargins(0, 0, 0, 0);
    m_percent = new QLabel(m_ring);
    m_percent->setObjectName(QStringLiteral("percent"));
    m_percent->setAlignment(Qt::AlignCenter);
    TextStyle style = AppTextStyle::h2().withColor(AppColorStyle::primary());
    style.weight = 700;
    style.applyTo(m_percent);
    ringColumn->addWidget(m_percent);
    // Must come after the label and the ring exist, as it updates both. A dialog created with
    // progress 1.0 starts its closing delay right here.
    setProgress(progress);
}

QString AppCircularProgressDialog::percentText() const
{
    // Two decimals are always shown: 0.5 reads "50.00%".
    return QString::number(m_progress * 100, 'f', 2) + QLatin1Char('%');
}

void AppCircularProgressDialog::setProgress(qreal progress)
{
    m_progress = progress;
    m_percent->setText(percentText());
    m_ring->update();
    checkCompletion();
}

// Completion means exactly 1.0, so a caller has to pass that value at the end; 0.999 does not
// close the dialog. The flag makes the delay start only once: repeating 1.0 does not prolong it,
// and a lower value set afterwards does not call it off.
void AppCircularProgressDialog::checkCompletion()
{
    if (m_closing || m_progress != 1.0)
        return;
    m_closing = true;
    m_closeTimer.start(closeDelayMs, [this] {
        const DialogHandle handle = DialogHandle::of(this);
        if (!m_completionMessage.isEmpty())
            AppLoading::showToast(m_completionMessage);
        // Closing is the last step because it may end this widget's life; the message is read
        // before it.
        handle.close();
    });
}
