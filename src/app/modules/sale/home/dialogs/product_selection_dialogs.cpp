/*
 * Three dialogs in which the cashier picks a unit, a variant or one of several product rows. Each
 * constructor builds its header, body and button row, keeps the current pick in a member, and
 * hands that pick to DialogHandle when ok is pressed. An ok without a usable pick shows a message
 * and leaves the dialog open. VariantChoice holds the variant rules without any widgets: the
 * variables dialog changes it on a tap and then redraws its whole body from it.
 */
#include "product_selection_dialogs.h"

#include "dialog_chrome.h"
#include "tile_flow_layout.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/form/app_dialog_form.h"
#include "modules/sale/paymentmethod/widgets/payment_card.h"
#include "core/guarded_zone.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "global_widgets/barcode_keyboard_listener.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
namespace product_selection {

using namespace SalesDialogChrome;

QString orEmpty(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

// An empty name counts as missing: name "" with code "KG" shows "KG". With neither set the label
// is blank.
QString labelOr(const std::optional<QString> &name, const std::optional<QString> &code)
{
    return name && !name->isEmpty() ? *name : orEmpty(code);
}

// The card is returned without a parent, so the caller has to put it into a layout. The name
// "tile" set below is what ProductVariablesSelector::tiles() searches for.
PaymentCard *tile(const QString &text, bool badge, bool highlighted, QSizeF size, std::function<void()> onPressed)
{
    PaymentCardSettings settings;
    settings.height = size.height();
    settings.width = size.width();
    // The text is cut before it reaches the card, leaving 36 of the width free: a 100 wide tile
    // has 64 for text. The floor of 24 applies to tiles narrower than 60. The tooltip keeps the
    // full text.
    settings.text = QFontMetrics(AppTextStyle::normalRegular().font())
                        .elidedText(text, Qt::ElideRight, qMax(24, int(size.width()) - 36));
    settings.backgroundColor = highlighted ? AppColorStyle::backgroundHighlight() : AppColorStyle::backgroundNormal();
    settings.showBadge = badge;
    settings.onPressed = std::move(onPressed);
    auto *card = new PaymentCard(std::move(settings));
    card->setObjectName(QStringLiteral("tile"));
    card->setToolTip(text);
    return card;
}

// The dialog's frame: the given size on the desktop, the window's width on
// the phone.
AppDialogForm *form(QWidget *owner, QWidget *header, QWidget *body, QWidget *footer, QSizeF desktop,
                    qreal phoneHeight)
{
    // The layout made below becomes owner's own, so owner must not have one yet and this runs once
    // per dialog.
    AppDialogFormSettings size;
    size.width = mobile() ? phoneWidth() : desktop.width();
    size.height = mobile() ? phoneHeight : desktop.height();
    auto *frame = new AppDialogForm(header, body, footer, size, owner);
    auto *outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    return frame;
}

// A variant without an extension or an attribute list carries no level at all, so it fails for
// whatever code is asked. A level whose code is unset doesn't equal an empty attributeCode either.
bool hasLevel(const MaterialBrief &variant, const QString &attributeCode)
{
    if (!variant.extendInfo || !variant.extendInfo->attributes)
        return false;
    for (const MaterialInfoAttributeItem &level : *variant.extendInfo->attributes)
        if (level.attributeCode == attributeCode)
            return true;
    return false;
}

} // namespace product_selection
} // namespace

using namespace product_selection;

// In variant mode the first valid variant is chosen from the start. In attribute mode the first
// level of each category is chosen, and the variant is then derived from those picks.
VariantChoice::VariantChoice(const MaterialAttach &attach, bool attributeMode)
    : m_variants(attach.getValidMaterial().value_or(QList<MaterialBrief>()))
{
    const std::optional<MaterialInfoExtend> &extend = attach.materialInfoExtend;
    // A product whose extension names no attribute list is offered by its
    // variants: it would otherwise never open.
    m_attributeMode = attributeMode && !(extend && !extend->attributes);
    if (!m_attributeMode) {
        if (!m_variants.isEmpty())
            m_selected = m_variants.first();
        return;
    }
    if (!extend)
        return;
    // Reading the list without a check relies on the lines above: attribute mode with an extension
    // present means that its attribute list is set.
    m_categories = *extend->attributes;
    for (const MaterialInfoAttributes &category : std::as_const(m_categories)) {
        const QList<MaterialInfoAttributeItem> levels = category.attributes.value_or(QList<MaterialInfoAttributeItem>());
        // A category without levels gets no entry, since an empty code stored for it would be
        // demanded of every variant and none would match.
        if (!levels.isEmpty())
            m_chosen.insert(orEmpty(category.categoryCode), orEmpty(levels.first().attributeCode));
    }
    resetSelectedVariable();
}

// An index out of range leaves the earlier choice as it was.
void VariantChoice::selectVariant(int index)
{
    if (index >= 0 && index < m_variants.size())
        m_selected = m_variants.at(index);
}

// The new level replaces the earlier pick of the same category, so the map holds one level per
// category code. The variant is worked out again at once and may end up unset.
void VariantChoice::chooseLevel(const QString &categoryCode, const QString &attributeCode)
{
    m_chosen.insert(categoryCode, attributeCode);
    resetSelectedVariable();
}

// With picks R and M, a variant carrying R and S fails on M, and the next one carrying R and M is
// taken. Clearing the selection first matters: if the loop finds nothing, the old variant must not
// survive.
void VariantChoice::resetSelectedVariable()
{
    m_selected.reset();
    for (const MaterialBrief &variant : std::as_const(m_variants)) {
        // Iterating a QMap yields its values, so code is the chosen level and not the category
        // key. With no picks at all the test holds for the first variant, which is then selected.
        const bool matches = std::all_of(m_chosen.cbegin(), m_chosen.cend(),
                                         [&variant](const QString &code) { return hasLevel(variant, code); });
        if (matches) {
            m_selected = variant;
            return;
        }
    }
}

ProductUnitsSelector::ProductUnitsSelector(const MaterialAttach &attach, const QString &description,
                                           QWidget *parent)
    : QWidget(parent)
    , m_units(attach.materialUnits.value_or(QList<MaterialUnitBrief>()))
{
    setObjectName(QStringLiteral("productUnitsSelector"));
    for (const MaterialUnitBrief &unit : std::as_const(m_units)) {
        // The first unit with this flag set is preselected, and an unset flag counts as false. If
        // no unit has it, nothing is selected and ok is refused until a tile is tapped.
        if (unit.isHSUnit.value_or(false)) {
            m_selected = unit;
            break;
        }
    }
    auto *header = title(Texts::lookup(QStringLiteral("select_unit")) + QStringLiteral(" - ") + description);
    // title() turns wrapping on; this heading is kept on one line.
    header->setWordWrap(false);
    auto *body = new QWidget;
    auto *flow = new TileFlowLayout(body, mobile() ? 8 : qRound(ScreenUnits::w(8)));
    flow->setContentsMargins(0, 8, 0, 8);
    const QSizeF tileSize = mobile() ? QSizeF(100, 46) : QSizeF(ScreenUnits::w(124), ScreenUnits::h(56));
    for (int i = 0; i < m_units.size(); ++i) {
        const MaterialUnitBrief &unit = m_units.at(i);
        // The captured index stays valid because m_units doesn't change after construction, and
        // m_tiles is filled in the same order.
        PaymentCard *card = tile(labelOr(unit.unitName, unit.unitCode), false, false, tileSize, [this, i] { select(i); });
        flow->addWidget(card);
        m_tiles.append(card);
    }
    // A negative index changes no selection and only draws the badge of the preselected unit. It
    // has to come after the loop, when the tiles exist.
    select(-1);
    form(this, header, body, cancelOkRow(this, [this] { confirm(); }),
         QSizeF(ScreenUnits::w(490), ScreenUnits::h(360)), 240 + 120);
}

void ProductUnitsSelector::select(int index)
{
    if (index >= 0)
        m_selected = m_units.at(index);
    // Badges follow the unit code rather than the index, and every tile is set again so that the
    // earlier badge goes out.
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setShowBadge(m_selected && m_units.at(i).unitCode == m_selected->unitCode);
}

// A unit without a code is refused like no choice at all, so the dialog's result has a code
// whenever it comes from here.
void ProductUnitsSelector::confirm()
{
    if (!m_selected || !m_selected->unitCode) {
        GuardedZone::start(AppDialog::showMessageDialog(Texts::lookup(QStringLiteral("select_one_unit_message"))));
        return;
    }
    DialogHandle::of(this).close(*m_selected);
}

ProductVariablesSelector::ProductVariablesSelector(const MaterialAttach &attach, const QString &description,
                                                   bool attributeMode, QWidget *parent)
    : QWidget(parent)
    , m_choice(attach, attributeMode)
    , m_body(new QWidget)
{
    setObjectName(QStringLiteral("productVariablesSelector"));
    const QString heading = Texts::lookup(QStringLiteral("variables"));
    auto *header = title(mobile() ? heading + QStringLiteral(" -\n") + description
                                  : heading + QStringLiteral(" - ") + description);
    // The column must be installed on m_body before rebuild(), which fetches it back through
    // m_body->layout().
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);
    rebuild();
    const int screenHeight = ScreenUnits::instance()->windowSize().height();
    // Both heights are capped by the window: on the phone a window 600 high gives 520, and one 700
    // high gives the full 560.
    form(this, header, m_body, cancelOkRow(this, [this] { confirm(); }),
         QSizeF(ScreenUnits::w(620), qMin(ScreenUnits::h(800), screenHeight - ScreenUnits::h(40))),
         qMin(560, screenHeight - 80));
    // The scanner's keys reach this dialog, not the sales screen: a scan is
    // refused aloud with the selector's own words, never dropped unseen.
    auto *scans = new BarcodeKeyboardListener(new QWidget, [](const QString &code) {
        // A blank scan is ignored without a message. A real one leaves the current picks
        // untouched.
        if (!code.trimmed().isEmpty())
            GuardedZone::start(AppDialog::showMessageDialog(Texts::lookup(QStringLiteral("select_one_variable_message"))));
    }, this);
    scans->setObjectName(QStringLiteral("scanRefusal"));
    // The listener is a child of the dialog but in none of its layouts; at zero size it covers
    // nothing.
    scans->setFixedSize(0, 0);
}

// The cards are looked up afresh on each call because rebuild() replaces them. Don't keep the
// returned pointers across a tap.
QList<PaymentCard *> ProductVariablesSelector::tiles() const
{
    return m_body->findChildren<PaymentCard *>(QStringLiteral("tile"));
}

// Empties the column and fills it again from m_choice, so the picture depends on nothing drawn
// before. It must not run inside a tile's press; taps go through rebuildLater().
void ProductVariablesSelector::rebuild()
{
    auto *column = static_cast<QVBoxLayout *>(m_body->layout());
    while (QLayoutItem *item = column->takeAt(0)) {
        // A layout is its own item.
        if (auto *flow = dynamic_cast<TileFlowLayout *>(item->layout())) {
            // The tiles are cleared before their layout goes, since deleting a layout doesn't
            // delete the widgets it arranged. The continue keeps the same object from being
            // deleted again as an item below.
            flow->clearTiles();
            delete flow;
            continue;
        }
        // takeAt() only hands over the item, so a category label would stay visible in m_body
        // unless deleted here. For the closing stretch widget() is null, and deleting null does
        // nothing.
        delete item->widget();
        delete item;
    }
    const int gap = mobile() ? 8 : qRound(ScreenUnits::w(8));
    // On the phone a tile takes nearly the whole dialog width: a window 400 wide gives a dialog of
    // 320 and tiles of 288.
    const QSizeF tileSize = mobile() ? QSizeF(phoneWidth() - 32, 50) : QSizeF(ScreenUnits::w(248), ScreenUnits::h(56));
    if (!m_choice.attributeMode()) {
        // No parent is given because m_body already has its column as layout; addLayout() below
        // takes this one in.
        auto *flow = new TileFlowLayout(nullptr, gap);
        const QList<MaterialBrief> &variants = m_choice.variants();
        for (int i = 0; i < variants.size(); ++i) {
            const MaterialBrief &variant = variants.at(i);
            // Variants are compared by matInCode, and the chosen one gets both the badge and the
            // highlight.
            const bool chosen = m_choice.selected() && variant.matInCode == m_choice.selected()->matInCode;
            flow->addWidget(tile(labelOr(variant.colorName, variant.matInCode), chosen, chosen, tileSize, [this, i] {
                m_choice.selectVariant(i);
                rebuildLater();
            }));
        }
        column->addLayout(flow);
    } else {
        // While the picks name no variant every level is lit, so the cashier
        // sees that another pick is needed.
        const bool none = !m_choice.selected();
        for (const MaterialInfoAttributes &category : m_choice.categories()) {
            auto *name = new QLabel(orEmpty(category.categoryName), m_body);
            name->setObjectName(QStringLiteral("categoryName"));
            AppTextStyle::largeSemibold().applyTo(name);
            column->addWidget(name);
            auto *flow = new TileFlowLayout(nullptr, gap);
            const QString categoryCode = orEmpty(category.categoryCode);
            for (const MaterialInfoAttributeItem &level : category.attributes.value_or(QList<MaterialInfoAttributeItem>())) {
                const QString code = orEmpty(level.attributeCode);
                // chosenLevel() gives an empty string for a category without a pick, which would
                // equal a level without a code. The second test keeps such a level unmarked.
                const bool chosen = m_choice.chosenLevel(categoryCode) == code && !code.isEmpty();
                // Here badge and highlight say different things: the badge marks the category's
                // pick, the highlight that no variant fits. If R and M match nothing, both keep
                // their badges while all tiles are lit.
                flow->addWidget(tile(labelOr(level.attributeName, level.attributeCode), chosen, none, tileSize,
                                     [this, categoryCode, code] {
                                         m_choice.chooseLevel(categoryCode, code);
                                         rebuildLater();
                                     }));
            }
            column->addLayout(flow);
        }
    }
    // Takes up the spare height so that the tiles stay at the top. The next rebuild() removes it
    // with the rest.
    column->addStretch(1);
}

// The pick is already stored in m_choice when this is called, so an ok before the redraw uses the
// new one. With this as the context object, the queued call is dropped if the dialog is destroyed
// first.
void ProductVariablesSelector::rebuildLater()
{
    // The tapped tile is among those replaced: not from inside its press.
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

// In attribute mode the selection is unset while the picks fit no variant, so ok is refused until
// another level is tapped.
void ProductVariablesSelector::confirm()
{
    if (!m_choice.selected() || !m_choice.selected()->matInCode) {
        GuardedZone::start(AppDialog::showMessageDialog(Texts::lookup(QStringLiteral("select_one_variable_message"))));
        return;
    }
    DialogHandle::of(this).close(*m_choice.selected());
}

ProductItemSelector::ProductItemSelector(QList<MaterialChooseInfoDTO> rows, int descriptionIndex, QWidget *parent)
    : QWidget(parent)
    , m_rows(std::move(rows))
{
    setObjectName(QStringLiteral("productItemSelector"));
    const bool phone = mobile();
    auto *header = title(Texts::lookup(QStringLiteral("product_select")));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(0);
    // On the phone the code goes under the name and the price keeps its
    // whole text.
    const auto cells = [phone](QHBoxLayout *row, const std::array<QWidget *, 4> &widgets) {
        // Widths are shared 2:3:1:1 on the desktop, so 700 of free room splits into 200, 300, 100
        // and 100. On the phone the name takes 4 against 1 each for unit and price. Titles and
        // rows go through the same lambda so that their columns line up.
        const int stretch[] = {2, 3, 1, 1};
        for (int i = 0; i < 4; ++i) {
            if (phone && i == 0) {
                widgets[0]->hide();
                continue;
            }
            if (phone && i == 3)
                widgets[3]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            row->addWidget(widgets[size_t(i)], phone && i == 1 ? 4 : stretch[i]);
        }
    };
    const auto text = [](const QString &value, const TextStyle &style, Qt::Alignment align) {
        auto *label = new QLabel(value);
        label->setAlignment(align | Qt::AlignVCenter);
        label->setMinimumWidth(0);
        // Ignored makes the layout disregard the text's own width. Each row is a separate layout,
        // and a long name would otherwise shift its columns against the titles.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        style.applyTo(label);
        return label;
    };
    const TextStyle titleStyle = AppTextStyle::normalMedium();
    auto *titles = new QHBoxLayout;
    titles->setContentsMargins(8, 6, 8, 6);
    cells(titles, {text(Texts::lookup(QStringLiteral("product_code")), titleStyle, Qt::AlignLeft),
                   text(Texts::lookup(QStringLiteral("product")), titleStyle, Qt::AlignLeft),
                   text(Texts::lookup(QStringLiteral("uom")), titleStyle, Qt::AlignRight),
                   text(Texts::lookup(QStringLiteral("price")), titleStyle, Qt::AlignRight)});
    column->addLayout(titles);
    auto *line = new QWidget(body);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(cssColour(AppColorStyle::line())));
    column->addWidget(line);

    m_list = new QListWidget(body);
    m_list->setObjectName(QStringLiteral("itemRows"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"
                                         "QListWidget::item { border-bottom: 1px solid %1; }"
                                         "QListWidget::item:selected { background: %2; }")
                              .arg(cssColour(AppColorStyle::line()), cssColour(AppColorStyle::backgroundHighlight())));
    const TextStyle rowStyle = AppTextStyle::normalRegular();
    const int rowHeight = phone ? 56 : qRound(ScreenUnits::h(52));
    for (const MaterialChooseInfoDTO &choice : std::as_const(m_rows)) {
        auto *cellsWidget = new QWidget;
        // Clicks pass through to the list underneath. Without this the cell widget would take them
        // and the row wouldn't be selected.
        cellsWidget->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *row = new QHBoxLayout(cellsWidget);
        row->setContentsMargins(8, 0, 8, 0);
        auto *product = new QWidget;
        product->setMinimumWidth(0);
        // The container needs the same policy as the labels, as it is the one that stands in the
        // row's stretch.
        product->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto *productColumn = new QVBoxLayout(product);
        productColumn->setContentsMargins(0, 0, 0, 0);
        productColumn->setSpacing(0);
        auto *productRow = new QHBoxLayout;
        productColumn->addLayout(productRow);
        if (phone) {
            QLabel *code = text(orEmpty(choice.identityCode), AppTextStyle::smallRegular().withColor(AppColorStyle::hint()),
                                Qt::AlignLeft);
            code->setObjectName(QStringLiteral("phoneCode"));
            productColumn->addWidget(code);
        }
        productRow->setContentsMargins(0, 0, 0, 0);
        productRow->setSpacing(4);
        QLabel *name = text(choice.getDescription(descriptionIndex), rowStyle, Qt::AlignLeft);
        name->setObjectName(QStringLiteral("description"));
        productRow->addWidget(name, 1);
        if (choice.colorName && !choice.colorName->isEmpty()) {
            auto *badge = new QLabel(*choice.colorName);
            badge->setObjectName(QStringLiteral("colorBadge"));
            AppTextStyle::smallRegular().withColor(AppColorStyle::onPrimary()).applyTo(badge);
            badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px; padding: 1px 6px;")
                                     .arg(cssColour(AppColorStyle::accentPrimary())));
            // The size hint is read after font and padding are set, so the fixed height allows for
            // both.
            badge->setFixedHeight(badge->sizeHint().height() + 2);
            badge->setAlignment(Qt::AlignCenter);
            productRow->addWidget(badge, 0, Qt::AlignVCenter);
        }
        // A row without a price gets a blank cell instead of an amount.
        cells(row, {text(orEmpty(choice.identityCode), rowStyle, Qt::AlignLeft), product,
                    text(orEmpty(choice.unitName), rowStyle, Qt::AlignRight),
                    text(choice.price ? NumberDisplay::toMoneyString(choice.price) : QString(), rowStyle,
                         Qt::AlignRight)});
        auto *item = new QListWidgetItem(m_list);
        // The item has no text of its own and the list takes the row height from this hint, not
        // from the widget set on it.
        item->setSizeHint(QSize(0, rowHeight));
        m_list->setItemWidget(item, cellsWidget);
    }
    // Items were added in the order of m_rows and the list isn't sorted, so the list's row number
    // serves directly as the index into m_rows.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { m_selected = row; });
    // The dialog is built with no row chosen, so that the first row isn't returned merely because
    // it is first.
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
    m_selected = -1;
    column->addWidget(m_list, 1);

    AppDialogFormSettings size;
    const int screenHeight = ScreenUnits::instance()->windowSize().height();
    size.width = phone ? phoneWidth() : ScreenUnits::w(700);
    // A phone window 640 high gives 560; from 680 on the height stays at 600.
    size.height = phone ? qMin(600, screenHeight - 80) : ScreenUnits::h(600);
    auto *frame = new AppDialogForm(header, body, cancelOkRow(this, [this] { confirm(); }), size, this);
    // The rows scroll in their own list; the form's body only holds it.
    frame->bodyArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
}

// The range check covers both the -1 of no choice and an empty list, so at() below is reached only
// with a valid index.
void ProductItemSelector::confirm()
{
    if (m_selected < 0 || m_selected >= m_rows.size()) {
        GuardedZone::start(AppDialog::showMessageDialog(Texts::lookup(QStringLiteral("please_select_product"))));
        return;
    }
    DialogHandle::of(this).close(m_rows.at(m_selected));
}
