/*
 * Hides card numbers in text, keeping the last four digits. mask() works in two passes, first
 * replacing whole track data and then checking the remaining digit runs, while maskPan() takes a
 * string already known to be a card number.
 */
#include "card_data_mask.h"

#include <QRegularExpression>

namespace payment::CardDataMask {

bool isLuhnValid(QStringView digits)
{
    int sum = 0;
    bool doubleIt = false;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        int d = digits[i].unicode() - '0';
        if (d < 0 || d > 9)
            return false;
        if (doubleIt) {
            d *= 2;
            // Subtracting 9 equals adding the two digits: 7 doubles to 14 and counts as 5.
            if (d > 9)
                d -= 9;
        }
        sum += d;
        doubleIt = !doubleIt;
    }
    return !digits.isEmpty() && sum % 10 == 0;
}

QString maskPan(const QString &pan)
{
    const QString trimmed = pan.trimmed();
    // Four characters or fewer are returned as they are, since there is nothing before the last
    // four to hide.
    if (trimmed.size() <= 4)
        return trimmed;
    return QString(trimmed.size() - 4, QLatin1Char('*')) + trimmed.right(4);
}

QString mask(const QString &text)
{
    // Start sentinel, card number, separator, expiry and service code, the rest.
    static const QRegularExpression track2(
        QStringLiteral("(?<![0-9]);?[0-9]{12,19}[=D][0-9]{4}[0-9]*\\??"));
    static const QRegularExpression digitRun(QStringLiteral("[0-9]+"));

    QString masked = text;
    // This must come first: once the card number had stars in it, the pattern would no longer
    // match and the expiry and the digits after it would stay.
    masked.replace(track2, QStringLiteral("***"));

    QString out;
    out.reserve(masked.size());
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = digitRun.globalMatch(masked);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QStringView run = match.capturedView();
        // Copies the text between the previous run and this one, so everything except the digits
        // is kept.
        out += QStringView(masked).mid(last, match.capturedStart() - last);
        // No card number starts with 0; zero-padded amount fields do.
        if (run.size() >= 13 && run.size() <= 19 && run.front() != QLatin1Char('0') &&
            isLuhnValid(run)) {
            out += QString(run.size() - 4, QLatin1Char('*'));
            out += run.right(4);
        } else {
            out += run;
        }
        last = match.capturedEnd();
    }
    // Adds what follows the last run, or the whole text when it has no digits.
    out += QStringView(masked).mid(last);
    return out;
}

} // namespace payment::CardDataMask
