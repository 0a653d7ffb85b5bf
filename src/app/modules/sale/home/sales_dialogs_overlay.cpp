/*
 * Puts the sales screen's questions on screen through AppDialog and AppLoading. The usual path is
 * to translate the texts, build a content widget, await the dialog that hosts it and turn its
 * closing value into the typed answer. Buttons inside the content close their dialog through
 * DialogHandle, and the type of the value they pass decides how the answer is read. Several
 * questions choose another kind of dialog for the phone layout. The customer questions are only
 * logged and answered as a cancel.
 */
#include "sales_dialogs_overlay.h"

#include "common/logging/log_util.h"
#include "config/config_x_service.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "global_widgets/input/text_input_form.h"
#include "global_widgets/loading/app_loading.h"
#include "modules/sale/home/dialogs/dialog_chrome.h"
#include "modules/sale/home/dialogs/product_selection_dialogs.h"
#include "modules/sale/home/dialogs/product_unit_convert.h"
#include "modules/sale/home/dialogs/serial_no_input_widget.h"
#include "modules/sale/home/widgets/product_picker_sheet.h"
#include "utils/text_tables.h"
#include "utils/strict_number.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
namespace sales_overlay {

// Asked again for each dialog instead of being remembered, so a dialog follows the layout in force
// when it opens.
bool mobileLayout()
{
    return SalesDialogChrome::mobile();
}

void notDrawn(const char *dialog)
{
    logI(QStringLiteral("sales dialog not drawn yet: ") + QString::fromLatin1(dialog));
}

} // namespace sales_overlay
} // namespace

using namespace sales_overlay;

QCoro::Task<bool> SalesDialogsOverlay::confirm(SalesText message, SalesText title)
{
    ConfirmDialogTexts texts;
    texts.title = title.isEmpty() ? QString() : title.text();
    const std::optional<bool> answer = co_await AppDialog::showConfirmDialog(message.text(), texts);
    // A dialog closed without an answer counts as no.
    co_return answer.value_or(false);
}

QCoro::Task<> SalesDialogsOverlay::message(SalesText message, SalesText title)
{
    co_await AppDialog::showMessageDialog(message.text(), title.isEmpty() ? QString() : title.text());
}

void SalesDialogsOverlay::toast(SalesText message)
{
    AppLoading::showToast(message.text());
}

void SalesDialogsOverlay::showLoading(SalesText status)
{
    // An empty status is passed on as an empty string, so no lookup is made for an empty key.
    AppLoading::show(status.isEmpty() ? QString() : status.text());
}

void SalesDialogsOverlay::dismissLoading()
{
    AppLoading::dismiss();
}

QCoro::Task<std::optional<int>> SalesDialogsOverlay::select(SalesText title, QList<SalesChoice> choices)
{
    DialogChoices entries;
    // The key travels as a QVariant holding an int and is turned back with toInt() below. The
    // entries keep the order of the choices.
    for (const SalesChoice &choice : choices)
        entries.append({QVariant(choice.key), choice.label.text()});
    // A sheet from the bottom on a phone, a centred list otherwise.
    if (mobileLayout()) {
        const std::optional<QVariant> key = co_await AppDialog::showBottomSheetDialog(entries, title.text());
        if (!key)
            co_return std::nullopt;
        co_return key->toInt();
    }
    const std::optional<DialogChoice> chosen = co_await AppDialog::showSelectDialog(title.text(), entries);
    // A null key must be caught here, because toInt() would turn it into 0, which could be the key
    // of a real entry.
    if (!chosen || chosen->first.isNull())
        co_return std::nullopt;
    co_return chosen->first.toInt();
}

QCoro::Task<std::optional<QString>> SalesDialogsOverlay::textInput(SalesText title, QString initial)
{
    auto *form = new TextInputForm(title.text(), initial);
    co_return co_await AppDialog::showFor<QString>(form);
}

// Builds the keypad without showing it. The box has no parent yet, so the caller has to hand it to
// a dialog. The result is the typed text, not a number. A widget in extendFooter takes precedence
// over the footer text.
QWidget *SalesDialogsOverlay::numberPad(const QString &title, int decimals, const QString &footer,
                                        QWidget *extendFooter)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("salesNumberPad"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    DigitKeyboardSettings settings;
    settings.title = title;
    settings.decimalPlaces = decimals;
    // One callback closes with no value and the other with the typed text, which lets the caller
    // tell leaving from an entry. The handle is looked up when a key is pressed, since the box
    // belongs to no dialog while it is being built.
    SalesDialogChrome::exitOkKeys(
        settings, [box] { DialogHandle::of(box).close(); },
        [box](const QString &text) { DialogHandle::of(box).close(text); });
    settings.extendFooter = extendFooter;
    if (!footer.isEmpty() && !extendFooter) {
        auto *tips = new QLabel(footer);
        tips->setObjectName(QStringLiteral("padFooter"));
        tips->setWordWrap(true);
        AppTextStyle::smallRegular().withColor(AppColorStyle::hint()).applyTo(tips);
        settings.extendFooter = tips;
    }
    const bool mobile = mobileLayout();
    // Fixed key sizes on a phone; elsewhere 90 by 64 is scaled to the screen.
    const qreal keyW = mobile ? 60 : ScreenUnits::w(90);
    const qreal keyH = mobile ? 52 : ScreenUnits::h(64);
    // The key height comes before the width here; swapping them would still compile.
    column->addWidget(new DigitKeyboard(AppTextStyle::largeMedium(), keyH, keyW, settings, box));
    return box;
}

QCoro::Task<std::optional<QString>> SalesDialogsOverlay::weightInput()
{
    // Three decimals for a weight; the price pad below uses two.
    QWidget *pad = numberPad(Texts::lookup(QStringLiteral("manual_input_weight")), 3);
    co_return co_await AppDialog::showFor<QString>(pad);
}

QCoro::Task<double> SalesDialogsOverlay::priceInput(SalesOrderItemDTO line)
{
    Q_UNUSED(line);
    QWidget *pad = numberPad(Texts::lookup(QStringLiteral("manual_input_price")), 2,
                             Texts::lookup(QStringLiteral("manul_price_tips")));
    const std::optional<QString> typed = co_await AppDialog::showFor<QString>(pad);
    // Leaving the pad gives 0, and so does a typed 0, so the caller cannot tell them apart.
    co_return typed ? StrictNumber::typedOrZero(*typed) : 0.0;
}

// The dialog can end in three ways, told apart by the type of its closing value: a
// LineNumberAnswer from "clean", a QString from the keypad, or no value when it was left.
QCoro::Task<LineNumberAnswer> SalesDialogsOverlay::lineNumberInput(SalesText title, int decimals,
                                                                  bool handPriceFooter)
{
    QWidget *strip = nullptr;
    if (handPriceFooter) {
        // The price was typed by hand: "clean" gives the agreement price back.
        strip = new QWidget;
        // The style sheet rule below selects this name, so the two must change together; the rule
        // then does not spread to the label and button inside.
        strip->setObjectName(QStringLiteral("handPriceStrip"));
        strip->setAttribute(Qt::WA_StyledBackground);
        strip->setStyleSheet(QStringLiteral("#handPriceStrip { background: %1; border-radius: 6px; }")
                                 .arg(cssColour(AppColorStyle::accentWarning())));
        auto *row = new QHBoxLayout(strip);
        row->setContentsMargins(10, 4, 6, 4);
        auto *tips = new QLabel(Texts::lookup(QStringLiteral("manul_price_tips")), strip);
        tips->setWordWrap(true);
        AppTextStyle::normalMedium().withColor(QColor(Qt::white)).applyTo(tips);
        row->addWidget(tips, 1);
        // The strip sits inside the keypad's box, so its handle closes the whole dialog. The value
        // carries no number and has cleaned set.
        auto *clean = new AppButton(Buttons::secondary,
                                    {.onPressed = [strip] { DialogHandle::of(strip).close(LineNumberAnswer{{}, true}); },
                                     .text = Texts::lookup(QStringLiteral("clean")),
                                     .padding = QMargins(16, 0, 16, 0),
                                     .radius = 6,
                                     .height = 36},
                                    strip);
        clean->setObjectName(QStringLiteral("clean"));
        row->addWidget(clean);
    }
    // Without the hand-price strip both footer arguments are empty and the pad has none.
    QWidget *pad = numberPad(title.text(), decimals, {}, strip);
    // Two awaits in one conditional expression miscompile on GCC 12.
    std::any answer;
    if (mobileLayout())
        answer = co_await AppDialog::showSystemDialog(pad, AppColorStyle::backgroundNormal());
    else
        answer = co_await AppDialog::show(pad);
    // The pointer form of any_cast gives null for another type or an empty value, where the other
    // form would throw. That allows the types to be tried one after the other.
    if (const auto *cleaned = std::any_cast<LineNumberAnswer>(&answer))
        co_return *cleaned;
    const auto *typed = std::any_cast<QString>(&answer);
    // An empty text is a cancel, not a zero: "" gives no number, while "0" goes on and gives the
    // number 0.
    if (!typed || typed->isEmpty())
        co_return LineNumberAnswer{};
    // A text that does not read as a number counts as 0.
    co_return LineNumberAnswer{StrictNumber::typedOrZero(*typed, true), false};
}

QCoro::Task<ScaleAlertChoice> SalesDialogsOverlay::scaleAlert()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("scaleAlert"));
    auto *column = new QVBoxLayout(box);
    auto *text = new QLabel(Texts::lookup(
        QStringLiteral("Scale is unstable or '0' weight, pls retry or enter weight manually.")), box);
    text->setWordWrap(true);
    AppTextStyle::normalRegular().applyTo(text);
    column->addWidget(text);
    auto *row = new QHBoxLayout;
    // Each row holds the text key, the object name, the answer and the button style. Both rows
    // must deduce to the same tuple type, or the braced list does not compile as a range.
    for (const auto &[key, name, answer, kind] :
         {std::tuple{"Manual Enter", "manualEnter", ScaleAlertChoice::manualEnter, Buttons::secondary},
          std::tuple{"retry", "retry", ScaleAlertChoice::retry, Buttons::primary}}) {
        AppButtonSettings settings;
        settings.text = Texts::lookup(QString::fromLatin1(key));
        settings.padding = QMargins(16, 0, 16, 0);
        // The answer is copied into the callback, because the loop's row is gone by the time the
        // button is pressed.
        settings.onPressed = [box, value = answer] { DialogHandle::of(box).close(value); };
        auto *button = new AppButton(kind, settings, box);
        button->setObjectName(QString::fromLatin1(name));
        row->addWidget(button);
    }
    column->addLayout(row);
    // Only its buttons close it.
    const std::any answer = co_await AppDialog::showSystemDialog(box, AppColorStyle::surface());
    if (const auto *choice = std::any_cast<ScaleAlertChoice>(&answer))
        co_return *choice;
    // Reached when the dialog ended without a choice; the enum has no cancel, so this gives the
    // same answer as the manual button.
    co_return ScaleAlertChoice::manualEnter;
}

QCoro::Task<std::optional<MaterialUnitBrief>> SalesDialogsOverlay::selectUnit(MaterialAttach attach,
                                                                           QString description)
{
    co_return co_await AppDialog::showFor<MaterialUnitBrief>(new ProductUnitsSelector(attach, description));
}

QCoro::Task<std::optional<UnitConversionAnswer>>
SalesDialogsOverlay::convertUnit(QList<MaterialUnitBrief> units, MaterialUnitBrief rightUnit, double quantity,
                                 bool roundingUp)
{
    // With no units there is nothing to convert between, so the cashier gets a message and the
    // caller a cancel.
    if (units.isEmpty()) {
        co_await AppDialog::showMessageDialog(Texts::lookup(QStringLiteral("select_one_unit_message")));
        co_return std::nullopt;
    }
    // Lives in the coroutine's frame, which stays in place while the dialog is awaited. The
    // callback writes to it by reference and so must not run after this function has ended.
    UnitConversionAnswer answer;
    auto *convert = new ProductUnitConvert(
        [&answer](double typed, const MaterialUnitBrief &unit) {
            answer.quantity = typed;
            answer.unit = unit;
        },
        roundingUp, rightUnit.unitCode.value_or(QString()), quantity, units);
    bool confirmed = false;
    // A panel from the bottom on a phone, a plain dialog otherwise.
    if (mobileLayout()) {
        BottomViewOptions options;
        options.showHeader = false;
        // A panel dismissed without a value counts as not confirmed.
        confirmed = (co_await AppDialog::showBottomViewDialog(convert, options)).value_or(false);
    } else {
        confirmed = (co_await AppDialog::showFor<bool>(convert)).value_or(false);
    }
    // Whatever the callback recorded is dropped unless the dialog was confirmed: a quantity of 12
    // typed before leaving does not reach the caller.
    if (!confirmed)
        co_return std::nullopt;
    co_return answer;
}

QCoro::Task<std::optional<MaterialBrief>> SalesDialogsOverlay::selectVariant(MaterialAttach attach,
                                                                            QString description)
{
    const std::optional<AccInformationSetting> &settings = configXService().accSettings;
    // Without loaded settings the selector opens with attributeMode false, as it does for any
    // value other than 1.
    const bool attributeMode = settings && settings->attributeSelector == 1;
    co_return co_await AppDialog::showFor<MaterialBrief>(
        new ProductVariablesSelector(attach, description, attributeMode));
}

QCoro::Task<std::optional<MaterialChooseInfoDTO>>
SalesDialogsOverlay::selectItem(QList<MaterialChooseInfoDTO> rows, int descriptionIndex)
{
    co_return co_await AppDialog::showFor<MaterialChooseInfoDTO>(
        new ProductItemSelector(std::move(rows), descriptionIndex));
}

QCoro::Task<std::optional<CustomerItem>> SalesDialogsOverlay::customerSearch()
{
    notDrawn("customer search");
    co_return std::nullopt;
}

QCoro::Task<std::optional<bool>> SalesDialogsOverlay::customerDetail(CustomerItem, std::optional<MemberDetailDTO>,
                                                                     bool)
{
    notDrawn("customer detail");
    // Empty rather than false, because false would mean that the selected customer is to be
    // removed.
    co_return std::nullopt;
}

QCoro::Task<std::optional<QList<SalesSerialSubDTO>>>
SalesDialogsOverlay::serialEntry(qint64 trackingType, QList<SalesSerialSubDTO> entries)
{
    auto *entry = new SerialNoInputWidget(trackingType, entries);
    const std::optional<bool> confirmed = co_await AppDialog::showFor<bool>(entry);
    // Dismissing the dialog and a false answer are both a cancel, which is not the same as
    // confirming an empty list.
    if (!confirmed.value_or(false))
        co_return std::nullopt;
    co_return entries;
}

QCoro::Task<> SalesDialogsOverlay::productPicker(HomeController &controller)
{
    // Only the controller's address is passed on, so the controller must stay alive until the
    // sheet closes.
    co_await ProductPickerSheet::show(&controller);
}
