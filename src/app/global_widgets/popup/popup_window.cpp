/*
 * Shows content over the main window as an overlay entry, takes it away again, and builds a
 * multi-select field on top of that. An anchor position goes to showWindow(), which creates a
 * route; the route builds the content, places it, places it again when the overlay resizes, and
 * fades it in and out. However the entry ends, the route hears of it through finished, reports the
 * dismissal once and is then deleted, so holders keep a QPointer to it. MultiSelectDropdown owns
 * the selection: its tiles only report clicks and get their state back through fillMenu().
 */
#include "popup_window.h"

#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"

#include "common/clock.h"

#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Shared by all routes and read both at opening and at closing, so a change also affects a route
// that is already open.
bool popupAnimations = true;

// The see-through layer of a pop-up: a press outside the window closes it.
class PopupEntry : public OverlayEntry {
public:
    PopupEntry()
        : OverlayEntry(true)
    {
        setObjectName(QStringLiteral("popupWindow"));
        setStyleSheet(QStringLiteral("#popupWindow { background-color: transparent; }"));
        setAccessibleName(QStringLiteral("Dismiss"));
    }
    std::function<void()> onOutside;
    std::function<void()> onResize;
    // Null without content and again once the content is destroyed; a press anywhere then counts
    // as outside.
    QPointer<QWidget> window;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        // A press that the content ignores propagates up to this entry, so the position decides
        // whether it was really outside.
        if (window && window->geometry().contains(event->position().toPoint()))
            return;
        if (onOutside)
            onOutside();
    }
    void resizeEvent(QResizeEvent *event) override
    {
        OverlayEntry::resizeEvent(event);
        if (onResize)
            onResize();
    }
};

} // namespace

// Aligns the window with the anchor's right edge when the anchor is nearer the right side. In an
// 800x600 overlay with left 700 and right 60, a 200x100 window gets x = 800 - 60 - 200 = 540. With
// left smaller than right, x is left itself. The position's bottom is not used.
QRect PopupWindowLayout::place(const PopupPosition &position, QSize overlay, QSize window)
{
    const QSize size = window.boundedTo(overlay);
    qreal x = 0;
    if (position.left > position.right)
        x = overlay.width() - position.right - size.width();
    else if (position.left < position.right)
        x = position.left;
    return QRect(qRound(x), qRound(position.top), size.width(), size.height());
}

// The offset moves only the top-left corner; the other corner stays at the button's bottom right,
// and normalized() swaps the edges if the offset goes past it. A 40x40 button at (100, 50) with
// offset (0, 40) in an 800x600 overlay gives left 100, top 90, right 660 and bottom 510, so the
// window starts at the button's lower edge.
PopupPosition popupPositionFor(const QRect &button, QPointF offset, QSize overlay)
{
    const QRectF box(button);
    const QPointF a = box.topLeft() + offset;
    const QPointF b = box.bottomRight();
    const QRectF spanned = QRectF(a, b).normalized();
    return {spanned.left(), spanned.top(), overlay.width() - spanned.right(),
            overlay.height() - spanned.bottom()};
}

void PopupWindowRoute::setAnimationsEnabled(bool enabled)
{
    popupAnimations = enabled;
}

PopupWindowRoute::PopupWindowRoute(PopupPosition position, PopupWindowSettings settings, QWidget *window)
    : QObject(window)
    , m_position(position)
    , m_settings(std::move(settings))
{
    auto *main = qobject_cast<MainWindow *>(window);
    if (!main || !m_settings.windowBuilder) {
        // Nothing gets opened here, so the route starts out closed: entry() and content() stay
        // null and close() returns at once.
        m_closed = true;
        return;
    }
    auto *entry = new PopupEntry;
    m_entry = entry;
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setEasingCurve(QEasingCurve::Linear);
    m_animation.setDuration(qMax(1, m_settings.durationMs));
    m_content = m_settings.windowBuilder(&m_animation);
    if (m_content) {
        // From here the entry owns the content, and the content will own its effect, so all three
        // go together.
        m_content->setParent(entry);
        entry->window = m_content;
        auto *fade = new QGraphicsOpacityEffect(m_content);
        fade->setOpacity(popupAnimations ? 0.0 : 1.0);
        m_content->setGraphicsEffect(fade);
        // The effect is the context object, so the connection ends with it and the lambda can't
        // reach a deleted effect.
        connect(&m_animation, &QVariantAnimation::valueChanged, fade,
                [fade](const QVariant &value) { fade->setOpacity(value.toReal()); });
    }
    // Both callbacks are set before open(), so a resize during opening is already handled.
    entry->onOutside = [this] { close(); };
    entry->onResize = [this, entry] {
        if (m_content)
            m_content->setGeometry(
                PopupWindowLayout::place(m_position, entry->size(), m_content->sizeHint()));
    };
    // Runs whether close() or something else finished the entry. m_closed means that closing has
    // begun, m_dismissed that it has been reported; the latter keeps onDismiss and closed() to one
    // call each.
    connect(entry, &OverlayEntry::finished, this, [this] {
        m_closed = true;
        if (!m_dismissed) {
            m_dismissed = true;
            if (m_settings.onDismiss)
                m_settings.onDismiss();
            emit closed();
        }
    });
    main->overlays()->open(entry);
    // Gives the content its geometry before it is shown, even if open() caused no resize event.
    entry->onResize();
    // Changing a widget's parent hides it, so it has to be shown explicitly.
    if (m_content)
        m_content->show();
    if (m_settings.onShow)
        m_settings.onShow();
    if (popupAnimations)
        m_animation.start();
}

PopupWindowRoute::~PopupWindowRoute()
{
    // The members and the connection still exist in this body, so a finished signal sent from
    // finish() can still reach the handler above.
    if (m_entry && !m_entry->isFinished())
        m_entry->finish();
}

// Only begins the closing: isClosed() is true from now on, but the entry stays up until the timer
// fires. A duration of 300 ms gives 300 * 2 / 3 = 200 ms. A second call returns early and can't
// restart the fade.
void PopupWindowRoute::close()
{
    if (m_closed)
        return;
    m_closed = true;
    // The fade out takes the first two thirds of the duration.
    const int closing = m_settings.durationMs * 2 / 3;
    if (popupAnimations) {
        m_animation.stop();
        m_animation.setDuration(qMax(1, closing));
        // Starts from the current value, so that a window closed while still fading in doesn't
        // flash to full opacity first.
        m_animation.setStartValue(m_animation.currentValue().isValid() ? m_animation.currentValue() : 1.0);
        m_animation.setEndValue(0.0);
        m_animation.start();
    }
    // The timer, not the end of the animation, finishes the entry, so closing also completes with
    // animations switched off.
    m_closeTimer.start(closing, [this] { finishClose(); });
}

void PopupWindowRoute::finishClose()
{
    // The entry may have been finished or destroyed by other means while the fade was running.
    if (m_entry && !m_entry->isFinished())
        m_entry->finish();
}

PopupWindowRoute *showWindow(const PopupPosition &position, PopupWindowSettings settings)
{
    MainWindow *window = MainWindow::primary();
    if (!window)
        return nullptr;
    auto *route = new PopupWindowRoute(position, std::move(settings), window);
    // closed() is emitted from within the route's own handler, so the deletion has to wait for the
    // event loop.
    QObject::connect(route, &PopupWindowRoute::closed, route, &QObject::deleteLater);
    return route;
}

PopupWindowButton::PopupWindowButton(QWidget *button, QPointF offset, PopupWindowSettings settings,
                                     QWidget *parent)
    : QAbstractButton(parent)
    , m_button(button)
    , m_offset(offset)
    , m_settings(std::move(settings))
{
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_button) {
        m_button->setParent(this);
        // Presses pass through the shown widget to this button, which turns them into clicked().
        m_button->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(m_button);
    }
    connect(this, &QAbstractButton::clicked, this, &PopupWindowButton::open);
}

QSize PopupWindowButton::sizeHint() const
{
    return m_button ? m_button->sizeHint() : QSize(40, 40);
}

void PopupWindowButton::paintEvent(QPaintEvent *)
{
    if (!isDown())
        return;
    QPainter painter(this);
    // A parent paints beneath its children, so the shade shows only where m_button leaves its
    // background unpainted.
    painter.fillRect(rect(), QColor(0, 0, 0, 20));
}

void PopupWindowButton::open()
{
    MainWindow *window = MainWindow::primary();
    if (!window)
        return;
    // The box is in main window coordinates and the window's size stands for the overlay's.
    // m_settings is passed as a copy, so the button can open again later.
    const QRect box(mapTo(window, QPoint(0, 0)), size());
    m_route = showWindow(popupPositionFor(box, m_offset, window->size()), m_settings);
}

PopupWindowBtn::PopupWindowBtn(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(40, 40);
    // Lets a press through to the parent, so the icon can serve as the content of a
    // PopupWindowButton.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PopupWindowBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppColorStyle::primary(), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath funnel;
    // Leaves a 20x18 box in the 40x40 widget. The neck is 5 wide around its centre, and its left
    // side ends 3 higher than the right, which gives the slanted tip.
    const QRectF box = QRectF(rect()).adjusted(10, 11, -10, -11);
    funnel.moveTo(box.topLeft());
    funnel.lineTo(box.topRight());
    funnel.lineTo(box.center().x() + 2.5, box.center().y() + 1);
    funnel.lineTo(box.center().x() + 2.5, box.bottom());
    funnel.lineTo(box.center().x() - 2.5, box.bottom() - 3);
    funnel.lineTo(box.center().x() - 2.5, box.center().y() + 1);
    funnel.closeSubpath();
    painter.drawPath(funnel);
}

CustomTile::CustomTile(const QString &label, bool selected, std::function<void(bool)> onChanged,
                       QWidget *parent)
    : QAbstractButton(parent)
    , m_selected(selected)
    , m_onChanged(std::move(onChanged))
{
    setText(label);
    setFixedHeight(50);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // A click only proposes the opposite state. The tile stays as it is until its owner calls
    // setSelected(), so it can't drift from the owner's selection.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onChanged)
            m_onChanged(!m_selected);
    });
}

void CustomTile::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void CustomTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.fillRect(rect(), AppColorStyle::primary().lighter(170));
    else if (underMouse())
        painter.fillRect(rect(), QColor(0, 0, 0, 31));
    const QRectF box(6 + 3, (height() - 18) / 2.0, 18, 18);
    painter.setPen(QPen(m_selected ? AppColorStyle::primary() : AppColorStyle::hint(), 2));
    painter.setBrush(m_selected ? AppColorStyle::primary() : Qt::transparent);
    painter.drawRoundedRect(box, 2, 2);
    if (m_selected) {
        painter.setPen(QPen(AppColorStyle::onPrimary(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(box.left() + 4, box.center().y());
        tick.lineTo(box.left() + 8, box.bottom() - 4);
        tick.lineTo(box.right() - 3, box.top() + 4);
        painter.drawPath(tick);
    }
    const TextStyle style = AppTextStyle::normalRegular().withColor(AppTheme::current().textColor);
    painter.setFont(style.font());
    painter.setPen(style.color);
    // The check box ends at 9 + 18 = 27, so the label starts at 41; a tile 200 wide leaves it 200
    // - 41 - 6 = 153.
    const int textLeft = int(box.right()) + 3 + 5 + 6;
    painter.drawText(QRect(textLeft, 0, width() - textLeft - 6, height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

// Zero, a negative width and QWIDGETSIZE_MAX or more all mean that no usable width was given.
int MultiSelectDropdown::widthFor(int allowed)
{
    if (allowed > 0 && allowed < QWIDGETSIZE_MAX)
        return allowed;
    qDebug().noquote() << "Invalid width given, MultiSelectDropdown's width will fallback to 250.";
    return fallbackWidth;
}

MultiSelectDropdown::MultiSelectDropdown(MultiSelectDropdownSettings settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("multiSelectDropdown"));
    setCursor(Qt::PointingHandCursor);
    // The parent's width is read once, here; the field is then fixed and doesn't follow later
    // resizes of the parent.
    int allowed = m_settings.width.value_or(0);
    if (!m_settings.width && parent)
        allowed = parent->contentsRect().width();
    setFixedSize(widthFor(allowed), rowHeight);
    auto *row = new QHBoxLayout(this);
    // The extra 20 on the right keep the text clear of the arrow. refresh() subtracts the same 12
    // + 32 = 44 when it shortens the text, so change them together.
    row->setContentsMargins(12, 0, 12 + 20, 0);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("fieldText"));
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    TextStyle{m_settings.fontSize, 400, AppTheme::current().textColor, {}}.applyTo(m_text);
    row->addWidget(m_text, 1);
    m_options = m_settings.options;
    m_selection = m_settings.selected;
    refresh();
}

// Selected entries stay selected even if the new options lack them. The menu's rows are built from
// m_options on opening; here only the check marks of existing tiles are renewed.
void MultiSelectDropdown::setOptions(QList<QVariantMap> options)
{
    m_settings.options = options;
    m_options = std::move(options);
    fillMenu();
}

// Replaces the selection without calling onChanged, which is reserved for the user's clicks.
void MultiSelectDropdown::setSelected(QList<QVariantMap> selected)
{
    m_settings.selected = selected;
    m_selection = std::move(selected);
    refresh();
}

QString MultiSelectDropdown::fieldText() const
{
    if (m_selection.isEmpty())
        return m_settings.emptyText;
    // With a limit of 3, three entries are still listed by label and a fourth turns the text into
    // "4 selected".
    if (m_selection.size() > m_settings.labelLimit)
        return QStringLiteral("%1 selected").arg(m_selection.size());
    QString text;
    for (const QVariantMap &entry : m_selection)
        text += QLatin1Char(' ') + entry.value(m_settings.labelKey).toString() + QStringLiteral(", ");
    // Takes off the comma and space that the last entry added.
    text.chop(2);
    return text;
}

bool MultiSelectDropdown::isMenuOpen() const
{
    // False as soon as closing begins, even though the menu is still fading out.
    return m_menu && !m_menu->isClosed();
}

QWidget *MultiSelectDropdown::menu() const
{
    return isMenuOpen() ? m_menu->content() : nullptr;
}

void MultiSelectDropdown::refresh()
{
    // Faded where too long, rather than wrapped.
    const QString text = fieldText();
    m_text->setText(m_text->fontMetrics().elidedText(text, Qt::ElideRight, qMax(0, width() - 44)));
    m_text->setToolTip(text);
    // The label itself may hold shortened text, so the whole text is kept here and in the tooltip.
    m_text->setProperty("fullText", text);
    fillMenu();
}

// Matches by the id value alone, so labels may differ between the lists, but two options with the
// same id are checked together. Tiles of a menu that is gone are null and skipped.
void MultiSelectDropdown::fillMenu()
{
    for (const QPointer<CustomTile> &tile : std::as_const(m_tiles)) {
        if (!tile)
            continue;
        const QVariantMap option = tile->property("option").toMap();
        bool selected = false;
        for (const QVariantMap &entry : std::as_const(m_selection))
            selected = selected || entry.value(m_settings.idKey) == option.value(m_settings.idKey);
        tile->setSelected(selected);
    }
}

void MultiSelectDropdown::toggleMenu()
{
    if (isMenuOpen()) {
        m_menu->close();
        return;
    }
    MainWindow *window = MainWindow::primary();
    if (!window)
        return;
    // QRect's right() and bottom() are the last pixels inside, hence the ones below: a field at x
    // 100, 250 wide, has right() 349 and in an 800 wide window lies 800 - 349 - 1 = 450 from the
    // right edge.
    const QRect box(mapTo(window, QPoint(0, 0)), size());
    // Hangs from the field's bottom edge.
    const PopupPosition position{qreal(box.left()), qreal(box.bottom() + 1),
                                 qreal(window->width() - box.right() - 1),
                                 qreal(window->height() - box.bottom() - 1)};
    PopupWindowSettings settings;
    settings.durationMs = 300;
    settings.windowBuilder = [this](QVariantAnimation *) -> QWidget * {
        auto *scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("dropdownMenu"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *list = new QWidget;
        list->setObjectName(QStringLiteral("dropdownList"));
        list->setAttribute(Qt::WA_StyledBackground);
        list->setStyleSheet(QStringLiteral("#dropdownList { background-color: %1; }")
                                .arg(cssColour(AppTheme::current().dialogBackground)));
        auto *column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // Drops the pointers to an earlier menu's tiles, so that fillMenu() deals with the new
        // ones only.
        m_tiles.clear();
        for (const QVariantMap &option : std::as_const(m_options)) {
            auto *tile = new CustomTile(option.value(m_settings.labelKey).toString(), false,
                                        [this, option](bool checked) { changed(option, checked); }, list);
            tile->setProperty("option", option);
            m_tiles.append(tile);
            column->addWidget(tile);
        }
        column->addStretch();
        scroll->setWidget(list);
        const int rows = int(m_options.size());
        // Three options give a height of 150; from five on it stays at 250 and the rest is reached
        // by scrolling.
        scroll->setFixedSize(width(), rows < 5 ? rowHeight * rows : 5 * rowHeight);
        return scroll;
    };
    m_menu = showWindow(position, settings);
    // The builder has already run inside showWindow(), so the tiles exist, all unchecked, and now
    // get their marks.
    fillMenu();
}

// A newly checked option goes to the end, so the selection keeps the order of checking rather than
// that of the options.
void MultiSelectDropdown::changed(const QVariantMap &option, bool checked)
{
    if (checked) {
        m_selection.append(option);
    } else {
        const QVariant id = option.value(m_settings.idKey);
        qsizetype found = -1;
        for (qsizetype i = 0; i < m_selection.size() && found < 0; ++i) {
            if (m_selection.at(i).value(m_settings.idKey) == id)
                found = i;
        }
        // Nothing was removed, so onChanged isn't called.
        if (found < 0)
            return;
        m_selection.removeAt(found);
    }
    // The field and tiles are brought up to date first, so the callback finds them matching the
    // list it receives.
    refresh();
    if (m_settings.onChanged)
        m_settings.onChanged(m_selection);
}

void MultiSelectDropdown::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    toggleMenu();
}

void MultiSelectDropdown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x9E, 0x9E, 0x9E), 1));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel of inset puts the 1 wide line on whole pixels, inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    // The drop-down arrow.
    painter.setPen(QPen(AppTheme::current().textColor, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // In a field 250 wide the tip is at x = 230 and the arrow spans 225 to 235, within the row's
    // right margin that begins at 218.
    const QPointF tip(width() - 12 - 8, height() / 2.0 + 3);
    painter.drawLine(tip + QPointF(-5, -5), tip);
    painter.drawLine(tip, tip + QPointF(5, -5));
}
