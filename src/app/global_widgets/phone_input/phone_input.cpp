/*
 * Combines a country button, a number field, a counter and an error label into one phone value.
 * Typing and picking a country both go through refreshChecks(), which derives the length limit
 * from the current country and the zero rule, updates the counter and runs the check; after that
 * the listener receives value(). The checks only inform: a number that fails them is still
 * reported. The picker is a coroutine over a separate dialog, so its result comes back later and
 * is applied by chooseCountry(). Building the widget runs the checks but does not call the
 * listener.
 */
#include "phone_input.h"

#include "core/guarded_zone.h"
#include "core/responsive.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Falls back in steps: the value's country, then AU, then the first one offered. With an empty
// list the AU row of the full table is used, or a blank country if that is missing too.
PhoneCountry startCountry(const PhoneInputSettings &settings)
{
    const QString wanted = settings.value ? settings.value->isoCode : QStringLiteral("AU");
    for (const PhoneCountry &country : settings.countries)
        if (country.isoCode == wanted)
            return country;
    for (const PhoneCountry &country : settings.countries)
        if (country.isoCode == QLatin1String("AU"))
            return country;
    if (!settings.countries.isEmpty())
        return settings.countries.first();
    return PhoneNumbers::countryOf(QStringLiteral("AU")).value_or(PhoneCountry{});
}

// The start number without a dialling code of the country leading it.
QString startNumber(const PhoneInputSettings &settings, const PhoneCountry &country)
{
    if (!settings.value)
        return {};
    QStringView number(settings.value->number);
    // With code 61, "+61412345678" becomes "412345678". A "+" number of another code fails both
    // tests and is kept whole.
    if (number.startsWith(QLatin1Char('+')) && number.mid(1).startsWith(country.dialCode))
        return number.mid(1 + country.dialCode.size()).toString();
    // Without the "+" the leading digits may belong to the number itself, so only excess length
    // tells a code: "61412345678" has 11 characters, above the Australian 10, and loses the 61,
    // while the nine of "614123456" stay.
    if (number.startsWith(country.dialCode) && number.size() > PhoneNumbers::maxLengthOf(country, true))
        return number.mid(country.dialCode.size()).toString();
    return number.toString();
}

} // namespace

// The start country is read from m_settings, since the parameter has been moved from by then; this
// relies on m_settings being declared before m_country.
PhoneInput::PhoneInput(PhoneInputSettings settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(std::move(settings))
    , m_country(startCountry(m_settings))
{
    setObjectName(QStringLiteral("phoneInput"));
    const bool mobile = Responsive::isMobile(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    column->addLayout(row);

    m_countryButton = new QPushButton;
    m_countryButton->setObjectName(QStringLiteral("phoneCountry"));
    m_countryButton->setCursor(Qt::PointingHandCursor);
    m_countryButton->setFixedHeight(mobile ? 40 : qRound(ScreenUnits::h(48)));
    m_countryButton->setMinimumWidth(110);
    m_countryButton->setStyleSheet(
        QStringLiteral("QPushButton#phoneCountry { background: transparent; color: %1; border: 1px solid %2;"
                       " border-radius: 4px; padding: 0 8px; text-align: left; }")
            .arg(AppColorStyle::onBackground().name(), AppColorStyle::line().name()));
    m_countryButton->setIconSize(QSize(30, 20));
    AppTextStyle::normalRegular().applyTo(m_countryButton);
    connect(m_countryButton, &QPushButton::clicked, this, [this] {
        if (!m_settings.readOnly)
            GuardedZone::start(openPicker());
    });
    row->addWidget(m_countryButton);

    GenericTextfieldSettings field;
    field.hintText = Texts::lookup(QStringLiteral("mobile"));
    field.enabled = !m_settings.readOnly;
    field.initialText = startNumber(m_settings, m_country);
    m_number = new AppInputField(m_settings.onScreenKeyboard ? InputFields::customNumber : InputFields::text,
                                 std::move(field));
    // Its own object name stays: the field's style is keyed to it.
    if (!m_settings.onScreenKeyboard)
        m_number->edit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_number->setMinimumHeight(mobile ? 40 : qRound(ScreenUnits::h(48)));
    row->addWidget(m_number, 1);

    auto *under = new QHBoxLayout;
    m_error = new QLabel(QStringLiteral("Invalid Mobile Number"));
    m_error->setObjectName(QStringLiteral("phoneError"));
    AppTextStyle::smallRegular().withColor(AppColorStyle::error()).applyTo(m_error);
    m_error->hide();
    m_counter = new QLabel;
    m_counter->setObjectName(QStringLiteral("phoneCounter"));
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TextStyleExtension::hint(AppTextStyle::smallRegular()).applyTo(m_counter);
    m_counter->setVisible(!m_settings.readOnly);
    under->addWidget(m_error, 1);
    under->addWidget(m_counter);
    column->addLayout(under);

    // Set before showCountry(), whose checks already need the limit: a starting "0412345678" in
    // Australia then counts as 10/10 instead of failing against 9. For other countries the flag
    // has no effect.
    m_zeroRule = m_number->text().startsWith(QLatin1Char('0'));
    connect(m_number->edit(), &QLineEdit::textEdited, this, &PhoneInput::typed);
    showCountry();
}

QLineEdit *PhoneInput::numberEdit() const
{
    return m_number->edit();
}

int PhoneInput::maxLength() const
{
    return PhoneNumbers::maxLengthOf(m_country, m_zeroRule);
}

PhoneValue PhoneInput::value() const
{
    return PhoneValue{m_country.isoCode, QLatin1Char('+') + m_country.dialCode, m_number->text()};
}

bool PhoneInput::validate()
{
    const bool accepted = PhoneNumbers::lengthAccepted(m_country, m_number->text(), m_zeroRule);
    m_error->setVisible(!accepted);
    return accepted;
}

// An ISO code outside the offered list changes nothing and reports nothing.
void PhoneInput::chooseCountry(const QString &isoCode)
{
    for (const PhoneCountry &country : m_settings.countries) {
        if (country.isoCode != isoCode)
            continue;
        m_country = country;
        // A new country starts without the Australian trunk-prefix allowance.
        m_zeroRule = false;
        showCountry();
        // The value follows the country at once, not only at the next key.
        if (m_settings.onChanged)
            m_settings.onChanged(value());
        return;
    }
}

void PhoneInput::typed(const QString &text)
{
    // The allowance sticks once given: deleting the zero keeps the limit at 10 until a country is
    // chosen again. It has to be set before refreshChecks(), which would otherwise measure the
    // tenth digit against 9.
    if (m_country.isoCode == QLatin1String("AU") && text.startsWith(QLatin1Char('0')))
        m_zeroRule = true;
    refreshChecks();
    if (m_settings.onChanged)
        m_settings.onChanged(value());
}

void PhoneInput::showCountry()
{
    // A badge in place of a flag: the terminal has no colour-emoji font.
    const qreal ratio = devicePixelRatioF();
    QPixmap badge(QSize(30, 20) * ratio);
    badge.setDevicePixelRatio(ratio);
    badge.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is handed to an icon; a pixmap should
        // not be copied while it is being painted on.
        QPainter painter(&badge);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColorStyle::primary());
        painter.drawRoundedRect(QRectF(0, 0, 30, 20), 3, 3);
        QFont font = m_countryButton->font();
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(AppColorStyle::onPrimary());
        painter.drawText(QRectF(0, 0, 30, 20), Qt::AlignCenter, m_country.isoCode);
    }
    m_countryButton->setIcon(QIcon(badge));
    // The arrow only where the picker opens.
    m_countryButton->setText(m_settings.readOnly
                                 ? QStringLiteral(" +%1").arg(m_country.dialCode)
                                 : QStringLiteral(" +%1  \u25BE").arg(m_country.dialCode));
    m_countryButton->setToolTip(m_country.name);
    refreshChecks();
}

void PhoneInput::refreshChecks()
{
    const int longest = maxLength();
    // A country with shorter numbers marks the number, it never cuts it.
    const int allowed = std::max<int>(longest, m_number->text().size());
    // setMaxLength() truncates text that is too long, hence the widened limit: "0412345678" moved
    // to Singapore gives a limit of 10, a counter of 10/8 and the error, with every digit kept.
    if (m_number->edit()->maxLength() != allowed)
        m_number->edit()->setMaxLength(allowed);
    m_counter->setText(QStringLiteral("%1/%2").arg(m_number->text().size()).arg(longest));
    validate();
}

QCoro::Task<> PhoneInput::openPicker()
{
    // The widget may be destroyed while the dialog is open, so after the wait it is reached only
    // through the guarded pointer. A dismissed picker yields nothing and leaves the country alone.
    QPointer<PhoneInput> self(this);
    const std::optional<QString> chosen = co_await pickCountry(m_settings.countries);
    if (self && chosen)
        self->chooseCountry(*chosen);
}

// Needs no PhoneInput, so it can also serve a caller that holds only a list; the rows keep that
// list's order, and the clicked row's ISO code becomes the dialog's result.
QCoro::Task<std::optional<QString>> PhoneInput::pickCountry(QList<PhoneCountry> countries)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("phoneCountryPicker"));
    const bool mobile = ScreenUnits::instance()->isMobile();
    content->setFixedWidth(mobile ? 320 : qRound(ScreenUnits::w(420)));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    GenericTextfieldSettings field;
    field.hintText = QStringLiteral("Search country");
    auto *search = new AppInputField(InputFields::text, std::move(field));
    search->setObjectName(QStringLiteral("phoneCountrySearch"));
    column->addWidget(search);
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("phoneCountryList"));
    list->setMinimumHeight(mobile ? 260 : qRound(ScreenUnits::h(320)));
    AppTextStyle::normalRegular().applyTo(list);
    for (const PhoneCountry &country : countries) {
        auto *item = new QListWidgetItem(QStringLiteral("%1   %2  (+%3)").arg(country.isoCode, country.name, country.dialCode));
        item->setData(Qt::UserRole, country.isoCode);
        // Search runs on this text rather than the label, so "61", "austr" and "au" all find
        // Australia.
        item->setData(Qt::UserRole + 1, country.name + QLatin1Char(' ') + country.dialCode + QLatin1Char(' ') + country.isoCode);
        item->setSizeHint(QSize(0, 44));
        list->addItem(item);
    }
    column->addWidget(list);
    QObject::connect(search->edit(), &QLineEdit::textChanged, list, [list](const QString &text) {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem *item = list->item(i);
            // Rows are hidden, not removed, so clearing the search brings them back: an empty text
            // is contained in every string.
            item->setHidden(!item->data(Qt::UserRole + 1).toString().contains(text.trimmed(), Qt::CaseInsensitive));
        }
    });
    QObject::connect(list, &QListWidget::itemClicked, content, [content](QListWidgetItem *item) {
        DialogHandle::of(content).close(item->data(Qt::UserRole).toString());
    });
    co_return co_await AppDialog::showFor<QString>(content);
}
