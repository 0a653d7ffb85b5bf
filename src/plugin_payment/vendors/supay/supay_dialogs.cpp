/*
 * Builds the two modal dialogs of the Supay vendor: one takes the customer's scanned code, the
 * other edits the merchant id. Shared helpers lay out the frame, the logo, the captioned field
 * with its error line and the buttons. Each dialog hands its content to the payment UI host and
 * keeps the returned entry, through which it learns whether it is still open and closes itself. A
 * blank entry only sets the error text; an accepted one closes the dialog before the callback
 * runs. Until open has succeeded, confirming and cancelling do nothing.
 */
#include "vendors/supay/supay_dialogs.h"

#include "enums/vendor_logo.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace payment::supay {

namespace {
namespace supay_dialogs {

constexpr int s_logoHeight = 50;
constexpr int s_logoGap = 30;
// Big enough for a finger on the till's screen.
constexpr int s_touchHeight = 48;

// Hands back the layout through the reference parameter; the content widget owns it. The content
// itself has no parent yet and is meant to be passed to openModal.
QWidget *frame(const QString &name, QVBoxLayout *&layout)
{
    auto *content = new QWidget;
    content->setObjectName(name);
    content->setMinimumWidth(320);
    layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    return content;
}

void addLogo(QWidget *content, QVBoxLayout *layout)
{
    auto *logo = new QLabel(content);
    logo->setAlignment(Qt::AlignCenter);
    const QPixmap picture(vendorLogoPath(Vendor::supay));
    // A picture that cannot be loaded gives a null pixmap; the name then stands in its place.
    if (!picture.isNull())
        logo->setPixmap(picture.scaledToHeight(s_logoHeight, Qt::SmoothTransformation));
    else
        logo->setText(QStringLiteral("Supay"));
    logo->setMinimumHeight(s_logoHeight);
    layout->addWidget(logo);
    // The layout already puts its spacing of 12 between the logo and the next widget, so 30 - 12 =
    // 18 is added to reach the full gap of 30.
    layout->addSpacing(s_logoGap - layout->spacing());
}

// The error label starts empty below the field and is handed back through the last parameter. As a
// QPointer it turns null when the content is destroyed, which the error accessors of both dialogs
// rely on.
QLineEdit *addField(QWidget *content, QVBoxLayout *layout, const QString &label,
                    const QString &value, QPointer<QLabel> &error)
{
    auto *caption = new QLabel(label, content);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    auto *field = new QLineEdit(value, content);
    field->setMinimumHeight(s_touchHeight);
    layout->addWidget(field);
    error = new QLabel(content);
    error->setStyleSheet(QStringLiteral("color: #c62828;"));
    error->setWordWrap(true);
    layout->addWidget(error);
    return field;
}

QPushButton *addButton(QWidget *content, QHBoxLayout *row, const QString &text)
{
    auto *button = new QPushButton(text, content);
    button->setMinimumHeight(s_touchHeight);
    button->setMinimumWidth(96);
    // Inside a QDialog, Enter can press an auto-default button, so the scanner's closing Enter
    // could otherwise trigger Cancel.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

} // namespace supay_dialogs
} // namespace

using namespace supay_dialogs;

SupayScanDialog::SupayScanDialog(std::function<void(const QString &)> entered,
                                 std::function<void()> cancelled)
    : m_entered(std::move(entered))
    , m_cancelled(std::move(cancelled))
{
}

// Destruction closes the dialog without running either callback.
SupayScanDialog::~SupayScanDialog()
{
    close();
}

bool SupayScanDialog::open(QPointer<QWidget> context)
{
    PaymentUiHost *host = paymentUiHost();
    if (!host)
        return false;
    host->dismissLoading();
    QVBoxLayout *layout = nullptr;
    QWidget *content = frame(QStringLiteral("supayScanDialog"), layout);
    addLogo(content, layout);
    m_field = addField(content, layout, label, QString(), m_error);
    m_field->setObjectName(QStringLiteral("supayScanField"));
    QObject::connect(m_field, &QLineEdit::returnPressed, this, [this] { submit(); });
    auto *row = new QHBoxLayout;
    QPushButton *cancelButton = addButton(content, row, QStringLiteral("Cancel"));
    QObject::connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    layout->addLayout(row);
    m_entry = host->openModal(context, content);
    if (!m_entry)
        return false;
    // The scanner types into the field from the first moment.
    QPointer<QLineEdit> field = m_field;
    // Focus is also asked for once the event loop runs again, because showing the window can move
    // it after the direct call below. The field may be gone by then, hence the guarded pointer.
    QTimer::singleShot(0, field, [field] {
        if (field)
            field->setFocus(Qt::OtherFocusReason);
    });
    m_field->setFocus(Qt::OtherFocusReason);
    return true;
}

bool SupayScanDialog::isOpen() const
{
    return m_entry && m_entry->isOpen();
}

void SupayScanDialog::submit()
{
    if (!isOpen() || !m_field)
        return;
    // Trimming serves only the test for a blank entry: "  " is turned down, while " 123 " is
    // handed on with its blanks.
    const QString code = m_field->text();
    if (code.trimmed().isEmpty()) {
        m_error->setText(emptyText);
        return;
    }
    m_error->clear();
    // A local copy stays valid should closing or the callback destroy this dialog; no member is
    // touched after the close.
    const auto entered = m_entered;
    close();
    if (entered)
        entered(code);
}

void SupayScanDialog::enter(const QString &code)
{
    if (!m_field)
        return;
    m_field->setText(code);
    submit();
}

void SupayScanDialog::cancel()
{
    // A cancel that follows an accepted code finds the dialog closed, so it does not report a
    // second outcome.
    if (!isOpen())
        return;
    const auto cancelled = m_cancelled;
    close();
    if (cancelled)
        cancelled();
}

void SupayScanDialog::close()
{
    if (m_entry && m_entry->isOpen())
        m_entry->close();
}

SupaySettingsDialog::SupaySettingsDialog(QString mchId,
                                         std::function<void(const QString &)> saved)
    : m_initial(std::move(mchId))
    , m_saved(std::move(saved))
{
}

SupaySettingsDialog::~SupaySettingsDialog()
{
    if (m_entry && m_entry->isOpen())
        m_entry->close();
}

bool SupaySettingsDialog::open(QPointer<QWidget> context)
{
    PaymentUiHost *host = paymentUiHost();
    if (!host)
        return false;
    QVBoxLayout *layout = nullptr;
    QWidget *content = frame(QStringLiteral("supaySettingsDialog"), layout);
    auto *title = new QLabel(QStringLiteral("Settings"), content);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    title->setFont(font);
    layout->addWidget(title);
    addLogo(content, layout);
    m_field = addField(content, layout, label, m_initial, m_error);
    m_field->setObjectName(QStringLiteral("supayMerchantField"));
    // The hints only steer an on-screen keyboard; they do not restrict what can be typed.
    m_field->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhPreferNumbers);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    QPushButton *cancelButton = addButton(content, row, QStringLiteral("Cancel"));
    QPushButton *saveButton = addButton(content, row, QStringLiteral("Save"));
    QObject::connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    QObject::connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    // The keyboard's "next" leads to Save.
    QObject::connect(m_field, &QLineEdit::returnPressed, saveButton,
                     [saveButton] { saveButton->setFocus(Qt::TabFocusReason); });
    layout->addLayout(row);
    m_entry = host->openModal(context, content);
    return m_entry != nullptr;
}

bool SupaySettingsDialog::isOpen() const
{
    return m_entry && m_entry->isOpen();
}

void SupaySettingsDialog::save()
{
    if (!isOpen() || !m_field)
        return;
    const QString id = m_field->text().trimmed();
    if (id.isEmpty()) {
        m_error->setText(emptyText);
        return;
    }
    m_error->clear();
    // Copied before closing for the same reason as in the scan dialog: the callback must outlive
    // this object.
    const auto saved = m_saved;
    m_entry->close();
    if (saved)
        saved(id);
}

// Unlike the scan dialog, this one has no callback for a cancel; the id in use simply stays as it
// was.
void SupaySettingsDialog::cancel()
{
    if (m_entry && m_entry->isOpen())
        m_entry->close();
}

} // namespace payment::supay
