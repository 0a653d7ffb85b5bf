#pragma once

#include "core/theme/app_styles.h"

#include <QLabel>

// A label of the panels in one text style, named for the tests when a name is given.
inline QLabel *styledLabel(const QString &text, const TextStyle &style, const char *name = nullptr)
{
    auto *shown = new QLabel(text);
    style.applyTo(shown);
    if (name)
        shown->setObjectName(QString::fromLatin1(name));
    return shown;
}
