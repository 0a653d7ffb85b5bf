/*
 * Renders sample pages of the app's shared widgets inside a real MainWindow and saves a picture
 * for each combination of widget family, theme, size and language. shots() builds the list,
 * GoogleTest makes one test per entry, and Renders builds the page, shows the window, drives it
 * into the wanted state and captures it. The page builders read the current theme, scale and texts
 * while they run, so the shot is prepared before they are called. Keyboards, the pin pad and
 * loading overlays are reached through static functions or a shared instance, so the test closes
 * them before its window goes away. Automatic checks cover the image size and label glyphs;
 * colours and layout are left to the viewer.
 */
#include "support/screenshot/screenshot_tool.h"

#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/connectivity_widget.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "global_widgets/buttons/status_widgets.h"
#include "global_widgets/index_list/index_list_view.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/keyboard/custom_keyboard.h"
#include "global_widgets/keyboard/keyboard_key.h"
#include "global_widgets/keyboard/number_alpha_keyboard.h"
#include "global_widgets/keyboard/qiv_number_keyboard.h"
#include "global_widgets/loading/app_loading.h"
#include "global_widgets/phone_input/phone_input.h"
#include "global_widgets/pin/app_pin.h"
#include "global_widgets/pin_field/pin_field.h"

#include "support/fake_clock.h"

#include "utils/text_tables.h"

#include <QDir>
#include <QGridLayout>
#include <QImage>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace {
namespace widgets_screenshot {

using namespace std::chrono_literals;

// A new value needs a name in familyName(), a page in the switch of Renders and an entry in
// shots(). Neither switch has a default branch, so compilers that warn about unhandled values can
// point at the gap.
enum class Family {
    buttons,
    keyboardNumbers,
    keyboardLetters,
    keyboardNumeric,
    input,
    pin,
    loading,
    indexList,
    pinField,
    phoneInput
};

// Filled by position in shots(), so the order of the fields matters. Family, variant, theme, size
// and language together must be unique, because both the test name and the picture's path are made
// from them.
struct GalleryShot {
    Family family;
    // The variant inside the family: a keyboard type or a pad state.
    QString variant;
    QString theme;
    QSize size;
    // Entries with four values get English, and English adds no suffix to the picture's file name.
    QString language = QStringLiteral("en");
};

// Gives the stem of the file name and of the test name. The variant is added just for families
// that appear several times with different variants, for example "pin_waiting" or
// "keyboard_QivNumberKeyboard". A second variant of another family would collide with the first
// unless its case adds the variant too.
QString familyName(const GalleryShot &shot)
{
    switch (shot.family) {
    case Family::buttons:
        return QStringLiteral("buttons");
    case Family::keyboardNumbers:
        return QStringLiteral("keyboard_number_pad");
    case Family::keyboardLetters:
        return QStringLiteral("keyboard_letter_pad_shift");
    case Family::keyboardNumeric:
        return QStringLiteral("keyboard_") + shot.variant;
    case Family::input:
        return QStringLiteral("input");
    case Family::pin:
        return QStringLiteral("pin_") + shot.variant;
    case Family::loading:
        return QStringLiteral("loading_") + shot.variant;
    case Family::indexList:
        return QStringLiteral("index_list");
    case Family::pinField:
        return QStringLiteral("pin_field");
    case Family::phoneInput:
        return QStringLiteral("phone_input");
    }
    // Reached only by a value outside the enum, as each named family returns above.
    return {};
}

// 1194 x 834 counts as the default size and gets no suffix, so its pictures land in "widgets". A
// size of 540 x 960 gives "_540x960" and so the folder "widgets_540x960".
QString sizeFolder(QSize size)
{
    return size == QSize(1194, 834) ? QString()
                                    : QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
}

// Draws a circled plus in code, so the gallery needs no image file. The accent colour is read at
// the call, which makes the icon follow the theme of the shot.
QIcon sampleIcon()
{
    QPixmap pixmap(24, 24);
    // A new pixmap holds undefined pixels, so it has to be cleared before the strokes go on.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppColorStyle::accentPrimary(), 3));
    // The circle spans 3 to 21 and the pen adds 1.5 on either side, so it reaches from 1.5 to 22.5
    // and stays inside the 24 pixels.
    painter.drawEllipse(QRectF(3, 3, 18, 18));
    painter.drawLine(QPointF(12, 7), QPointF(12, 17));
    painter.drawLine(QPointF(7, 12), QPointF(17, 12));
    return QIcon(pixmap);
}

// A page body that scrolls, so its width never forces the window's.
QWidget *scrolling(QWidget *content)
{
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    // Lets the content grow with the viewport, so the stretch rows and columns of the grids have
    // room to fill.
    area->setWidgetResizable(true);
    // The area takes ownership of the content here. Qt also switches the content's
    // autoFillBackground on in this call, so the line that turns it off must come afterwards or
    // the scaffold's colour would be covered.
    area->setWidget(content);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return area;
}

// The page in the theme's own background, for a person to judge the colours.
QivScaffoldSettings themed(bool avoidInset = false)
{
    // Reads the theme at the call, so it gives the right colour only once the shot has been
    // prepared. The keyboard pages pass true for the inset flag and the other pages leave it
    // false.
    return {.backgroundColor = AppTheme::current().scaffoldBackground,
            .resizeToAvoidBottomInset = avoidInset};
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    AppTextStyle::smallRegular().withColor(AppColorStyle::hint()).applyTo(label);
    return label;
}

// A page's grid of captions and samples.
QGridLayout *galleryGrid(QWidget *body, int rowSpacing)
{
    // Passing the body to the constructor installs the layout on it, so widgets added later become
    // children of the body and are freed with it.
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(32, 32, 32, 32);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(rowSpacing);
    return grid;
}

// One row per button kind, then a row of mixed status widgets. It also serves as the backdrop for
// the pin and loading shots.
QWidget *buttonsPage()
{
    auto *body = new QWidget;
    QGridLayout *grid = galleryGrid(body, 16);
    const std::pair<Buttons, const char *> kinds[] = {
        {Buttons::primary, "primary"},   {Buttons::secondary, "secondary"},
        {Buttons::thirdly, "thirdly"},   {Buttons::action, "action"},
        {Buttons::actionDisabled, "actionDisabled"},
    };
    // Row 0 holds the headings and column 0 the kind names, so the samples start at row 1, column
    // 1. Column 4, the icon without text, has no heading.
    grid->addWidget(caption(QStringLiteral("plain"), body), 0, 1);
    grid->addWidget(caption(QStringLiteral("operateDisabled"), body), 0, 2);
    grid->addWidget(caption(QStringLiteral("icon"), body), 0, 3);
    int row = 1;
    for (const auto &[kind, name] : kinds) {
        grid->addWidget(caption(QString::fromLatin1(name), body), row, 0);
        const QString text = Texts::lookup(QStringLiteral("confirm"));
        grid->addWidget(new AppButton(kind, {.onPressed = [] {}, .text = text, .width = 160}), row, 1);
        grid->addWidget(new AppButton(kind, {.onPressed = [] {}, .text = text, .width = 160,
                                             .operateDisabled = true}),
                        row, 2);
        // The icon side alternates with the row number: row 1 (primary) has it on the left, row 2
        // (secondary) on the right, and so on down to row 5 on the left.
        grid->addWidget(new AppButton(kind, {.text = Texts::lookup(QStringLiteral("print")),
                                             .padding = QMargins(12, 0, 12, 0),
                                             .icon = sampleIcon(),
                                             .iconOnRight = row % 2 == 0}),
                        row, 3);
        grid->addWidget(new AppButton(kind, {.icon = sampleIcon(), .width = 48}), row, 4);
        ++row;
    }
    auto *status = new QHBoxLayout;
    status->setSpacing(24);
    // Zero, a fraction and a whole number show how the count is drawn in each of these cases.
    for (const qreal count : {0.0, 1.5, 2.0})
        status->addWidget(new ShoppingCartIconButton(count, 150, 48, [] {}, AppColorStyle::primary(),
                                                     AppTextStyle::normalMedium().withColor(Qt::white),
                                                     Texts::lookup(QStringLiteral("payment"))));
    status->addWidget(new ButtonSelect({.items = {QStringLiteral("Cash"), QStringLiteral("Card"),
                                                  QStringLiteral("Voucher")},
                                        .height = 36,
                                        .selected = QStringLiteral("Card"),
                                        .selectedFill = AppColorStyle::primary(),
                                        .otherFill = AppColorStyle::backgroundNormal(),
                                        .selectedLabel = Qt::white,
                                        .otherLabel = AppColorStyle::onBackground(),
                                        .padding = QMargins(12, 0, 12, 0)}));
    // Two countdown views side by side: the first is left as built, the second receives a press.
    for (const bool counting : {false, true}) {
        auto *countdown = new CountdownTimerView({.label = Texts::lookup(QStringLiteral("send_code")),
                                                  .idleColor = AppColorStyle::primary(),
                                                  .countingColor = AppColorStyle::hint(),
                                                  .onTap = [] { return true; }});
        if (counting) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            // sendEvent delivers at once and does not take ownership, so the event can live on the
            // stack. It also works here although the widget is not on screen yet.
            QCoreApplication::sendEvent(countdown, &press);
        }
        status->addWidget(countdown);
    }
    for (const ConnectionKind kind : {ConnectionKind::wifi, ConnectionKind::ethernet,
                                      ConnectionKind::mobile, ConnectionKind::vpn,
                                      ConnectionKind::none})
        status->addWidget(new ConnectivityWidget(kind));
    status->addWidget(new Logo);
    status->addStretch();
    // The loop leaves row at 6, one past the last kind. The status row spans all six columns, so
    // its width does not have to fit into a single sample column.
    grid->addLayout(status, row, 0, 1, 6);
    // The empty row 7 and the empty column 5 take the spare space, which keeps the samples packed
    // at the top left instead of spread over the page.
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(5, 1);
    return body;
}

// One captioned field per row, with no heading row, so the samples start at row 0.
QWidget *inputPage()
{
    auto *body = new QWidget;
    QGridLayout *grid = galleryGrid(body, 12);
    // Scaled once for the current screen and shared by the rows of the table, so their fields line
    // up at any shot size.
    const qreal width = ScreenUnits::w(320);
    struct Row {
        const char *name;
        InputFields kind;
        GenericTextfieldSettings settings;
        // Off unless a row names it; among the rows below only "password shown" does.
        bool reveal = false;
    };
    // A plain local, not a static one: texts and colours are looked up again at each call and so
    // match the theme and language of the current shot.
    const Row rows[] = {
        {"text, hint", InputFields::text, {.width = width, .hintText = Texts::lookup(QStringLiteral("name"))}},
        {"number, suffix", InputFields::number,
         {.initialText = QStringLiteral("12.50"), .width = width, .suffixText = QStringLiteral("kg")}},
        {"password hidden", InputFields::password,
         {.initialText = QStringLiteral("secret"), .width = width, .suffixText = QStringLiteral("kg")}},
        {"password shown", InputFields::password, {.initialText = QStringLiteral("secret"), .width = width}, true},
        {"customAlpha", InputFields::customAlpha, {.initialText = QStringLiteral("abc"), .width = width}},
        {"customNumber, filled", InputFields::customNumber,
         {.initialText = QStringLiteral("42"), .width = width, .fillColor = AppColorStyle::backgroundNormal()}},
        {"disabled", InputFields::text,
         {.initialText = QStringLiteral("read only"), .width = width, .enabled = false,
          .fillColor = Qt::yellow}},
        {"borderless, centred", InputFields::text,
         {.initialText = QStringLiteral("10.00"), .width = width, .borderless = true,
          .textAlign = Qt::AlignHCenter}},
    };
    int row = 0;
    for (const Row &r : rows) {
        grid->addWidget(caption(QString::fromLatin1(r.name), body), row, 0);
        auto *field = new AppInputField(r.kind, r.settings);
        // A password field starts out hidden, so the revealed sample is switched after it is
        // built. The two password rows share the same text and differ in this state and in the
        // suffix.
        if (r.reveal)
            field->setObscured(false);
        grid->addWidget(field, row, 1);
        ++row;
    }
    // Not part of the table because it is a class of its own rather than a kind of AppInputField.
    // It goes into row 8, after the eight table rows, and row 9 takes the spare height.
    auto *autoSelect = new AutoSelectTextField;
    autoSelect->setText(QStringLiteral("$ 10.00"));
    grid->addWidget(caption(QStringLiteral("AutoSelectTextField"), body), row, 0);
    grid->addWidget(autoSelect, row, 1);
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(2, 1);
    return body;
}

// A number of each country rule: accepted, refused with its verdict, and read-only.
QWidget *phoneInputPage()
{
    auto *body = new QWidget;
    QGridLayout *grid = galleryGrid(body, 12);
    // The same six countries are offered by the three inputs, though just AU, CN and SG have a
    // sample number.
    const QList<PhoneCountry> offered =
        PhoneNumbers::countriesOf({"AU", "CN", "NZ", "SG", "JP", "GB"});
    // The flags are given by position: "false, true" is an editable number that gets checked, a
    // lone "true" is a read-only one.
    struct Row {
        const char *name;
        PhoneValue value;
        bool readOnly = false;
        bool checked = false;
    };
    const Row rows[] = {
        {"AU, leading 0", {"AU", "+61", "0412361789"}},
        {"CN, too short", {"CN", "+86", "1381234"}, false, true},
        {"SG, read only", {"SG", "+65", "81234567"}, true},
    };
    int row = 0;
    for (const Row &r : rows) {
        grid->addWidget(caption(QString::fromLatin1(r.name), body), row, 0);
        auto *input =
            new PhoneInput({.countries = offered, .value = r.value, .readOnly = r.readOnly});
        input->setMinimumWidth(int(ScreenUnits::w(360)));
        // The verdict is asked for by hand, as nobody types or leaves the field in this test. For
        // the CN row "1381234" has 7 digits where a mainland mobile number has 11.
        if (r.checked)
            input->validate();
        grid->addWidget(input, row, 1);
        ++row;
    }
    // After the loop row is 3, the first free one, so it can take the spare height itself.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
    return body;
}

// Names under their letters; the rows paint the name beside the header.
class GalleryIndexDelegate : public IndexSectionDelegate {
public:
    using IndexSectionDelegate::IndexSectionDelegate;

protected:
    // The same height for every row, whatever the index, so long names do not make a row taller.
    int rowHeight(const QModelIndex &) const override { return 48; }
    void paintRow(QPainter *painter, const QRect &row, const QModelIndex &index) const override
    {
        painter->setFont(AppTextStyle::normalRegular().font());
        painter->setPen(AppColorStyle::highlight());
        // Keeps 16 pixels free on the left and 8 on the right, with the name centred vertically in
        // the rest.
        painter->drawText(row.adjusted(16, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
    }
};

// The owner becomes the parent of the model and so must outlive the view's use of it; the test
// passes its window.
QWidget *indexListPage(QObject *owner)
{
    auto *model = new QStandardItemModel(owner);
    QString previous;
    // The first character of each entry is its section tag and the rest is the name: "AAmelia" is
    // "Amelia" under A, "C陳小明" is "陳小明" under C. Entries with the same tag must stand together, or
    // the section would get a second header.
    for (const char *name : {"★Walk-in", "AAmelia", "AAnn", "BBea", "BBob", "CCal", "C陳小明", "LLi Na", "L李四",
                             "OOlivia", "ZZoe", "Z张三", "#9lives", "#Émile"}) {
        const QString text = QString::fromUtf8(name);
        // Takes one UTF-16 unit, which is enough for these tags, the star included. A tag outside
        // the basic plane would be cut in half.
        const QString tag = text.left(1);
        auto *item = new QStandardItem(text.mid(1));
        item->setData(tag, IndexListRoles::tag);
        // True where the tag changes: "Amelia" opens A, "Ann" does not. The empty start value
        // makes the first entry a header as well, so the 14 names give 8 headers.
        item->setData(tag != previous, IndexListRoles::sectionHeader);
        previous = tag;
        model->appendRow(item);
    }
    auto *view = new IndexListView(false);
    view->setDelegate(new GalleryIndexDelegate(view));
    view->setModel(model);
    return view;
}

class WidgetsScreenshot : public ::testing::TestWithParam<GalleryShot> {};

// The steps depend on their order: prepare, build the page, show the window, bring up keyboard,
// pad or overlay, capture, then close everything.
TEST_P(WidgetsScreenshot, Renders)
{
    const GalleryShot &gallery = GetParam();
    const QString relative = QStringLiteral("widgets%1/%2").arg(sizeFolder(gallery.size), gallery.theme);
    // Gives, for instance, "widgets/blue/pin_waiting" for English and
    // "widgets/blue/pin_waiting_zh" for Chinese, so the two do not overwrite each other.
    const ScreenshotShot shot{relative + QLatin1Char('/') + familyName(gallery) +
                                  (gallery.language == QLatin1String("en")
                                       ? QString()
                                       : QLatin1Char('_') + gallery.language),
                              gallery.size, gallery.theme, gallery.language};
    // mkpath also succeeds when the folder exists already, so repeated runs and shots that share a
    // folder pass here.
    ASSERT_TRUE(QDir().mkpath(QDir(ScreenshotTool::folder()).filePath(relative)));
    // Declared before the window, so it is destroyed after it and the fake time stays in force for
    // the window's whole life.
    ScopedFakeClock clock;
    // Without a transition the pad is not caught halfway through a movement in the picture.
    ScreenLockPage::setTransitionDurationMs(0);
    MainWindow window;
    // Has to come before any page builder, because those read colours, scaled sizes and texts as
    // they run and are not called again afterwards.
    ScreenshotTool::prepare(&window, shot);
    // The keyboard types have to be registered before a field that names one of them receives
    // focus further down.
    QivNumberKeyboard::registerKeyboards();
    NumberAlphaKeyboard::registerKeyboards();

    // Holds the running pin coroutine at test scope, beyond the block that starts it. It stays
    // empty for the other families.
    std::optional<QCoro::Task<>> pad;
    // Set by the pages that should open a keyboard; null skips the whole focus step below.
    QLineEdit *focused = nullptr;
    switch (gallery.family) {
    case Family::buttons:
        window.pages()->addWidget(new QivScaffold(scrolling(buttonsPage()), themed()));
        break;
    case Family::input:
        window.pages()->addWidget(new QivScaffold(scrolling(inputPage()), themed()));
        break;
    case Family::keyboardNumbers:
    case Family::keyboardLetters:
    case Family::keyboardNumeric: {
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(32, 32, 32, 32);
        auto *field = new AppInputField(InputFields::text, {.initialText = QStringLiteral("12.50")});
        // Two families name a fixed type. For the numeric family the variant itself is the type,
        // so that string serves both as the keyboard's key and as part of the file name.
        const QString type = gallery.family == Family::keyboardNumbers
                                 ? QStringLiteral("QivNumberKeyboardNumberNew")
                             : gallery.family == Family::keyboardLetters
                                 ? QStringLiteral("QivNumberKeyboardText")
                                 : gallery.variant;
        // The type is set before the field gets focus, since focus is what brings the keyboard up.
        CustomKeyboards::setInputType(field->edit(), type);
        column->addWidget(field);
        column->addStretch();
        window.pages()->addWidget(new QivScaffold(body, themed(true)));
        focused = field->edit();
        break;
    }
    // These two need just something behind them; the pad or the overlay is opened later, once the
    // window is on screen.
    case Family::pin:
    case Family::loading:
        window.pages()->addWidget(new QivScaffold(scrolling(buttonsPage()), themed()));
        break;
    case Family::indexList:
        window.pages()->addWidget(new QivScaffold(indexListPage(&window), themed()));
        break;
    case Family::phoneInput:
        window.pages()->addWidget(new QivScaffold(scrolling(phoneInputPage()), themed()));
        break;
    case Family::pinField: {
        // Three of six typed: stars, then the box the next one goes into.
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(32, 32, 32, 32);
        auto *field = new PinField(6);
        field->setText(QStringLiteral("135"));
        column->addWidget(field, 0, Qt::AlignHCenter);
        column->addStretch(1);
        focused = field->edit();
        window.pages()->addWidget(new QivScaffold(body, themed()));
        break;
    }
    }

    window.resize(gallery.size);
    window.show();
    window.activateWindow();
    // Focus, mouse positions and the capture below rely on a window that is mapped and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    if (focused) {
        focused->setFocus();
        QCoreApplication::processEvents();
        // Stops here if no keyboard came up, as the shot would be pointless and the next step
        // would use a null pointer. The pin field passes through as well, although this test sets
        // no input type on it.
        ASSERT_NE(CustomKeyboards::instance()->strip(), nullptr);
        if (gallery.family == Family::keyboardLetters) {
            // Found by object name inside the keyboard that is open now. One click puts the letter
            // pad into the shifted state that the file name promises.
            auto *shift = CustomKeyboards::instance()->keyboard()->findChild<KeyboardKey *>(
                QStringLiteral("Shift"));
            ASSERT_NE(shift, nullptr);
            QTest::mouseClick(shift, Qt::LeftButton);
        }
    }
    // Lives at test scope because the pad's callback captures it by reference. The "waiting" shot
    // reports 28 seconds and the others report none.
    std::chrono::milliseconds wait = gallery.variant == QLatin1String("waiting") ? 28000ms : 0ms;
    if (gallery.family == Family::pin) {
        if (gallery.variant == QLatin1String("repeat")) {
            // QCoro tasks start running at once and return at their first suspension, so the pad
            // is expected to exist when the next lines ask for it.
            pad.emplace(AppPin::showCreatePin(
                Texts::lookup(QStringLiteral("skip")), [] {},
                [](QString) -> QCoro::Task<> { co_return; },
                Texts::lookup(QStringLiteral("enter_pin_title"))));
        } else {
            pad.emplace(AppPin::showValidatePin([] {}, [] {},
                                                [](QString) -> QCoro::Task<bool> { co_return true; },
                                                {.waitFunction = [&wait] { return wait; }}));
        }
        ScreenLock *lock = AppPin::current()->pad();
        // Five digits for "repeat", none for "waiting" and two for "validating", so that one is
        // caught with its entry under way.
        const QString digits = gallery.variant == QLatin1String("repeat") ? QStringLiteral("12341")
                               : gallery.variant == QLatin1String("waiting") ? QString()
                                                                             : QStringLiteral("12");
        // The keys are looked up by "digit" plus the character, so "12" clicks "digit1" and then
        // "digit2".
        for (const QChar digit : digits)
            QTest::mouseClick(lock->key(QStringLiteral("digit") + digit), Qt::LeftButton);
    }

    if (gallery.family == Family::indexList) {
        // The finger on "L": the list jumps there and the hint shows.
        IndexBar *bar = window.findChild<IndexBar *>();
        ASSERT_NE(bar, nullptr);
        // Walks down the bar pixel by pixel to the first spot that maps to "L". The height bound
        // ends the search if the letter is not there. It needs the window shown, since the bar has
        // its real height only after layout.
        int y = 0;
        while (y < bar->height() && bar->letterAt(y) != QStringLiteral("L"))
            ++y;
        // Four pixels below the upper edge of the letter, so the press is not on the border. There
        // is no release, so the picture shows the finger still down.
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, y + 4));
        EXPECT_TRUE(window.findChild<QLabel *>(QStringLiteral("indexHint"))->isVisible());
    }

    // Starts out empty and is filled by the "blocking" variant alone, yet close() is called on it
    // at the end for all families. An empty handle must therefore accept that call.
    BlockingDialogHandle blocking;
    // Opened after the window is shown and directly before the capture. "indicator" has no branch
    // of its own and falls to the last one.
    if (gallery.family == Family::loading) {
        if (gallery.variant == QLatin1String("blocking"))
            blocking = AppLoading::showBlockingWithMessage(
                Texts::lookup(QStringLiteral("db_compress_tips")));
        else if (gallery.variant == QLatin1String("toast"))
            AppLoading::showToast(Texts::lookup(QStringLiteral("finished")));
        else
            AppLoading::show(Texts::lookup(QStringLiteral("db_compress_tips")));
    }

    const QString path = ScreenshotTool::capture(&window, shot);
    ASSERT_FALSE(path.isEmpty());
    const QImage image(path);
    // The picture is in device pixels: a 540 x 960 window at a ratio of 2 has to give 1080 x 1920.
    EXPECT_EQ(image.size(), gallery.size * window.devicePixelRatio());
    // A character the font lacks would pass the size check, so label texts are tested for it
    // separately. Text painted directly, such as the names in the index list, is not covered by
    // this loop.
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->text().isEmpty()) {
            EXPECT_TRUE(ScreenshotTool::hasRealGlyphs(label->text(), label->font()))
                << qPrintable(label->text());
        }
    }
    // This state is reached through statics and would carry over into the next shot, so everything
    // is closed whatever the family was.
    CustomKeyboards::instance()->closeStrip();
    AppPin::close();
    blocking.close();
    AppLoading::dismiss();
    window.overlays()->closeAll();
    // Runs what the closing calls left in the queue while the window and the fake clock still
    // exist.
    FakeClock::drainEvents();
}

// Builds 97 entries: 16 pages in 4 themes make 64, the phone size adds 16, the portrait size 14
// and Chinese 3.
std::vector<GalleryShot> shots()
{
    std::vector<GalleryShot> all;
    const QSize landscape(1194, 834);
    const QSize phone(540, 960);
    const QSize portrait(720, 1280);
    // The strings are compared literally in Renders, so a changed variant has to be changed there
    // too. An unknown loading variant would quietly show the plain indicator, and an unknown pin
    // variant the validating pad.
    const std::vector<std::pair<Family, QString>> families = {
        {Family::buttons, {}},
        {Family::input, {}},
        {Family::keyboardNumbers, {}},
        {Family::keyboardLetters, {}},
        {Family::keyboardNumeric, QStringLiteral("QivNumberKeyboard")},
        {Family::keyboardNumeric, QStringLiteral("QivNumberKeyboardWithOption")},
        {Family::keyboardNumeric, QStringLiteral("QivNumberKeyboardCashWithOption")},
        {Family::pin, QStringLiteral("validating")},
        {Family::pin, QStringLiteral("repeat")},
        {Family::pin, QStringLiteral("waiting")},
        {Family::loading, QStringLiteral("indicator")},
        {Family::loading, QStringLiteral("toast")},
        {Family::loading, QStringLiteral("blocking")},
        {Family::indexList, {}},
        {Family::pinField, {}},
        {Family::phoneInput, {}},
    };
    for (const QString theme : {"blue", "green", "mandyred", "dark"})
        for (const auto &[family, variant] : families)
            all.push_back({family, variant, theme, landscape});
    for (const auto &[family, variant] : families) {
        all.push_back({family, variant, QStringLiteral("blue"), phone});
        // The buttons and input pages are left out of the portrait size, so the blue theme has 14
        // shots there and 16 on the phone size.
        if (family != Family::buttons && family != Family::input)
            all.push_back({family, variant, QStringLiteral("blue"), portrait});
    }
    all.push_back({Family::pin, QStringLiteral("waiting"), QStringLiteral("blue"), landscape,
                   QStringLiteral("zh")});
    all.push_back({Family::keyboardLetters, {}, QStringLiteral("blue"), landscape, QStringLiteral("zh")});
    all.push_back({Family::loading, QStringLiteral("blocking"), QStringLiteral("blue"), landscape,
                   QStringLiteral("zh")});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Gallery, WidgetsScreenshot, ::testing::ValuesIn(shots()),
                         [](const ::testing::TestParamInfo<GalleryShot> &info) {
                             const GalleryShot &g = info.param;
                             // Gives names such as "buttons_blue_1194x834_en". The language is
                             // included even for English, unlike in the file name, and the size
                             // keeps equal pages apart.
                             QString name = QStringLiteral("%1_%2_%3x%4_%5")
                                                .arg(familyName(g), g.theme)
                                                .arg(g.size.width())
                                                .arg(g.size.height())
                                                .arg(g.language);
                             // GoogleTest does not accept a dot in a test name, so dots become
                             // underscores.
                             return name.replace(QLatin1Char('.'), QLatin1Char('_')).toStdString();
                         });

} // namespace widgets_screenshot
} // namespace
