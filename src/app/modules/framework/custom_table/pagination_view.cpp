/*
 * Shows the page tiles of one group in a centred row, followed by two arrows. Clicks pass through
 * goToPage, which rebuilds the row and then reports the page to the callback; update events with
 * the strip's tag pass through updateData, which rebuilds without reporting. Both end in
 * buildPaginationControls, which works out the group from the current page, the total and the
 * group size. The names come from a page list that is replaced separately from those numbers.
 */
#include "pagination_view.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "data/model/custom_table/pagination_view_update_event.h"
#include "tile_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>


#include <algorithm>


PaginationTile::PaginationTile(Kind kind, QWidget *parent)
    : QAbstractButton(parent)
    , m_kind(kind)
{
    setCursor(Qt::PointingHandCursor);
    if (kind == Kind::page) {
        setObjectName(QStringLiteral("pageTile"));
        setFixedSize(qRound(ScreenUnits::w(80)), qRound(ScreenUnits::h(62)));
    } else {
        setObjectName(kind == Kind::previous ? QStringLiteral("pagePrevious") : QStringLiteral("pageNext"));
        setFixedSize(qRound(ScreenUnits::h(50)), qRound(ScreenUnits::h(62)));
    }
}

// setPage measures with this font and paintEvent draws with it; two different fonts would make the
// measured width wrong.
QFont PaginationTile::nameFont()
{
    QFont font = AppTextStyle::normalRegular().font();
    font.setPixelSize(qMax(9, qRound(AppFontSizeExtension::asp(14))));
    return font;
}

void PaginationTile::setPage(int page, QString name, bool current)
{
    m_page = page;
    m_current = current;
    setText(name);
    // A one-word name too long for the tile widens it, so that it is not
    // cut; longer names take a second line.
    if (m_kind == Kind::page) {
        const int longestWord = [&] {
            int widest = 0;
            const QFontMetrics metrics(nameFont());
            for (const QString &word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                widest = qMax(widest, metrics.horizontalAdvance(word));
            return widest;
        }();
        // A longest word of 100 pixels asks for 100 + 16 + 2 = 118, held between the two scaled
        // limits. The extra 2 more than cover the half pixel that paintEvent takes off each side.
        // An empty name gets the lower limit.
        setFixedWidth(qBound(qRound(ScreenUnits::w(80)), longestWord + 2 * namePadding + 2,
                             qRound(ScreenUnits::w(200))));
    }
    // A change of the current mark alone would not repaint, since setting an equal text does
    // nothing.
    update();
}

void PaginationTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    constexpr qreal radius = 10;
    if (m_kind == Kind::page) {
        p.setPen(QPen(m_current ? AppColorStyle::primary() : AppColorStyle::line(), 1));
        p.setBrush(m_current ? QColor::fromRgba(0xFFEDF2FE) : QColor(Qt::transparent));
        p.drawRoundedRect(box, radius, radius);
        const QFont font = nameFont();
        p.setFont(font);
        QColor ink(Qt::black);
        ink.setAlphaF(0.87);
        p.setPen(m_current ? AppColorStyle::primary() : ink);
        const QRectF inner = box.adjusted(namePadding, 2, -namePadding, -2);
        TileText::drawCentred(p, inner, text(), font, 2);
        return;
    }
    QPainterPath shape;
    const bool back = m_kind == Kind::previous;
    shape.addRoundedRect(box, radius, radius);
    // Only the outer corners are rounded.
    QPainterPath square;
    // Squares off the inner half, which is the right one for the previous arrow and the left one
    // for the next.
    square.addRect(back ? box.adjusted(box.width() / 2, 0, 0, 0) : box.adjusted(0, 0, -box.width() / 2, 0));
    shape = shape.united(square);
    QColor fill = AppColorStyle::primary();
    if (!isEnabled())
        fill.setAlphaF(0.4);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(shape);
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = box.center();
    const qreal arm = std::min(box.width(), box.height()) * 0.16;
    const qreal dir = back ? 1 : -1;
    // The middle point is the tip: dir puts it left of the centre for the previous arrow and right
    // of it for the next.
    p.drawPolyline(QList<QPointF>{{c.x() + dir * arm / 2, c.y() - arm}, {c.x() - dir * arm / 2, c.y()},
                                  {c.x() + dir * arm / 2, c.y() + arm}});
}

PaginationView::PaginationView(QList<MenuPageModel> pageList, int curPage, int totalPages,
                               int maxShowPages, std::function<void(int page)> onPageChanged,
                               QString tag, QWidget *parent)
    : QWidget(parent)
    , m_pageList(std::move(pageList))
    , m_onPageChanged(std::move(onPageChanged))
    , m_tag(std::move(tag))
{
    setObjectName(QStringLiteral("paginationView"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addStretch(1);
    m_row = new QHBoxLayout;
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(qRound(ScreenUnits::w(6)));
    outer->addLayout(m_row);
    outer->addStretch(1);
    m_previous = new PaginationTile(PaginationTile::Kind::previous, this);
    m_next = new PaginationTile(PaginationTile::Kind::next, this);
    connect(m_previous, &QAbstractButton::clicked, this, [this] { goToPage(m_curPage - 1); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { goToPage(m_curPage + 1); });
    QPointer<PaginationView> self = this;
    // The guarded pointer makes the handler do nothing once the strip is gone, and the tag keeps
    // strips from taking each other's events.
    m_updates = EventBusUtil::listen<PaginationViewUpdateEvent>([self](const PaginationViewUpdateEvent &event) {
        if (self && event.tag == self->m_tag)
            self->updateData(event.curPage, event.maxShowPages, event.totalPages);
    });
    // The first build has to come last, because it fills m_row and uses both arrows.
    updateData(curPage, maxShowPages, totalPages);
}

void PaginationView::setPageList(QList<MenuPageModel> pageList)
{
    // Only the names and the number of available tiles change here; the total stays as the last
    // update left it.
    m_pageList = std::move(pageList);
    buildPaginationControls();
}

// A group size of 0 comes only from a strip about to go; it shows one page.
// A current page past the last (the desktop's index ran past its pages)
// shows the last group, so the pages stay in reach.
int PaginationView::groupStartPage() const
{
    const int size = std::max(m_maxShowPages, 1);
    const int current = std::clamp(m_curPage, 1, std::max(m_totalPages, 1));
    // With groups of 5 and page 7 current, 5 * (6 / 5) + 1 gives 6, as the integer division drops
    // the fraction.
    return size * ((current - 1) / size) + 1;
}

int PaginationView::groupEndPage() const
{
    const int size = std::max(m_maxShowPages, 1);
    const int current = std::clamp(m_curPage, 1, std::max(m_totalPages, 1));
    // For the same page 7 this gives 10, which a total of 8 then cuts to 8.
    const int last = size * ((current - 1) / size + 1);
    return std::clamp(last, 1, std::max(m_totalPages, 1));
}

// The callback is left out on purpose of the flow: an update from outside does not come back as a
// page change.
void PaginationView::updateData(int curPage, int maxShowPages, int totalPages)
{
    m_curPage = curPage;
    m_maxShowPages = maxShowPages;
    m_totalPages = totalPages;
    buildPaginationControls();
}

void PaginationView::goToPage(int page)
{
    // The arrows ask for the neighbouring page without checking it, so a step past either end is
    // dropped here.
    if (page < 1 || page > m_totalPages)
        return;
    m_curPage = page;
    buildPaginationControls();
    // Called last, when the strip already holds the new page, so an update fired from the callback
    // is not overwritten.
    if (m_onPageChanged)
        m_onPageChanged(page);
}

void PaginationView::buildPaginationControls()
{
    const int first = groupStartPage();
    // The list may be shorter than the total: a group of 6 to 10 with 8 listed pages shows 3
    // tiles. With no pages, last is 0 and the count is 0.
    const int last = std::min(groupEndPage(), int(m_pageList.size()));
    const int count = std::max(0, last - first + 1);
    // The rebuild can run inside the click of a tile that is being dropped, so its deletion waits
    // for the event loop.
    while (m_tiles.size() > count)
        m_tiles.takeLast()->deleteLater();
    while (m_tiles.size() < count) {
        auto *tile = new PaginationTile(PaginationTile::Kind::page, this);
        // Tiles are reused for other pages, so the number is read at the click, not when
        // connecting.
        connect(tile, &QAbstractButton::clicked, this, [this, tile] { goToPage(tile->page()); });
        m_tiles.append(tile);
    }
    // Deleting a layout item leaves its widget alive. Emptying the row first lets the tiles and
    // then the arrows be added in order.
    while (QLayoutItem *item = m_row->takeAt(0))
        delete item;
    for (int i = 0; i < count; ++i) {
        const int page = first + i;
        // Pages count from 1, the list from 0.
        m_tiles[i]->setPage(page, m_pageList.at(page - 1).pageName, page == m_curPage);
        m_row->addWidget(m_tiles[i]);
        m_tiles[i]->show();
    }
    const bool arrows = m_totalPages > 1;
    m_previous->setVisible(arrows);
    m_next->setVisible(arrows);
    m_previous->setEnabled(m_curPage >= 2);
    m_next->setEnabled(m_curPage < m_totalPages);
    if (arrows) {
        m_row->addWidget(m_previous);
        m_row->addWidget(m_next);
    }
}
