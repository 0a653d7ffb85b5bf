#include "app_dialog_form.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "core/responsive.h"
#include "core/guarded_zone.h"

#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

AppButton *formButton(Buttons kind, const QString &name, const QString &key, qreal width,
                      std::optional<qreal> height, std::function<void()> onPressed)
{
    AppButtonSettings settings;
    settings.text = Texts::lookup(key);
    settings.width = width;
    settings.height = height;
    settings.onPressed = std::move(onPressed);
    auto *button = new AppButton(kind, settings);
    button->setObjectName(name);
    return button;
}

} // namespace

AppDialogForm::AppDialogForm(QWidget *header, QWidget *body, QWidget *footer,
                             AppDialogFormSettings settings, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("appDialogForm"));
    setFixedSize(qRound(settings.width.value_or(ScreenUnits::w(620))),
                 qRound(settings.height.value_or(ScreenUnits::h(400))));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(qRound(ScreenUnits::w(16)), qRound(ScreenUnits::h(8)),
                               qRound(ScreenUnits::w(16)), 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop);
    header->setParent(this);
    column->addWidget(header);
    column->addSpacing(10);
    if (!settings.hideDivider) {
        m_divider = new QWidget(this);
        m_divider->setObjectName(QStringLiteral("divider"));
        m_divider->setFixedHeight(1);
        m_divider->setAttribute(Qt::WA_StyledBackground);
        m_divider->setStyleSheet(
            QStringLiteral("#divider { background-color: %1; }").arg(cssColour(AppColorStyle::line())));
        column->addWidget(m_divider);
    }
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("formBody"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_scroll->setWidget(body);
    column->addWidget(m_scroll, 1);
    column->addSpacing(qRound(ScreenUnits::h(16)));
    footer->setParent(this);
    column->addWidget(footer);
}

InputDialogForm::InputDialogForm(const QString &title, SubmitCheck check, QWidget *parent)
    : QWidget(parent)
    , m_check(std::move(check))
{
    setObjectName(QStringLiteral("inputDialogForm"));
    auto *heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("title"));
    AppTextStyle::normalMedium().withColor(AppTheme::current().textColor).applyTo(heading);

    auto *body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    GenericTextfieldSettings settings;
    settings.onSubmitted = [this](const QString &) { submit(); };
    m_field = new AppInputField(InputFields::text, settings, body);
    m_field->setFixedHeight(qRound(ScreenUnits::h(60)));
    bodyColumn->addWidget(m_field, 0, Qt::AlignTop);
    bodyColumn->addStretch();

    auto *footer = new QWidget;
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(qRound(ScreenUnits::w(8)));
    row->addStretch();
    row->addWidget(formButton(Buttons::action, QStringLiteral("cancel"), QStringLiteral("cancel"),
                              ScreenUnits::w(140), ScreenUnits::h(48),
                              [this] { DialogHandle::of(this).close(); }));
    row->addWidget(formButton(Buttons::primary, QStringLiteral("ok"), QStringLiteral("ok"),
                              ScreenUnits::w(140), ScreenUnits::h(48), [this] { submit(); }));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    AppDialogFormSettings size;
    size.width = ScreenUnits::w(480);
    size.height = ScreenUnits::h(200);
    outer->addWidget(new AppDialogForm(heading, body, footer, size, this));
}

void InputDialogForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The cashier types at once; after the dialog's own entry took the focus.
    QPointer<QLineEdit> edit = m_field->edit();
    QMetaObject::invokeMethod(
        this, [edit] {
            if (edit)
                edit->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

void InputDialogForm::submit()
{
    if (m_checking)
        return;
    m_field->edit()->setFocus(Qt::OtherFocusReason);
    GuardedZone::start(runCheck(m_field->text()));
}

QCoro::Task<> InputDialogForm::runCheck(QString text)
{
    if (!m_check)
        co_return;
    QPointer<InputDialogForm> self(this);
    m_checking = true;
    const bool accepted = co_await m_check(std::move(text));
    if (!self)
        co_return;
    m_checking = false;
    if (!accepted)
        co_return;
    m_field->edit()->clearFocus();
    DialogHandle::of(this).close();
}

bool isValidEmailAddress(const QString &text)
{
    static const QRegularExpression address(QStringLiteral(
        // Local part: dot-separated atoms, or one quoted string.
        R"(^(?:[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*)"
        R"(|"(?:[^"\\\r\n]|\\.)*")@)"
        // Domain: labels of letters, digits and inner hyphens, or a literal.
        R"((?:(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?\.)*)"
        R"([A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)"
        R"(|\[(?:(?:25[0-5]|2[0-4]\d|1?\d?\d)(?:\.(?:25[0-5]|2[0-4]\d|1?\d?\d)){3})"
        R"(|IPv6:[0-9A-Fa-f:.]+)\])$)"));
    return text.size() < 255 && address.match(text).hasMatch();
}

EmailDialogWidget::EmailDialogWidget(const QString &startAddress, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("emailDialog"));
    const bool mobile = Responsive::isMobile(QSize(ScreenUnits::instance()->windowSize()));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(qRound(ScreenUnits::h(32)));

    GenericTextfieldSettings settings;
    settings.initialText = startAddress;
    settings.hintText = Texts::lookup(QStringLiteral("email_address"));
    settings.radius = 0;
    settings.width = mobile ? ScreenUnits::w(480) : ScreenUnits::h(360);
    m_field = new AppInputField(InputFields::text, settings, this);
    auto *fieldBox = new QHBoxLayout;
    const int space = qRound(ScreenUnits::w(16));
    fieldBox->setContentsMargins(space, space, space, space);
    fieldBox->addWidget(m_field, 0, Qt::AlignLeft);
    column->addLayout(fieldBox);
    column->addSpacing(qRound(ScreenUnits::h(16)));

    const qreal width = mobile ? 100 : ScreenUnits::h(120);
    auto *row = new QHBoxLayout;
    row->setSpacing(qRound(ScreenUnits::w(16)));
    row->addStretch();
    row->addWidget(formButton(Buttons::secondary, QStringLiteral("cancel"), QStringLiteral("cancel"),
                              width, std::nullopt, [this] { DialogHandle::of(this).close(); }));
    row->addWidget(formButton(Buttons::primary, QStringLiteral("ok"), QStringLiteral("ok"), width,
                              std::nullopt, [this] { confirm(); }));
    row->addStretch();
    column->addLayout(row);
    column->addSpacing(qRound(ScreenUnits::h(16)));
}

void EmailDialogWidget::confirm()
{
    const QString text = m_field->text();
    if (isValidEmailAddress(text)) {
        DialogHandle::of(this).close(text);
        return;
    }
    GuardedZone::start(AppDialog::showMessageDialog(Texts::lookup(QStringLiteral("email_validate_error"))));
}
