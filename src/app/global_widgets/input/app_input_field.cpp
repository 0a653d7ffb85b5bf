#include "app_input_field.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/keyboard/custom_keyboard.h"
#include "core/responsive.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

// Our own eye: open while the text is hidden, struck through while shown.
QIcon eyeIcon(bool struck, QColor colour)
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 3.5));
    QPainterPath lid;
    lid.moveTo(4, 24);
    lid.quadTo(24, 4, 44, 24);
    lid.quadTo(24, 44, 4, 24);
    painter.drawPath(lid);
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(24, 24), 6, 6);
    if (struck)
        painter.drawLine(QPointF(8, 40), QPointF(40, 8));
    return QIcon(pixmap);
}

} // namespace

void SelectAllLineEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (isEnabled()) {
        selectAll();
        emit tapped();
    }
}

GenericTextfield::GenericTextfield(GenericTextfieldSettings settings, const QString &keyboardType,
                                   bool obscureText, QWidget *parent)
    : QWidget(parent)
    , m_settings(std::move(settings))
    , m_edit(new SelectAllLineEdit(this))
    , m_obscured(obscureText)
{
    setObjectName(QStringLiteral("inputField"));
    setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(4);
    const QMargins padding = m_settings.contentPadding.value_or(
        QMargins(qRound(ScreenUnits::w(12)), qRound(ScreenUnits::h(15)), qRound(ScreenUnits::w(12)),
                 qRound(ScreenUnits::h(13))));
    row->setContentsMargins(padding);
    if (!m_settings.icon.isNull()) {
        auto *icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("prefixIcon"));
        icon->setPixmap(m_settings.icon.pixmap(20, 20));
        row->addWidget(icon);
    }
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setText(m_settings.initialText);
    m_edit->setPlaceholderText(m_settings.hintText);
    m_edit->setAlignment(m_settings.textAlign | Qt::AlignVCenter);
    m_edit->setFrame(false);
    m_edit->setEnabled(m_settings.enabled);
    if (!keyboardType.isEmpty())
        CustomKeyboards::setInputType(m_edit, keyboardType);
    row->addWidget(m_edit, 1);

    const int suffixHeight = Responsive::isMobile(parent) ? 30 : 40;
    if (m_settings.suffix) {
        m_settings.suffix->setParent(this);
        m_settings.suffix->setMaximumHeight(suffixHeight);
        row->addWidget(m_settings.suffix);
    } else if (m_obscured) {
        m_eye = new QToolButton(this);
        m_eye->setObjectName(QStringLiteral("eye"));
        m_eye->setAutoRaise(true);
        m_eye->setFocusPolicy(Qt::NoFocus);
        m_eye->setMaximumHeight(suffixHeight);
        m_eye->setIconSize(QSize(22, 22));
        connect(m_eye, &QToolButton::clicked, this, [this] { setObscured(!m_obscured); });
        row->addWidget(m_eye);
    }
    if (!m_settings.suffixText.isEmpty()) {
        m_suffixText = new QLabel(m_settings.suffixText, this);
        m_suffixText->setObjectName(QStringLiteral("suffixText"));
        row->addWidget(m_suffixText);
    }
    if (m_settings.width)
        setFixedWidth(qRound(*m_settings.width));

    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_settings.onChanged)
            m_settings.onChanged(text);
    });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        if (m_settings.onSubmitted)
            m_settings.onSubmitted(m_edit->text());
    });
    connect(AppTheme::notifier(), &AppTheme::changed, this, &GenericTextfield::restyle);
    setObscured(m_obscured);
}

QColor GenericTextfield::resolvedFill() const
{
    if (!m_settings.enabled || !m_settings.fillColor.isValid())
        return Qt::transparent;
    return m_settings.fillColor;
}

void GenericTextfield::setObscured(bool obscured)
{
    m_obscured = obscured;
    m_edit->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    if (m_eye)
        m_eye->setIcon(eyeIcon(!obscured, AppColorStyle::hint()));
    restyle();
}

void GenericTextfield::restyle()
{
    const TextStyle style = m_settings.style.value_or(AppTextStyle::normalRegular());
    const qreal radius = m_settings.radius.value_or(ScreenUnits::w(8));
    const QString border = m_settings.borderless
                               ? QStringLiteral("border: none;")
                               : QStringLiteral("border: 1px solid %1; border-radius: %2px;")
                                     .arg(cssColour(AppColorStyle::line()))
                                     .arg(radius);
    QColor text = style.color.isValid() ? style.color : AppTheme::current().textColor;
    // Keyed to the class, not the object name, so a field that a screen
    // names for its tests keeps its looks.
    setStyleSheet(QStringLiteral("GenericTextfield { background-color: %1; %2 }\n"
                                 "GenericTextfield QLineEdit { background: transparent; border: none;"
                                 " padding: 0; color: %3; lineedit-password-character: 8226; %4 }\n"
                                 "GenericTextfield QLineEdit:disabled { border: none; color: %5; }\n"
                                 "GenericTextfield QLabel { color: %6; }")
                      .arg(cssColour(resolvedFill()), border, cssColour(text), style.css(),
                           // A display field (disabled, with its own colour) stays readable.
                           cssColour(style.color.isValid() ? style.color : AppColorStyle::hint()),
                           cssColour(AppColorStyle::hint())));
    QPalette colours = m_edit->palette();
    colours.setColor(QPalette::PlaceholderText, QColor(Qt::gray));
    m_edit->setPalette(colours);
}

AppInputField::AppInputField(InputFields kind, GenericTextfieldSettings settings, QWidget *parent)
    : GenericTextfield(
          [&] {
              // A password never shows a suffix text.
              if (kind == InputFields::password)
                  settings.suffixText.clear();
              return std::move(settings);
          }(),
          kind == InputFields::customAlpha    ? QString::fromLatin1(alphaKeyboard)
          : kind == InputFields::customNumber ? QString::fromLatin1(numberKeyboard)
                                              : QString(),
          kind == InputFields::password, parent)
    , m_kind(kind)
{
    if (kind == InputFields::number)
        edit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    else if (kind == InputFields::password)
        edit()->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText |
                                    Qt::ImhSensitiveData);
}

AutoSelectTextField::AutoSelectTextField(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (onSubmitted)
            onSubmitted(text());
    });
}

void AutoSelectTextField::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (onTap)
        onTap();
    QString value = text();
    if (const qsizetype at = value.indexOf(QLatin1String("$ ")); at >= 0) {
        value.remove(at, 2);
        setText(value);
    }
    selectAll();
}
