/*
 * Builds the two HuePay dialogs, one taking the customer's payment code and one editing the
 * merchant settings, and shows them through the PaymentUiHost. Each open() lays out a content
 * widget with the helpers below, hands it to openModal() and keeps the returned entry for closing.
 * The widgets are held by QPointer, so a method called after they are gone finds null and not a
 * dangling pointer. Results reach the owner through the callbacks given to the constructor, and a
 * dialog closes itself before it reports a result or a cancel.
 */
#include "vendors/huePay/huepay_dialogs.h"

#include "enums/vendor_logo.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace payment::huepay {
namespace {
namespace huepay_dialogs {

QWidget *card(const QString &name, QVBoxLayout *&layout)
{
    auto *content = new QWidget;
    content->setObjectName(name);
    content->setMinimumWidth(300);
    // The layout handed back through the reference belongs to the content and is deleted with it.
    layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);
    return content;
}

void addTitle(QVBoxLayout *layout, QWidget *content, const QString &text)
{
    auto *title = new QLabel(text, content);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    title->setFont(font);
    layout->addWidget(title);
    layout->addSpacing(12);
}

// The logo 50 high, then a 30 gap.
void addLogo(QVBoxLayout *layout, QWidget *content)
{
    auto *logo = new QLabel(content);
    logo->setAlignment(Qt::AlignCenter);
    const QPixmap picture(vendorLogoPath(Vendor::huePay));
    // A picture that cannot be loaded leaves the label empty; the minimum height below keeps its
    // place, so the rest of the dialog does not move up.
    if (!picture.isNull())
        logo->setPixmap(picture.scaledToHeight(50, Qt::SmoothTransformation));
    logo->setMinimumHeight(50);
    layout->addWidget(logo);
    layout->addSpacing(30);
}

QLineEdit *addField(QVBoxLayout *layout, QWidget *content, const QString &label,
                    QPointer<QLabel> &error)
{
    layout->addWidget(new QLabel(label, content));
    layout->addSpacing(6);
    auto *field = new QLineEdit(content);
    field->setMinimumHeight(44);
    layout->addWidget(field);
    error = new QLabel(content);
    error->setStyleSheet(QStringLiteral("color: #c62828;"));
    error->setWordWrap(true);
    // A hidden label takes no room in the layout, so the message line appears only once
    // showError() has a text for it.
    error->hide();
    layout->addWidget(error);
    return field;
}

QPushButton *button(QWidget *content, const QString &text)
{
    auto *b = new QPushButton(text, content);
    b->setMinimumHeight(44);
    b->setMinimumWidth(96);
    return b;
}

void showError(const QPointer<QLabel> &label, const QString &text)
{
    // The label goes with the dialog's content, which can be deleted before the dialog object.
    if (!label)
        return;
    label->setText(text);
    // An empty text hides the line again.
    label->setVisible(!text.isEmpty());
}

} // namespace huepay_dialogs
} // namespace

using namespace huepay_dialogs;

HuePayScanDialog::HuePayScanDialog(std::function<void(const QString &)> onCode,
                                   std::function<void()> onCancel)
    : m_onCode(std::move(onCode))
    , m_onCancel(std::move(onCancel))
{
}

HuePayScanDialog::~HuePayScanDialog()
{
    // Closes the modal directly and calls neither callback, so an owner that destroys the dialog
    // must answer its purchase itself.
    if (m_entry)
        m_entry->close();
}

// Returns false without calling a callback when there is no host or the host gives no entry; the
// caller has to report that.
bool HuePayScanDialog::open(QPointer<QWidget> context)
{
    PaymentUiHost *host = paymentUiHost();
    if (!host)
        return false;
    QVBoxLayout *layout = nullptr;
    QWidget *content = card(QStringLiteral("huePayScanDialog"), layout);
    addLogo(layout, content);
    m_field = addField(layout, content, fieldLabel, m_error);
    // With this object as the context, Qt drops the connection when the dialog is destroyed, so
    // the lambda cannot run on a dead one.
    QObject::connect(m_field, &QLineEdit::returnPressed, this, [this] { submit(); });
    layout->addSpacing(18);
    auto *row = new QHBoxLayout;
    row->addStretch();
    QPushButton *cancelButton = button(content, QStringLiteral("Cancel"));
    QObject::connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    row->addWidget(cancelButton);
    row->addStretch();
    layout->addLayout(row);
    m_entry = host->openModal(context, content);
    // The field takes the focus so that a scanner that types its code and ends with Enter needs no
    // click first.
    if (m_field)
        m_field->setFocus();
    return m_entry != nullptr;
}

void HuePayScanDialog::close()
{
    // Set before closing, so that a later Enter or Cancel does nothing and at most one of the two
    // callbacks is called, once.
    m_done = true;
    if (m_entry)
        m_entry->close();
}

void HuePayScanDialog::submit()
{
    if (m_done)
        return;
    const QString code = m_field ? m_field->text().trimmed() : QString();
    // An entry of blanks counts as empty after trimming. The dialog stays open and m_done stays
    // false, so the next scan is accepted.
    if (code.isEmpty()) {
        showError(m_error, invalidText);
        return;
    }
    close();
    if (m_onCode)
        m_onCode(code);
}

void HuePayScanDialog::cancel()
{
    if (m_done)
        return;
    close();
    if (m_onCancel)
        m_onCancel();
}

HuePaySettingsDialog::HuePaySettingsDialog(QString clientId, QString methodType, Actions actions)
    : m_clientId(std::move(clientId))
    , m_methodType(std::move(methodType))
    , m_actions(std::move(actions))
    , m_choices(huePayMenuList())
{
}

HuePaySettingsDialog::~HuePaySettingsDialog()
{
    if (m_entry)
        m_entry->close();
}

bool HuePaySettingsDialog::open(QPointer<QWidget> context)
{
    PaymentUiHost *host = paymentUiHost();
    if (!host)
        return false;
    QVBoxLayout *layout = nullptr;
    QWidget *content = card(QStringLiteral("huePaySettingsDialog"), layout);
    addTitle(layout, content, QStringLiteral("Settings"));
    addLogo(layout, content);
    m_merchant = addField(layout, content, merchantLabel, m_error);
    m_merchant->setText(m_clientId);
    m_merchant->setInputMethodHints(Qt::ImhNoPredictiveText);
    layout->addSpacing(10);
    auto *methodRow = new QHBoxLayout;
    methodRow->addWidget(new QLabel(QStringLiteral("Select payment: "), content));
    m_methods = new QComboBox(content);
    m_methods->setMinimumHeight(44);
    for (const HuePayMethodChoice &choice : std::as_const(m_choices))
        m_methods->addItem(choice.label, choice.value);
    // A stored method that is not among the choices leaves -1, which shows no selection. Without
    // the explicit index the box would show its first entry, as Qt selects that when it is added.
    int current = -1;
    for (int i = 0; i < m_choices.size(); ++i) {
        if (m_choices[i].value == m_methodType)
            current = i;
    }
    // Done before the signal is connected, so opening the dialog reports no choice.
    m_methods->setCurrentIndex(current);
    QObject::connect(m_methods, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QString method = index >= 0 ? m_choices.value(index).value : QString();
        // Choosing the method already in force is not reported again.
        if (method == m_methodType)
            return;
        m_methodType = method;
        if (m_actions.choose)
            m_actions.choose(method);
    });
    methodRow->addWidget(m_methods, 1);
    auto *methodBox = new QWidget(content);
    methodBox->setLayout(methodRow);
    methodRow->setContentsMargins(0, 0, 0, 0);
    methodBox->setMaximumWidth(300);
    layout->addWidget(methodBox);
    layout->addSpacing(18);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    QPushButton *cancelButton = button(content, QStringLiteral("Cancel"));
    QPushButton *saveButton = button(content, QStringLiteral("Save"));
    QObject::connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    QObject::connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    row->addWidget(cancelButton);
    row->addWidget(saveButton);
    layout->addLayout(row);
    m_entry = host->openModal(context, content);
    return m_entry != nullptr;
}

QStringList HuePaySettingsDialog::methodLabels() const
{
    QStringList labels;
    for (const HuePayMethodChoice &choice : m_choices)
        labels.append(choice.label);
    return labels;
}

void HuePaySettingsDialog::choose(int index)
{
    // With the box there, its signal does the work, and an unchanged index reports nothing. Before
    // open(), or once the box is gone, the choice is recorded and reported directly below.
    if (m_methods) {
        m_methods->setCurrentIndex(index);
        return;
    }
    const QString method = index >= 0 ? m_choices.value(index).value : QString();
    m_methodType = method;
    if (m_actions.choose)
        m_actions.choose(method);
}

void HuePaySettingsDialog::close()
{
    if (m_entry)
        m_entry->close();
}

void HuePaySettingsDialog::save()
{
    // Without the field the id given to the constructor is saved.
    const QString clientId = m_merchant ? m_merchant->text().trimmed() : m_clientId.trimmed();
    if (clientId.isEmpty()) {
        showError(m_error, invalidText);
        return;
    }
    // Copied out first, so that the call after close() no longer depends on a member of this
    // dialog.
    const auto save = m_actions.save;
    close();
    if (save)
        save(clientId);
}

void HuePaySettingsDialog::cancel()
{
    // Copied before closing for the same reason as in save().
    const auto cancelled = m_actions.cancel;
    close();
    if (cancelled)
        cancelled();
}

} // namespace payment::huepay
