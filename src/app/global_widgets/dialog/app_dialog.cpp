/*
 * Builds the app's modal dialogs, bottom sheets and snack bar tips on the primary window's overlay
 * layer, and hands each dialog's outcome back through a coroutine. A dialog call dismisses the
 * loading indicator, checks that a layer exists, builds an entry around its content and then
 * suspends in openAndAwait until that entry finishes. Buttons, the scrim and drags all end an
 * entry through finish(), whose std::any value is turned into the caller's optional by typed(). An
 * entry ended without a value and a missing layer both give an empty result, so callers cannot
 * tell the two apart. Widgets handed in belong to the call from then on, whether or not anything
 * is opened.
 */
#include "app_dialog.h"

#include "core/await_finished.h"
#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/snack_bar.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/loading/app_loading.h"
#include "core/responsive.h"

#include "utils/text_tables.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QtMath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Shared by all sheets and read when a sheet is first shown, so a change does not affect one that
// is already up. Zero or less places the sheet at once without animation.
int sheetRiseMs = 250;

// A modal entry whose scrim closes it with nothing only where allowed.
class DialogEntry : public OverlayEntry {
public:
    DialogEntry(const QString &name, bool closesOnTapOutside)
        : OverlayEntry(true)
        , m_closesOnTapOutside(closesOnTapOutside)
    {
        setObjectName(name);
    }
    // Until a panel is set, every press counts as outside, because the press handler treats a null
    // panel that way.
    void setPanel(QWidget *panel) { m_panel = panel; }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Presses on the panel's labels bubble up here too.
        const bool outside = !m_panel || !m_panel->geometry().contains(event->position().toPoint());
        if (outside && m_closesOnTapOutside) {
            finish();
            return;
        }
        // Qt passes an ignored press on to the parent widget; accepting it keeps the press inside
        // the modal entry even when it closes nothing.
        event->accept();
    }

private:
    // Turns null if the panel is deleted first, so the press handler never reads a dangling
    // widget.
    QPointer<QWidget> m_panel;
    bool m_closesOnTapOutside;
};

// The dialogs' panel: rounded by 8 h on the theme's dialog background.
class AlertFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // A content that draws its own panel asks for none.
        if (property("dialogTransparent").toBool())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Read at paint time, so a changed theme shows at the next repaint.
        painter.setBrush(AppTheme::current().dialogBackground);
        const qreal radius = ScreenUnits::h(8);
        painter.drawRoundedRect(rect(), radius, radius);
    }
};

// A plain rounded panel of a fixed colour.
class ColourPanel : public QWidget {
public:
    // The radius is taken in plain pixels; unlike AlertFrame's it is not scaled by the screen
    // units.
    ColourPanel(QColor colour, qreal radius, QWidget *parent)
        : QWidget(parent)
        , m_colour(colour)
        , m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawRoundedRect(rect(), m_radius, m_radius);
    }

private:
    QColor m_colour;
    qreal m_radius;
};

// What alertEntry needs to build one dialog. It reparents the content and the buttons to the
// frame, so from then on they live and die with the entry.
struct AlertParts {
    QString name;
    QString title;
    // Used only when the title is not empty.
    QMargins titleMargins;
    QWidget *content = nullptr;
    // The cancel button first, the confirm button after it.
    QList<QWidget *> buttons;
    bool closesOnTapOutside = false;
};

// Builds the whole widget tree but does not open it. Title, content and button row are each left
// out when empty, and everything hangs below the returned entry, so deleting the entry frees it
// all.
DialogEntry *alertEntry(AlertParts parts)
{
    auto *entry = new DialogEntry(parts.name, parts.closesOnTapOutside);
    auto *frame = new AlertFrame(entry);
    frame->setObjectName(QStringLiteral("alertFrame"));
    entry->setPanel(frame);
    auto *outer = new QVBoxLayout(entry);
    // The dialog keeps clear of the window's edges.
    outer->setContentsMargins(40, 24, 40, 24);
    // The alignment keeps the frame at its size hint; without it the layout would stretch the
    // frame over the free area and leave little scrim to tap.
    outer->addWidget(frame, 0, Qt::AlignCenter);

    auto *column = new QVBoxLayout(frame);
    // The 16 is the gap below the buttons; a dialog without buttons lets its content run to the
    // frame's lower edge.
    column->setContentsMargins(0, 0, 0, parts.buttons.isEmpty() ? 0 : 16);
    column->setSpacing(0);
    if (!parts.title.isEmpty()) {
        auto *heading = new QLabel(parts.title, frame);
        heading->setObjectName(QStringLiteral("title"));
        heading->setAlignment(Qt::AlignCenter);
        heading->setWordWrap(true);
        heading->setContentsMargins(parts.titleMargins);
        AppTheme::current().titleLarge().applyTo(heading);
        column->addWidget(heading);
    }
    if (parts.content) {
        // Copied once here, so a content must set the property before it is handed over. A content
        // that never set it gives an invalid QVariant, which reads as false, and the frame then
        // paints its background.
        frame->setProperty("dialogTransparent", parts.content->property("dialogTransparent"));
        parts.content->setParent(frame);
        column->addWidget(parts.content, 0, Qt::AlignHCenter);
    }
    if (!parts.buttons.isEmpty()) {
        column->addSpacing(16);
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        // Stretches at both ends of the row keep the buttons together in the middle.
        row->addStretch();
        for (QWidget *button : std::as_const(parts.buttons)) {
            button->setParent(frame);
            row->addWidget(button);
        }
        row->addStretch();
        column->addLayout(row);
    }
    return entry;
}

// The message of the message and confirmation dialogs: one line when it
// fits, at least 300 w, never wider than the window leaves.
QLabel *messageLabel(const QString &message, QMargins margins)
{
    auto *text = new QLabel(message);
    text->setObjectName(QStringLiteral("message"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setContentsMargins(margins);
    // The style has to be applied before the measurement below, since fontMetrics() reads the font
    // the label has at that moment.
    AppTextStyle::normalRegular().withColor(AppTheme::current().textColor).applyTo(text);
    // A wrapped label would otherwise settle on a narrow column.
    const int oneLine = text->fontMetrics().horizontalAdvance(message) + margins.left() +
                        margins.right() + 2;
    // The 80 is alertEntry's side margin of 40 taken twice. The width comes from the primary
    // window, so callers must have checked layer() first, which is null when there is no such
    // window.
    const int widest = MainWindow::primary()->width() - 80;
    // With w(300) giving 300, side margins of 24 and a window 1000 wide, widest is 920. A text of
    // 100 asks for 150 and gets 300, one of 500 gets 550 and stays on one line, and one of 2000
    // gets 920 and wraps.
    text->setMinimumWidth(qMax(qRound(ScreenUnits::w(300)), qMin(oneLine, widest)));
    return text;
}

// The button comes back without a parent; whoever places it has to reparent it, as alertEntry and
// the choice lists do.
AppButton *dialogButton(Buttons kind, const QString &name, const QString &text, qreal width,
                        std::function<void()> onPressed)
{
    AppButtonSettings settings;
    settings.text = text;
    settings.width = width;
    // Fixed now: a button decides its height by the window it lands in,
    // and the select list is measured before that.
    MainWindow *window = MainWindow::primary();
    settings.height = window && Responsive::isMobile(window) ? 40 : ScreenUnits::h(48);
    settings.radius = 40;
    settings.onPressed = std::move(onPressed);
    auto *button = new AppButton(kind, settings);
    button->setObjectName(name);
    return button;
}

// Takes over the entry: with no layer it deletes it together with its content, otherwise it opens
// it and suspends until it has finished. Code after the await therefore runs only once the dialog
// is over.
QCoro::Task<std::any> openAndAwait(OverlayEntry *entry)
{
    OverlayLayer *overlays = AppDialog::layer();
    if (!overlays) {
        delete entry;
        co_return std::any{};
    }
    const std::any result = co_await awaitFinished(overlays->open(entry));
    co_return result;
}

// The pointer form of any_cast returns null instead of throwing, so an empty value and one of
// another type both become nullopt. The type must match exactly: typed<bool> reads finish(true),
// but an int 1 would be lost.
template<typename Result> std::optional<Result> typed(const std::any &value)
{
    if (const auto *result = std::any_cast<Result>(&value))
        return *result;
    return std::nullopt;
}

// The check and close marks of a sheet's header, drawn in the text colour.
class MarkButton : public QAbstractButton {
public:
    enum class Mark { check, close };
    MarkButton(Mark mark, QWidget *parent)
        : QAbstractButton(parent)
        , m_mark(mark)
    {
        setCursor(Qt::PointingHandCursor);
        // A click on the mark does not take the keyboard focus from the content.
        setFocusPolicy(Qt::NoFocus);
        // The mark is 24 across; the button around it is a finger wide.
        setFixedSize(48, 48);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(0xFF181717), 2.4, Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
        // Centred in the button: (48 - 24) / 2 gives the inset of 12.
        const QRectF box(QPointF(12, 12), QSizeF(24, 24));
        if (m_mark == Mark::close) {
            const QRectF inner = box.adjusted(5, 5, -5, -5);
            painter.drawLine(inner.topLeft(), inner.bottomRight());
            painter.drawLine(inner.topRight(), inner.bottomLeft());
            return;
        }
        QPainterPath tick;
        // In button coordinates the tick runs from (16, 25) down to (22, 30) and up to (33, 18).
        tick.moveTo(box.left() + 4, box.center().y() + 1);
        tick.lineTo(box.left() + 10, box.bottom() - 6);
        tick.lineTo(box.right() - 3, box.top() + 6);
        painter.drawPath(tick);
    }

private:
    Mark m_mark;
};

// The sheet with rounded top corners, in the theme's dialog colour.
class SheetPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal radius = 12;
        QPainterPath outline;
        // Converted to QRectF so that right() and bottom() are the true edges; those of an integer
        // QRect lie one pixel short.
        const QRectF box = rect();
        outline.moveTo(box.bottomLeft());
        outline.lineTo(box.left(), box.top() + radius);
        // Qt counts angles counter-clockwise from three o'clock, so 180 with a sweep of -90 goes
        // clockwise from the left edge to the top. The second arc goes on from 90 to the right
        // edge.
        outline.arcTo(QRectF(box.left(), box.top(), 2 * radius, 2 * radius), 180, -90);
        outline.lineTo(box.right() - radius, box.top());
        outline.arcTo(QRectF(box.right() - 2 * radius, box.top(), 2 * radius, 2 * radius), 90, -90);
        outline.lineTo(box.bottomRight());
        outline.closeSubpath();
        painter.fillPath(outline, AppTheme::current().dialogBackground);
    }
};

// A sheet that rises from the bottom edge; a tap above it or a drag down
// closes it with nothing.
class SheetEntry : public OverlayEntry {
public:
    explicit SheetEntry(const QString &name)
        : OverlayEntry(true)
    {
        setObjectName(name);
        m_sheet = new SheetPanel(this);
        m_sheet->setObjectName(QStringLiteral("sheet"));
        // The filter sees the events that reach the sheet itself, including presses its children
        // ignore. A button that accepts its press keeps it, so tapping a choice does not start a
        // drag.
        m_sheet->installEventFilter(this);
        m_rise.setEasingCurve(QEasingCurve::OutCubic);
        // The animation only feeds m_offset; placeSheet turns it into a position, just as it does
        // for drags.
        connect(&m_rise, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_offset = value.toInt();
            placeSheet();
        });
    }
    QWidget *sheet() const { return m_sheet; }

protected:
    void showEvent(QShowEvent *event) override
    {
        OverlayEntry::showEvent(event);
        // An entry that is hidden and shown again must not rise a second time.
        if (m_risen)
            return;
        m_risen = true;
        // Measured here and not in the constructor, because callers fill the sheet only after the
        // entry has been made.
        const int height = sheetHeight();
        if (AppDialog::sheetAnimationMs() <= 0) {
            m_offset = 0;
            placeSheet();
            return;
        }
        // A full height of offset hides the sheet just below the entry. In an entry 800 high a
        // sheet of 300 starts at y = 800 and ends at y = 500 when the offset reaches 0.
        m_offset = height;
        m_rise.setDuration(AppDialog::sheetAnimationMs());
        m_rise.setStartValue(height);
        m_rise.setEndValue(0);
        m_rise.start();
        placeSheet();
    }
    // No layout of the entry manages the sheet, so it has to be placed again by hand. The current
    // offset is kept, so a resize during the rise does not make it jump to rest.
    void resizeEvent(QResizeEvent *event) override
    {
        OverlayEntry::resizeEvent(event);
        placeSheet();
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (!m_sheet->geometry().contains(event->position().toPoint()))
            finish();
        event->accept();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_sheet)
            return OverlayEntry::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Global coordinates are needed because the sheet moves along with the pointer;
            // positions local to it would shift with every step of the drag.
            m_dragFrom = static_cast<QMouseEvent *>(event)->globalPosition().y();
            m_dragging = true;
            return true;
        case QEvent::MouseMove:
            if (m_dragging) {
                const qreal moved = static_cast<QMouseEvent *>(event)->globalPosition().y() - m_dragFrom;
                // Upward movement is clamped to 0, so the sheet cannot be pulled above its resting
                // place.
                m_offset = qMax(0, qRound(moved));
                placeSheet();
                return true;
            }
            return false;
        case QEvent::MouseButtonRelease:
            if (m_dragging) {
                m_dragging = false;
                // A quarter of the sheet, or a finger's length on a tall one.
                if (m_offset > qMin(sheetHeight() / 4, 80)) {
                    // A sheet 200 high closes when let go beyond 50, one 600 high beyond 80.
                    // Exactly at the limit it goes back to rest.
                    finish();
                } else {
                    // Goes back at once, without animation.
                    m_offset = 0;
                    placeSheet();
                }
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    int sheetHeight() const
    {
        // The layout's hint follows the content the caller added; the widget's own hint serves
        // only while no layout is set.
        const int wanted = m_sheet->layout() ? m_sheet->layout()->sizeHint().height()
                                             : m_sheet->sizeHint().height();
        // Never taller than the entry, so at rest the top of the sheet stays within the window.
        return qMin(wanted, height());
    }
    void placeSheet()
    {
        const int height = sheetHeight();
        // this->height() is the entry's height, while the local height is the sheet's. Their
        // difference is the resting y, and the offset pushes the sheet down from there.
        m_sheet->setGeometry(0, this->height() - height + m_offset, width(), height);
    }

    SheetPanel *m_sheet;
    QVariantAnimation m_rise;
    // Pixels the sheet sits below its resting place, 0 at rest. Both the rise and the drag write
    // it, and placeSheet must follow each change.
    int m_offset = 0;
    // Global y of the press that began the drag; it has a meaning only while m_dragging is true.
    qreal m_dragFrom = 0;
    bool m_dragging = false;
    bool m_risen = false;
};

// The sheet's header: a left control, the title and the close control.
QWidget *sheetHeader(QWidget *left, bool leftTakesFreeWidth, const QString &title,
                     bool showClose, OverlayEntry *entry, QWidget *parent)
{
    auto *header = new QWidget(parent);
    header->setObjectName(QStringLiteral("sheetHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(0);
    left->setParent(header);
    // Stretch lets the left control take free width; whether the right side balances it is decided
    // at the end of the row.
    row->addWidget(left, 1);
    auto *heading = new QLabel(title, header);
    heading->setObjectName(QStringLiteral("title"));
    heading->setAlignment(Qt::AlignCenter);
    AppTextStyle::h2().withColor(QColor::fromRgba(0xFF181717)).applyTo(heading);
    row->addWidget(heading);
    // Added even without a close button, because it is the counterweight that keeps the title in
    // the middle.
    auto *rightSide = new QWidget(header);
    auto *rightRow = new QHBoxLayout(rightSide);
    rightRow->setContentsMargins(0, 0, 0, 0);
    rightRow->addStretch();
    if (showClose) {
        auto *close = new MarkButton(MarkButton::Mark::close, rightSide);
        close->setObjectName(QStringLiteral("sheetClose"));
        // The entry is also the connection's context, so the connection ends with it and the
        // captured pointer is not used after its deletion.
        QObject::connect(close, &QAbstractButton::clicked, entry, [entry] { entry->finish(); });
        rightRow->addWidget(close);
    }
    // Equal stretch on both sides centres the title. With 0 the left control gets all the free
    // width and the title moves to the right.
    row->addWidget(rightSide, leftTakesFreeWidth ? 0 : 1);
    header->setMinimumHeight(56);
    return header;
}

} // namespace

// Walks up the parents and stops at the nearest entry, so a widget inside a dialog can close that
// dialog without being handed a pointer to it. The widget must already sit in its entry; before
// that the walk finds nothing and the handle counts as closed.
DialogHandle DialogHandle::of(const QWidget *widget)
{
    DialogHandle handle;
    for (QWidget *at = widget ? widget->parentWidget() : nullptr; at; at = at->parentWidget()) {
        if (auto *entry = qobject_cast<OverlayEntry *>(at)) {
            handle.m_entry = entry;
            break;
        }
    }
    // The widget itself is tried last, so an entry passed in directly resolves to itself unless
    // another entry encloses it. A null widget leaves the handle empty.
    if (!handle.m_entry)
        handle.m_entry = qobject_cast<OverlayEntry *>(const_cast<QWidget *>(widget));
    return handle;
}

bool DialogHandle::isOpen() const
{
    return m_entry && !m_entry->isFinished();
}

// Does nothing on an empty handle or a finished entry, so the first value given stands and closing
// twice is harmless.
void DialogHandle::close(std::any value) const
{
    if (isOpen())
        m_entry->finish(std::move(value));
}

// Null as long as there is no primary window; dialog calls then return an empty result without
// showing anything.
OverlayLayer *AppDialog::layer()
{
    MainWindow *window = MainWindow::primary();
    return window ? window->overlays() : nullptr;
}

void AppDialog::setSheetAnimationMs(int ms)
{
    sheetRiseMs = ms;
}

int AppDialog::sheetAnimationMs()
{
    return sheetRiseMs;
}

// There are no buttons and a tap outside does not close it, so the content has to end the dialog
// itself, for example with DialogHandle::of(this).close(value). That value comes back untyped, and
// the caller must cast it to the exact type passed in.
QCoro::Task<std::any> AppDialog::show(QWidget *content)
{
    AppLoading::dismiss();
    if (!layer()) {
        // The content was handed over, so it is freed here too; callers must not touch it after a
        // call that opened nothing.
        delete content;
        co_return std::any{};
    }
    AlertParts parts;
    parts.name = QStringLiteral("dialog");
    parts.content = content;
    const std::any result = co_await openAndAwait(alertEntry(std::move(parts)));
    co_return result;
}

// The texts are taken by value so that the coroutine keeps its own copies while it is suspended.
QCoro::Task<> AppDialog::showMessageDialog(QString message, QString title)
{
    // A failure reported while the indicator is up must not hide behind it.
    AppLoading::dismiss();
    if (!layer())
        co_return;
    AlertParts parts;
    parts.name = QStringLiteral("messageDialog");
    parts.title = title;
    parts.titleMargins = QMargins(24, 24, 24, 0);
    // Without a title the message needs the full 24 above it; below a title 20 is enough.
    parts.content = messageLabel(message, QMargins(24, title.isEmpty() ? 24 : 20, 24, 0));
    // The button callbacks are made before the entry exists, so they share a slot that is filled
    // in afterwards. Capturing a plain QPointer by value would freeze it at null and leave the
    // button dead. The inner QPointer turns null once the entry is deleted, so a late click does
    // nothing.
    auto closer = std::make_shared<QPointer<OverlayEntry>>();
    parts.buttons.append(dialogButton(Buttons::primary, QStringLiteral("confirm"),
                                      Texts::lookup(QStringLiteral("ok")), ScreenUnits::w(260),
                                      [closer] {
                                          if (*closer)
                                              (*closer)->finish(true);
                                      }));
    // The slot must be filled between building the entry and opening it, before a click can
    // arrive.
    OverlayEntry *entry = alertEntry(std::move(parts));
    *closer = entry;
    co_await openAndAwait(entry);
}

// Confirm gives true and cancel gives false. Taps outside do not close it, so nullopt means there
// was no window or the entry was ended some other way, without a bool.
QCoro::Task<std::optional<bool>> AppDialog::showConfirmDialog(QString message,
                                                              ConfirmDialogTexts texts)
{
    AppLoading::dismiss();
    MainWindow *window = MainWindow::primary();
    if (!layer() || !window)
        co_return std::nullopt;
    AlertParts parts;
    parts.name = QStringLiteral("confirmDialog");
    parts.title = texts.title;
    const int titleX = qRound(ScreenUnits::w(20));
    const int titleY = qRound(ScreenUnits::h(20));
    parts.titleMargins = QMargins(titleX, titleY, titleX, titleY);
    const int contentX = qRound(ScreenUnits::w(32));
    const int contentY = qRound(ScreenUnits::h(32));
    parts.content = messageLabel(message, QMargins(contentX, contentY, contentX, contentY));

    const qreal width = Responsive::isMobile(window) ? 80 : ScreenUnits::w(140);
    auto closer = std::make_shared<QPointer<OverlayEntry>>();
    // An empty text stands for the default, looked up in the text tables, so a caller cannot ask
    // for a button without a caption.
    const QString cancelText =
        texts.cancelText.isEmpty() ? Texts::lookup(QStringLiteral("no")) : texts.cancelText;
    const QString confirmText =
        texts.confirmText.isEmpty() ? Texts::lookup(QStringLiteral("yes")) : texts.confirmText;
    parts.buttons.append(dialogButton(Buttons::secondary, QStringLiteral("cancel"), cancelText,
                                      width, [closer] {
                                          if (*closer)
                                              (*closer)->finish(false);
                                      }));
    parts.buttons.append(dialogButton(Buttons::primary, QStringLiteral("confirm"), confirmText,
                                      width, [closer] {
                                          if (*closer)
                                              (*closer)->finish(true);
                                      }));
    OverlayEntry *entry = alertEntry(std::move(parts));
    *closer = entry;
    const std::any result = co_await openAndAwait(entry);
    co_return typed<bool>(result);
}

QCoro::Task<std::any> AppDialog::showFullWindow(QWidget *content)
{
    AppLoading::dismiss();
    if (!layer()) {
        delete content;
        co_return std::any{};
    }
    // Taps never close this one; the content has to finish it, for example through DialogHandle.
    auto *entry = new DialogEntry(QStringLiteral("fullWindowDialog"), false);
    auto *outer = new QVBoxLayout(entry);
    outer->setContentsMargins(0, 0, 0, 0);
    content->setParent(entry);
    // With zero margins the content fills the whole entry.
    entry->setPanel(content);
    outer->addWidget(content);
    const std::any result = co_await openAndAwait(entry);
    co_return result;
}

QCoro::Task<std::any> AppDialog::showSystemDialog(QWidget *content, QColor background)
{
    AppLoading::dismiss();
    if (!layer()) {
        delete content;
        co_return std::any{};
    }
    auto *entry = new DialogEntry(QStringLiteral("systemDialog"), false);
    auto *outer = new QVBoxLayout(entry);
    const int side = qRound(ScreenUnits::w(10));
    outer->setContentsMargins(side, 0, side, 0);
    auto *panel = new ColourPanel(background, 8, entry);
    panel->setObjectName(QStringLiteral("systemPanel"));
    entry->setPanel(panel);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 20, 0, 20);
    content->setParent(panel);
    column->addWidget(content, 0, Qt::AlignCenter);
    // The stretches above and below centre the panel vertically, while across it takes the full
    // width less the side margins.
    outer->addStretch();
    outer->addWidget(panel);
    outer->addStretch();
    const std::any result = co_await openAndAwait(entry);
    co_return result;
}

// Takes over both the content and options.leftWidget, and each path either places them in the
// sheet or deletes them. The check mark gives true; the close mark, a drag down or a tap above
// gives nullopt.
QCoro::Task<std::optional<bool>> AppDialog::showBottomViewDialog(QWidget *content,
                                                                 BottomViewOptions options)
{
    AppLoading::dismiss();
    if (!layer()) {
        delete content;
        delete options.leftWidget;
        co_return std::nullopt;
    }
    auto *entry = new SheetEntry(QStringLiteral("bottomViewDialog"));
    QWidget *sheet = entry->sheet();
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(options.contentPadding.value_or(QMargins()));
    column->setSpacing(0);
    column->setAlignment(Qt::AlignBottom);
    if (options.showHeader) {
        QWidget *left = options.leftWidget;
        if (!left) {
            // The default check mark is made only when no left control was given. A control of the
            // caller's own is not connected here, so it has to close the sheet itself.
            auto *check = new MarkButton(MarkButton::Mark::check, nullptr);
            check->setObjectName(QStringLiteral("sheetCheck"));
            QPointer<OverlayEntry> guard(entry);
            QObject::connect(check, &QAbstractButton::clicked, entry, [guard] {
                if (guard)
                    guard->finish(true);
            });
            // The header stretches its left control, so the fixed-size mark sits in a holder whose
            // own stretch keeps it at the left edge.
            auto *holder = new QWidget;
            auto *row = new QHBoxLayout(holder);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(check);
            row->addStretch();
            left = holder;
        }
        // Only a control supplied by the caller takes the free width; the default check mark is
        // balanced by the right side. The sheet has no title, so the label in the middle stays
        // empty.
        column->addWidget(sheetHeader(left, options.leftWidget != nullptr, {},
                                      options.showCloseButton, entry, sheet));
    } else {
        // Without a header nothing would adopt the control, so it is deleted here.
        delete options.leftWidget;
    }
    content->setParent(sheet);
    column->addWidget(content);
    column->addSpacing(qRound(ScreenUnits::h(30)));
    const std::any result = co_await openAndAwait(entry);
    co_return typed<bool>(result);
}

// Gives back the whole picked pair, key and text, or nullopt after a tap outside the panel.
QCoro::Task<std::optional<DialogChoice>> AppDialog::showSelectDialog(QString title,
                                                                     DialogChoices choices)
{
    AppLoading::dismiss();
    MainWindow *window = MainWindow::primary();
    if (!layer() || !window)
        co_return std::nullopt;
    auto closer = std::make_shared<QPointer<OverlayEntry>>();
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("choices"));
    auto *column = new QVBoxLayout(list);
    const int side = qRound(ScreenUnits::w(16));
    column->setContentsMargins(side, title.isEmpty() ? 0 : qRound(ScreenUnits::h(32)), side, 0);
    column->setSpacing(0);
    for (const DialogChoice &choice : std::as_const(choices)) {
        // A choice with a null key is drawn as the primary button, the others as secondary ones.
        const Buttons kind = choice.first.isNull() ? Buttons::primary : Buttons::secondary;
        auto *button = dialogButton(kind, QStringLiteral("choice"), choice.second,
                                    ScreenUnits::w(400), [closer, choice] {
                                        // A null key is returned inside its pair like any other;
                                        // in showBottomSheetDialog it counts as no choice.
                                        if (*closer)
                                            (*closer)->finish(choice);
                                    });
        button->setParent(list);
        column->addWidget(button, 0, Qt::AlignHCenter);
        // Also added after the last button, so the list ends with the same gap.
        column->addSpacing(qRound(ScreenUnits::h(16)));
    }

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("choiceScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(list);
    const int wanted = list->sizeHint().height();
    // At most 65 percent of the window's height. In a window 1000 high the cap is 650: a list of
    // 400 keeps its 400, while one of 900 is cut to 650 and scrolls.
    const int cap = qFloor(window->height() * 0.65);
    scroll->setFixedHeight(qMin(wanted, cap));
    // Room for the scroll bar is added only when the list overflows. The horizontal bar is
    // switched off, so without that room the vertical bar would cover part of the buttons' width
    // with no way to scroll to it.
    scroll->setFixedWidth(list->sizeHint().width() +
                          (wanted > cap ? scroll->verticalScrollBar()->sizeHint().width() : 0));

    AlertParts parts;
    parts.name = QStringLiteral("selectDialog");
    parts.title = title;
    parts.titleMargins = QMargins(24, 24, 24, 0);
    parts.content = scroll;
    // This list has no cancel button of its own, so a tap outside is the way out without choosing.
    parts.closesOnTapOutside = true;
    OverlayEntry *entry = alertEntry(std::move(parts));
    *closer = entry;
    const std::any result = co_await openAndAwait(entry);
    co_return typed<DialogChoice>(result);
}

// Gives back only the key of the picked choice. The null key, the close mark, a drag down and a
// tap above all give nullopt.
QCoro::Task<std::optional<QVariant>> AppDialog::showBottomSheetDialog(DialogChoices choices,
                                                                      QString title)
{
    AppLoading::dismiss();
    if (!layer())
        co_return std::nullopt;
    auto *entry = new SheetEntry(QStringLiteral("bottomSheetDialog"));
    QWidget *sheet = entry->sheet();
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignBottom);
    // An invisible check button that does nothing keeps the title centred.
    auto *spacer = new QWidget;
    spacer->setObjectName(QStringLiteral("sheetCheckSpace"));
    // The width of a MarkButton, matching the close mark on the other side.
    spacer->setMinimumWidth(48);
    column->addWidget(sheetHeader(spacer, false, title, true, entry, sheet));

    column->addSpacing(qRound(ScreenUnits::h(30)));
    // Here the entry exists before its buttons, so the callbacks can capture the guarded pointer
    // directly and need no shared slot.
    QPointer<OverlayEntry> guard(entry);
    for (const DialogChoice &choice : std::as_const(choices)) {
        const Buttons kind = choice.first.isNull() ? Buttons::primary : Buttons::secondary;
        auto *button = dialogButton(kind, QStringLiteral("choice"), choice.second,
                                    ScreenUnits::w(520), [guard, key = choice.first] {
                                        if (!guard)
                                            return;
                                        // The null key closes like the close mark.
                                        if (key.isNull())
                                            guard->finish();
                                        else
                                            guard->finish(key);
                                    });
        button->setParent(sheet);
        column->addWidget(button, 0, Qt::AlignHCenter);
        column->addSpacing(qRound(ScreenUnits::h(20)));
    }
    column->addSpacing(qRound(ScreenUnits::h(30)));
    const std::any result = co_await openAndAwait(entry);
    co_return typed<QVariant>(result);
}

QCoro::Task<> AppDialog::showToast(QString message, std::optional<qint64> durationMs)
{
    // Dismissing is immediate: the overlay is gone once this returns.
    AppLoading::dismiss();
    // Nothing is awaited: the task is complete as soon as the toast has been started, not when it
    // disappears.
    AppLoading::showToast(message, durationMs);
    co_return;
}

namespace {

// Keeps a snack bar at the top: the layer places non-modal entries at the
// bottom, also after a resize.
class TopPlacement : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
            // The cast holds because the filter is only ever installed on a snack bar, which is a
            // widget.
            auto *bar = static_cast<QWidget *>(watched);
            const int top = qRound(ScreenUnits::h(24));
            // move() raises another Move event that comes back through this filter; the check ends
            // that loop, since y then already equals top. The x the layer chose is kept.
            if (bar->y() != top)
                bar->move(bar->x(), top);
        }
        // The event is only observed, so the bar still handles it itself.
        return false;
    }
};

void showTip(const QString &title, const QString &message, QColor accent)
{
    QPointer<SnackBar> bar = SnackBar::show(AppDialog::layer(), title, message);
    // No bar was shown, so there is nothing to style or place.
    if (!bar)
        return;
    // The alpha of 51 out of 255 makes the grey 20 percent opaque.
    bar->setStyleSheet(QStringLiteral("#snackBar { background-color: rgba(128,128,128,51); "
                                      "border-radius: 8px; }"));
    if (auto *heading = bar->findChild<QLabel *>(QStringLiteral("snackBarTitle")))
        AppTextStyle::largeRegular().withColor(accent).applyTo(heading);
    if (auto *text = bar->findChild<QLabel *>(QStringLiteral("snackBarMessage")))
        AppTextStyle::miniRegular().withColor(accent).applyTo(text);
    // The new fonts change the space the labels need, so the size has to be settled before the bar
    // is centred by its width: a bar of 300 in a host of 1000 goes to x = 350.
    bar->adjustSize();
    if (QWidget *host = bar->parentWidget())
        bar->move((host->width() - bar->width()) / 2, 0);
    // The bar is the filter's parent, so the filter is deleted together with it.
    bar->installEventFilter(new TopPlacement(bar));
    // The filter reacts only to events that come after its installation, so the first placement at
    // the top is done by hand.
    bar->move(bar->x(), qRound(ScreenUnits::h(24)));
}

} // namespace

void SnackBarTips::showErrorSnackBar(const QString &message)
{
    showTip(QStringLiteral("CCTV"), message, AppColorStyle::accentDanger());
}

void SnackBarTips::showWarningSnackBar(const QString &title, const QString &message)
{
    showTip(title, message, AppColorStyle::accentWarning());
}
