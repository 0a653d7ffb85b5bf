#include "support/screenshot/screenshot_tool.h"

#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/date_field/date_field.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "global_widgets/home_keypad/home_digit_keyboard.h"
#include "global_widgets/popup/popup_window.h"
#include "global_widgets/form/app_dialog_form.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/input/text_input_form.h"
#include "global_widgets/loading/app_loading.h"
#include "global_widgets/loading/loading_dialogs.h"
#include "core/guarded_zone.h"

#include "support/fake_clock.h"

#include "utils/text_tables.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace {
namespace dialogs_screenshot {

struct DialogShot {
    QString variant;
    QString theme;
    QSize size;
    QString language = QStringLiteral("en");
};

QCoro::Task<bool> acceptAll(QString)
{
    co_return true;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    AppTextStyle::smallRegular().withColor(AppColorStyle::hint()).applyTo(label);
    return label;
}

// The page widgets that open nothing by themselves.
QWidget *widgetsPage(const QString &variant)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    if (variant.startsWith(QLatin1String("home_keypad"))) {
        const bool four = variant.endsWith(QLatin1Char('4'));
        HomeDigitKeyBoardSettings settings;
        settings.pluLabel = four ? Texts::lookup(QStringLiteral("plu")) : QString();
        settings.qtyStepLabel = Texts::lookup(QStringLiteral("qty")) + QStringLiteral("+-");
        settings.qtyLabel = Texts::lookup(QStringLiteral("qty"));
        if (four) {
            settings.discountLabel = Texts::lookup(QStringLiteral("discount_percent"));
            settings.priceLabel = Texts::lookup(QStringLiteral("price"));
            settings.priceKind = Buttons::actionDisabled;
        }
        auto *keypad = new HomeDigitKeyBoard(settings, body);
        for (const char *key : {"1", "2", ".", "5"})
            QTest::mouseClick(keypad->key(QString::fromLatin1(key)), Qt::LeftButton);
        column->addWidget(caption(four ? QStringLiteral("4 function keys, PLU") : QStringLiteral("2 function keys"), body));
        column->addWidget(keypad);
    } else {
        column->addWidget(caption(QStringLiteral("AppDateField"), body));
        const QDateTime at(QDate(2024, 3, 7), QTime(9, 5));
        column->addWidget(new AppDateField({.value = at}, body));
        column->addWidget(new AppDateField({.value = at, .withTime = true, .showCalendarIcon = true,
                                            .width = ScreenUnits::w(200)}, body));
        column->addWidget(new AppDateField({.showCalendarIcon = true}, body));
        column->addWidget(caption(QStringLiteral("NumberChangeField"), body));
        column->addWidget(new NumberChangeField({.value = QStringLiteral("2.5"), .height = 40,
                                                 .fieldWidth = ScreenUnits::w(80), .buttonWidth = 40}, body));
        column->addWidget(caption(QStringLiteral("MultiSelectDropdown"), body));
        QList<QVariantMap> options;
        for (int i = 1; i <= 7; ++i)
            options.append({{QStringLiteral("id"), i}, {QStringLiteral("label"), QStringLiteral("Channel %1").arg(i)}});
        auto *dropdown = new MultiSelectDropdown({.options = options, .selected = {options[0], options[2]},
                                                  .emptyText = Texts::lookup(QStringLiteral("choose_list")),
                                                  .width = 320},
                                                 body);
        dropdown->setObjectName(QStringLiteral("galleryDropdown"));
        column->addWidget(dropdown);
        column->addWidget(new MultiSelectDropdown({.options = options, .selected = options.mid(0, 4), .width = 320}, body));
        column->addWidget(caption(QStringLiteral("PopupWindowButton"), body));
        PopupWindowSettings popup;
        popup.windowBuilder = [](QVariantAnimation *) -> QWidget * {
            auto *panel = new QLabel(Texts::lookup(QStringLiteral("select")));
            panel->setAlignment(Qt::AlignCenter);
            panel->setFixedSize(280, 180);
            panel->setAttribute(Qt::WA_StyledBackground);
            panel->setStyleSheet(QStringLiteral("background-color: white; border: 1px solid #BDBDBD; border-radius: 8px;"));
            return panel;
        };
        auto *button = new PopupWindowButton(new SalesFilterPopupWindowBtn, QPointF(-240, 44), popup, body);
        button->setObjectName(QStringLiteral("galleryPopup"));
        column->addWidget(button, 0, Qt::AlignRight);
    }
    column->addStretch();
    return body;
}

// A page beneath the dialog, so the dimming shows over something.
QWidget *pageBeneath(const QString &variant)
{
    if (variant.startsWith(QLatin1String("home_keypad")) || variant.startsWith(QLatin1String("date_")) ||
        variant == QLatin1String("popup") || variant == QLatin1String("multi_select"))
        return widgetsPage(variant);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    for (int i = 0; i < 6; ++i) {
        auto *line = new QLabel(QStringLiteral("%1  %2").arg(Texts::lookup(QStringLiteral("plu"))).arg(1000 + i), body);
        AppTextStyle::largeRegular().withColor(AppTheme::current().textColor).applyTo(line);
        column->addWidget(line);
    }
    column->addStretch();
    return body;
}

DigitKeyboard *digitKeyboard(int actions, bool quick, bool limit)
{
    DigitKeyboardSettings settings;
    settings.title = Texts::lookup(QStringLiteral("manual_input_price"));
    settings.decimalPlaces = 2;
    if (actions >= 2) {
        settings.extend2 = Texts::lookup(QStringLiteral("exit"));
        settings.extend2Style = Buttons::secondary;
    }
    if (actions >= 1)
        settings.extend3 = Texts::lookup(QStringLiteral("ok"));
    if (quick)
        settings.extendNumberList = {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"),
                                     QStringLiteral("100")};
    if (limit)
        settings.maxValue = 100;
    settings.onExtendClick = [](const QString &, const QString &) {};
    // The number-entry dialogs keep the pad off the frame's edge.
    settings.paddingWidth = ScreenUnits::w(16);
    auto *footer = new QWidget;
    footer->setFixedHeight(qRound(ScreenUnits::h(16)));
    settings.extendFooter = footer;
    const bool mobile = ScreenUnits::instance()->isMobile();
    const qreal keyW = mobile ? 60 : ScreenUnits::w(90);
    const qreal keyH = mobile ? 52 : ScreenUnits::h(64);
    auto *keyboard = new DigitKeyboard(AppTextStyle::largeMedium(), keyH, keyW, settings);
    keyboard->setContentsMargins(0, qRound(ScreenUnits::h(12)), 0, 0);
    if (limit) {
        for (const char *key : {"1", "0", "1"})
            QTest::mouseClick(keyboard->key(QString::fromLatin1(key)), Qt::LeftButton);
    }
    return keyboard;
}

// The dialogs run on once started; closing them at the end lets them finish.
template<typename T> void keep(QCoro::Task<T> task)
{
    GuardedZone::start(std::move(task));
}

void open(const QString &variant, QWidget *window)
{
    if (variant == QLatin1String("date_picker")) {
        keep(AppDateField::pick(QDateTime(QDate(2024, 3, 7), QTime(9, 5)), true));
    } else if (variant == QLatin1String("popup")) {
        QTest::mouseClick(window->findChild<PopupWindowButton *>(QStringLiteral("galleryPopup")), Qt::LeftButton);
    } else if (variant == QLatin1String("multi_select")) {
        window->findChild<MultiSelectDropdown *>(QStringLiteral("galleryDropdown"))->toggleMenu();
    }
    const DialogChoices stores{{QVariant(), Texts::lookup(QStringLiteral("cancel"))},
                               {QVariant(1), QStringLiteral("Main street")},
                               {QVariant(2), QStringLiteral("Harbour")}};
    if (variant == QLatin1String("message")) {
        keep(AppDialog::showMessageDialog(Texts::lookup(QStringLiteral("email_validate_error")),
                                          Texts::lookup(QStringLiteral("tips"))));
    } else if (variant == QLatin1String("confirm")) {
        keep(AppDialog::showConfirmDialog(Texts::lookup(QStringLiteral("void_item_message")),
                                          {.title = Texts::lookup(QStringLiteral("tips"))}));
    } else if (variant == QLatin1String("select")) {
        keep(AppDialog::showSelectDialog(Texts::lookup(QStringLiteral("select")), stores));
    } else if (variant == QLatin1String("select_long")) {
        DialogChoices many;
        for (int i = 1; i <= 20; ++i)
            many.append({QVariant(i), QStringLiteral("%1 %2").arg(Texts::lookup(QStringLiteral("plu"))).arg(i)});
        keep(AppDialog::showSelectDialog({}, many));
    } else if (variant == QLatin1String("bottom_view")) {
        auto *content = new QLabel(Texts::lookup(QStringLiteral("email_address")));
        content->setAlignment(Qt::AlignCenter);
        content->setMinimumHeight(160);
        AppTextStyle::largeRegular().withColor(QColor::fromRgba(0xFF181717)).applyTo(content);
        keep(AppDialog::showBottomViewDialog(content));
    } else if (variant == QLatin1String("bottom_sheet")) {
        keep(AppDialog::showBottomSheetDialog(stores, Texts::lookup(QStringLiteral("select"))));
    } else if (variant == QLatin1String("system")) {
        keep(AppDialog::showSystemDialog(digitKeyboard(2, false, false), Qt::white));
    } else if (variant == QLatin1String("snack_bars")) {
        SnackBarTips::showErrorSnackBar(QStringLiteral("Camera 2: replay ready"));
        SnackBarTips::showWarningSnackBar(Texts::lookup(QStringLiteral("tips")),
                                          Texts::lookup(QStringLiteral("email_validate_error")));
    } else if (variant == QLatin1String("toast")) {
        keep(AppDialog::showToast(Texts::lookup(QStringLiteral("finished"))));
    } else if (variant == QLatin1String("waiting_panel")) {
        keep(AppDialog::show(new AppLoadingButton({.showButtons = true})));
    } else if (variant == QLatin1String("progress")) {
        keep(AppDialog::show(new AppCircularProgressDialog(0.4257, {})));
    } else if (variant == QLatin1String("input_dialog")) {
        keep(AppDialog::show(new InputDialogForm(Texts::lookup(QStringLiteral("plu")), acceptAll)));
    } else if (variant == QLatin1String("email_error")) {
        auto *email = new EmailDialogWidget(QStringLiteral("anna@"));
        keep(AppDialog::show(email));
        QTest::mouseClick(email->findChild<AppButton *>(QStringLiteral("ok")), Qt::LeftButton);
    } else if (variant == QLatin1String("text_input")) {
        keep(AppDialog::show(new TextInputForm(Texts::lookup(QStringLiteral("remark")),
                                               QStringLiteral("No onions"))));
    } else if (variant.startsWith(QLatin1String("digit_"))) {
        const int actions = variant.at(6).digitValue();
        const bool quick = variant.endsWith(QLatin1String("quick"));
        const bool limit = variant.endsWith(QLatin1String("limit"));
        keep(AppDialog::show(digitKeyboard(actions, quick, limit)));
    }
}

class DialogsScreenshot : public ::testing::TestWithParam<DialogShot> {};

TEST_P(DialogsScreenshot, Renders)
{
    const DialogShot &gallery = GetParam();
    const QString size = gallery.size == QSize(1194, 834)
                             ? QString()
                             : QStringLiteral("_%1x%2").arg(gallery.size.width()).arg(gallery.size.height());
    const QString relative = QStringLiteral("widgets%1/%2").arg(size, gallery.theme);
    const ScreenshotShot shot{relative + QStringLiteral("/dialog_") + gallery.variant +
                                  (gallery.language == QLatin1String("en")
                                       ? QString()
                                       : QLatin1Char('_') + gallery.language),
                              gallery.size, gallery.theme, gallery.language};
    ASSERT_TRUE(QDir().mkpath(QDir(ScreenshotTool::folder()).filePath(relative)));
    ScopedFakeClock clock;
    AppDialog::setSheetAnimationMs(0);
    PopupWindowRoute::setAnimationsEnabled(false);
    MainWindow window;
    ScreenshotTool::prepare(&window, shot);
    AppLoading::changeStyle(gallery.theme);
    window.pages()->addWidget(
        new QivScaffold(pageBeneath(gallery.variant), {.backgroundColor = AppTheme::current().scaffoldBackground}));
    window.resize(gallery.size);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    open(gallery.variant, &window);
    FakeClock::drainEvents();

    const QString path = ScreenshotTool::capture(&window, shot);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QImage(path).size(), gallery.size * window.devicePixelRatio());
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->text().isEmpty() && label->isVisible()) {
            EXPECT_TRUE(ScreenshotTool::hasRealGlyphs(label->text(), label->font()))
                << qPrintable(label->text());
        }
    }
    AppLoading::dismiss();
    window.overlays()->closeAll();
    FakeClock::drainEvents();
}

std::vector<DialogShot> dialogShots()
{
    const QStringList variants = {
        "message",      "confirm",       "select",      "select_long", "bottom_view",
        "bottom_sheet", "system",        "snack_bars",  "toast",       "waiting_panel",
        "progress",     "input_dialog",  "email_error", "text_input",  "digit_0",
        "digit_1",      "digit_2",       "digit_2_quick", "digit_2_limit", "date_field",
        "date_picker",  "home_keypad_2", "home_keypad_4", "popup",       "multi_select",
    };
    std::vector<DialogShot> all;
    for (const QString &variant : variants) {
        all.push_back({variant, QStringLiteral("blue"), QSize(1280, 800)});
        all.push_back({variant, QStringLiteral("blue"), QSize(390, 844)});
        for (const char *theme : {"blue", "green", "mandyred", "dark"})
            all.push_back({variant, QString::fromLatin1(theme), QSize(1194, 834)});
        all.push_back({variant, QStringLiteral("blue"), QSize(1280, 800), QStringLiteral("zh")});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Gallery, DialogsScreenshot, ::testing::ValuesIn(dialogShots()),
                         [](const ::testing::TestParamInfo<DialogShot> &info) {
                             const DialogShot &g = info.param;
                             return QStringLiteral("%1_%2_%3x%4_%5")
                                 .arg(g.variant, g.theme)
                                 .arg(g.size.width())
                                 .arg(g.size.height())
                                 .arg(g.language)
                                 .toStdString();
                         });

} // namespace dialogs_screenshot
} // namespace
