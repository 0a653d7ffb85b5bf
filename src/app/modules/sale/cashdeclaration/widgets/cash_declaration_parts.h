#pragma once

#include "global_widgets/buttons/app_button.h"

#include <QString>

#include <functional>

class QFrame;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

// The pieces the declaration dialogs share.
namespace CashDeclarationParts {

// A thin grey line across (or down) its parent.
QFrame *line(QWidget *parent, bool vertical = false);
// A button of the kind with the translated key as its label and object name.
AppButton *button(Buttons kind, const char *key, std::function<void()> onPressed, QWidget *parent);
// The buttons at the right end of a row.
QHBoxLayout *buttonRow(std::initializer_list<AppButton *> buttons);

// A declaration dialog's frame, at its design width but never wider than the
// dialog layer leaves inside the window: the body scrolls once the window is
// too short for it (a phone held upright), the buttons stay in view under it.
struct DialogFrame {
    QVBoxLayout *body;
    QVBoxLayout *outer;
    int innerWidth;
};
DialogFrame dialogFrame(QWidget *dialog, qreal designWidth, int spacing);
// The buttons under the body: in a row at its right end, or on a phone where
// the row is too narrow for them, one under the other across the dialog.
void addButtons(const DialogFrame &frame, std::initializer_list<AppButton *> buttons);
// A label and its value at the right, as the summary rows show them.
QLabel *valueRow(QBoxLayout *column, const QString &caption, const char *name, QWidget *parent,
                 const QColor &captionColour = {});

} // namespace CashDeclarationParts
