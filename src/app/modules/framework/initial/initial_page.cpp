/*
 * Draws the progress of the initial load and offers a way out when it fails. InitialPage builds
 * its widgets once, connects the four change signals of the controller's InitialState to follow(),
 * and calls follow() once itself so that the first picture is right. From there data flows one
 * way, from state to widgets, while the two buttons call back into the controller. ProgressCircle
 * only stores what it is given and repaints.
 */
#include "initial_page.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "modules/framework/initial/initial_controller.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

ProgressCircle::ProgressCircle(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("progressCircle"));
    setFixedSize(sizeHint());
}

QSize ProgressCircle::sizeHint() const
{
    // Radius 60 and a line of 8, with 16 around.
    return {2 * 60 + 8 + 32, 2 * 60 + 8 + 32};
}

void ProgressCircle::setProgress(double progress, const QString &text)
{
    m_progress = progress;
    m_text = text;
    update();
}

// The widget is 160 wide, so the 120 ring starting at 20 sits in the centre. The pen of 8 reaches
// 4 to either side of that line, from 16 to 144, and is not clipped.
void ProgressCircle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring(20, 20, 120, 120);
    QColor track = AppColorStyle::primary();
    track.setAlpha(40);
    painter.setPen(QPen(track, 8));
    painter.drawEllipse(ring);
    painter.setPen(QPen(AppColorStyle::primary(), 8, Qt::SolidLine, Qt::FlatCap));
    // QPainter counts angles in sixteenths of a degree from three o'clock, counterclockwise. 90 *
    // 16 therefore starts at the top and the minus sign runs clockwise: a progress of 0.25 gives a
    // span of -1440, a quarter turn. The bound keeps values outside 0 to 1 from drawing more than
    // one full ring.
    painter.drawArc(ring, 90 * 16, -qRound(qBound(0.0, m_progress, 1.0) * 360 * 16));
    const TextStyle style = AppTextStyle::normalSemibold();
    painter.setFont(style.font());
    painter.setPen(AppTheme::current().textColor);
    painter.drawText(ring, Qt::AlignCenter, m_text);
}

InitialPage::InitialPage(InitialController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("initialPage"));
    auto *body = new QWidget;
    auto *outer = new QVBoxLayout(body);
    outer->addStretch();
    auto *box = new QWidget(body);
    box->setFixedHeight(360);
    auto *column = new QVBoxLayout(box);
    column->setSpacing(0);
    m_circle = new ProgressCircle(box);
    column->addWidget(m_circle, 0, Qt::AlignHCenter);
    m_message = new QLabel(box);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setContentsMargins(24, 0, 24, 0);
    column->addWidget(m_message);
    column->addSpacing(32);

    m_buttons = new QWidget(box);
    auto *row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch();
    // The button callbacks hold a QPointer, which turns null when the controller is destroyed, so
    // a late press does nothing.
    QPointer<InitialController> guard = controller;
    AppButtonSettings back;
    back.text = Texts::lookup(QStringLiteral("back"));
    back.width = 150;
    back.height = 48;
    back.onPressed = [guard] {
        if (guard)
            guard->back();
    };
    m_back = new AppButton(Buttons::secondary, back, m_buttons);
    m_back->setObjectName(QStringLiteral("back"));
    AppButtonSettings retry;
    retry.text = Texts::lookup(QStringLiteral("retry"));
    retry.width = 150;
    retry.height = 48;
    retry.onPressed = [guard] {
        if (guard)
            guard->initialData();
    };
    m_retry = new AppButton(Buttons::primary, retry, m_buttons);
    m_retry->setObjectName(QStringLiteral("retry"));
    row->addWidget(m_back);
    row->addWidget(m_retry);
    row->addStretch();
    column->addWidget(m_buttons);
    column->addStretch();
    outer->addWidget(box);
    outer->addStretch();

    QivScaffoldSettings frame;
    frame.backgroundColor = AppTheme::current().scaffoldBackground;
    frame.updateTimer = false;
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new QivScaffold(body, frame, this));

    if (m_controller) {
        InitialState &state = m_controller->state();
        connect(&state, &InitialState::percentTextChanged, this, &InitialPage::follow);
        connect(&state, &InitialState::progressChanged, this, &InitialPage::follow);
        connect(&state, &InitialState::messageChanged, this, &InitialPage::follow);
        connect(&state, &InitialState::canRetryChanged, this, &InitialPage::follow);
    }
    follow();
}

// Copies the whole state at once, whichever signal came, so the order of the signals does not
// matter.
void InitialPage::follow()
{
    if (!m_controller)
        return;
    InitialState &state = m_controller->state();
    m_circle->setProgress(state.progress(), state.percentText());
    m_message->setText(state.message());
    const QColor colour =
        state.canRetry() ? AppColorStyle::accentDanger() : AppTheme::current().textColor;
    AppTextStyle::normalRegular().withColor(colour).applyTo(m_message);
    // canRetry drives both the danger colour of the message and the buttons, so they appear and
    // vanish together.
    m_buttons->setVisible(state.canRetry());
}
