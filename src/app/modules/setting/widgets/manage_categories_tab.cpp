/*
 * Lays out the products panel: a heading row, a bar of category tabs and a stack with one
 * scrolling page per category. Tabs and pages are tied together by index alone, so both are filled
 * in one loop over categories(). Changing the tab then switches the stack through a signal
 * connection, with no slot of this class between them.
 */
#include "manage_categories_tab.h"

#include "modules/setting/widgets/edit_food.h"
#include "modules/setting/widgets/setting_icons.h"

#include "core/theme/app_styles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

// The order here is the order of the tabs. The list is built on the first call and lives until the
// program ends, so the returned reference stays valid.
const QStringList &ManageCategoriesTab::categories()
{
    static const QStringList s_categories{
        QStringLiteral("Hot Dishes"), QStringLiteral("Cold Dishes"), QStringLiteral("Soup"),
        QStringLiteral("Grill"),      QStringLiteral("Appetizer"),   QStringLiteral("Dessert")};
    return s_categories;
}

ManageCategoriesTab::ManageCategoriesTab(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("manageCategoriesTab"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 0);
    column->setSpacing(12);

    auto *bar = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Products Management"));
    AppTextStyle::largeSemibold().applyTo(title);
    bar->addWidget(title, 1);
    auto *manage = new QWidget;
    manage->setObjectName(QStringLiteral("manageCategories"));
    manage->setAttribute(Qt::WA_StyledBackground);
    manage->setStyleSheet(
        QStringLiteral("#manageCategories { border: 1px solid %1; border-radius: 8px; }")
            .arg(cssColour(AppColorStyle::line())));
    auto *manageRow = new QHBoxLayout(manage);
    manageRow->setContentsMargins(12, 8, 12, 8);
    auto *listIcon = new QLabel;
    listIcon->setPixmap(SettingIcons::icon(SettingIcons::Kind::list, 20, AppColorStyle::highlight())
                            .pixmap(20, 20));
    manageRow->addWidget(listIcon);
    auto *manageText = new QLabel(QStringLiteral("Manage Categories"));
    AppTextStyle::normalMedium().applyTo(manageText);
    manageRow->addWidget(manageText);
    bar->addWidget(manage);
    column->addLayout(bar);

    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("dishCategories"));
    m_tabs->setDrawBase(true);
    // Tabs keep the width of their text instead of stretching over the whole bar.
    m_tabs->setExpanding(false);
    m_tabs->setStyleSheet(
        QStringLiteral("QTabBar::tab { padding: 10px 16px; color: %1; border: none; }"
                       "QTabBar::tab:selected { color: %2; border-bottom: 3px solid %2; }")
            .arg(cssColour(AppColorStyle::highlight()), cssColour(AppColorStyle::primary())));
    AppTextStyle::normalMedium().applyTo(m_tabs);
    auto *pages = new QStackedWidget;
    // A tab and its page are added together, so index 2 is "Soup" in both. Adding to only one of
    // them would shift every later pair.
    for (const QString &category : categories()) {
        m_tabs->addTab(category);
        pages->addWidget(dishPage());
    }
    // Connected after the filling, which needs no signal: the first tab and the first page each
    // become current at index 0 when they are added.
    connect(m_tabs, &QTabBar::currentChanged, pages, &QStackedWidget::setCurrentIndex);
    column->addWidget(m_tabs);
    column->addWidget(pages, 1);
}

// Makes a fresh set of widgets on each call, because a widget can sit in only one parent and so
// the pages cannot share their cards.
QWidget *ManageCategoriesTab::dishPage()
{
    auto *scroll = new QScrollArea;
    // Lets the content follow the width of the view, so the three columns grow and shrink with it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(0, 8, 0, 8);
    grid->setSpacing(16);

    auto *add = new QWidget;
    add->setObjectName(QStringLiteral("addDish"));
    add->setAttribute(Qt::WA_StyledBackground);
    add->setStyleSheet(QStringLiteral("#addDish { border: 1px dashed %1; border-radius: 12px; }")
                           .arg(cssColour(AppColorStyle::primary())));
    auto *addColumn = new QVBoxLayout(add);
    addColumn->addStretch(1);
    auto *plus = new QLabel;
    plus->setPixmap(
        SettingIcons::icon(SettingIcons::Kind::plus, 28, AppColorStyle::primary()).pixmap(28, 28));
    addColumn->addWidget(plus, 0, Qt::AlignHCenter);
    auto *addText = new QLabel(QStringLiteral("Add new dish"));
    AppTextStyle::normalMedium().withColor(AppColorStyle::primary()).applyTo(addText);
    addColumn->addWidget(addText, 0, Qt::AlignHCenter);
    addColumn->addStretch(1);

    // The tile for a new dish takes the first of six cells, and the five cards fill the rest row
    // by row.
    grid->addWidget(add, 0, 0);
    grid->addWidget(new EditFood, 0, 1);
    grid->addWidget(new EditFood(QStringLiteral("food_2.png"),
                                 QStringLiteral("Salted Pasta with mushroom sauce")),
                    0, 2);
    // With no name given, this card and the two after it show EditFood's default name under their
    // own pictures.
    grid->addWidget(new EditFood(QStringLiteral("food_3.png")), 1, 0);
    grid->addWidget(new EditFood(QStringLiteral("food_4.png")), 1, 1);
    grid->addWidget(new EditFood(QStringLiteral("food_5.png")), 1, 2);
    // Equal stretches share the spare width evenly, so a long dish name does not widen its column
    // at the others' expense.
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    // Set last, since a scroll area needs the content's layout in place before it takes the
    // widget.
    scroll->setWidget(content);
    return scroll;
}
