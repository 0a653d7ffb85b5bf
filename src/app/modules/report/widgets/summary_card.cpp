/*
 * Draws the report's small glyphs and the cards that hold them. A card builds its badge, change
 * pill, value and caption once, and setFigures later replaces only the value, the percentage and
 * the trend glyph. Glyphs are painted from lines on a 12 by 12 grid, so one drawing serves every
 * size. Both widgets paint themselves, the card supplying the rounded panel behind its labels.
 */
#include "summary_card.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "modules/report/report_rows.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

ReportGlyph::ReportGlyph(ReportGlyphKind kind, QColor colour, int size, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_colour(colour)
{
    setFixedSize(size, size);
    // Clicks go through to the widget beneath, so a glyph never swallows a press meant for its
    // parent.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ReportGlyph::setGlyph(ReportGlyphKind kind, QColor colour)
{
    m_kind = kind;
    m_colour = colour;
    update();
}

void ReportGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset keeps thick strokes inside the widget. A size of 20 leaves a box of 17, so one
    // grid unit is about 1.42 pixels and the pen about 1.84 wide. At size 14 the unit is about
    // 0.92 and the pen stays at its minimum of 1.5.
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const qreal u = box.width() / 12;
    QPen pen(m_colour, qMax<qreal>(1.5, u * 1.3), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    // Turns grid units into widget coordinates: at size 20, at(6, 6) is 1.5 + 8.5 = 10, the
    // centre.
    const auto at = [&](qreal x, qreal y) { return QPointF(box.left() + x * u, box.top() + y * u); };
    switch (m_kind) {
    case ReportGlyphKind::money: {
        QFont font = painter.font();
        font.setPixelSize(int(box.height() * 0.9));
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("$"));
        break;
    }
    case ReportGlyphKind::bookmark: {
        QPainterPath path(at(3, 1));
        path.lineTo(at(9, 1));
        path.lineTo(at(9, 11));
        path.lineTo(at(6, 8.5));
        path.lineTo(at(3, 11));
        path.closeSubpath();
        painter.drawPath(path);
        break;
    }
    case ReportGlyphKind::heartMonitor: {
        const QPointF pulse[] = {at(0.5, 6.5), at(3.5, 6.5), at(5, 3), at(7, 10), at(8.5, 6.5), at(11.5, 6.5)};
        painter.drawPolyline(pulse, 6);
        break;
    }
    case ReportGlyphKind::arrowUp:
        painter.drawLine(at(6, 10.5), at(6, 1.5));
        painter.drawLine(at(2.5, 5), at(6, 1.5));
        painter.drawLine(at(9.5, 5), at(6, 1.5));
        break;
    case ReportGlyphKind::arrowDown:
        painter.drawLine(at(6, 1.5), at(6, 10.5));
        painter.drawLine(at(2.5, 7), at(6, 10.5));
        painter.drawLine(at(9.5, 7), at(6, 10.5));
        break;
    case ReportGlyphKind::dash:
        painter.drawLine(at(2.5, 6), at(9.5, 6));
        break;
    case ReportGlyphKind::refresh: {
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // arc runs from 60 to 340 degrees, and the 80 degrees left open on the right make room for
        // the arrowhead.
        painter.drawArc(QRectF(at(2, 2), at(10, 10)), 60 * 16, 280 * 16);
        painter.drawLine(at(8.2, 1.2), at(9.6, 3.6));
        painter.drawLine(at(9.6, 3.6), at(7, 4.4));
        break;
    }
    }
}

// The title is a text key, looked up here; the caption adds the comparison period in brackets on a
// second line.
SummaryCard::SummaryCard(ReportGlyphKind icon, QColor iconColour, QString title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("summaryCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(4);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    auto *badge = new QWidget(this);
    badge->setObjectName(QStringLiteral("badge"));
    badge->setFixedSize(36, 36);
    // The rule names the badge by its object name, so the background does not spread to the
    // widgets inside it.
    badge->setStyleSheet(QStringLiteral("#badge { background: %1; border-radius: 8px; }")
                             .arg(AppColorStyle::backgroundHighlight().name()));
    auto *badgeRow = new QHBoxLayout(badge);
    // Margins of 8 on both sides of a 36 pixel badge leave exactly the 20 pixels the glyph needs.
    badgeRow->setContentsMargins(8, 8, 8, 8);
    badgeRow->addWidget(new ReportGlyph(icon, iconColour, 20, badge));
    top->addWidget(badge);
    top->addStretch(1);
    auto *change = new QWidget(this);
    change->setObjectName(QStringLiteral("change"));
    QColor tint = AppColorStyle::accentSuccess();
    tint.setAlpha(28);
    // The colour is written channel by channel because QColor::name() would drop the alpha, and
    // the tint must stay faint.
    change->setStyleSheet(QStringLiteral("#change { background: rgba(%1,%2,%3,%4); border-radius: 6px; }")
                              .arg(tint.red())
                              .arg(tint.green())
                              .arg(tint.blue())
                              .arg(tint.alpha()));
    auto *changeRow = new QHBoxLayout(change);
    changeRow->setContentsMargins(8, 3, 6, 3);
    changeRow->setSpacing(4);
    m_percent = new QLabel(change);
    m_percent->setObjectName(QStringLiteral("percent"));
    changeRow->addWidget(m_percent);
    m_trend = new ReportGlyph(ReportGlyphKind::arrowUp, AppColorStyle::accentSuccess(), 14, change);
    changeRow->addWidget(m_trend);
    top->addWidget(change, 0, Qt::AlignTop);
    column->addLayout(top);
    column->addStretch(1);
    m_value = new QLabel(this);
    m_value->setObjectName(QStringLiteral("value"));
    AppTextStyle::h2().applyTo(m_value);
    column->addWidget(m_value);
    m_title = new QLabel(Texts::lookup(title) + QLatin1Char('\n') + QLatin1Char('(')
                             + Texts::lookup(QStringLiteral("since_last_period")) + QLatin1Char(')'),
                         this);
    m_title->setObjectName(QStringLiteral("title"));
    AppTextStyle::smallRegular().withColor(AppColorStyle::hint()).applyTo(m_title);
    column->addWidget(m_title);
    // Gives a new card a defined look, with an empty value and no percentage, until real figures
    // arrive.
    setFigures(QString(), std::nullopt);
}

// The percentage drives three things, the text, its colour and the trend glyph, and all are set
// here so that they cannot disagree. An absent percentage is handed on as it is, for the helpers
// to choose its look.
void SummaryCard::setFigures(const QString &value, std::optional<double> percent)
{
    m_value->setText(value);
    m_percent->setText(NumberDisplay::toPercentStringAlt(percent));
    // Polished first: a style sheet's polish would put back an older palette.
    m_percent->ensurePolished();
    AppTextStyle::smallSemibold().withColor(getPercentStyle(percent)).applyTo(m_percent);
    const PercentIcon icon = getPercentIcon(percent);
    const ReportGlyphKind kind = icon.trend == PercentTrend::up     ? ReportGlyphKind::arrowUp
                                 : icon.trend == PercentTrend::down ? ReportGlyphKind::arrowDown
                                                                    : ReportGlyphKind::dash;
    m_trend->setGlyph(kind, icon.colour);
}

void SummaryCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppColorStyle::line(), 1));
    painter.setBrush(AppColorStyle::surface());
    // Half a pixel of inset puts the one pixel outline on pixel centres: a width of 100 is drawn
    // from 0.5 to 99.5, sharp and not clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}
