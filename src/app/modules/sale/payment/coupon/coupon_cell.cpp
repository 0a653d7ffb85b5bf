/*
 * Draws one coupon as a stretched picture with a check mark and a text of up to two lines. The
 * constructor and each resize set the margins from the width and call elide(), which breaks the
 * full text kept in m_text anew. A click only runs the callback; the mark changes when the owner
 * calls setChosen().
 */
#include "coupon_cell.h"

#include "core/theme/app_styles.h"
#include "flavor_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace {

constexpr int kMarkSize = 32;
// Clear of the picture's side notches.
constexpr int kSideMargin = 24;
constexpr int kSpacing = 12;

// The text stops short of the picture's tear line, 96 of its 560 units from the end.
int tearMargin(int width)
{
    // The picture is stretched to the cell's width, so its tear line moves in proportion: at 280
    // wide it lies 48 from the end, and 8 more of clearance make 56.
    return qRound(width * 96.0 / 560.0) + 8;
}

} // namespace

QString CouponCell::picturePath(const QString &name)
{
    return QStringLiteral(":/assets/images/") + FlavorService::flavor() + name;
}

CouponCell::CouponCell(QString text, int height, std::function<void()> onPressed, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_onPressed(std::move(onPressed))
    , m_background(picturePath(QStringLiteral("/customer_coupon_bg.png")))
    , m_chosenMark(QPixmap(picturePath(QStringLiteral("/btn_check_sel.png")))
                       .scaled(kMarkSize, kMarkSize, Qt::KeepAspectRatio, Qt::SmoothTransformation))
    , m_openMark(QPixmap(picturePath(QStringLiteral("/btn_check_unsel.png")))
                     .scaled(kMarkSize, kMarkSize, Qt::KeepAspectRatio, Qt::SmoothTransformation))
{
    setObjectName(QStringLiteral("couponCell"));
    setFixedHeight(height);
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    // The final width is not known yet; resizeEvent() sets the right margin again once the cell is
    // laid out.
    row->setContentsMargins(kSideMargin, 8, tearMargin(width()), 8);
    row->setSpacing(kSpacing);
    m_mark = new QLabel;
    m_mark->setObjectName(QStringLiteral("couponCheck"));
    m_mark->setFixedSize(kMarkSize, kMarkSize);
    m_mark->setPixmap(m_openMark);
    row->addWidget(m_mark);
    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("couponText"));
    m_label->setFont(AppTextStyle::normalRegular().font());
    // The lines are broken here, so the label never asks for more room.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Clicks on the text pass through to the cell, which handles the release.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_label, 1);
    elide();
}

void CouponCell::setChosen(bool chosen)
{
    m_chosen = chosen;
    m_mark->setPixmap(chosen ? m_chosenMark : m_openMark);
}

void CouponCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_background);
}

void CouponCell::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must still be inside the cell, so sliding off before letting go cancels the
    // press.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onPressed)
        m_onPressed();
}

void CouponCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layout()->setContentsMargins(kSideMargin, 8, tearMargin(width()), 8);
    elide();
}

// Two lines at most: the second ends in dots when the text goes on.
void CouponCell::elide()
{
    // The room the layout leaves for the label: a cell 400 wide gives 400 - 24 - 77 - 32 - 12 =
    // 255. These terms must match the margins and spacing of the row; 80 is the floor for very
    // narrow cells.
    const int width = qMax(80, this->width() - kSideMargin - tearMargin(this->width()) - kMarkSize - kSpacing);
    const QFontMetrics metrics(m_label->font());
    QTextLayout layout(m_text, m_label->font());
    layout.beginLayout();
    QStringList lines;
    int end = 0;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines << m_text.mid(line.textStart(), line.textLength()).trimmed();
        end = line.textStart() + line.textLength();
    }
    layout.endLayout();
    // Text is left over after the second line. Joining it on makes that line too long for the
    // width, so elidedText() cuts it and adds the dots.
    if (end < m_text.size() && !lines.isEmpty())
        lines.last() = metrics.elidedText(lines.last() + m_text.mid(end), Qt::ElideRight, width);
    m_label->setText(lines.join(u'\n'));
}
