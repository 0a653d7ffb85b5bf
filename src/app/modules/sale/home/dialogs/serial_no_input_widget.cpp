/*
 * Collects serial numbers by scanning or typing and shows them as rows that can be deleted and,
 * for tracking type 2, given a quantity. Adding, deleting and quantity edits all work on
 * m_working, and the ok button copies it over the caller's list. showEntries rebuilds the count
 * and all rows from m_working after an addition, a repeat scan or a deletion. A quantity edit
 * writes to m_working without a rebuild, so the field being typed in survives.
 */
#include "serial_no_input_widget.h"

#include "dialog_chrome.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/form/app_dialog_form.h"
#include "global_widgets/input/app_input_field.h"
#include "utils/text_tables.h"
#include "utils/strict_number.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {
namespace serial_input {

using namespace SalesDialogChrome;

// An unset quantity counts as 0 here, so a repeat scan of such an entry sets it to 1.
double quantityValue(const SalesSerialSubDTO &entry)
{
    return entry.serialNumberQuantity ? entry.serialNumberQuantity->toDouble() : 0.0;
}

// A line edit that selects its whole text when it gets the focus.
class SelectOnFocusEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        // Selecting is put off to the next event loop pass, because the mouse press that gave the
        // focus would otherwise place the cursor and drop the selection. With this as context the
        // timer does nothing once the edit is destroyed.
        QTimer::singleShot(0, this, [this] { selectAll(); });
    }
};

} // namespace serial_input
} // namespace

using namespace serial_input;

std::optional<JsonNumber> SerialNoInputWidget::quantityOf(const QString &text)
{
    if (text.trimmed().isEmpty())
        return JsonNumber(1);
    const std::optional<Decimal> value = StrictNumber::readTyped(text);
    // The empty result is stored as it is by the quantity field, so the entry has no quantity
    // until its text reads again.
    if (!value)
        return std::nullopt;
    return JsonNumber(value->toDouble());
}

SerialNoInputWidget::SerialNoInputWidget(qint64 trackingType, QList<SalesSerialSubDTO> &serialList, QWidget *parent)
    : QWidget(parent)
    , m_trackingType(trackingType)
    , m_serialList(serialList)
    , m_working(serialList)
{
    setObjectName(QStringLiteral("serialNoInput"));
    const bool phone = mobile();
    auto *header = new QWidget;
    // Both branches are cast to QBoxLayout because the conditional operator needs one common type;
    // on a phone the count then sits below the title instead of beside it.
    QBoxLayout *headerRow = phone ? static_cast<QBoxLayout *>(new QVBoxLayout(header))
                                  : static_cast<QBoxLayout *>(new QHBoxLayout(header));
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(title(Texts::lookup(QStringLiteral("lot_serial_required"))), 1);
    m_count = new QLabel(header);
    m_count->setObjectName(QStringLiteral("serialCount"));
    AppTextStyle::normalMedium().withColor(AppColorStyle::primary()).applyTo(m_count);
    headerRow->addWidget(m_count, 0, phone ? Qt::AlignLeft : Qt::AlignRight);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(4);
    auto *entryRow = new QHBoxLayout;
    m_entry = new SelectOnFocusEdit(body);
    m_entry->setObjectName(QStringLiteral("serialEntry"));
    m_entry->setFixedHeight(phone ? 44 : qRound(ScreenUnits::h(52)));
    m_entry->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 6px; padding: 0 8px; }")
                               .arg(cssColour(AppColorStyle::line())));
    AppTextStyle::normalRegular().applyTo(m_entry);
    connect(m_entry, &QLineEdit::returnPressed, this, [this] { addEntry(); });
    entryRow->addWidget(m_entry, 1);
    // The radius is half of this side, which makes the button round: 44 gives 22.
    const qreal plusSide = phone ? 44 : ScreenUnits::r(52);
    auto *plus = new AppButton(Buttons::primary,
                               {.onPressed = [this] { addEntry(); }, .text = QStringLiteral("+"), .radius = plusSide / 2,
                                .width = plusSide, .height = plusSide, .textStyle = AppTextStyle::largeSemibold()},
                               body);
    plus->setObjectName(QStringLiteral("serialAdd"));
    entryRow->addWidget(plus);
    column->addLayout(entryRow);
    m_rowsBox = new QVBoxLayout;
    m_rowsBox->setSpacing(0);
    column->addLayout(m_rowsBox);
    column->addStretch(1);

    // Taking the address of the reference member yields the caller's own list, not a copy, so the
    // ok handler writes straight into it.
    QList<SalesSerialSubDTO> *target = &m_serialList;
    auto *footer = cancelOkRow(this, [this, target] {
        *target = m_working;
        DialogHandle::of(this).close(true);
    });
    // "cancel" answers false rather than nothing.
    if (auto *cancel = footer->findChild<AppButton *>(QStringLiteral("cancel")))
        cancel->setOnPressed([this] { DialogHandle::of(this).close(false); });

    AppDialogFormSettings size;
    const int screenHeight = ScreenUnits::instance()->windowSize().height();
    size.width = phone ? phoneWidth() : ScreenUnits::w(620);
    // The height is capped by the window: on a phone 667 high it is min(620, 667 - 80) = 587,
    // while one of 800 gets the full 620.
    size.height = phone ? qMin(620, screenHeight - 80) : qMin(ScreenUnits::h(620), screenHeight - 40.0);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new AppDialogForm(header, body, footer, size, this));
    // Needs m_count and m_rowsBox, and shows the entries the caller's list already had.
    showEntries();
}

void SerialNoInputWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs at every showing, so a scanner can write into the entry field without a tap first.
    focusEntry();
}

void SerialNoInputWidget::focusEntry()
{
    // The queued call may run after the field is gone, hence the guarded pointer, which is tested
    // inside.
    QPointer<QLineEdit> edit = m_entry;
    // Queued so that the focus is set after the show event has been handled. The explicit
    // selectAll also covers a field that already has the focus and so gets no focus event.
    QMetaObject::invokeMethod(
        this, [edit] {
            if (edit) {
                edit->setFocus(Qt::OtherFocusReason);
                edit->selectAll();
            }
        },
        Qt::QueuedConnection);
}

void SerialNoInputWidget::addEntry()
{
    const QString number = m_entry->text().trimmed();
    if (!number.isEmpty()) {
        // Numbers are compared exactly, case included, after trimming the new one.
        auto same = std::find_if(m_working.begin(), m_working.end(),
                                 [&number](const SalesSerialSubDTO &entry) { return entry.serialNumber == number; });
        if (same == m_working.end()) {
            SalesSerialSubDTO entry;
            entry.serialNumber = number;
            entry.serialNumberQuantity = JsonNumber(1);
            m_working.append(entry);
            showEntries();
        } else if (m_trackingType == 2) {
            // Scanning the same number twice gives one entry with quantity 2 for tracking type 2.
            // For other types a repeat changes nothing, and the field is just selected again.
            same->serialNumberQuantity = JsonNumber(quantityValue(*same) + 1);
            showEntries();
        }
    }
    // The next scan replaces the text.
    m_entry->setFocus(Qt::OtherFocusReason);
    m_entry->selectAll();
}

void SerialNoInputWidget::showEntries()
{
    // Counts entries, not their quantities: two entries with quantities 3 and 4 show 2.
    m_count->setText(Texts::lookup(QStringLiteral("serial_count")) + QStringLiteral(":")
                     + QString::number(m_working.size()));
    // The old rows are deleted later by the event loop, but m_rows is emptied at once, so rows()
    // returns the new ones alone.
    for (QWidget *row : std::as_const(m_rows))
        row->deleteLater();
    m_rows.clear();
    const bool phone = mobile();
    const int rowHeight = phone ? 48 : qRound(ScreenUnits::h(52));
    // Runs from the end so that the latest entry comes on top. The index is signed: an empty list
    // starts at -1 and the loop is skipped.
    for (qsizetype i = m_working.size() - 1; i >= 0; --i) {
        const SalesSerialSubDTO entry = m_working.at(i);
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("serialRow"));
        row->setFixedHeight(rowHeight);
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(QStringLiteral("#serialRow { border-bottom: 1px solid %1; }").arg(cssColour(AppColorStyle::line())));
        auto *cells = new QHBoxLayout(row);
        cells->setContentsMargins(4, 0, 0, 0);
        auto *number = new QLabel(entry.serialNumber.value_or(QString()), row);
        number->setObjectName(QStringLiteral("serialNumber"));
        AppTextStyle::normalRegular().applyTo(number);
        cells->addWidget(number, 1);
        // The handlers below find their entry by number, since an index would go stale once
        // another entry is deleted.
        const QString key = entry.serialNumber.value_or(QString());
        if (m_trackingType == 2) {
            auto *quantity = new SelectOnFocusEdit(row);
            quantity->setObjectName(QStringLiteral("serialQuantity"));
            quantity->setAlignment(Qt::AlignCenter);
            quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            quantity->setFixedSize(phone ? 64 : qRound(ScreenUnits::w(80)), rowHeight - 12);
            // Up to 15 significant digits without trailing zeros: 3.0 shows as 3 and 2.5 as 2.5.
            quantity->setText(entry.serialNumberQuantity
                                  ? QString::number(entry.serialNumberQuantity->toDouble(), 'g', 15)
                                  : QStringLiteral("1"));
            AppTextStyle::normalRegular().applyTo(quantity);
            // textEdited is emitted for the user's typing but not for setText, so filling the row
            // does not write back into m_working.
            connect(quantity, &QLineEdit::textEdited, this, [this, key](const QString &text) {
                for (SalesSerialSubDTO &each : m_working)
                    if (each.serialNumber == key)
                        each.serialNumberQuantity = quantityOf(text);
            });
            cells->addWidget(quantity);
        }
        const qreal side = phone ? 40 : ScreenUnits::r(44);
        auto *remove = new AppButton(Buttons::thirdly,
                                     {.onPressed =
                                          [this, key] {
                                              // Removes every entry with this number, so
                                              // duplicates that came with the caller's list go
                                              // together.
                                              m_working.erase(std::remove_if(m_working.begin(), m_working.end(),
                                                                             [&key](const SalesSerialSubDTO &each) {
                                                                                 return each.serialNumber == key;
                                                                             }),
                                                              m_working.end());
                                              // The pressed button is among the rows.
                                              QMetaObject::invokeMethod(this, [this] { showEntries(); },
                                                                        Qt::QueuedConnection);
                                          },
                                      .text = QStringLiteral("✕"),
                                      .radius = side / 2,
                                      .width = side,
                                      .height = side},
                                     row);
        remove->setObjectName(QStringLiteral("serialDelete"));
        cells->addWidget(remove);
        m_rowsBox->addWidget(row);
        m_rows.append(row);
    }
}
