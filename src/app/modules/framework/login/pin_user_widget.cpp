#include "pin_user_widget.h"

#include "core/main_window.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/pin/app_pin.h"
#include "core/responsive.h"
#include "modules/framework/login/pin_pad_wait.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr QRgb amber = 0xFFFFAA00;
constexpr QRgb grey = 0xFFC2C7CC;

AppButton *footerButton(Buttons kind, const char *key, qreal width, QColor fill, QColor label,
                        std::function<void()> pressed, QWidget *parent)
{
    AppButtonSettings settings;
    settings.text = Texts::lookup(QString::fromLatin1(key));
    settings.width = width;
    settings.backgroundColor = fill;
    settings.textStyle = AppTextStyle::normalMedium().withColor(label);
    settings.onPressed = std::move(pressed);
    auto *button = new AppButton(kind, settings, parent);
    button->setObjectName(QString::fromLatin1(key));
    return button;
}

// Runs the grid's callback and, after a refusal, reads the wait again so
// the pad's next question finds it.
QCoro::Task<bool> enteredPin(PinUserCallbacks callbacks, PersonAttendance person, PinPadWait wait,
                             QString pin)
{
    if (!callbacks.onPinEntered)
        co_return false;
    const bool accepted = co_await callbacks.onPinEntered(person, std::move(pin));
    if (!accepted && callbacks.waitOf)
        wait.set(co_await callbacks.waitOf(person));
    co_return accepted;
}

} // namespace

PinUserWidget::PinUserWidget(PersonAttendance person, PinUserCallbacks callbacks,
                             bool autoValidate, bool attendanceMode, QWidget *parent)
    : QWidget(parent)
    , m_person(std::move(person))
    , m_callbacks(std::move(callbacks))
    , m_autoValidate(autoValidate)
    , m_attendanceMode(attendanceMode)
{
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("pinUser"));
    setAccessibleName(m_person.personName.value_or(QString()));
}

QString PinUserWidget::initialsOf(const QString &name)
{
    static const QRegularExpression separators(QStringLiteral("[\\s/]+"));
    const QStringList words =
        name.trimmed().toUpper().split(separators, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    if (words.size() == 1)
        return words.front().left(2);
    return words.at(0).left(1) + words.at(1).left(1);
}

QColor PinUserWidget::avatarColor(const PersonAttendance &person)
{
    if (!person.clockedIn)
        return QColor::fromRgba(grey);
    if (person.onBreak)
        return QColor::fromRgba(amber);
    return AppColorStyle::primary();
}

bool PinUserWidget::dotIsGreen(const PersonAttendance &person)
{
    return person.clockedIn && !person.onBreak;
}

QString PinUserWidget::padTitle(const PersonAttendance &person)
{
    return Texts::lookup(QStringLiteral("hi")) + QStringLiteral(", ") +
           person.personName.value_or(QString()) + QStringLiteral(", ") +
           Texts::lookup(QStringLiteral("enter_pin_title"));
}

QWidget *PinUserWidget::attendanceFooter(const PersonAttendance &person,
                                         const PinUserCallbacks &callbacks, bool mobile)
{
    auto *footer = new QWidget;
    footer->setObjectName(QStringLiteral("attendanceFooter"));
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    const qreal width = mobile ? 120 : 100;
    const QColor white(Qt::white);
    auto call = [person](const std::function<void(PersonAttendance)> &callback) {
        return [person, callback] {
            if (callback)
                callback(person);
        };
    };
    if (mobile)
        row->addStretch();
    if (!person.clockedIn) {
        row->addStretch();
        row->addWidget(footerButton(Buttons::primary, "clock_in", 220, AppColorStyle::primary(),
                                    white, call(callbacks.onClockInCallBack), footer));
        row->addStretch();
    } else if (!person.onBreak) {
        row->addWidget(footerButton(Buttons::primary, "clock_out", width, AppColorStyle::primary(),
                                    white, call(callbacks.onClockOutCallBack), footer));
        if (!mobile)
            row->addStretch();
        row->addWidget(footerButton(Buttons::thirdly, "start_break", width, QColor(),
                                    AppColorStyle::primary(), call(callbacks.onStartBreakCallBack),
                                    footer));
    } else {
        row->addWidget(footerButton(Buttons::primary, "clock_out", width,
                                    AppColorStyle::highlight(), white,
                                    call(callbacks.onClockOutCallBack), footer));
        if (!mobile)
            row->addStretch();
        row->addWidget(footerButton(Buttons::secondary, "end_break", width,
                                    QColor::fromRgba(amber), white,
                                    call(callbacks.onEndBreakCallBack), footer));
    }
    if (mobile)
        row->addStretch();
    return footer;
}

QCoro::Task<> PinUserWidget::openPad()
{
    // The grid may rebuild while the pad is open: nothing below reads this.
    const PersonAttendance person = m_person;
    const PinUserCallbacks callbacks = m_callbacks;
    PinPadWait wait;
    if (callbacks.waitOf)
        wait.set(co_await callbacks.waitOf(person));
    PinValidateOptions options;
    options.title = padTitle(person);
    options.autoValidate = m_autoValidate;
    options.waitFunction = wait.function();
    if (m_attendanceMode)
        options.keyPadFooter =
            attendanceFooter(person, callbacks, Responsive::isMobile(MainWindow::primary()));
    InputController::ValidationCallback validate = [callbacks, person, wait](QString pin) {
        return enteredPin(callbacks, person, wait, std::move(pin));
    };
    // A sign-in has replaced the screens by the time the pad accepts.
    std::function<void()> close = [] { AppPin::close(); };
    std::function<void()> accepted = [] { AppPin::close(); };
    co_await AppPin::showValidatePin(std::move(close), std::move(accepted), std::move(validate),
                                     std::move(options));
}

QRectF PinUserWidget::avatarRect() const
{
    const qreal nameHeight = fontMetrics().height() + 8;
    const qreal side = qMax<qreal>(24, std::min({width() - 8.0, height() - nameHeight - 8, 96.0}) * 0.8);
    const qreal top = qMax<qreal>(0, (height() - nameHeight - side) / 2);
    return {(width() - side) / 2, top, side, side};
}

void PinUserWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = avatarColor(m_person);
    const QRectF avatar = avatarRect();
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(avatar.adjusted(0.5, 0.5, -0.5, -0.5));

    TextStyle initialsStyle = AppTextStyle::largeSemibold();
    QFont font = initialsStyle.font();
    font.setPixelSize(qMax(12, qRound(avatar.height() * 0.32)));
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(avatar, Qt::AlignCenter,
                     initialsOf(m_person.personName.value_or(QString())));

    const qreal dot = 12;
    // The dot sits on the ring at the lower right.
    const QPointF centre = avatar.center() +
                           QPointF(avatar.width() / 2 * 0.7071, avatar.height() / 2 * 0.7071);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(dotIsGreen(m_person) ? AppColorStyle::accentSuccess()
                                          : QColor::fromRgba(grey));
    painter.drawEllipse(centre, dot / 2, dot / 2);

    const TextStyle nameStyle = AppTextStyle::normalMedium();
    painter.setFont(nameStyle.font());
    painter.setPen(nameStyle.color.isValid() ? nameStyle.color : AppColorStyle::onBackground());
    const QRectF nameBox(0, avatar.bottom() + 8, width(), painter.fontMetrics().height());
    painter.drawText(nameBox, Qt::AlignHCenter | Qt::AlignTop,
                     painter.fontMetrics().elidedText(m_person.personName.value_or(QString()),
                                                      Qt::ElideRight, width() - 4));
}

void PinUserWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openPad();
    QWidget::mouseReleaseEvent(event);
}
