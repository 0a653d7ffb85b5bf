#pragma once

#include <QMargins>
#include <QString>

#include <functional>

class AppInputField;
class HomeController;
class QWidget;

// The product search field of the wide title and of the phone's picker: its
// text is the controller's search text, so both show the same search.
AppInputField *productSearchField(HomeController *controller, QMargins padding,
                                  std::function<void(const QString &)> submit, QWidget *parent = nullptr);

// Loads the products matching the text from every category and hands the
// keyboard back to the scan input.
void searchProducts(HomeController *controller, const QString &text);
