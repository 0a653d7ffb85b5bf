#include "home_digit_keyboard.h"

#include "core/screen_units.h"
#include "global_widgets/input/app_input_field.h"
#include "core/responsive.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

HomeKeyEntry::Rules keypadRules(const HomeDigitKeyBoardSettings &settings)
{
    return {.functionLabels = {settings.pluLabel, settings.qtyStepLabel, settings.qtyLabel,
                               settings.discountLabel, settings.priceLabel},
            .onFunctionKey = settings.onFunctionKey,
            .onMinusFunctionKey = settings.onMinusFunctionKey};
}

} // namespace

HomeDigitKeyBoard::HomeDigitKeyBoard(HomeDigitKeyBoardSettings settings, QWidget *parent)
    : QWidget(parent)
    , m_entry(keypadRules(settings))
{
    setObjectName(QStringLiteral("homeDigitKeyBoard"));
    const bool mobile = Responsive::isMobile(ScreenUnits::instance()->windowSize());
    m_keyWidth = settings.keyWidth.value_or(qRound(mobile ? ScreenUnits::w(120) : ScreenUnits::w(60)));
    // A phone key stays finger-sized.
    m_keyHeight = settings.keyHeight.value_or(mobile ? 48 : qRound(ScreenUnits::h(55)));
    const int gapW = qRound(ScreenUnits::w(4));
    const int gapH = qRound(ScreenUnits::h(4));
    const TextStyle keyStyle = settings.keyTextStyle.value_or(AppTextStyle::largeSemibold());
    // Four rows of keys; the function column's heights assume the same.
    setFixedSize(5 * m_keyWidth + qRound(ScreenUnits::w(16)), qMax(4 * m_keyHeight + 3 * gapH, 4 * m_keyHeight + 12));

    auto makeKey = [this](const QString &label, Buttons kind, int width, int height,
                          const TextStyle &style, QMargins padding) {
        AppButtonSettings key;
        key.text = label;
        key.radius = 8;
        key.width = width;
        key.height = height;
        key.textStyle = style;
        key.padding = padding;
        key.onPressed = [this, label] { pressed(label); };
        auto *button = new AppButton(kind, key, this);
        button->setObjectName(QStringLiteral("key_") + label);
        m_keys.append(button);
        return button;
    };

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gapW);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(gapW);
    grid->setVerticalSpacing(gapH);
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    GenericTextfieldSettings display;
    display.enabled = false;
    display.radius = 0;
    display.width = 2 * m_keyWidth + gapW;
    display.style = keyStyle.withColor(Qt::black);
    display.textAlign = Qt::AlignRight;
    m_display = new AppInputField(InputFields::number, display, this);
    m_display->setFixedHeight(m_keyHeight);
    grid->addWidget(m_display, 0, 0, 1, 2);
    const QString first = settings.pluLabel.isEmpty() ? QStringLiteral("C") : settings.pluLabel;
    const QString second = settings.pluLabel.isEmpty() ? QStringLiteral("AC") : QStringLiteral("C");
    grid->addWidget(makeKey(first, Buttons::action, m_keyWidth, m_keyHeight,
                            settings.pluLabel.isEmpty() ? keyStyle : AppTextStyle::smallRegular(), {}),
                    0, 2);
    grid->addWidget(makeKey(second, Buttons::action, m_keyWidth, m_keyHeight, keyStyle, {}), 0, 3);
    const char *rows[3][4] = {{"1", "2", "3", "-"}, {"4", "5", "6", "."}, {"7", "8", "9", "0"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            grid->addWidget(makeKey(QString::fromLatin1(rows[r][c]), Buttons::action, m_keyWidth,
                                    m_keyHeight, keyStyle, {}),
                            r + 1, c);
    row->addLayout(grid);

    const std::pair<QString, Buttons> functions[] = {{settings.qtyStepLabel, Buttons::action},
                                                     {settings.qtyLabel, Buttons::action},
                                                     {settings.discountLabel, settings.discountKind},
                                                     {settings.priceLabel, settings.priceKind}};
    int shown = 0;
    for (const auto &function : functions)
        shown += function.first.isEmpty() ? 0 : 1;
    if (shown > 0) {
        const int h = m_keyHeight;
        const int height = shown == 1 ? 4 * h + 12 : shown == 2 ? 2 * h + 4 : shown == 3 ? 4 * h / 3 + 1 : h;
        auto *column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(gapH);
        const int inner = qRound(ScreenUnits::w(4));
        for (const auto &[label, kind] : functions) {
            if (label.isEmpty())
                continue;
            // A long label ("Discount %") shrinks to the narrow key instead of being cut.
            TextStyle style = AppTextStyle::smallRegular();
            const int room = m_keyWidth - 2 * inner - 2;
            const int wide = QFontMetrics(style.font()).horizontalAdvance(label);
            if (wide > room && wide > 0)
                style.size = qMax<qreal>(8, style.size * room / wide);
            column->addWidget(makeKey(label, kind, m_keyWidth, height, style,
                                      QMargins(inner, inner, inner, inner)));
        }
        column->addStretch();
        row->addLayout(column);
    }
    row->addStretch();
    refresh();
}

void HomeDigitKeyBoard::refresh()
{
    m_entry.clear();
    m_display->edit()->setText({});
}

AppButton *HomeDigitKeyBoard::key(const QString &label) const
{
    for (AppButton *button : m_keys) {
        if (button->text() == label)
            return button;
    }
    return nullptr;
}

void HomeDigitKeyBoard::pressed(const QString &label)
{
    QPointer<HomeDigitKeyBoard> self(this);
    m_entry.press(label);
    if (self)
        m_display->edit()->setText(m_entry.text());
}
