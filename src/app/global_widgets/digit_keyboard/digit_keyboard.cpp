/*
 * Lays out a number pad with optional title, display, action buttons, quick values and footer, and
 * feeds its presses to a DigitKeyEntry. The text lives in a QLineEdit, the caller's or one of its
 * own, which the entry edits through two accessors and the display mirrors. After a press the
 * keyboard fetches the entry's error and shows or hides the message line. An event filter maps
 * physical keys to the same buttons, which key() finds by object name, so both kinds of input
 * share one path.
 */
#include "digit_keyboard.h"

#include "core/screen_units.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "core/guarded_zone.h"

#include "utils/text_tables.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
namespace digit_keyboard {

// A physical keyboard's keys pressed as the pad's own: digits, the point,
// the minus, Backspace as "C" and Enter as "ok". The pad takes the focus
// once shown, unless a field outside it holds it.
class PadKeys : public QObject {
public:
    explicit PadKeys(DigitKeyboard *pad)
        : QObject(pad)
        , m_pad(pad)
    {
        pad->setFocusPolicy(Qt::StrongFocus);
        // The filter sees keys sent to the pad itself and those that a focused child ignored and
        // Qt passed up to it.
        pad->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_pad)
            return false;
        if (event->type() == QEvent::Show) {
            // After the dialog that holds the pad has taken the focus.
            QMetaObject::invokeMethod(this, [this] { takeFocus(); }, Qt::QueuedConnection);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        AppButton *button = keyFor(*static_cast<QKeyEvent *>(event));
        // An unmatched key is left to the usual handling, so Escape, for one, can still travel up
        // to the dialog.
        if (!button)
            return false;
        // Clicking the button gives a physical key the same effect as a tap; returning true stops
        // the key from going further.
        button->click();
        return true;
    }

private:
    void takeFocus()
    {
        QWidget *holder = QApplication::focusWidget();
        // The call was queued, so the pad may be hidden again by now. A holder that is an
        // ancestor, such as the dialog around the pad, gives way; a field elsewhere keeps the
        // focus.
        if (m_pad->isVisible() && (!holder || holder == m_pad || holder->isAncestorOf(m_pad)))
            m_pad->setFocus(Qt::OtherFocusReason);
    }

    AppButton *keyFor(const QKeyEvent &key) const
    {
        // Shortcuts pass by. Shift and the keypad modifier are not in the mask, so digits from a
        // numeric block still count.
        if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return nullptr;
        switch (key.key()) {
        case Qt::Key_Backspace:
            return m_pad->key(QStringLiteral("C"));
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Looked up by its translated label; a pad without such a button yields null, and
            // Enter is then not consumed.
            return m_pad->key(Texts::lookup(QStringLiteral("ok")));
        case Qt::Key_Period:
        // Both keys give the point, since some layouts have a comma as the decimal key.
        case Qt::Key_Comma:
            return m_pad->key(QStringLiteral("."));
        case Qt::Key_Minus:
            return m_pad->key(QStringLiteral("-"));
        default:
            break;
        }
        // Qt numbers the digit keys in a row: Key_7 - Key_0 is 7, which gives the label "7".
        if (key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9)
            return m_pad->key(QString(QChar(u'0' + (key.key() - Qt::Key_0))));
        return nullptr;
    }

    DigitKeyboard *m_pad;
};

} // namespace digit_keyboard
} // namespace

// The order matters here: the text holder is chosen and filled first, as the entry's accessors
// capture it and the display copies its text. The widgets follow from top to bottom, because each
// is appended to the column.
DigitKeyboard::DigitKeyboard(TextStyle style, qreal keyHeight, qreal keyWidth,
                             DigitKeyboardSettings settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("digitKeyboard"));
    m_controller = m_settings.editingController;
    if (!m_controller) {
        // A line edit that is never shown serves as plain storage, so the rest of the class need
        // not care whether the caller passed one.
        m_ownController = std::make_unique<QLineEdit>();
        m_controller = m_ownController.get();
    }
    // With a display the text is reset, even in a caller's line edit: a default of 5 becomes
    // "5.00" and no default empties it. Without a display, text already there stays.
    if (m_settings.showInputFile) {
        m_controller->setText(m_settings.defaultValue
                                  ? QString::number(*m_settings.defaultValue, 'f', 2)
                                  : QString());
    }

    DigitKeyEntry::Rules rules;
    rules.minValue = m_settings.minValue;
    rules.maxValue = m_settings.maxValue;
    rules.decimalPlaces = m_settings.decimalPlaces;
    rules.firstPressClear = m_settings.firstPressClear;
    rules.navigateEnabled = m_settings.navigateEnabled;
    rules.nullValueListening = m_settings.nullValueListening;
    rules.extend2 = m_settings.extend2;
    rules.extend3 = m_settings.extend3;
    rules.extendNumberList = m_settings.extendNumberList;
    rules.extendNumberClick = m_settings.extendNumberClick;
    rules.onExtendClick = m_settings.onExtendClick;
    rules.onValueChanged = m_settings.onValueChanged;
    // The key handling is no coroutine and cannot await the toast, so it is only started here.
    rules.toast = [](const QString &message) { GuardedZone::start(AppDialog::showToast(message)); };
    // A caller's line edit may be deleted before the keyboard. Text then reads as empty and writes
    // are dropped.
    QPointer<QLineEdit> controller = m_controller;
    m_entry = std::make_unique<DigitKeyEntry>(
        std::move(rules), [controller] { return controller ? controller->text() : QString(); },
        [controller](QString text) {
            if (controller)
                controller->setText(text);
        });

    // Zero to two action buttons; they stand above each other, so either number adds just one
    // column.
    const int actions = int(!m_settings.extend2.isEmpty()) + int(!m_settings.extend3.isEmpty());
    m_columns = actions > 0 ? 5 : 4;
    const int gapW = qRound(ScreenUnits::w(4));
    const int gapH = qRound(ScreenUnits::h(4));
    const int margin = qRound(m_settings.extendMargin.value_or(ScreenUnits::w(4)));
    const int keyW = qRound(keyWidth);
    const int keyH = qRound(keyHeight);
    const int padding = qRound(m_settings.paddingWidth);
    // Four key columns have three gaps between them, and the margin stands before the action
    // column. With keys of 64, gap and margin of 4 and five columns this is 320 + 12 + 4 = 336; a
    // padding of 10 makes the total 356.
    const int inner = m_columns * keyW + 3 * gapW + margin;
    m_totalWidth = inner + 2 * padding;
    setFixedWidth(m_totalWidth);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, 0, padding, 0);
    column->setSpacing(0);
    if (!m_settings.title.isEmpty()) {
        auto *title = new QLabel(m_settings.title, this);
        title->setObjectName(QStringLiteral("title"));
        style.applyTo(title);
        column->addWidget(title);
        column->addSpacing(qRound(ScreenUnits::h(12)));
    }
    if (m_settings.showInputFile) {
        GenericTextfieldSettings display;
        // The display only mirrors the text; input comes from the pad, so it is disabled and takes
        // no focus.
        display.enabled = false;
        display.width = inner;
        display.textAlign = Qt::AlignCenter;
        m_display = new AppInputField(InputFields::number, display, this);
        // textChanged reports later changes only, so the text already set has to be copied by
        // hand.
        m_display->edit()->setText(m_controller->text());
        m_display->setFocusPolicy(Qt::NoFocus);
        connect(m_controller, &QLineEdit::textChanged, m_display->edit(), &QLineEdit::setText);
        column->addWidget(m_display);
    }
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("errorMessage"));
    m_error->setWordWrap(true);
    AppTextStyle::normalRegular().withColor(AppColorStyle::accentWarning()).applyTo(m_error);
    // Hidden, the label takes no room in the column, so the pad moves down when a message appears.
    m_error->hide();
    column->addWidget(m_error);
    column->addSpacing(gapH);

    // The pad, with the action buttons at its right.
    auto *padRow = new QHBoxLayout;
    padRow->setSpacing(0);
    padRow->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(gapW);
    grid->setVerticalSpacing(gapH);
    grid->setContentsMargins(0, 0, 0, 0);
    // The two empty labels are the cells that the wide "0" covers; the loop skips them.
    const QString rows[4][4] = {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("C")},
                                {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("AC")},
                                {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("-")},
                                {QStringLiteral("0"), QString(), QString(), QStringLiteral(".")}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const QString label = rows[r][c];
            if (label.isEmpty())
                continue;
            AppButtonSettings key;
            key.text = label;
            key.radius = 4;
            // "0" spans three columns and the two gaps between them: with keys of 64 and a gap of
            // 4 that is 192 + 8 = 200.
            key.width = (label == QLatin1String("0")) ? 3 * keyW + 2 * gapW : keyW;
            key.height = keyH;
            key.textStyle = style;
            // Where negative amounts are not allowed the minus stays in the grid, disabled and
            // without a handler, so the other keys keep their places.
            const bool disabledMinus = label == QLatin1String("-") && !m_settings.navigateEnabled;
            if (!disabledMinus)
                key.onPressed = [this, label] { pressed(label); };
            auto *button = new AppButton(Buttons::action, key, this);
            // key() finds the button by this prefix and label, so the two have to change together.
            button->setObjectName(QStringLiteral("key_") + label);
            if (disabledMinus)
                button->setOperateDisabled(true);
            if (label == QLatin1String("0"))
                grid->addWidget(button, r, 0, 1, 3);
            else
                grid->addWidget(button, r, c);
        }
    }
    padRow->addLayout(grid);
    padRow->addSpacing(margin);
    if (actions > 0) {
        auto *side = new QVBoxLayout;
        side->setContentsMargins(0, 0, 0, 0);
        side->setSpacing(0);
        // With keys 52 high and a gapH of 4, a single button gets 208 + 12 = 220, the height of
        // four rows and three gaps. Two buttons get 108 each, and with the gap between them again
        // reach 220.
        const int height = actions == 1 ? 4 * keyH + 12 : 2 * keyH + 4;
        const std::pair<QString, Buttons> buttons[] = {{m_settings.extend2, m_settings.extend2Style},
                                                       {m_settings.extend3, Buttons::primary}};
        for (const auto &[label, kind] : buttons) {
            // An action without a label gets no button, and the remaining one moves to the top.
            if (label.isEmpty())
                continue;
            AppButtonSettings action;
            action.text = label;
            action.width = keyW;
            action.height = height;
            action.radius = 4;
            action.textStyle = style;
            action.onPressed = [this, label] { pressed(label); };
            auto *button = new AppButton(kind, action, this);
            // Named by role and not by label, since the labels are translated; key() maps a label
            // back to these names.
            button->setObjectName(label == m_settings.extend2 ? QStringLiteral("extend2")
                                                              : QStringLiteral("extend3"));
            side->addWidget(button);
            side->addSpacing(gapH);
        }
        side->addStretch();
        padRow->addLayout(side);
    }
    padRow->addStretch();
    column->addLayout(padRow);

    if (actions > 0)
        column->addSpacing(gapH);
    // The quick values get a row of their own under a thin line, and without values neither is
    // built.
    if (!m_settings.extendNumberList.isEmpty()) {
        auto *divider = new QWidget(this);
        divider->setFixedHeight(qRound(ScreenUnits::h(48)));
        auto *dividerColumn = new QVBoxLayout(divider);
        dividerColumn->setContentsMargins(0, 0, 0, 0);
        auto *line = new QWidget(divider);
        line->setObjectName(QStringLiteral("quickDivider"));
        line->setFixedHeight(1);
        line->setAttribute(Qt::WA_StyledBackground);
        line->setStyleSheet(
            QStringLiteral("#quickDivider { background-color: %1; }").arg(cssColour(AppColorStyle::line())));
        dividerColumn->addWidget(line, 0, Qt::AlignVCenter);
        column->addWidget(divider);
        auto *quick = new QHBoxLayout;
        quick->setContentsMargins(0, 0, 0, 0);
        quick->setSpacing(0);
        for (const QString &value : std::as_const(m_settings.extendNumberList)) {
            AppButtonSettings key;
            key.text = value;
            key.width = keyW;
            key.height = keyH;
            key.radius = 4;
            key.textStyle = style;
            // A quick value replaces the whole text instead of adding to it, so it goes to
            // pickQuick() and not through pressed(). The message is refreshed here for that
            // reason.
            key.onPressed = [this, value] {
                m_entry->pickQuick(value);
                showError();
            };
            auto *button = new AppButton(Buttons::primary, key, this);
            button->setObjectName(QStringLiteral("quick_") + value);
            quick->addWidget(button);
            quick->addSpacing(gapW);
        }
        quick->addStretch();
        column->addLayout(quick);
    }
    if (m_settings.extendFooter) {
        // The footer becomes a child, so it is deleted together with the keyboard.
        m_settings.extendFooter->setParent(this);
        column->addWidget(m_settings.extendFooter);
    }
    // Owned by the keyboard as its QObject parent, so no pointer is kept and the filter's own
    // pointer to the pad cannot outlive it.
    new digit_keyboard::PadKeys(this);
}

QString DigitKeyboard::text() const
{
    return m_controller ? m_controller->text() : QString();
}

// Finds a button by the label it shows. The order settles equal labels: action buttons come first,
// then quick values, then the keys of the grid. The result is null when no button has the label,
// and callers have to check for that.
AppButton *DigitKeyboard::key(const QString &label) const
{
    if (label == m_settings.extend2 && !label.isEmpty())
        return findChild<AppButton *>(QStringLiteral("extend2"));
    if (label == m_settings.extend3 && !label.isEmpty())
        return findChild<AppButton *>(QStringLiteral("extend3"));
    if (auto *quick = findChild<AppButton *>(QStringLiteral("quick_") + label))
        return quick;
    return findChild<AppButton *>(QStringLiteral("key_") + label);
}

void DigitKeyboard::pressed(const QString &label)
{
    // A callback may close the dialog and so delete this keyboard.
    QPointer<DigitKeyboard> self(this);
    m_entry->press(label);
    if (self)
        showError();
}

// The entry sends no signal when its error changes, so this has to run after a press. A blank
// message hides the line and gives its room back.
void DigitKeyboard::showError()
{
    const QString message = m_entry->error();
    m_error->setText(message);
    m_error->setVisible(!message.trimmed().isEmpty());
}
