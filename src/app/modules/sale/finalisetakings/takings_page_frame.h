#pragma once

#include <QString>

#include <functional>

#include <memory>

class QFrame;
class QWidget;
class Navigator;
class SalesDialogs;

// The frame both takings pages share: the primary bar with back and a title,
// and an optional text action at its right.
namespace TakingsPageFrame {

struct Action {
    QString text;
    std::function<void()> onPressed;
};

// The bar; action.text empty shows no action.
QWidget *appBar(const QString &title, std::function<void()> onBack, const Action &action = {});
// The page's navigator: its own window's, else the primary window's.
Navigator *navigatorOf(const QWidget *page);
// The bar over the body, filling the page.
void install(QWidget *page, QWidget *bar, QWidget *body);
// A 1-wide line in the theme's line colour.
QFrame *rule(QWidget *parent, bool vertical = false);
// The dialogs given, else the registered ones, else ones that answer nothing.
std::shared_ptr<SalesDialogs> dialogsOr(std::shared_ptr<SalesDialogs> given);

} // namespace TakingsPageFrame
