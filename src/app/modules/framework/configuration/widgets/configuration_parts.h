#pragma once

#include "global_widgets/buttons/app_button.h"
#include "modules/framework/configuration/configuration_state.h"

#include <QList>
#include <QString>

#include <functional>

enum class Buttons;
class AppButton;
class QComboBox;
class QFrame;
class QLabel;
class QWidget;

// Pieces the configuration screen and its dialogs share.
namespace ConfigurationParts {

// The entries' labels, the entry of current chosen; a choice calls chosen with its value.
QComboBox *choiceBox(const char *name, const QList<ConfigurationChoice> &items, const QString &current,
                     std::function<void(const QString &)> chosen, QWidget *parent);
// A heading inside a group, in the small semibold style.
QLabel *subTitle(const QString &text, QWidget *parent);
// The screen's button: rounded, 40 high, named for tests.
AppButton *button(Buttons kind, const QString &text, const char *name, std::function<void()> pressed,
                  QWidget *parent);
// A 1-high line in the theme's line colour.
QFrame *divider(QWidget *parent);
// A dialog's footer button: the key's text, named by the key.
AppButton *footerButton(Buttons kind, const char *key, std::function<void()> pressed, QWidget *parent);

} // namespace ConfigurationParts
