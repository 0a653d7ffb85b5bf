/*
 * Draws a PIN pad and hosts it on a full-window overlay page. A digit click passes through onDigit
 * to the input controller, whose signals come back to fill the dots, swap the right key, change
 * the heading and bring the verdict to onVerified. An accepted entry disables input and runs the
 * caller's callback; a refused one asks the wait function, then either starts the countdown or
 * shakes the dots and clears them a moment later. ScreenLockPage stacks the backdrop, the dim and
 * the pad, slides the pad in, and reports finished once, however it is closed.
 */
#include "screen_lock.h"

#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "global_widgets/dialog/sticky_overlay.h"

#include "utils/text_tables.h"

#include <QEasingCurve>
#include <QGraphicsBlurEffect>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One value shared by the page's constructor and setTransitionDurationMs; a change affects pages
// built afterwards, not a slide already running.
int &transitionMs()
{
    static int ms = 300;
    return ms;
}

// The shake: out and back, each half 80 ms, drawn in steps on the clock.
constexpr int shakeHalfMs = 80;
// 80 / 8 gives 10 ms a step, so the sixteen steps out and back take about 160 ms.
constexpr int shakeSteps = 8;
// Longer than the shake, so the dots still look filled while they move and empty only after it.
constexpr qint64 clearAfterMs = 300;

void paintBackspace(QPainter &painter, const QRectF &box)
{
    const qreal w = box.width() * 0.42;
    const qreal h = w * 0.62;
    const QRectF tag(box.center().x() - w / 2, box.center().y() - h / 2, w, h);
    QPainterPath path;
    path.moveTo(tag.left(), tag.center().y());
    path.lineTo(tag.left() + h / 2, tag.top());
    path.lineTo(tag.right(), tag.top());
    path.lineTo(tag.right(), tag.bottom());
    path.lineTo(tag.left() + h / 2, tag.bottom());
    path.closeSubpath();
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    // Moving right by a quarter of the height centres the cross in the tag's body, leaving out the
    // pointed end.
    const QPointF c(tag.center().x() + h / 4, tag.center().y());
    const qreal x = h * 0.22;
    painter.drawLine(c + QPointF(-x, -x), c + QPointF(x, x));
    painter.drawLine(c + QPointF(-x, x), c + QPointF(x, -x));
}

} // namespace

KeyPadButton::KeyPadButton(const QString &label, const KeyPadButtonConfig &config,
                           bool transparent, QWidget *parent)
    : QAbstractButton(parent)
    , m_config(config)
    , m_transparent(transparent)
{
    setText(label);
    // Keys take no focus, so a click leaves the keyboard focus on the pad, where keyPressEvent
    // handles Escape.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

void KeyPadButton::setIconPainter(std::function<void(QPainter &, const QRectF &)> painter)
{
    m_icon = std::move(painter);
    update();
}

QSize KeyPadButton::sizeHint() const
{
    const int side = qRound(m_config.size);
    return {side, side};
}

void KeyPadButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = m_transparent ? QColor(Qt::transparent) : m_config.backgroundColor;
    // A fill with no alpha has nothing to darken, so a pressed transparent key gets a faint black
    // tint instead.
    if (isDown())
        fill = fill.alpha() ? fill.darker(110) : QColor(0, 0, 0, 24);
    painter.setBrush(fill);
    painter.setPen(m_config.borderColor.isValid() ? QPen(m_config.borderColor, 1)
                                                  : QPen(Qt::NoPen));
    painter.drawEllipse(box);
    if (m_icon) {
        m_icon(painter, box);
        return;
    }
    // fontSize overrides the size in textStyle, and a valid foregroundColor overrides its colour;
    // black is the last resort.
    TextStyle style = m_config.textStyle.value_or(TextStyle{});
    style.size = m_config.fontSize;
    if (m_config.foregroundColor.isValid())
        style.color = m_config.foregroundColor;
    painter.setFont(style.font());
    painter.setPen(style.color.isValid() ? style.color : QColor(Qt::black));
    // Fades rather than wraps when the label is too long.
    const QString shown =
        painter.fontMetrics().elidedText(text(), Qt::ElideNone, int(box.width()) - 8);
    painter.drawText(box.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextSingleLine, shown);
}

Secrets::Secrets(const SecretsConfig &config, int digits, QWidget *parent)
    : QWidget(parent)
    , m_config(config)
    , m_digits(digits)
{
    setObjectName(QStringLiteral("secrets"));
    setMinimumSize(sizeHint());
}

// With the defaults and four digits the row is 4 * 16 + 3 * 12 = 100, so the hint is 104 by 88;
// the few extra pixels leave room for the dot outlines.
QSize Secrets::sizeHint() const
{
    const SecretConfig &dot = m_config.secretConfig;
    const qreal row = m_digits * dot.size + (m_digits - 1) * m_config.spacing;
    return {qRound(row) + m_config.padding.left() + m_config.padding.right() + 4,
            qRound(dot.size) + m_config.padding.top() + m_config.padding.bottom() + 2};
}

void Secrets::setFilled(int count)
{
    m_filled = count;
    update();
}

// Starts over from the first step, so a second refusal during a shake does not continue the old
// one halfway.
void Secrets::shake()
{
    m_shakeTimer.stop();
    m_shakeStep = 0;
    shakeStep();
}

// Draws one step and schedules the next; isShaking stays true until the call after step 16 resets
// the state.
void Secrets::shakeStep()
{
    ++m_shakeStep;
    const int total = 2 * shakeSteps;
    if (m_shakeStep > total) {
        m_shakeStep = 0;
        m_offset = 0;
        update();
        return;
    }
    // Out along the elastic-in curve, then back the same way.
    const int step = m_shakeStep <= shakeSteps ? m_shakeStep : total - m_shakeStep;
    const QEasingCurve curve(QEasingCurve::InElastic);
    // At step 8 the curve reaches 1, which shifts the row by 5 % of the width, about 5 pixels at
    // 104; step 12 mirrors step 4.
    m_offset = 0.05 * width() * curve.valueForProgress(qreal(step) / shakeSteps);
    update();
    m_shakeTimer.start(shakeHalfMs / shakeSteps, [this] { shakeStep(); });
}

void Secrets::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SecretConfig &dot = m_config.secretConfig;
    const qreal row = m_digits * dot.size + (m_digits - 1) * m_config.spacing;
    qreal x = (width() - row) / 2 + m_offset;
    const qreal y = m_config.padding.top() + 1;
    for (int i = 0; i < m_digits; ++i) {
        painter.setPen(QPen(dot.borderColor, dot.borderWidth));
        painter.setBrush(i < m_filled ? dot.filledColor : dot.emptyColor);
        painter.drawEllipse(QRectF(x, y, dot.size, dot.size));
        x += dot.size + m_config.spacing;
    }
}

ScreenLock::ScreenLock(ScreenLockSettings settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("screenLock"));
    setFocusPolicy(Qt::StrongFocus);
    m_controller = m_settings.inputController;
    if (!m_controller) {
        m_controller = new InputController(this);
        m_ownsController = true;
    }
    // initialize drops leftover digits and emits nothing, so a controller passed in starts empty
    // and the connections can be made later.
    m_controller->initialize(m_settings.autoValidate, m_settings.correctString,
                             m_settings.digits, m_settings.validationCallback);

    m_heading = new QLabel(m_settings.title, this);
    m_heading->setObjectName(QStringLiteral("heading"));
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setWordWrap(true);
    m_settings.screenLockConfig.titleTextStyle.applyTo(m_heading);
    m_secrets = new Secrets(m_settings.secretsConfig, m_settings.digits, this);
    m_waitMessage = new QLabel(this);
    m_waitMessage->setObjectName(QStringLiteral("waitMessage"));
    m_waitMessage->setAlignment(Qt::AlignCenter);
    m_waitMessage->setWordWrap(true);
    TextStyleExtension::error(AppTextStyle::normalRegular()).applyTo(m_waitMessage);
    m_waitMessage->hide();

    auto *entryColumn = new QVBoxLayout;
    entryColumn->addStretch();
    entryColumn->addWidget(m_heading);
    entryColumn->addWidget(m_secrets, 0, Qt::AlignHCenter);
    entryColumn->addWidget(m_waitMessage);
    entryColumn->addStretch();
    auto *padColumn = new QVBoxLayout;
    padColumn->addStretch();
    padColumn->addWidget(buildKeyPad(), 0, Qt::AlignHCenter);
    // Reparenting makes the footer a child of the pad, destroyed along with it; the same holds for
    // the lower footer.
    if (m_settings.keyPadFooter) {
        m_settings.keyPadFooter->setParent(this);
        padColumn->addWidget(m_settings.keyPadFooter, 0, Qt::AlignHCenter);
    }
    padColumn->addStretch();

    auto *outer = new QVBoxLayout(this);
    m_body = new QBoxLayout(QBoxLayout::TopToBottom);
    m_body->addLayout(entryColumn, 1);
    m_body->addLayout(padColumn, 1);
    outer->addLayout(m_body, 1);
    if (m_settings.footer) {
        m_settings.footer->setParent(this);
        outer->addWidget(m_settings.footer, 0, Qt::AlignHCenter);
    }

    connect(m_controller, &InputController::inputChanged, this, [this](int count) {
        m_secrets->setFilled(count);
        refreshRightKey();
    });
    connect(m_controller, &InputController::verified, this, &ScreenLock::onVerified);
    connect(m_controller, &InputController::confirmed, this, [this](bool taken) {
        m_heading->setText(taken ? m_settings.confirmTitle : m_settings.title);
    });
    refreshRightKey();
    askWait();
}

ScreenLock::~ScreenLock()
{
    // A controller handed in by the caller is the caller's to keep.
    if (m_controller && !m_ownsController)
        m_controller->disconnect(this);
}

QWidget *ScreenLock::buildKeyPad()
{
    auto *pad = new QWidget(this);
    pad->setObjectName(QStringLiteral("keyPad"));
    auto *grid = new QGridLayout(pad);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    const KeyPadConfig &config = m_settings.keyPadConfig;
    const auto place = [grid](QWidget *key, int row, int column) {
        auto *cell = new QWidget;
        auto *box = new QVBoxLayout(cell);
        box->setContentsMargins(10, 10, 10, 10);
        box->addWidget(key);
        grid->addWidget(cell, row, column, Qt::AlignCenter);
    };
    // The digits run 1 to 9 and then 0: i = 4 is digit 5 at row 1, column 1, and i = 9 is digit 0
    // in the middle of row 3.
    for (int i = 0; i < 10; ++i) {
        const QString digit = QString::number((i + 1) % 10);
        auto *key = new KeyPadButton(digit, config.digitButtonConfig, false, pad);
        key->setObjectName(QStringLiteral("digit") + digit);
        connect(key, &QAbstractButton::clicked, this, [this, digit] { onDigit(digit); });
        place(key, i == 9 ? 3 : i / 3, i == 9 ? 1 : i % 3);
    }
    auto *side = new KeyPadButton(m_settings.sideButtonText, config.actionButtonConfig, true, pad);
    side->setObjectName(QStringLiteral("side"));
    connect(side, &QAbstractButton::clicked, this, [this] {
        if (m_settings.onSideButton)
            m_settings.onSideButton();
    });
    place(side, 3, 0);

    // Delete and cancel share one cell; both are built once and refreshRightKey picks which one
    // shows.
    auto *right = new QStackedWidget(pad);
    m_delete = new KeyPadButton(QString(), config.actionButtonConfig, true, right);
    m_delete->setObjectName(QStringLiteral("delete"));
    m_delete->setIconPainter(paintBackspace);
    connect(m_delete, &QAbstractButton::clicked, this, [this] { m_controller->removeCharacter(); });
    m_cancel = new KeyPadButton(Texts::lookup(QStringLiteral("cancel")), config.actionButtonConfig,
                                true, right);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_settings.onCancel)
            m_settings.onCancel();
    });
    right->addWidget(m_delete);
    right->addWidget(m_cancel);
    right->setFixedSize(m_cancel->size());
    place(right, 3, 2);
    return pad;
}

// Looks a key up by object name, such as digit5, side, delete or cancel; an unknown name gives
// null.
KeyPadButton *ScreenLock::key(const QString &name) const
{
    return findChild<KeyPadButton *>(name);
}

QString ScreenLock::rightKeyName() const
{
    const auto *right = static_cast<QStackedWidget *>(m_delete->parentWidget());
    return right->currentWidget() == m_delete ? QStringLiteral("delete")
                                              : QStringLiteral("cancel");
}

// Delete shows only while input is enabled and digits stand, so after an accepted entry the key
// turns to cancel though the controller still counts its digits.
void ScreenLock::refreshRightKey()
{
    auto *right = static_cast<QStackedWidget *>(m_delete->parentWidget());
    const bool deleting = m_inputEnabled && m_controller->enteredCount() > 0;
    right->setCurrentWidget(deleting ? m_delete : m_cancel);
}

// Guards digits only; the delete, cancel and side keys keep working during a wait.
void ScreenLock::onDigit(const QString &digit)
{
    if (!m_inputEnabled || isWaiting())
        return;
    m_controller->addCharacter(digit);
}

void ScreenLock::onVerified(bool accepted)
{
    if (accepted) {
        // Nothing turns input on again, so a pad accepts one entry in its life; another needs a
        // new pad.
        m_inputEnabled = false;
        refreshRightKey();
        // The PIN comes from the first entry because the digit list holds only asterisks by now.
        if (m_controller->isCreateMode()) {
            confirmPin(m_controller->firstEntry());
        } else if (m_settings.onAccepted) {
            m_settings.onAccepted();
        }
        return;
    }
    // Asked before choosing how to clear: a wait empties the entry at once, otherwise it stands
    // for the length of the shake. In create mode the first entry survives both, so the user
    // retypes only the repeat.
    askWait();
    if (isWaiting()) {
        m_clearTimer.stop();
        m_controller->clear();
        return;
    }
    m_secrets->shake();
    QPointer<InputController> controller = m_controller;
    // The delayed clear holds the controller weakly, since one passed in by the caller may be gone
    // before the pad.
    m_clearTimer.start(clearAfterMs, [controller] {
        if (controller)
            controller->clear();
    });
}

// Takes the PIN by value so the coroutine frame keeps its own copy while the callback's task is
// awaited; onVerified does not wait for it to end.
QCoro::Task<> ScreenLock::confirmPin(QString pin)
{
    if (m_settings.onPinConfirmed)
        co_await m_settings.onPinConfirmed(std::move(pin));
}

// Without a wait function the pad never waits; a negative answer counts as zero.
void ScreenLock::askWait()
{
    if (!m_settings.waitFunction)
        return;
    m_waitLeft = std::max(std::chrono::milliseconds(0), m_settings.waitFunction());
    tickWait();
}

void ScreenLock::tickWait()
{
    if (m_waitLeft.count() <= 0) {
        m_waitLeft = std::chrono::milliseconds(0);
        m_waitTimer.stop();
        m_waitMessage->hide();
        m_waitMessage->clear();
        return;
    }
    // Rounds up: 2500 ms left reads 3, the first tick then lasts 500 ms, and the next one reads 2.
    const auto seconds = (m_waitLeft.count() + 999) / 1000;
    m_waitMessage->setText(Texts::lookupPositional(QStringLiteral("pin_attempts_wait"),
                                                   {QString::number(seconds)}));
    m_waitMessage->show();
    m_secrets->setFilled(0);
    // Ticks on the whole seconds left, so the count reads 30, 29, ... 1.
    const qint64 step = m_waitLeft.count() % 1000 ? m_waitLeft.count() % 1000 : 1000;
    m_waitTimer.start(step, [this, step] {
        m_waitLeft -= std::chrono::milliseconds(step);
        tickWait();
    });
}

void ScreenLock::resizeEvent(QResizeEvent *event)
{
    // Portrait top to bottom, landscape side by side.
    m_body->setDirection(width() > height() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    QWidget::resizeEvent(event);
}

void ScreenLock::keyPressEvent(QKeyEvent *event)
{
    // The back action does not close the pad.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        // Accepting keeps the event from passing on to the parent widgets.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ScreenLock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_settings.screenLockConfig.backgroundColor);
}

namespace {

// The page's layers, each as large as the page: the blurred grab, the dim
// and the pad.
class ScreenLockLayers : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // There is no layout here: this is where the backdrop, the dim and the pad get their size.
    void resizeEvent(QResizeEvent *event) override
    {
        for (QObject *child : children())
            if (child->isWidgetType())
                static_cast<QWidget *>(child)->setGeometry(rect());
        QWidget::resizeEvent(event);
    }
};

} // namespace

ScreenLockPage::ScreenLockPage(ScreenLockSettings settings, QWidget *window)
    : QObject(window)
{
    auto *layers = new ScreenLockLayers;
    layers->setObjectName(QStringLiteral("screenLockLayers"));
    auto *main = qobject_cast<MainWindow *>(window);
    // blurBackground has to be read before settings is moved into the pad below.
    if (settings.blurBackground && main && main->pages()) {
        auto *backdrop = new QLabel(layers);
        backdrop->setObjectName(QStringLiteral("blurredBackdrop"));
        // A still picture taken before the overlay is built, so the page does not show itself and
        // later changes beneath do not appear in it.
        backdrop->setPixmap(main->pages()->grab());
        auto *blur = new QGraphicsBlurEffect(backdrop);
        blur->setBlurRadius(3.5);
        blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
        backdrop->setGraphicsEffect(blur);
    }
    // Black at 80 % over what lies beneath.
    auto *dim = new QWidget(layers);
    dim->setObjectName(QStringLiteral("dim"));
    dim->setAttribute(Qt::WA_StyledBackground);
    dim->setStyleSheet(QStringLiteral("#dim { background-color: rgba(0,0,0,204); }"));
    m_pad = new ScreenLock(std::move(settings), layers);

    m_overlay = new StickyOverlay(layers, QStringLiteral("screenLockPage"), window);
    if (m_overlay->entry())
        m_overlay->entry()->setStyleSheet(
            QStringLiteral("OverlayEntry#screenLockPage { background-color: transparent; }"));
    // If the overlay finishes by itself, the page closes with it and finished is still sent.
    connect(m_overlay, &StickyOverlay::finished, this, [this] { close(); });
    if (m_pad)
        m_pad->setFocus();
    if (m_pad && window && transitionMs() > 0) {
        // Starts well below the window: at a height of 800 the pad begins at y = 1920 and rises to
        // 0. As a child of the pad, the animation cannot outlive it.
        auto *slide = new QPropertyAnimation(m_pad, "pos", m_pad);
        slide->setDuration(transitionMs());
        slide->setStartValue(QPoint(0, qRound(2.4 * window->height())));
        slide->setEndValue(QPoint(0, 0));
        slide->setEasingCurve(QEasingCurve::OutCubic);
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

// Deleting an open page also closes the overlay and emits finished.
ScreenLockPage::~ScreenLockPage()
{
    close();
}

OverlayEntry *ScreenLockPage::entry() const
{
    return m_overlay ? m_overlay->entry() : nullptr;
}

void ScreenLockPage::setTransitionDurationMs(int ms)
{
    transitionMs() = ms;
}

void ScreenLockPage::close()
{
    if (m_closed)
        return;
    // Set before the overlay closes, because the overlay's finished signal leads back here; that
    // second call returns at the guard and finished goes out once.
    m_closed = true;
    if (m_overlay)
        m_overlay->close();
    emit finished({});
}
