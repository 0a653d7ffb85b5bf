/*
 * Converts a product quantity between two units while it is typed on a keypad, and lets either
 * unit be swapped through a searchable list. UnitConversion keeps the units and texts of both
 * sides without any widget, and ProductUnitConvert mirrors them in its fields. A key press edits
 * the active field, its text and value go to UnitConversion, the opposite side is recomputed, and
 * showTexts copies the result back. Confirming reads the right side whichever side was typed in.
 * Sorting by ratio comes first, because the left side starts on the first unit of the sorted list.
 */
#include "product_unit_convert.h"

#include "dialog_chrome.h"

#include "common/logging/log_util.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "global_widgets/input/app_input_field.h"
#include "core/guarded_zone.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/strict_number.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
namespace unit_convert {

using namespace SalesDialogChrome;

void sortByRatio(QList<MaterialUnitBrief> &units)
{
    // The stable sort leaves units of equal ratio in the order they came, so the choice of the
    // first unit does not vary between calls.
    std::stable_sort(units.begin(), units.end(), [](const MaterialUnitBrief &a, const MaterialUnitBrief &b) {
        return UnitConversion::ratio(a) < UnitConversion::ratio(b);
    });
}

QString twoDecimals(double value)
{
    return DoubleDisplay::toPrecisionString(value);
}

QString unitLabel(const MaterialUnitBrief &unit)
{
    return unit.unitName.value_or(unit.unitCode.value_or(QString())) + QStringLiteral("  ▾");
}

} // namespace unit_convert
} // namespace

using namespace unit_convert;

double UnitConversion::ratio(const MaterialUnitBrief &unit)
{
    return unit.unitRatio.value_or(1.0);
}

std::optional<double> UnitConversion::read(const QString &text)
{
    const std::optional<Decimal> value = StrictNumber::readTyped(text);
    if (!value)
        return std::nullopt;
    return value->toDouble();
}

UnitConversion::UnitConversion(QList<MaterialUnitBrief> &units, const QString &unitCode, double quantity,
                               bool roundingUp)
    : m_roundingUp(roundingUp)
{
    // The default is just logged here; the unit keeps its empty ratio, and ratio() supplies the 1
    // at each calculation.
    for (const MaterialUnitBrief &unit : std::as_const(units))
        if (!unit.unitRatio)
            logI(QStringLiteral("unit without a ratio counts as 1: ") + unit.unitCode.value_or(QString()));
    sortByRatio(units);
    // With no units both sides stay default-constructed and both texts stay empty.
    if (units.isEmpty())
        return;
    // Relies on the sort above: the first unit now has the smallest ratio.
    m_left = units.first();
    const auto byCode = std::find_if(units.cbegin(), units.cend(),
                                     [&unitCode](const MaterialUnitBrief &unit) { return unit.unitCode == unitCode; });
    if (byCode != units.cend()) {
        m_right = *byCode;
    } else {
        const auto hs = std::find_if(units.cbegin(), units.cend(),
                                     [](const MaterialUnitBrief &unit) { return unit.isHSUnit.value_or(false); });
        m_right = hs != units.cend() ? *hs : units.first();
        logI(QStringLiteral("unit converter starts on ") + m_right.unitCode.value_or(QString())
             + QStringLiteral(" for the unknown unit ") + unitCode);
    }
    // A quantity of 0 leaves both fields empty instead of showing a zero.
    if (quantity != 0) {
        m_rightText = NumberDisplay::toQuantityString(quantity);
        // The given quantity is in the right-hand unit: 2 at ratio 12 becomes 2 * 12 / 1 = 24 on
        // the left at ratio 1.
        m_leftText = twoDecimals(quantity * ratio(m_right) / ratio(m_left));
    }
}

void UnitConversion::changed(Side side, std::optional<double> value)
{
    // Without a value both texts go, the typed side's included, so no old result stays next to an
    // empty field.
    if (!value) {
        m_leftText.clear();
        m_rightText.clear();
        return;
    }
    if (side == left) {
        // Left to right multiplies by the left ratio and divides by the right one: 30 at ratio 1
        // against ratio 12 gives 2.5, or 3 when rounding up. The left text stays at 30 even though
        // 3 on the right would equal 36.
        double converted = *value * ratio(m_left) / ratio(m_right);
        if (m_roundingUp)
            // A quotient such as 24 / 12 must not round up to 3 by a last bit.
            converted = std::ceil(converted - 1e-9);
        m_rightText = twoDecimals(converted);
    } else {
        // This direction is not rounded up, even when m_roundingUp is set.
        m_leftText = twoDecimals(*value * ratio(m_right) / ratio(m_left));
    }
}

void UnitConversion::changeUnit(Side side, const MaterialUnitBrief &unit, std::optional<double> value)
{
    (side == left ? m_left : m_right) = unit;
    // The side whose unit changed keeps its number and the other side is recomputed. With 24 on
    // the left and ratio 12 on the right, moving the left from ratio 1 to ratio 6 turns the right
    // from 2 into 24 * 6 / 12 = 12.
    changed(side, value);
}

std::optional<double> UnitConversion::rightQuantity() const
{
    // Reads the text back instead of keeping a separate number, so the caller gets the quantity
    // with the same rounding the cashier sees.
    return read(m_rightText);
}

ProductUnitConvert::ProductUnitConvert(OnChanged onChanged, bool unitRoundingUp, const QString &unitCode,
                                       double quantity, QList<MaterialUnitBrief> &materialUnits, QWidget *parent)
    : QWidget(parent)
    , m_onChanged(std::move(onChanged))
    , m_conversion(materialUnits, unitCode, quantity, unitRoundingUp)
{
    // Must follow the construction of m_conversion, which sorts the caller's list in place; the
    // copy made here is therefore sorted too.
    m_units = materialUnits;
    setObjectName(QStringLiteral("productUnitConvert"));
    const bool phone = mobile();
    // On a phone it opens as a sheet the width of the window.
    setFixedWidth(phone ? ScreenUnits::instance()->windowSize().width() : qRound(ScreenUnits::w(540)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(phone ? 8 : 16, phone ? 8 : 12, phone ? 8 : 16, phone ? 8 : 12);
    column->setSpacing(phone ? 8 : 12);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    const int fieldHeight = phone ? 48 : qRound(ScreenUnits::h(56));
    for (const UnitConversion::Side side : {UnitConversion::left, UnitConversion::right}) {
        auto *box = new QFrame(this);
        box->setObjectName(side == UnitConversion::left ? QStringLiteral("leftSide") : QStringLiteral("rightSide"));
        box->setFixedHeight(fieldHeight);
        auto *inside = new QHBoxLayout(box);
        inside->setContentsMargins(8, 0, 2, 0);
        inside->setSpacing(2);
        auto *edit = new QLineEdit(box);
        edit->setObjectName(side == UnitConversion::left ? QStringLiteral("leftField") : QStringLiteral("rightField"));
        // Read-only stops the line edit from taking keyboard input itself, while setText from code
        // still works.
        edit->setReadOnly(true);
        edit->setFrame(false);
        edit->setMinimumWidth(0);
        edit->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; }"));
        AppTextStyle::largeMedium().applyTo(edit);
        // Presses on the field arrive in eventFilter, which makes its side the active one.
        edit->installEventFilter(this);
        inside->addWidget(edit, 1);
        AppButtonSettings unitSettings;
        unitSettings.text = unitLabel(m_conversion.unit(side));
        unitSettings.padding = QMargins(6, 0, 6, 0);
        unitSettings.radius = 6;
        unitSettings.height = fieldHeight - 8;
        unitSettings.textStyle = AppTextStyle::normalRegular();
        unitSettings.onPressed = [this, side] { GuardedZone::start(changeUnit(side)); };
        auto *unitButton = new AppButton(Buttons::thirdly, unitSettings, box);
        unitButton->setObjectName(side == UnitConversion::left ? QStringLiteral("leftUnit") : QStringLiteral("rightUnit"));
        inside->addWidget(unitButton);
        // Side starts at 1, so left goes to index 0 and right to index 1; the other methods use
        // the same offset.
        m_fields[side - 1] = edit;
        m_unitButtons[side - 1] = unitButton;
        row->addWidget(box, side == UnitConversion::left ? 3 : 2);
        if (side == UnitConversion::left) {
            auto *swap = new QLabel(QStringLiteral("⇄"), this);
            swap->setAlignment(Qt::AlignCenter);
            AppTextStyle::largeRegular().withColor(AppColorStyle::hint()).applyTo(swap);
            row->addWidget(swap);
        }
    }
    column->addLayout(row);
    m_keypadBox = new QVBoxLayout;
    column->addLayout(m_keypadBox);
    showTexts();
    // Comes last because activate styles both boxes, hands a field to a new keypad and puts that
    // pad into m_keypadBox.
    activate(UnitConversion::left, true);
}

QLineEdit *ProductUnitConvert::field(UnitConversion::Side side) const
{
    return m_fields[side - 1];
}

AppButton *ProductUnitConvert::unitButton(UnitConversion::Side side) const
{
    return m_unitButtons[side - 1];
}

bool ProductUnitConvert::eventFilter(QObject *watched, QEvent *event)
{
    // A press on the field that is already active also rebuilds the pad and arms the clearing
    // again. The event is not consumed, so the line edit still receives it.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_fields[0])
            activate(UnitConversion::left, true);
        else if (watched == m_fields[1])
            activate(UnitConversion::right, true);
    }
    return QWidget::eventFilter(watched, event);
}

void ProductUnitConvert::activate(UnitConversion::Side side, bool armClear)
{
    m_active = side;
    for (const UnitConversion::Side each : {UnitConversion::left, UnitConversion::right}) {
        QWidget *box = m_fields[each - 1]->parentWidget();
        // The selector names the box, which keeps the border off the line edit and button inside
        // it.
        box->setStyleSheet(QStringLiteral("#%1 { border: %2px solid %3; border-radius: 8px; }")
                               .arg(box->objectName())
                               .arg(each == side ? 2 : 1)
                               .arg(cssColour(each == side ? AppColorStyle::primary() : AppColorStyle::line())));
    }
    // Runs even when the side stays the same, since armClear may differ from the setting of the
    // present pad.
    buildKeypad(armClear);
}

void ProductUnitConvert::buildKeypad(bool firstPressClear)
{
    // The pad edits one field: a side change gives it the other one.
    if (m_keypad)
        m_keypad->deleteLater();
    DigitKeyboardSettings settings;
    settings.decimalPlaces = 2;
    settings.editingController = m_fields[m_active - 1];
    settings.showInputFile = false;
    settings.firstPressClear = firstPressClear;
    settings.nullValueListening = true;
    // The text handed over by the ok key is ignored: it may belong to the left field, while
    // confirm needs the right one.
    exitOkKeys(
        settings, [this] { DialogHandle::of(this).close(false); }, [this](const QString &) { confirm(); });
    settings.onValueChanged = [this](std::optional<double> value) {
        // The text is stored before the conversion for two reasons. showTexts then finds the
        // active field unchanged and leaves the typing alone, and when there is no value changed()
        // can still clear both texts, which a later setText would undo.
        m_conversion.setText(m_active, m_fields[m_active - 1]->text());
        m_conversion.changed(m_active, value);
        showTexts();
    };
    const bool phone = mobile();
    // On a phone the width less both side margins of 8 and four gaps of 8 is shared by five keys:
    // a width of 376 gives (376 - 16 - 32) / 5 = 65.6.
    const qreal keyW = phone ? (width() - 16 - 4 * 8) / 5.0 : ScreenUnits::w(92);
    const qreal keyH = phone ? 52 : ScreenUnits::h(60);
    m_keypad = new DigitKeyboard(AppTextStyle::largeMedium(), keyH, keyW, settings, this);
    m_keypadBox->addWidget(m_keypad);
}

void ProductUnitConvert::showTexts()
{
    for (const UnitConversion::Side side : {UnitConversion::left, UnitConversion::right}) {
        QLineEdit *edit = m_fields[side - 1];
        // Setting an equal text would still move the cursor to the end and drop the selection, so
        // it is skipped.
        if (edit->text() != m_conversion.text(side))
            edit->setText(m_conversion.text(side));
        m_unitButtons[side - 1]->setLabel(unitLabel(m_conversion.unit(side)));
    }
}

QCoro::Task<> ProductUnitConvert::changeUnit(UnitConversion::Side side)
{
    // One picker at a time: a further tap on either unit button is ignored while the list is open.
    if (m_picking)
        co_return;
    // The widget can be destroyed while the coroutine waits for the picker; the QPointer makes
    // that visible afterwards.
    QPointer<ProductUnitConvert> self(this);
    activate(side, false);
    const QString text = m_fields[side - 1]->text();
    const std::optional<double> value = UnitConversion::read(text);
    // Text that does not read ends here, before m_picking is set, so the buttons keep working. An
    // empty field goes on, and both texts are then empty after the pick.
    if (!text.trimmed().isEmpty() && !value)
        co_return;
    // Lives in the coroutine frame, so the reference captured by the picker's callback holds
    // across the co_await.
    std::optional<MaterialUnitBrief> picked;
    m_picking = true;
    auto *picker = new PickUnitDialog(m_units, [&picked](const MaterialUnitBrief &unit) { picked = unit; });
    co_await AppDialog::show(picker);
    // Has to precede every use of a member, m_picking included, as this may be gone by now.
    if (!self)
        co_return;
    m_picking = false;
    // The list was closed without a choice: units and texts stay as they were.
    if (!picked)
        co_return;
    m_conversion.changeUnit(side, *picked, value);
    showTexts();
}

void ProductUnitConvert::confirm()
{
    m_conversion.setText(UnitConversion::right, m_fields[1]->text());
    const std::optional<double> quantity = m_conversion.rightQuantity();
    // An empty or unreadable quantity keeps the dialog open and reports nothing.
    if (!quantity)
        return;
    // The callback runs before the close, while this widget and its unit are still there to be
    // read.
    if (m_onChanged)
        m_onChanged(*quantity, m_conversion.unit(UnitConversion::right));
    DialogHandle::of(this).close(true);
}

QList<MaterialUnitBrief> PickUnitDialog::filter(const QList<MaterialUnitBrief> &units, const QString &text)
{
    QList<MaterialUnitBrief> found;
    // An empty search keeps every unit, even one without a name; any other text drops the nameless
    // ones.
    for (const MaterialUnitBrief &unit : units)
        if (text.isEmpty() || unit.unitName.value_or(QString()).contains(text, Qt::CaseSensitive))
            found.append(unit);
    sortByRatio(found);
    return found;
}

PickUnitDialog::PickUnitDialog(QList<MaterialUnitBrief> units,
                               std::function<void(const MaterialUnitBrief &)> onSelected, QWidget *parent)
    : QWidget(parent)
    , m_units(std::move(units))
    , m_onSelected(std::move(onSelected))
{
    setObjectName(QStringLiteral("pickUnitDialog"));
    const bool phone = mobile();
    setFixedSize(phone ? qMin(360, phoneWidth()) : qRound(ScreenUnits::w(360)),
                 phone ? 460 : qRound(ScreenUnits::h(460)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    GenericTextfieldSettings settings;
    settings.hintText = Texts::lookup(QStringLiteral("search"));
    settings.icon = QIcon::fromTheme(QStringLiteral("edit-find"));
    settings.onChanged = [this](const QString &) { showUnits(); };
    auto *field = new AppInputField(InputFields::text, settings, this);
    field->setFixedHeight(phone ? 44 : qRound(ScreenUnits::h(52)));
    m_search = field->edit();
    m_search->setObjectName(QStringLiteral("unitSearch"));
    column->addWidget(field);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("unitRows"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"
                                         "QListWidget::item { border-bottom: 1px solid %1; padding: 10px 4px; }")
                              .arg(cssColour(AppColorStyle::line())));
    AppTextStyle::normalRegular().applyTo(m_list);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // Row numbers are indexes into m_filtered, because showUnits fills both in the same order.
        const int row = m_list->row(item);
        if (row < 0 || row >= m_filtered.size())
            return;
        // The choice is delivered before closing, so the coroutine waiting on this dialog finds it
        // set when it resumes.
        if (m_onSelected)
            m_onSelected(m_filtered.at(row));
        DialogHandle::of(this).close();
    });
    column->addWidget(m_list, 1);
    // The first fill needs both m_search and m_list, so it waits until they exist.
    showUnits();
}

void PickUnitDialog::showUnits()
{
    m_filtered = filter(m_units, m_search->text());
    m_list->clear();
    // A unit without a name still gets a row, an empty one; skipping it would shift the rows after
    // it against m_filtered.
    for (const MaterialUnitBrief &unit : std::as_const(m_filtered))
        m_list->addItem(unit.unitName.value_or(QString()));
}
