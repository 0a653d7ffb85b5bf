#pragma once

#include <QString>
#include <QWidget>

#include <optional>

// A dish card of the demo: its picture framed, its name in at most two
// lines, a price line and an "Edit dish" button that does nothing.
class EditFood : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *defaultPicture = "food.png";

    explicit EditFood(std::optional<QString> picture = std::nullopt,
                      std::optional<QString> name = std::nullopt, QWidget *parent = nullptr);

    static QString defaultName();
};
