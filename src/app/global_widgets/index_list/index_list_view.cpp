#include "index_list_view.h"

#include "core/theme/app_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>

QSize IndexSectionDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool header = index.data(IndexListRoles::sectionHeader).toBool();
    return QSize(option.rect.width(), rowHeight(index) + (header ? headerHeight : 0));
}

QRect IndexSectionDelegate::rowRect(const QRect &item, const QModelIndex &index)
{
    if (!index.data(IndexListRoles::sectionHeader).toBool())
        return item;
    return item.adjusted(0, headerHeight, 0, 0);
}

void IndexSectionDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (index.data(IndexListRoles::sectionHeader).toBool()) {
        const QRect header(option.rect.left(), option.rect.top(), option.rect.width(), headerHeight);
        painter->fillRect(header, AppColorStyle::backgroundHighlight());
        painter->setPen(QPen(AppColorStyle::line(), 1));
        painter->drawLine(header.topLeft(), header.topRight());
        painter->drawLine(header.bottomLeft(), header.bottomRight());
        TextStyle style = AppTextStyle::normalSemibold();
        style.size *= 1.2;
        painter->setFont(style.font());
        painter->setPen(AppColorStyle::highlight());
        painter->drawText(header.adjusted(16, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(IndexListRoles::tag).toString());
    }
    paintRow(painter, rowRect(option.rect, index), index);
    painter->restore();
}

IndexBar::IndexBar(QStringList letters, int letterHeight, QWidget *parent)
    : QWidget(parent)
    , m_letters(std::move(letters))
    , m_letterHeight(letterHeight)
{
    setObjectName(QStringLiteral("indexBar"));
    setFixedWidth(barWidth);
    setAttribute(Qt::WA_AcceptTouchEvents);
}

QSize IndexBar::sizeHint() const
{
    return QSize(barWidth, int(m_letters.size()) * m_letterHeight);
}

void IndexBar::setCurrent(const QString &letter)
{
    if (letter == m_current)
        return;
    m_current = letter;
    update();
}

int IndexBar::top() const
{
    return qMax(0, (height() - int(m_letters.size()) * m_letterHeight) / 2);
}

QString IndexBar::letterAt(int y) const
{
    const int at = (y - top()) / m_letterHeight;
    if (y < top() || at >= m_letters.size())
        return {};
    return m_letters.at(at);
}

void IndexBar::touch(int y)
{
    const QString letter = letterAt(y);
    if (!letter.isEmpty())
        emit touched(letter);
}

void IndexBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(AppTextStyle::miniRegular().font());
    for (qsizetype i = 0; i < m_letters.size(); ++i) {
        const QRect cell(0, top() + int(i) * m_letterHeight, width(), m_letterHeight);
        const bool current = m_letters.at(i) == m_current;
        if (current) {
            const int d = qMin(m_letterHeight, width()) - 1;
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppColorStyle::accentSuccess());
            painter.drawEllipse(QRect(cell.center().x() - d / 2, cell.center().y() - d / 2, d, d));
        }
        painter.setPen(current ? QColor(Qt::white) : QColor(Qt::gray));
        painter.drawText(cell, Qt::AlignCenter, m_letters.at(i));
    }
}

void IndexBar::mousePressEvent(QMouseEvent *event)
{
    touch(qRound(event->position().y()));
}

void IndexBar::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        touch(qRound(event->position().y()));
}

void IndexBar::mouseReleaseEvent(QMouseEvent *)
{
    emit released();
}

QStringList IndexListView::indexLetters()
{
    QStringList letters{QStringLiteral("★")};
    for (char c = 'A'; c <= 'Z'; ++c)
        letters.append(QString(QLatin1Char(c)));
    letters.append(QStringLiteral("#"));
    return letters;
}

IndexListView::IndexListView(bool mobile, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("indexList"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("indexRows"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setUniformItemSizes(false);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAutoFillBackground(false);
    QScroller::grabGesture(m_list->viewport(), QScroller::LeftMouseButtonGesture);
    QScrollerProperties bounce = QScroller::scroller(m_list->viewport())->scrollerProperties();
    bounce.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                           QVariant::fromValue(QScrollerProperties::OvershootAlwaysOn));
    QScroller::scroller(m_list->viewport())->setScrollerProperties(bounce);
    row->addWidget(m_list, 1);
    m_bar = new IndexBar(indexLetters(), mobile ? 14 : 16, this);
    row->addWidget(m_bar);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("indexHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setFixedSize(60, mobile ? 40 : 50);
    m_hint->setStyleSheet(QStringLiteral("QLabel { background: rgba(0, 0, 0, 180); color: white;"
                                         " border-radius: 6px; font-size: 24px; }"));
    m_hint->hide();
    connect(m_bar, &IndexBar::touched, this, [this](const QString &letter) {
        m_touching = true;
        scrollToTag(letter);
        showHint(letter);
    });
    connect(m_bar, &IndexBar::released, this, [this] {
        m_touching = false;
        m_hint->hide();
        followScroll();
    });
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_touching)
            followScroll();
    });
}

void IndexListView::setModel(QAbstractItemModel *model)
{
    m_list->setModel(model);
    connect(model, &QAbstractItemModel::modelReset, this, &IndexListView::followScroll);
    followScroll();
}

void IndexListView::setDelegate(IndexSectionDelegate *delegate)
{
    m_list->setItemDelegate(delegate);
}

bool IndexListView::scrollToTag(const QString &tag)
{
    QAbstractItemModel *model = m_list->model();
    if (!model)
        return false;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(IndexListRoles::tag).toString() == tag) {
            m_list->scrollTo(index, QAbstractItemView::PositionAtTop);
            m_bar->setCurrent(tag);
            return true;
        }
    }
    return false;
}

void IndexListView::showHint(const QString &letter)
{
    m_hint->setText(letter);
    placeHint();
    m_hint->show();
    m_hint->raise();
}

void IndexListView::placeHint()
{
    const QRect area = m_list->geometry();
    m_hint->move(area.center().x() - m_hint->width() / 2, area.center().y() - m_hint->height() / 2);
}

void IndexListView::followScroll()
{
    const QModelIndex top = m_list->indexAt(QPoint(1, 1));
    m_bar->setCurrent(top.isValid() ? top.data(IndexListRoles::tag).toString() : QString());
}

void IndexListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeHint();
}
