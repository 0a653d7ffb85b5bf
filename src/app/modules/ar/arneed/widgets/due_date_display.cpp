/*
 * Works out how a bill's due day reads beside today and paints it as labels and a round mark. Both
 * rules first pass the two date texts through dueDayOf, then choose a text and a tone from the
 * difference in days. The widgets fetch today from the clock, call their rule once in the
 * constructor and hand the result to showDue, which turns the tone into a colour. The rules take
 * today as a parameter and never read the clock.
 */
#include "due_date_display.h"

#include "common/clock.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/time/brannix_date_time.h"
#include "utils/time/time_text.h"

#include <QPainter>

namespace {
namespace due_display {

// Three cases matter to the rules: no text at all, a text without a readable day, and a text with
// its day.
struct DueDay {
    // The date text used; empty when the bill has neither date.
    QString text;
    // Unset when the text is empty or can't be parsed.
    std::optional<QDate> day;
};

// An empty due date counts as missing, so "" beside a bill date of "2024-03-05" gives the bill
// date.
DueDay dueDayOf(const std::optional<QString> &billDate, const std::optional<QString> &dueDate)
{
    DueDay due;
    due.text = dueDate && !dueDate->isEmpty() ? *dueDate : billDate.value_or(QString());
    if (due.text.isEmpty())
        return due;
    // The moment is converted to local time before its day is taken: 23:00 UTC on 5 March counts
    // as 6 March at UTC+8.
    const std::optional<QDateTime> read = TimeText::tryParse(due.text, TimeText::Zoneless::Local);
    if (read)
        due.day = BrannixDateTime::date(read->toLocalTime()).date();
    return due;
}

// Puts the number in place of every "%s" of the looked-up text; a text without one comes back
// unchanged.
QString withNumber(const char *key, qint64 number)
{
    return Texts::lookup(QString::fromLatin1(key)).replace(QStringLiteral("%s"), QString::number(number));
}

// Takes days until the due day: -1 is overdue, 0 is due today, 1 or more is normal.
DueText::Tone toneOf(qint64 days)
{
    if (days < 0)
        return DueText::Tone::overdue;
    return days == 0 ? DueText::Tone::dueToday : DueText::Tone::normal;
}

QString dueWord()
{
    return Texts::lookup(QStringLiteral("due")) + QLatin1Char(' ');
}

QDate today()
{
    return Clock::instance().nowLocal().date();
}

} // namespace due_display
} // namespace

using namespace due_display;

namespace DueRules {

// Goes from the least known to the most: no text, unreadable text, paid, and only then the
// comparison with today.
DueText dueDate(const std::optional<QString> &billDate, const std::optional<QString> &dueDate, bool paid,
                QDate today)
{
    const DueDay due = dueDayOf(billDate, dueDate);
    if (due.text.isEmpty())
        return {};
    // Without a day there is nothing to compare, so the line can't be marked overdue.
    if (!due.day)
        return {dueWord() + due.text, DueText::Tone::normal};
    const QString date = BrannixDateTime::getDateString(QDateTime(*due.day, QTime(0, 0)));
    // A settled bill shows its date alone, with no warning colour even when the day has passed.
    if (paid)
        return {dueWord() + date, DueText::Tone::normal};
    // Positive while the due day lies ahead. With today 10 March and a due day of 7 March this is
    // -3, so the text gets the number 3 and the tone is overdue.
    const qint64 days = today.daysTo(*due.day);
    QString relative;
    if (days == -1)
        relative = Texts::lookup(QStringLiteral("yesterday"));
    else if (days < -1)
        relative = withNumber("someDaysAgo", -days);
    else if (days == 0)
        relative = Texts::lookup(QStringLiteral("today"));
    else if (days == 1)
        relative = Texts::lookup(QStringLiteral("tomorrow"));
    else
        relative = withNumber("inSomeDays", days);
    return {dueWord() + date + QStringLiteral(", ") + relative, toneOf(days)};
}

// Without any date text the result is empty even when a balance is given.
DueText dueAmount(const std::optional<QString> &billDate, const std::optional<QString> &dueDate, bool paid,
                  std::optional<double> balance, QDate today)
{
    const DueDay due = dueDayOf(billDate, dueDate);
    if (due.text.isEmpty())
        return {};
    // A paid bill shows zero whatever balance was passed in.
    if (paid)
        return {dueWord() + NumberDisplay::toMoneyString(0.0), DueText::Tone::normal};
    // A missing balance is shown as zero, not left out.
    const QString owed = dueWord() + NumberDisplay::toMoneyString(balance.value_or(0.0));
    if (!due.day)
        return {owed, DueText::Tone::normal};
    return {owed, toneOf(today.daysTo(*due.day))};
}

// The normal tone has no colour of its own and falls through to the caller's.
QColor colourOf(DueText::Tone tone, const QColor &normal)
{
    switch (tone) {
    case DueText::Tone::overdue:
        return AppColorStyle::error();
    case DueText::Tone::dueToday:
        return AppColorStyle::accentWarning();
    case DueText::Tone::normal:
        break;
    }
    return normal;
}

} // namespace DueRules

namespace {
namespace due_display {

// The style's own colour is passed as the normal one, so only overdue and due-today texts differ
// from the given style.
void showDue(QLabel *label, const DueText &due, const TextStyle &style)
{
    label->setText(due.text);
    style.withColor(DueRules::colourOf(due.tone, style.color)).applyTo(label);
}

} // namespace due_display
} // namespace

// Text and colour are set once here; the label does not follow a later change of the bill or of
// the day.
DueDateDisplay::DueDateDisplay(const std::optional<QString> &billDate, const std::optional<QString> &dueDate,
                               bool paid, const TextStyle &style, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("dueDate"));
    showDue(this, DueRules::dueDate(billDate, dueDate, paid, today()), style);
}

DueAmountDisplay::DueAmountDisplay(const std::optional<QString> &billDate, const std::optional<QString> &dueDate,
                                   bool paid, const TextStyle &style, std::optional<double> balance,
                                   QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("dueAmount"));
    showDue(this, DueRules::dueAmount(billDate, dueDate, paid, balance, today()), style);
}

InvoiceBadge::InvoiceBadge(bool paid, QWidget *parent)
    : QWidget(parent)
    , m_paid(paid)
{
    setObjectName(QStringLiteral("invoiceBadge"));
    setFixedSize(12, 12);
}

void InvoiceBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_paid ? AppColorStyle::hint() : AppColorStyle::error());
    // One pixel is kept free on each side, so the circle is 10 by 10 inside the 12 by 12 widget
    // and its smoothed edge is not cut off.
    painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
}
