/*
 * Puts a number pad and a letter pad into one widget and shows one of them, chosen by comparing
 * the current type with a type name. The constructor builds both pads before it picks one, since
 * showing and resizing use both pointers. Character keys type through the controller, and the
 * switch keys of either pad lead to the same method, which flips the current type, changes the
 * visible pad and reports the new type to a save hook. That hook is shared by all instances and
 * set at registration.
 */
#include "number_alpha_keyboard.h"

#include "custom_keyboard.h"
#include "keyboard_key.h"
#include "number_pad.h"

#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// The hook lives in a function-local static, so it is created empty at first use and each keyboard
// reaches the same one, whenever that keyboard was made.
NumberAlphaKeyboard::SaveState &savedStateHook()
{
    static NumberAlphaKeyboard::SaveState save;
    return save;
}
} // namespace

NumberAlphaKeyboard::NumberAlphaKeyboard(KeyboardController *controller, const QString &type,
                                         QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_registered(type)
    , m_current(type)
{
    setObjectName(type);
    KeyboardLook::fillStrip(this);
    // Without a parent the scale is measured from this widget itself, so the context passed on is
    // not null.
    const qreal s = getScale(parent ? parent : this);
    renderNumberKeyBoard(s);
    renderTextKeyBoard();
    showPad();
}

void NumberAlphaKeyboard::registerKeyboards(SaveState saveState)
{
    savedStateHook() = std::move(saveState);
    CustomKeyboards::registerEach<NumberAlphaKeyboard>({numberNew, text, numberWithOption, cash},
                                        &NumberAlphaKeyboard::getHeight);
}

qreal NumberAlphaKeyboard::getHeight(const QWidget *context)
{
    return KeyboardMetrics::height(KeyboardMetrics::windowSize(context));
}

qreal NumberAlphaKeyboard::getScale(const QWidget *context)
{
    return KeyboardMetrics::scale(KeyboardMetrics::windowSize(context));
}

bool NumberAlphaKeyboard::showsNumberPad() const
{
    return m_current == QLatin1String(numberNew);
}

QWidget *NumberAlphaKeyboard::numberPad() const
{
    return m_numbers;
}

QWidget *NumberAlphaKeyboard::renderNumberKeyBoard(qreal scale)
{
    NumberPad::LastRow last;
    last.labels = {QStringLiteral("ABC"), QStringLiteral("00"), QStringLiteral("0")};
    last.switchLabel = QStringLiteral("ABC");
    // The label "ABC" equals switchLabel, so NumberPad gives that key this callback instead of
    // letting it type "ABC". The captured this stays valid because the pad is a child of this
    // widget.
    last.onSwitch = [this] { onSwitchInputType(); };
    m_numbers = new NumberPad(m_controller, scale, last, this);
    m_numbers->setObjectName(QStringLiteral("numberPad"));
    return m_numbers;
}

// Makes a key that types its own text. The text is read when the key is clicked, not when it is
// connected, so after Shift the same connection types "Q" instead of "q". Only letters join
// m_letterKeys, which keeps digits out of the Shift handling. The character must not be empty, as
// its first position is read.
KeyboardKey *NumberAlphaKeyboard::keyboardItem(const QString &character, QWidget *parent)
{
    auto *key = new KeyboardKey(character, KeyboardKey::Face::normal, parent);
    key->setObjectName(character);
    connect(key, &QAbstractButton::clicked, this, [this, key] { m_controller->insertText(key->text()); });
    if (character.at(0).isLetter())
        m_letterKeys.append(key);
    return key;
}

QWidget *NumberAlphaKeyboard::renderTextKeyBoard()
{
    m_letters = new QWidget(this);
    m_letters->setObjectName(QStringLiteral("letterPad"));
    auto *rows = new QVBoxLayout(m_letters);
    rows->setContentsMargins(20, 30, 20, 30);
    rows->setSpacing(10);

    // Character keys keep 5 px free on each side inside their share.
    const auto character = [this](QHBoxLayout *row, const QString &label) {
        auto *cell = new QWidget(m_letters);
        auto *inner = new QHBoxLayout(cell);
        inner->setContentsMargins(5, 0, 5, 0);
        KeyboardKey *key = keyboardItem(label, cell);
        // An ignored width hint leaves the row's stretch factors to decide the widths, so a long
        // translated label cannot push its neighbours aside. The cell around the key needs the
        // same policy, because the cell is what the row lays out.
        key->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        inner->addWidget(key);
        cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        row->addWidget(cell, 2);
    };
    const auto function = [this](QHBoxLayout *row, const QString &name, const QString &label,
                                 const QString &image, int weight) {
        auto *key = new KeyboardKey(label, image, KeyboardKey::Face::function, m_letters);
        key->setObjectName(name);
        key->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        row->addWidget(key, weight);
        return key;
    };
    const auto characters = [&](QHBoxLayout *row, const QString &labels) {
        for (const QChar c : labels)
            character(row, QString(c));
    };
    const auto newRow = [&] {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        rows->addLayout(row, 1);
        return row;
    };

    QHBoxLayout *row = newRow();
    // The row shares its free width by weight: ten digits of 2 and Delete of 4 make 24 shares, so
    // a digit cell gets 2/24 and Delete 4/24 of what the fixed 5 px gap leaves.
    characters(row, QStringLiteral("1234567890"));
    row->addSpacing(5);
    KeyboardKey *del = function(row, QStringLiteral("delete"), QStringLiteral("delete"),
                                KeyboardLook::deleteImage(), 4);
    connect(del, &QAbstractButton::clicked, this, [this] { m_controller->clearOrDelete(); });

    row = newRow();
    row->addStretch(2);
    characters(row, QStringLiteral("qwertyuiop"));
    row->addSpacing(5);
    row->addStretch(4);

    row = newRow();
    // "Shift" and "123" have no rows in the tables and show as they stand.
    KeyboardKey *shift =
        function(row, QStringLiteral("Shift"), Texts::lookup(QStringLiteral("Shift")), {}, 3);
    // Drawn pressed while the lock is on.
    shift->setCheckable(true);
    // The button flips its checked state on a click by itself, while toggleShift flips m_shift.
    // Both start as false and change once per click, which keeps the drawn lock and the letter
    // case in step; calling one without the other would part them.
    connect(shift, &QAbstractButton::clicked, this, &NumberAlphaKeyboard::toggleShift);
    row->addSpacing(5);
    characters(row, QStringLiteral("asdfghjkl"));
    row->addSpacing(5);
    KeyboardKey *done = function(row, QStringLiteral("done"), Texts::lookup(QStringLiteral("done")), {}, 3);
    connect(done, &QAbstractButton::clicked, this,
            [this, done] { KeyboardController::done(m_controller, done); });

    row = newRow();
    const QString toNumbers = Texts::lookup(QStringLiteral("123"));
    KeyboardKey *toNum = function(row, QStringLiteral("123"), toNumbers, {}, 4);
    row->addSpacing(5);
    characters(row, QStringLiteral("zxcvbnm"));
    row->addSpacing(5);
    KeyboardKey *toNumAgain = function(row, QStringLiteral("123"), toNumbers, {}, 3);
    row->addSpacing(10);
    KeyboardKey *close = function(row, QStringLiteral("close"), QStringLiteral("close"),
                                  KeyboardLook::closeImage(), 3);
    // Both "123" keys carry the same object name and do the same thing, so a lookup by that name
    // can return either.
    for (KeyboardKey *key : {toNum, toNumAgain})
        connect(key, &QAbstractButton::clicked, this, &NumberAlphaKeyboard::onSwitchInputType);
    connect(close, &QAbstractButton::clicked, this,
            [this, close] { KeyboardController::close(m_controller, close); });
    return m_letters;
}

// The object name holds the lower-case letter and serves as the source for both cases, so
// switching back needs no conversion. Renaming a letter key would therefore change what it types
// after the next Shift.
void NumberAlphaKeyboard::toggleShift()
{
    m_shift = !m_shift;
    for (KeyboardKey *key : std::as_const(m_letterKeys))
        key->setText(m_shift ? key->objectName().toUpper() : key->objectName());
}

// Flips between the letter and the number type: from "QivNumberKeyboardNumberNew" to
// "QivNumberKeyboardText" and back. The current type must change before showPad, which reads it.
// The hook gets the new value last, and an unset hook is skipped, so the pads switch without one
// too. The registered type stays as it was built.
void NumberAlphaKeyboard::onSwitchInputType()
{
    m_current = m_current == QLatin1String(text) ? QString::fromLatin1(numberNew)
                                                 : QString::fromLatin1(text);
    showPad();
    if (const SaveState &save = savedStateHook())
        save(m_current);
}

void NumberAlphaKeyboard::showPad()
{
    const bool numbers = showsNumberPad();
    m_numbers->setVisible(numbers);
    m_letters->setVisible(!numbers);
}

void NumberAlphaKeyboard::resizeEvent(QResizeEvent *event)
{
    // The content begins 5 px below the strip's top edge.
    const QRect area = rect().adjusted(0, 5, 0, 0);
    // The number pad gets the full height because its own row positions already include the 5 px
    // offset; handing it the lowered area would shift its keys twice. The letter pad has no such
    // offset.
    m_numbers->setGeometry(QRect(0, 0, width(), height()));
    m_letters->setGeometry(area);
    QWidget::resizeEvent(event);
}
