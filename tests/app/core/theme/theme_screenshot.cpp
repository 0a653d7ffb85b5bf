/*
 * Builds one page of themed widgets in a main window, covers it with a message dialog or the
 * loading overlay, captures it to an image and compares that image with the theme. Each row of the
 * parameter list at the end is one case with its size, theme, language and cover. The page reads
 * theme, texts and scale once, while it is built, so the shot has to be prepared before that. The
 * expected colours come from the current theme, which the test first checks by name.
 */
#include "support/screenshot/screenshot_tool.h"

#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/loading/app_loading.h"

#include "utils/text_tables.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
namespace theme_screenshot {

// The parent owns the label, so callers only place it in a layout and never delete it.
QLabel *styledLabel(const QString &text, const TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    style.applyTo(label);
    return label;
}

// A page of the look's parts: an app bar, the named text styles, inputs,
// raised buttons, a divider and the accents, with texts from the tables.
QWidget *samplePage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    // A child widget paints no background of its own by default; without this the window's would
    // show through.
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    // Without margins or spacing the app bar reaches the page's top left corner, where the test
    // samples its colour.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *appBar = new QWidget(page);
    appBar->setProperty("role", "appBar");
    // Asks Qt to paint the background that the style gives this plain widget.
    appBar->setAttribute(Qt::WA_StyledBackground);
    appBar->setFixedHeight(qRound(ScreenUnits::h(64)));
    auto *barRow = new QHBoxLayout(appBar);
    barRow->setContentsMargins(qRound(ScreenUnits::w(24)), 0, 0, 0);
    auto *barTitle = new QLabel(Texts::lookup(QStringLiteral("payment_note")), appBar);
    TextStyle{17, 500, {}, {}}.applyTo(barTitle);
    barRow->addWidget(barTitle);
    column->addWidget(appBar);

    auto *body = new QWidget(page);
    auto *grid = new QGridLayout(body);
    const int margin = qRound(ScreenUnits::w(32));
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setHorizontalSpacing(qRound(ScreenUnits::w(24)));
    grid->setVerticalSpacing(qRound(ScreenUnits::h(16)));
    const ThemeData &theme = AppTheme::current();
    grid->addWidget(styledLabel(QStringLiteral("QivPOS"), AppTextStyle::h1(), body), 0, 0, 1, 2);
    grid->addWidget(styledLabel(Texts::lookup(QStringLiteral("settle_form")),
                                TextStyleExtension::highlight(AppTextStyle::h2()), body),
                    1, 0, 1, 2);
    auto *message = styledLabel(Texts::lookup(QStringLiteral("order_processed_message")),
                                AppTextStyle::normalRegular().withColor(theme.textColor), body);
    // Lets a long translation break into lines instead of forcing the grid wider, which matters
    // most at the 540 wide size.
    message->setWordWrap(true);
    grid->addWidget(message, 2, 0, 1, 2);

    auto *field = new QLineEdit(body);
    field->setPlaceholderText(Texts::lookup(QStringLiteral("gst")));
    auto *wrong = new QLineEdit(Texts::lookup(QStringLiteral("parameter_validate_error")), body);
    // Set before the field is first shown, so a style rule that selects on the property applies
    // without polishing the widget again.
    wrong->setProperty("error", true);
    grid->addWidget(field, 3, 0);
    grid->addWidget(wrong, 3, 1);
    // Column 1 puts the message directly below the input marked as wrong.
    grid->addWidget(styledLabel(Texts::lookup(QStringLiteral("data_not_exist")),
                                TextStyleExtension::error(AppTextStyle::smallRegular()), body),
                    4, 1);

    auto *divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    grid->addWidget(divider, 5, 0, 1, 2);

    // Created without a parent; addLayout below hands it to the grid, while the buttons themselves
    // belong to the body.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(qRound(ScreenUnits::w(16)));
    buttons->addWidget(new QPushButton(Texts::lookup(QStringLiteral("success")), body));
    auto *disabled = new QPushButton(Texts::lookup(QStringLiteral("finished")), body);
    disabled->setEnabled(false);
    buttons->addWidget(disabled);
    buttons->addStretch();
    grid->addLayout(buttons, 6, 0, 1, 2);

    auto *accents = new QHBoxLayout;
    accents->setSpacing(qRound(ScreenUnits::w(24)));
    const std::pair<const char *, QColor> chips[] = {
        {"gift_card_state_active", AppColorStyle::accentSuccess()},
        {"gift_card_state_frozen", AppColorStyle::accentPrimary()},
        {"gift_card_state_expired", AppColorStyle::accentDanger()},
        {"overpay", AppColorStyle::accentWarning()},
        {"refund_form", AppColorStyle::accentSpecial()},
    };
    for (const auto &[key, colour] : chips)
        accents->addWidget(styledLabel(Texts::lookup(QString::fromLatin1(key)),
                                       AppTextStyle::largeMedium().withColor(colour), body));
    accents->addStretch();
    grid->addLayout(accents, 7, 0, 1, 2);
    grid->addWidget(styledLabel(Texts::lookup(QStringLiteral("email_send_successfully_message")),
                                TextStyleExtension::hint(AppTextStyle::miniMedium()), body),
                    8, 0, 1, 2);
    // Row 9 holds nothing and is the only row with a stretch, so it takes the spare height and
    // rows 0 to 8 stay packed at the top.
    grid->setRowStretch(9, 1);
    column->addWidget(body, 1);
    return page;
}

// Chooses what lies over the page. Only the dialog cases check pixel colours; the loading cases
// check image size, theme name and glyphs.
enum class Cover { messageDialog, loading };

struct SampleShot {
    ScreenshotShot shot;
    Cover cover;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside SampleShot.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const SampleShot &sample, std::ostream *out)
{
    *out << sample.shot.name.toStdString();
}

class SampleScreenshot : public ::testing::TestWithParam<SampleShot> {};

// Blends the app bar over the page by the bar's opacity, then black over the result at 138/255.
// For a channel with page 200, bar 100 and opacity 0.5, the first step gives 150 and the second
// about 69.
QColor expectedUnderScrim(const ThemeData &theme)
{
    QColor bar = theme.appBar.background;
    const QColor page = theme.scaffoldBackground;
    // Moves from the lower value towards the upper one by alpha: 0 keeps the lower, 1 gives the
    // upper.
    const auto over = [](int under, int top, qreal alpha) { return under + (top - under) * alpha; };
    const qreal barAlpha = theme.appBar.opacity;
    const qreal scrim = 138 / 255.0;
    return QColor(qRound(over(over(page.red(), bar.red(), barAlpha), 0, scrim)),
                  qRound(over(over(page.green(), bar.green(), barAlpha), 0, scrim)),
                  qRound(over(over(page.blue(), bar.blue(), barAlpha), 0, scrim)));
}

TEST_P(SampleScreenshot, RendersThePageInItsThemeAndLanguage)
{
    const SampleShot &sample = GetParam();
    MainWindow window;
    ScreenshotTool::prepare(&window, sample.shot);
    // The stack becomes the page's parent, so the page is freed with the window.
    window.pages()->addWidget(samplePage(&window));

    // Keeps the dialog's task beyond the branch below. Nothing awaits it, so the test goes on to
    // the capture with the dialog open. Being declared after the window, it is destroyed before
    // it.
    std::optional<QCoro::Task<>> dialog;
    if (sample.cover == Cover::messageDialog)
        dialog.emplace(
            AppDialog::showMessageDialog(Texts::lookup(QStringLiteral("user_validate_error")),
                                         Texts::lookup(QStringLiteral("fail"))));
    else
        AppLoading::show(Texts::lookup(QStringLiteral("finished")));

    const QString path = ScreenshotTool::capture(&window, sample.shot);
    ASSERT_FALSE(path.isEmpty());
    const QImage image(path);
    // The shot's size is logical and the image's is in device pixels: at a ratio of 2, 1194 x 834
    // becomes 2388 x 1668.
    ASSERT_EQ(image.size(), sample.shot.size * window.devicePixelRatio());

    const ThemeData &theme = AppTheme::current();
    // The colours expected below come from the current theme too, so without this check a theme
    // that never switched could still match them.
    EXPECT_EQ(theme.name, sample.shot.theme);
    const QColor corner = image.pixelColor(2, 2);
    if (sample.cover == Cover::messageDialog) {
        // The app bar in the theme's colour, dimmed by the dialog's barrier.
        const QColor expected = expectedUnderScrim(theme);
        // The tolerance of 3 per channel absorbs rounding differences between this calculation and
        // the painted blend.
        EXPECT_NEAR(corner.red(), expected.red(), 3) << qPrintable(corner.name());
        EXPECT_NEAR(corner.green(), expected.green(), 3) << qPrintable(corner.name());
        EXPECT_NEAR(corner.blue(), expected.blue(), 3) << qPrintable(corner.name());
        // The dialog's panel, beside its text, in the theme's dialog colour.
        const auto *frame = window.findChild<QWidget *>(QStringLiteral("alertFrame"));
        ASSERT_NE(frame, nullptr);
        // A point 8 units inside the left edge at half height, in logical window coordinates; the
        // next line scales it to device pixels.
        const QPoint inside = frame->mapTo(&window, QPoint(8, frame->height() / 2));
        const QColor panel = image.pixelColor(inside * window.devicePixelRatio());
        // The panel lies above the barrier and is not dimmed, so the match is exact. rgb() leaves
        // the alpha out of the comparison.
        EXPECT_EQ(panel.rgb(), theme.dialogBackground.rgb()) << qPrintable(panel.name());
    }

    // Runs for both covers. The texts follow the case's language, so the zh and ja cases test the
    // font with other scripts than the en ones.
    for (const char *key : {"user_validate_error", "payment_note", "gift_card_state_active"}) {
        const QString text = Texts::lookup(QString::fromLatin1(key));
        EXPECT_TRUE(ScreenshotTool::hasRealGlyphs(text, AppTextStyle::normalRegular().font()))
            << qPrintable(text);
    }

    // Both covers are closed whichever was shown, and the events this queues are delivered while
    // the window still exists.
    window.overlays()->closeAll();
    AppLoading::dismiss();
    QCoreApplication::processEvents();
}

// Theme and language are both plain strings, so swapping them compiles; the theme name check would
// then fail.
ScreenshotShot shot(const char *name, QSize size, const char *theme, const char *language)
{
    return {QString::fromLatin1(name), size, QString::fromLatin1(theme),
            QString::fromLatin1(language)};
}

const QSize landscape(1194, 834);
const QSize portrait(720, 1280);
// Shorter than 600: the phone layout with its portrait design.
const QSize phone(540, 960);

// Samples the combinations instead of crossing them all: four themes in English, two more
// languages on blue, the narrower sizes, then the loading cover.
INSTANTIATE_TEST_SUITE_P(
    Look, SampleScreenshot,
    ::testing::Values(
        SampleShot{shot("sample_blue_en", landscape, "blue", "en"), Cover::messageDialog},
        SampleShot{shot("sample_green_en", landscape, "green", "en"), Cover::messageDialog},
        SampleShot{shot("sample_mandyred_en", landscape, "mandyred", "en"), Cover::messageDialog},
        SampleShot{shot("sample_dark_en", landscape, "dark", "en"), Cover::messageDialog},
        SampleShot{shot("sample_blue_zh", landscape, "blue", "zh"), Cover::messageDialog},
        SampleShot{shot("sample_blue_ja", landscape, "blue", "ja"), Cover::messageDialog},
        SampleShot{shot("sample_blue_en_portrait", portrait, "blue", "en"), Cover::messageDialog},
        SampleShot{shot("sample_dark_ja_portrait", portrait, "dark", "ja"), Cover::messageDialog},
        SampleShot{shot("sample_green_zh_phone", phone, "green", "zh"), Cover::messageDialog},
        SampleShot{shot("loading_blue_en", landscape, "blue", "en"), Cover::loading},
        SampleShot{shot("loading_dark_zh", landscape, "dark", "zh"), Cover::loading}),
    [](const ::testing::TestParamInfo<SampleShot> &info) {
        // GoogleTest needs unique names of letters, digits and underscores here, so shot names
        // must keep to that.
        return info.param.shot.name.toStdString();
    });

} // namespace theme_screenshot
} // namespace
