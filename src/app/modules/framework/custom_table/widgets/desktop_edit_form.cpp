/*
 * Shows the form for a desktop's name, rows and columns, and hands its result over by closing the
 * dialog around it. Saving runs check first; a failure shows a message and leaves the form open,
 * while deleting closes without a check. Both close with a list of four strings, an action word
 * and then name, rows and columns, so the first entry tells them apart. The close button passes no
 * such list.
 */
#include "desktop_edit_form.h"

#include "core/guarded_zone.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/framework/custom_table/widgets/text_input_widget.h"
#include "utils/text_tables.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The key is looked up in the text table; the star in front marks a field that check refuses when
// empty.
QLabel *requiredLabel(const char *key, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("* ") + Texts::lookup(QString::fromLatin1(key)), parent);
    AppTextStyle::normalMedium().applyTo(label);
    return label;
}

QLineEdit *field(const QString &text, const char *name, bool editable, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Read-only rather than disabled, so the text can still be selected and copied.
    edit->setReadOnly(!editable);
    textFieldInputDecoration(edit, editable);
    return edit;
}

} // namespace

DesktopEditForm::DesktopEditForm(const DesktopFormValues &values, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("desktopEditForm"));
    const bool mobile = ScreenUnits::instance()->isMobile();
    setFixedWidth(mobile ? 340 : int(ScreenUnits::w(520)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(Texts::lookup(QStringLiteral("desktop.edit_desktop")), this);
    AppTextStyle::largeMedium().applyTo(title);
    header->addWidget(title, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("close"));
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    close->setStyleSheet(QStringLiteral("color: #B3B3B3; font-size: 18px;"));
    connect(close, &QToolButton::clicked, this, [this] { DialogHandle::of(this).close(); });
    header->addWidget(close);
    column->addLayout(header);

    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 12, 0, 12);
    grid->setVerticalSpacing(8);
    grid->setHorizontalSpacing(16);
    m_name = field(values.name, "name", true, body);
    // Counts that cannot be edited are still checked and handed over on saving, so they need valid
    // values from the start.
    m_rows = field(values.rows, "rows", values.countsEditable, body);
    m_columns = field(values.columns, "columns", values.countsEditable, body);
    grid->addWidget(requiredLabel("desktop.name", body), 0, 0, 1, 2);
    grid->addWidget(m_name, 1, 0, 1, 2);
    grid->addWidget(requiredLabel("desktop.rows", body), 2, 0);
    grid->addWidget(requiredLabel("desktop.columns", body), 2, 1);
    grid->addWidget(m_rows, 3, 0);
    grid->addWidget(m_columns, 3, 1);
    auto *scroll = new QScrollArea(this);
    // Lets the body follow the width of the scroll area instead of keeping its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    // The stretch gives spare height to the fields, and only they scroll; title and buttons stay
    // in view.
    column->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    AppButtonSettings saveSettings;
    saveSettings.text = Texts::lookup(QStringLiteral("save"));
    saveSettings.radius = 10;
    saveSettings.height = 44;
    saveSettings.onPressed = [this] { save(); };
    if (values.deleteShown) {
        // A copy, so both buttons share radius and height while saveSettings keeps its own text
        // and handler for the save button below.
        AppButtonSettings deleteSettings = saveSettings;
        deleteSettings.text = Texts::lookup(QStringLiteral("desktop.delete"));
        deleteSettings.onPressed = [this] { remove(); };
        auto *deleteButton = new AppButton(Buttons::secondary, deleteSettings, this);
        deleteButton->setObjectName(QStringLiteral("delete"));
        buttons->addWidget(deleteButton, 1);
        auto *saveButton = new AppButton(Buttons::primary, saveSettings, this);
        saveButton->setObjectName(QStringLiteral("save"));
        buttons->addWidget(saveButton, 1);
    } else {
        // Alone, "save" is wider and centred.
        saveSettings.width = mobile ? 220 : ScreenUnits::w(260);
        auto *saveButton = new AppButton(Buttons::primary, saveSettings, this);
        saveButton->setObjectName(QStringLiteral("save"));
        buttons->addStretch();
        buttons->addWidget(saveButton);
        buttons->addStretch();
    }
    column->addLayout(buttons);
    setMinimumHeight(300);
}

// Returns the text key of the first failure, or an empty string when all fields pass. The order
// decides which message appears when several fields are wrong.
QString DesktopEditForm::check()
{
    if (m_name->text().isEmpty())
        return QStringLiteral("desktop.name_empty");
    if (m_rows->text().isEmpty())
        return QStringLiteral("desktop.row_empty");
    if (m_columns->text().isEmpty())
        return QStringLiteral("desktop.column_empty");
    // Not a whole number reads as 0 and is refused as such.
    const int rows = m_rows->text().trimmed().toInt();
    const int columns = m_columns->text().trimmed().toInt();
    // Both "3.5" and "abc" end here as 0. The field is cleared, which fits the message for an
    // empty one.
    if (rows <= 0) {
        m_rows->clear();
        return QStringLiteral("desktop.row_empty");
    }
    if (columns <= 0) {
        m_columns->clear();
        return QStringLiteral("desktop.column_empty");
    }
    // A count of 10 passes and 11 is refused; here the typed numbers stay in the fields.
    if (rows > 10 || columns > 10)
        return QStringLiteral("desktop.over_max_count");
    return {};
}

void DesktopEditForm::save()
{
    const QString failure = check();
    if (!failure.isEmpty()) {
        // The message is looked up from the key, and returning without closing keeps what was
        // typed.
        GuardedZone::start(AppDialog::showMessageDialog(Texts::lookup(failure)));
        return;
    }
    // The counts go out as typed text, not as the numbers that check read, so the receiver has to
    // convert them.
    DialogHandle::of(this).close(
        QStringList{QStringLiteral("save"), m_name->text(), m_rows->text(), m_columns->text()});
}

void DesktopEditForm::remove()
{
    // Nothing is checked here, so the name and counts may be empty or not numbers. The list keeps
    // the same shape as for saving.
    DialogHandle::of(this).close(
        QStringList{QStringLiteral("delete"), m_name->text(), m_rows->text(), m_columns->text()});
}
