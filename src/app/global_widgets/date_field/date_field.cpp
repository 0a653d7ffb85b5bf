/*
 * Implements a date box that opens picker dialogs and a number box with minus and plus buttons. A
 * press on the date box or its calendar mark runs a coroutine that shows the calendar, then a time
 * editor if asked for, and hands the result to onChanged. The date box does not change its own
 * text after a pick; that happens through setValue(). In the number field, typing and stepping are
 * separate paths that both end in onChanged, while setValue() stays silent.
 */
#include "date_field.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "core/responsive.h"
#include "core/guarded_zone.h"

#include "common/clock.h"
#include "utils/text_tables.h"
#include "utils/time/brannix_date_time.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QTimeEdit>
#include <QVBoxLayout>

// These two days bound the calendar in pick(), and both can be chosen.
const QDate AppDateField::firstDay(1700, 1, 1);
const QDate AppDateField::lastDay(2101, 1, 1);

namespace {

// A picker's content with "cancel" and "ok" under it; "ok" closes with what
// value() reads.
QWidget *pickerFrame(QWidget *picker, std::function<std::any()> value)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    const int space = qRound(ScreenUnits::w(16));
    column->setContentsMargins(space, space, space, space);
    column->setSpacing(qRound(ScreenUnits::h(12)));
    // The picker now belongs to the frame and is destroyed with it, which is why pick() reads it
    // through a guarded pointer.
    picker->setParent(content);
    column->addWidget(picker);
    auto *row = new QHBoxLayout;
    row->addStretch();
    AppButtonSettings cancel;
    cancel.text = Texts::lookup(QStringLiteral("cancel"));
    cancel.width = ScreenUnits::w(120);
    // Closes without a value; pick() treats a missing value as a cancelled choice.
    cancel.onPressed = [content] { DialogHandle::of(content).close(); };
    auto *cancelButton = new AppButton(Buttons::secondary, cancel, content);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    AppButtonSettings ok;
    ok.text = Texts::lookup(QStringLiteral("ok"));
    ok.width = ScreenUnits::w(120);
    // The value is read at the moment of the press, so it is what the picker shows then and not
    // what it held when the frame was built.
    ok.onPressed = [content, value] { DialogHandle::of(content).close(value()); };
    auto *okButton = new AppButton(Buttons::primary, ok, content);
    okButton->setObjectName(QStringLiteral("ok"));
    row->addWidget(cancelButton);
    row->addWidget(okButton);
    column->addLayout(row);
    return content;
}

// The calendar mark after the box.
class CalendarButton : public QAbstractButton {
public:
    explicit CalendarButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Leaves 8 pixels around the mark but keeps at least 40 to press on: a mark of 16 would
        // need 32 and gets 40, a mark of 30 gets 46.
        const int side = qMax(40, qRound(AppFontSizeExtension::asp(16)) + 16);
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal icon = AppFontSizeExtension::asp(16);
        const QRectF box(QPointF((width() - icon) / 2, (height() - icon) / 2), QSizeF(icon, icon));
        painter.setPen(QPen(AppColorStyle::primary(), 1.6));
        // The outline starts 2 pixels below the box's top, so the two short strokes drawn last
        // stick out above it like binding rings.
        painter.drawRoundedRect(box.adjusted(1, 2, -1, -1), 2, 2);
        painter.drawLine(QPointF(box.left() + 1, box.top() + icon * 0.38),
                         QPointF(box.right() - 1, box.top() + icon * 0.38));
        painter.drawLine(QPointF(box.left() + icon * 0.3, box.top()), QPointF(box.left() + icon * 0.3, box.top() + 4));
        painter.drawLine(QPointF(box.right() - icon * 0.3, box.top()), QPointF(box.right() - icon * 0.3, box.top() + 4));
    }
};

} // namespace

AppDateField::AppDateField(AppDateFieldSettings settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("appDateField"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_box = new QLabel(this);
    m_box->setObjectName(QStringLiteral("dateBox"));
    m_box->setAlignment(Qt::AlignCenter);
    // The order of the arg() calls matters: the first one fills %1 and %2 together, and each later
    // call fills the lowest number still left. A new placeholder has to keep this sequence.
    m_box->setStyleSheet(QStringLiteral("#dateBox { background-color: %1; border: 1px solid %2; "
                                        "border-radius: %3px; padding: %4px %5px; %6 }")
                             .arg(cssColour(AppColorStyle::backgroundNormal()),
                                  cssColour(AppColorStyle::line()))
                             .arg(ScreenUnits::w(5))
                             .arg(qRound(ScreenUnits::h(8)))
                             .arg(qRound(ScreenUnits::w(16)))
                             .arg(AppTextStyle::normalRegular().withColor(AppTheme::current().textColor).css()));
    const bool mobile = Responsive::isMobile(ScreenUnits::instance()->windowSize());
    // A height from the settings wins; without one it is 40 on a phone-sized window and 48 h
    // elsewhere.
    m_box->setFixedHeight(qRound(m_settings.height.value_or(mobile ? 40 : ScreenUnits::h(48))));
    if (m_settings.expand)
        m_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        m_box->setFixedWidth(qRound(m_settings.width.value_or(ScreenUnits::w(120))));
    // An expanding box takes the spare width by its stretch factor; a fixed one leaves it to the
    // stretch added at the end of the row.
    row->addWidget(m_box, m_settings.expand ? 1 : 0);
    if (m_settings.showCalendarIcon) {
        m_calendar = new CalendarButton(this);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        connect(m_calendar, &QAbstractButton::clicked, this,
                [this] { GuardedZone::start(openDatePicker()); });
        row->addWidget(m_calendar);
    }
    if (!m_settings.expand)
        row->addStretch();
    // Comes after the box is built and styled, because setValue() writes straight into it.
    setValue(m_settings.value);
}

void AppDateField::setValue(std::optional<QDateTime> value)
{
    // Only stores and shows the value without calling onChanged, so an owner can call this from
    // its own change handler without a loop.
    m_settings.value = std::move(value);
    if (!m_settings.value)
        m_box->clear();
    else
        m_box->setText(m_settings.withTime ? BrannixDateTime::getDetailString(*m_settings.value)
                                           : BrannixDateTime::getDateString(*m_settings.value));
}

QString AppDateField::text() const
{
    return m_box->text();
}

void AppDateField::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // The position and the box's geometry are both in this widget's coordinates. A press on the
    // empty part of the row opens nothing, and the calendar mark reports its own clicks.
    if (m_box->geometry().contains(event->position().toPoint()))
        GuardedZone::start(openDatePicker());
}

QCoro::Task<> AppDateField::openDatePicker()
{
    // The field can be destroyed while the dialog is open. After the wait this pointer must be
    // checked before a member is touched.
    QPointer<AppDateField> self(this);
    const std::optional<QDateTime> picked = co_await pick(m_settings.value, m_settings.withTime);
    if (!self || !picked)
        co_return;
    if (m_settings.onChanged)
        m_settings.onChanged(*picked);
}

// Asks for a day and, if withTime is set, then for a time; leaving either dialog without a value
// gives nullopt. The arguments are taken by value, since a reference could dangle once the
// coroutine is suspended. The result is in local time: without a time it is midnight of the chosen
// day.
QCoro::Task<std::optional<QDateTime>> AppDateField::pick(std::optional<QDateTime> initial, bool withTime)
{
    // The given value is turned into local time first, so the calendar opens on the day the user
    // would call it: 23:30 UTC is already the next day two hours east.
    const QDate start = initial ? initial->toLocalTime().date()
                                : Clock::instance().nowUtc().toLocalTime().date();
    auto *calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("datePicker"));
    calendar->setDateRange(firstDay, lastDay);
    calendar->setSelectedDate(start);
    calendar->setGridVisible(false);
    calendar->setMinimumSize(qRound(ScreenUnits::w(360)), qRound(ScreenUnits::h(300)));
    // If the calendar is gone when "ok" reads it, the closure answers an invalid date, which the
    // check after the dialog treats like a cancel.
    QPointer<QCalendarWidget> guard(calendar);
    // Built outside the co_await: GCC 12 mishandles a lambda inside one.
    QWidget *dayFrame =
        pickerFrame(calendar, [guard]() -> std::any { return guard ? guard->selectedDate() : QDate(); });
    const std::optional<QDate> day = co_await AppDialog::showFor<QDate>(dayFrame);
    if (!day || !day->isValid())
        co_return std::nullopt;
    if (!withTime)
        co_return QDateTime(*day, QTime(0, 0));

    auto *clock = new QTimeEdit(QTime(0, 0));
    clock->setObjectName(QStringLiteral("timePicker"));
    clock->setDisplayFormat(QStringLiteral("HH:mm"));
    clock->setMinimumHeight(48);
    AppTextStyle::largeRegular().applyTo(clock);
    // The same guard as for the calendar: a time editor that is gone yields an invalid time and so
    // no result.
    QPointer<QTimeEdit> timeGuard(clock);
    QWidget *timeFrame =
        pickerFrame(clock, [timeGuard]() -> std::any { return timeGuard ? timeGuard->time() : QTime(); });
    const std::optional<QTime> time = co_await AppDialog::showFor<QTime>(timeFrame);
    if (!time || !time->isValid())
        co_return std::nullopt;
    // The time is rebuilt from hour and minute alone, so seconds are zero: 14:30 on the chosen day
    // becomes 14:30:00.
    co_return QDateTime(*day, QTime(time->hour(), time->minute()));
}

namespace {

// The minus or plus mark, drawn 14 w across.
class StepButton : public QAbstractButton {
public:
    StepButton(bool plus, QWidget *parent)
        : QAbstractButton(parent)
        , m_plus(plus)
    {
        setCursor(Qt::PointingHandCursor);
        // Without focus of their own, the buttons leave the keyboard focus where it is when
        // pressed, so typing in the box can go on.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            painter.fillRect(rect(), QColor(0, 0, 0, 20));
        painter.setPen(QPen(AppTheme::current().textColor, 1.8, Qt::SolidLine, Qt::RoundCap));
        // Half the mark's width, measured from the centre in each direction: 14 gives strokes from
        // minus 7 to plus 7.
        const qreal half = ScreenUnits::w(14) / 2;
        const QPointF centre = QRectF(rect()).center();
        painter.drawLine(centre - QPointF(half, 0), centre + QPointF(half, 0));
        if (m_plus)
            painter.drawLine(centre - QPointF(0, half), centre + QPointF(0, half));
    }

private:
    bool m_plus;
};

// Takes only digits and the point as typed; the text itself may hold more
// (a stepped "-1" stays editable).
class StepperBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString text = event->text();
        const bool printable = !text.isEmpty() && text.at(0).isPrint();
        // Backspace, arrows and similar keys carry no printable text and pass through, as do Ctrl
        // and Alt combinations. Pasted text is therefore not checked here; typed() decides whether
        // it is a number.
        if (printable && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            for (const QChar c : text) {
                // isDigit() also accepts the digits of other scripts, hence the limit to ASCII. A
                // second point is let through, so a text such as "1.2.3" can be typed.
                if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.')) {
                    // Accepting the event without handling it drops the key and keeps it from
                    // travelling on to the parent.
                    event->accept();
                    return;
                }
            }
        }
        QLineEdit::keyPressEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent *event) override { event->accept(); }
};

} // namespace

NumberChangeField::NumberChangeField(NumberChangeFieldSettings settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("numberChangeField"));
    // A stylesheet border on a plain QWidget subclass is painted only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    const QString line = cssColour(AppColorStyle::line());
    setStyleSheet(QStringLiteral("#numberChangeField { border: 1px solid %1; border-radius: 4px; }").arg(line));
    // The border's pixel on each side comes on top of the three parts.
    setFixedSize(2 * qRound(m_settings.buttonWidth) + qRound(m_settings.fieldWidth) + 2,
                 qRound(m_settings.height));
    auto *row = new QHBoxLayout(this);
    // The one-pixel margin keeps the three parts off the border. With buttons of 30 and a field of
    // 60 the whole is 122 wide.
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    m_minus = new StepButton(false, this);
    m_minus->setObjectName(QStringLiteral("minus"));
    m_minus->setFixedWidth(qRound(m_settings.buttonWidth));
    m_box = new StepperBox(this);
    m_box->setObjectName(QStringLiteral("stepperBox"));
    m_box->setFixedWidth(qRound(m_settings.fieldWidth));
    m_box->setAlignment(Qt::AlignCenter);
    m_box->setMaxLength(maxLength);
    m_box->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_box->setStyleSheet(QStringLiteral("QLineEdit#stepperBox { background-color: %1; border: none; "
                                        "border-left: 1px solid %1; border-right: 1px solid %1; "
                                        "padding: 2px 0; %2 }")
                             // The phone's design canvas is twice as wide: 12 is the least readable.
                             .arg(line, TextStyle{qMax<qreal>(12, ScreenUnits::w(12)), 400,
                                                  AppTheme::current().textColor, {}}
                                            .css()));
    m_plus = new StepButton(true, this);
    m_plus->setObjectName(QStringLiteral("plus"));
    m_plus->setFixedWidth(qRound(m_settings.buttonWidth));
    row->addWidget(m_minus);
    row->addWidget(m_box);
    row->addWidget(m_plus);
    // Their width is fixed above; the expanding policy lets them fill the height of the row.
    for (QAbstractButton *button : {m_minus, m_plus})
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(m_minus, &QAbstractButton::clicked, this, [this] { step(-1); });
    connect(m_plus, &QAbstractButton::clicked, this, [this] { step(1); });
    // textEdited fires for the user's edits but not for setText(), so setValue() and step() do not
    // come through typed(), and step() has to report its result itself.
    connect(m_box, &QLineEdit::textEdited, this, &NumberChangeField::typed);
    setValue(m_settings.value);
}

void NumberChangeField::setValue(const QString &value)
{
    // The text is shown as given, without a check that it is a number, and nothing is reported.
    m_settings.value = value;
    m_box->setText(value);
}

void NumberChangeField::typed(const QString &text)
{
    bool ok = true;
    // An empty box counts as 0 and is reported as such. Text that does not parse, such as "1.2.3",
    // stays in the box but is not reported.
    const double number = text.isEmpty() ? 0 : text.toDouble(&ok);
    if (ok && m_settings.onChanged)
        m_settings.onChanged(number);
}

void NumberChangeField::step(int by)
{
    // Steps from the text on screen rather than from the stored setting, so unfinished typing
    // counts. An empty box counts as 0, and a press on minus then gives -1; no lower or upper
    // limit applies here.
    const QString trimmed = m_box->text().trimmed();
    bool ok = true;
    const double number = trimmed.isEmpty() ? 0 : trimmed.toDouble(&ok);
    // Text that is not a number is left as it stands, and the press has no effect.
    if (!ok)
        return;
    const double result = number + by;
    // The shortest form that reads back as the same number: 2 plus 1 shows "3" and 2.5 plus 1
    // shows "3.5", with no padding zeros.
    m_box->setText(QString::number(result, 'g', QLocale::FloatingPointShortest));
    // Puts the cursor behind the last character with nothing selected, so further typing appends
    // to the new number.
    m_box->end(false);
    if (m_settings.onChanged)
        m_settings.onChanged(result);
}
