/*
 * Takes the product background's starting colour from the theme at construction.
 */
#include "home_state.h"

#include "core/theme/app_styles.h"

HomeState::HomeState(QObject *parent)
    : QObject(parent)
    , productBackground(AppColorStyle::backgroundNormal())
{
}
