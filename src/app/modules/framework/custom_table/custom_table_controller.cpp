/*
 * Edits a department's button layouts in memory and stores them through the group service, while
 * the screen redraws on refreshed(). curDesktopModel is a working copy of
 * desktops[curDesktopIndex]: edits go to the copy, and saveCurDesktopModel() writes it back to the
 * list, so that must happen before the index moves. Server writes go through
 * saveCustomMenuGroup(), which builds one record from the copy and picks the request by operation
 * name. Dialogs and requests suspend a method, and m_alive tells it afterwards whether the
 * controller still exists.
 */
#include "custom_table_controller.h"

#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/guarded_zone.h"
#include "data/model/custom_menu_group.h"
#include "data/model/custom_table/pagination_view_update_event.h"
#include "data/services/custom_menu_group_service.h"
#include "dataservices/material_info_data_service.h"
#include "event_bus/event_bus_util.h"
#include "startup/infra_global.h"
#include "utils/hex_color.h"
#include "utils/text_tables.h"

#include <QTimer>

#include <algorithm>

namespace {

QString textOf(const char *key)
{
    return Texts::lookup(QString::fromLatin1(key));
}

// The name used to compare desktops.
QString nameKey(const QString &name)
{
    return name.trimmed();
}

// Only the material code identifies the product in the stored item; the button's title, image path
// and help name are not sent.
CustomMenuItemDTO itemOf(const MenuPositionModel &button, const std::optional<QString> &groupID,
                         qint64 pageNum)
{
    CustomMenuItemDTO item;
    item.clientGroupID = groupID;
    item.pageNum = pageNum;
    item.materialCode = button.materialCode;
    item.left = button.left;
    item.top = button.top;
    item.width = button.width;
    item.height = button.height;
    item.fontSize = button.fontSize;
    item.textColor = button.textColor;
    item.backgroundColor = button.backgroundColor;
    item.borderColor = button.borderColor;
    return item;
}

// Page numbers are positions counted from 1, so two pages named "Food" and "Drinks" are written
// with pageNum 1 and 2. Deleting a page renumbers those after it at the next save.
QString pageJsonOf(const DesktopModel &desktop)
{
    Json pages = Json::array();
    for (int i = 0; i < desktop.pageItems.size(); ++i)
        pages.push_back(Json{{"pageNum", i + 1},
                             {"pageName", desktop.pageItems[i].pageName.toStdString()}});
    return QString::fromStdString(pages.dump());
}

} // namespace

// A null argument selects the default: the on-screen dialogs or a service of the controller's own.
// Passing others replaces the user's answers or the server.
CustomTableController::CustomTableController(std::shared_ptr<CustomTableDialogs> dialogs,
                                             std::shared_ptr<CustomMenuGroupService> groups)
    : m_dialogs(dialogs ? std::move(dialogs) : CustomTableDialogs::onScreen())
    , m_groups(groups ? std::move(groups) : std::make_shared<CustomMenuGroupService>())
{
}

// Suspended coroutines hold their own reference to this flag, so it outlives the controller and
// they can read it without touching a destroyed object.
CustomTableController::~CustomTableController()
{
    *m_alive = false;
}

void CustomTableController::onReady()
{
    GuardedZone::start(fetchData());
}

void CustomTableController::refresh()
{
    emit refreshed();
}

QString CustomTableController::deptCode() const
{
    return configXService().deptCode;
}

// Loads the desktops and opens the first. A failed request ends the loading state but leaves the
// desktops already held as they were; a successful one replaces them and drops the selection and
// unsaved edits.
QCoro::Task<> CustomTableController::fetchData()
{
    if (deptCode().isEmpty()) {
        state.configMissing = true;
        refresh();
        co_await m_dialogs->message(textOf("config_not_completed"));
        co_return;
    }
    state.configMissing = false;
    state.loading = true;
    refresh();
    // The copy has to be taken before the first suspension after which state is used, since
    // reading m_alive later would itself need a living controller.
    auto alive = m_alive;
    CustomMenuQuery query;
    query.deptCode = deptCode();
    const ApiResponse<QList<CustomMenuGroupDTO>> answer =
        co_await m_groups->queryCustomMenuAsync(std::move(query));
    if (!*alive)
        co_return;
    state.loading = false;
    if (!answer.isSuccess()) {
        refresh();
        co_return;
    }
    // Clearing the index and the dirty mark before selectDesktop(0) matters: with an old index of
    // 0 it would return at once, and with the mark set it would ask about saving a desktop that is
    // gone.
    state.desktops.clear();
    state.curDesktopModel.reset();
    state.curDesktopIndex = -1;
    state.isDirty = false;
    clearCurSelModel();
    const int descriptionIndex = infraOptions().deviceSettings.descriptionIndex;
    for (const CustomMenuGroupDTO &group : answer.data.value_or(QList<CustomMenuGroupDTO>())) {
        // The first group with a given clientGroupID wins and later duplicates are skipped. Groups
        // without an id never match, so each of them is kept.
        const bool known = std::any_of(state.desktops.begin(), state.desktops.end(),
                                       [&](const DesktopModel &d) {
                                           return d.clientGroupID && d.clientGroupID == group.clientGroupID;
                                       });
        if (!known)
            state.desktops.append(DesktopModel::fromMenuGroup(group, descriptionIndex));
    }
    if (!state.desktops.isEmpty())
        co_await selectDesktop(0);
    refresh();
}

// Moves to another desktop once checkDirty() allows it. The current index and indexes outside the
// list are ignored; a refused move still refreshes, so the screen can show the old choice again.
QCoro::Task<> CustomTableController::selectDesktop(int index)
{
    if (index == state.curDesktopIndex || index < 0 || index >= state.desktops.size())
        co_return;
    const bool mayLeave = co_await checkDirty();
    if (mayLeave) {
        // The working copy is written back while curDesktopIndex still names its own entry. Done
        // after the index changes, it would overwrite the desktop being opened.
        saveCurDesktopModel();
        clearCurSelModel();
        // The old page number has no meaning on the new desktop, and a desktop without pages keeps
        // -1, meaning no page is shown.
        state.curPageIndex = -1;
        state.curDesktopIndex = index;
        state.curDesktopModel = state.desktops[index];
        if (!state.curDesktopModel->pageItems.isEmpty())
            selectPageMenu(0);
        updatePaginationData();
    }
    refresh();
}

// Cancelling refuses the move and keeps the edits and the dirty mark; there is no answer that
// discards them. A save that fails also refuses the move.
QCoro::Task<bool> CustomTableController::checkDirty()
{
    if (!state.isDirty)
        co_return true;
    const bool save = co_await m_dialogs->confirm(textOf("desktop.desktop_is_dirty"), textOf("ok"), textOf("cancel"));
    if (!save)
        co_return false;
    const bool saved = co_await saveCustomMenuGroupAllInfo();
    if (saved)
        state.isDirty = false;
    co_return saved;
}

QCoro::Task<bool> CustomTableController::saveCustomMenuGroupAllInfo(bool silence)
{
    if (!state.curDesktopModel)
        co_return false;
    const DesktopModel &desktop = *state.curDesktopModel;
    const bool saved = co_await saveCustomMenuGroup(QStringLiteral("saveAll"), desktop.name,
                                                    desktop.row, desktop.column, silence);
    co_return saved;
}

// Builds the record that the operations share. "add" leaves the group id out, the others take it
// from the working copy; "delete" is marked by stopFlag; "save" and "saveAll" also carry the pages
// and every button. With any other operation, or no current desktop, the page count stays 0.
CustomMenuGroupDTO CustomTableController::groupRecord(const QString &operation, const QString &name,
                                                      qint64 row, qint64 column) const
{
    CustomMenuGroupDTO group;
    group.deptCode = infraOptions().deptCode;
    group.groupName = name;
    group.row = row;
    group.column = column;
    group.stopFlag = operation == QLatin1String("delete");
    group.pageCount = 0;
    if (operation != QLatin1String("add") && state.curDesktopModel)
        group.clientGroupID = state.curDesktopModel->clientGroupID;
    if ((operation == QLatin1String("save") || operation == QLatin1String("saveAll"))
        && state.curDesktopModel) {
        const DesktopModel &desktop = *state.curDesktopModel;
        group.pageCount = desktop.pageItems.size();
        group.pageJson = pageJsonOf(desktop);
        QList<CustomMenuItemDTO> items;
        // Buttons of all pages go into one flat list and keep their page only through pageNum,
        // which counts from 1 while curPageIndex counts from 0.
        for (int page = 0; page < desktop.pageItems.size(); ++page)
            for (const MenuPositionModel &button : desktop.pageItems[page].menuItems)
                items.append(itemOf(button, desktop.clientGroupID, page + 1));
        group.items = items;
    }
    return group;
}

// An empty result means either a failure already shown to the user or a controller that went away
// meanwhile, so callers test their own alive flag as well as the result.
QCoro::Task<std::optional<CustomMenuGroupDTO>> CustomTableController::storeHeader(CustomMenuGroupDTO group,
                                                                                   QString failurePrefix)
{
    // "add" and "delete" store the group's header only.
    group.pageJson.reset();
    group.items.reset();
    auto alive = m_alive;
    const ApiResponse<CustomMenuGroupDTO> answer = co_await m_groups->saveCustomMenuGroupMainAsync(group);
    if (!*alive)
        co_return std::nullopt;
    if (!answer.hasSuccessData()) {
        co_await m_dialogs->message(failurePrefix + answer.message);
        co_return std::nullopt;
    }
    co_return answer.data;
}

// Runs one of four operations: "add" and "delete" store a header through storeHeader(), "save"
// uses the header request with the full record, and "saveAll" uses the full request. Any other
// name returns true without storing anything. False means a failure, a cancelled question or a
// destroyed controller.
QCoro::Task<bool> CustomTableController::saveCustomMenuGroup(QString operation, QString name,
                                                             qint64 row, qint64 column, bool silence)
{
    auto alive = m_alive;
    CustomMenuGroupDTO group = groupRecord(operation, name, row, column);
    if (operation == QLatin1String("add")) {
        const std::optional<CustomMenuGroupDTO> stored = co_await storeHeader(group, QStringLiteral("Save Failed:"));
        if (!*alive || !stored)
            co_return false;
        // The new id goes into both the working copy and its list entry, so the two agree before
        // the next write-back and later saves name the stored group.
        if (state.curDesktopModel) {
            state.curDesktopModel->clientGroupID = stored->clientGroupID;
            if (state.curDesktopIndex >= 0 && state.curDesktopIndex < state.desktops.size())
                state.desktops[state.curDesktopIndex].clientGroupID = stored->clientGroupID;
        }
        emit scrollDesktopListToEnd();
        // A new desktop has no pages, so its first one is asked for right away. It is started
        // without waiting: this call returns true before the page is named, and forceSave then
        // stores the page silently.
        GuardedZone::start(showAddPageDialog(textOf("desktop.add_page_name"), 0, true));
        co_return true;
    }
    if (operation == QLatin1String("delete")) {
        const std::optional<CustomMenuGroupDTO> stored = co_await storeHeader(group, QStringLiteral("Delete error:"));
        if (!*alive || !stored)
            co_return false;
        co_await m_dialogs->message(textOf("success"));
        clearCurSelModel();
        // The list is loaded again from the server rather than edited here, which also opens the
        // first remaining desktop.
        co_await fetchData();
        co_return true;
    }
    if (operation != QLatin1String("save") && operation != QLatin1String("saveAll"))
        co_return true;

    const bool full = operation == QLatin1String("saveAll");
    const QList<CustomMenuItemDTO> items = group.items.value_or(QList<CustomMenuItemDTO>());
    const bool hasEmpty = std::any_of(items.begin(), items.end(), [](const CustomMenuItemDTO &i) {
        return i.materialCode.value_or(QString()).isEmpty();
    });
    // Buttons without a material code are not stored by a full save. The user either agrees to
    // drop them or cancels the whole save: with 10 buttons of which 2 are empty, 8 are sent or
    // nothing is.
    if (full && hasEmpty) {
        const bool drop = co_await m_dialogs->confirm(textOf("desktop.desktop_has_null_item"), textOf("save"),
                                                      textOf("cancel"));
        if (!*alive || !drop)
            co_return false;
        QList<CustomMenuItemDTO> kept;
        std::copy_if(items.begin(), items.end(), std::back_inserter(kept),
                     [](const CustomMenuItemDTO &i) { return !i.materialCode.value_or(QString()).isEmpty(); });
        group.items = kept;
        const ApiResponse<BooleanResult> answer = co_await m_groups->saveCustomMenuAsync(group);
        if (!*alive)
            co_return false;
        if (!answer.hasSuccessData()) {
            co_await m_dialogs->message(QStringLiteral("Error:") + answer.message);
            co_return false;
        }
        co_await m_dialogs->message(textOf("success"));
        // The empty buttons leave the working copy only after the server accepted the shorter
        // list, so a failed request keeps them on screen.
        if (state.curDesktopModel) {
            state.curDesktopModel->clientGroupID = group.clientGroupID;
            for (MenuPageModel &page : state.curDesktopModel->pageItems)
                page.menuItems.removeIf([](const MenuPositionModel &b) { return b.materialCode.isEmpty(); });
        }
        selectPageMenu(state.curPageIndex);
        state.isDirty = false;
        refresh();
        co_return true;
    }

    bool stored = false;
    QString failure;
    if (full) {
        const ApiResponse<BooleanResult> answer = co_await m_groups->saveCustomMenuAsync(group);
        stored = answer.hasSuccessData();
        failure = answer.message;
    } else {
        const ApiResponse<CustomMenuGroupDTO> answer = co_await m_groups->saveCustomMenuGroupMainAsync(group);
        stored = answer.hasSuccessData();
        failure = answer.message;
        if (stored)
            group.clientGroupID = answer.data->clientGroupID;
    }
    if (!*alive)
        co_return false;
    if (!stored) {
        co_await m_dialogs->message(QStringLiteral("Error:") + failure);
        co_return false;
    }
    // A desktop whose "add" failed gets its id from this first full save.
    if (state.curDesktopModel && !state.curDesktopModel->clientGroupID)
        state.curDesktopModel->clientGroupID = group.clientGroupID;
    // Success is reported without waiting for the message, so the caller continues at once.
    // Failures are awaited before false is returned.
    if (!silence)
        GuardedZone::start(m_dialogs->message(textOf("success")));
    // Choosing the same page again writes the working copy back to the list and clears the button
    // selection.
    selectPageMenu(state.curPageIndex);
    // A "save" leaves the dirty mark alone, so changed pages and buttons still ask for a full save
    // before the desktop is left.
    if (full)
        state.isDirty = false;
    refresh();
    co_return true;
}

// Null when there is no desktop or the page index is out of range, including -1. The pointer leads
// into the working copy, so look it up again after a suspension or after saveCurDesktopModel().
const MenuPageModel *CustomTableController::curMenuPageModel() const
{
    if (!state.curDesktopModel || state.curPageIndex < 0
        || state.curPageIndex >= state.curDesktopModel->pageItems.size())
        return nullptr;
    return &state.curDesktopModel->pageItems[state.curPageIndex];
}

// Shares the range checks of the const lookup. Dropping const is sound because the page belongs to
// this controller's own non-const state.
MenuPageModel *CustomTableController::curMenuPage()
{
    return const_cast<MenuPageModel *>(std::as_const(*this).curMenuPageModel());
}

// Any index is accepted: -1, or one past the end, leaves no current page. The selected button is
// cleared because its index counts within the page being left.
void CustomTableController::selectPageMenu(int pageIndex)
{
    saveCurDesktopModel();
    clearCurSelModel();
    state.curPageIndex = pageIndex;
    calculateItemRect();
    refresh();
}

// Writes the working copy back to the list in memory; nothing goes to the server and the dirty
// mark stays. Without a valid current desktop it does nothing.
void CustomTableController::saveCurDesktopModel()
{
    const bool current = state.curDesktopModel && state.curDesktopIndex >= 0
                         && state.curDesktopIndex < state.desktops.size();
    if (current)
        state.desktops[state.curDesktopIndex] = *state.curDesktopModel;
    // Only the current desktop changes between commits: the others are still
    // their last copies.
    if (current) {
        DesktopModel &desktop = state.desktops[state.curDesktopIndex];
        // Both copies are rebuilt from JSON, so a field survives only if toJson() writes it and
        // fromJson() reads it. A new field of the model must be added to both, or it is lost at
        // the next page change.
        desktop = DesktopModel::fromJson(desktop.toJson());
        state.curDesktopModel = desktop;
        refresh();
    }
}

void CustomTableController::clearCurSelModel()
{
    state.curSelIndex = -1;
    state.productText.clear();
    state.fontSizeText.clear();
}

// Mode 0 adds a page and proposes the next number, so a desktop with 3 pages offers "4". Other
// modes propose the current page's name, and mode 1 makes setPageName() rename it. Cancelling
// changes nothing.
QCoro::Task<> CustomTableController::showAddPageDialog(QString title, int mode, bool forceSave)
{
    QString proposed = QStringLiteral("1");
    if (state.curDesktopModel) {
        if (mode == 0) {
            proposed = QString::number(state.curDesktopModel->pageItems.size() + 1);
        } else if (const MenuPageModel *page = curMenuPageModel()) {
            proposed = page->pageName;
        } else {
            qDebug() << "the current desktop has no page to rename";
        }
    }
    auto alive = m_alive;
    const std::optional<QString> name = co_await m_dialogs->pageName(title, proposed);
    if (!*alive || !name)
        co_return;
    // Because the timer is bound to this object, Qt drops the call if the controller is destroyed
    // within the 200 ms.
    QTimer::singleShot(200, this, [this, mode, text = *name, forceSave] { setPageName(mode, text, forceSave); });
}

void CustomTableController::setPageName(int mode, QString name, bool forceSave)
{
    if (mode == 1) {
        MenuPageModel *page = curMenuPage();
        if (!page)
            return;
        page->pageName = name;
        state.isDirty = true;
        updatePaginationData();
        refresh();
        return;
    }
    addNewPage(name, forceSave);
}

// Publishes the page position counted from 1, the page count and at most 6 as the third value. The
// third of 8 pages gives 3, 8 and 6; a desktop without pages gives 1, 0 and 0.
void CustomTableController::updatePaginationData()
{
    const int pages = state.curDesktopModel ? int(state.curDesktopModel->pageItems.size()) : 0;
    EventBusUtil::fire(PaginationViewUpdateEvent(std::max(state.curPageIndex + 1, 1), pages,
                                                 std::min(pages, 6), QStringLiteral("editor")));
}

void CustomTableController::addNewPage(QString name, bool forceSave)
{
    if (!state.curDesktopModel)
        return;
    MenuPageModel page;
    page.pageName = name;
    state.curDesktopModel->pageItems.append(page);
    state.isDirty = true;
    // The page is appended first, so the last index is valid and the write-back inside
    // selectPageMenu() already includes it.
    selectPageMenu(int(state.curDesktopModel->pageItems.size()) - 1);
    updatePaginationData();
    refresh();
    if (forceSave)
        GuardedZone::start(saveCustomMenuGroupAllInfo(true));
}

QCoro::Task<> CustomTableController::deleteCurPage()
{
    auto alive = m_alive;
    const bool confirmed = co_await m_dialogs->confirm(textOf("desktop.delete_notice"), textOf("ok"), textOf("cancel"));
    if (!*alive || !confirmed)
        co_return;
    // Without a shown page there is nothing to delete.
    if (!state.curDesktopModel || !curMenuPageModel())
        co_return;
    QList<MenuPageModel> &pages = state.curDesktopModel->pageItems;
    const int removed = state.curPageIndex;
    pages.removeAt(removed);
    // The page that moves into the gap is shown, or the new last one: removing index 2 of 3 shows
    // index 1, removing index 0 shows the next page at 0. Removing the only page gives -1.
    selectPageMenu(pages.isEmpty() ? -1 : std::min(removed, int(pages.size()) - 1));
    updatePaginationData();
    state.isDirty = true;
    refresh();
}

// Unsaved edits are settled before the form opens, so selecting the new desktop later finds a
// clean one and does not ask again.
QCoro::Task<> CustomTableController::addDesktopItem()
{
    const bool mayLeave = co_await checkDirty();
    if (mayLeave)
        co_await showDesktopEditDialog(true);
}

// Creates a desktop, or edits or deletes the current one, according to the form's answer: action,
// name, rows and columns in that order. A shorter answer or a cancelled form changes nothing.
QCoro::Task<> CustomTableController::showDesktopEditDialog(bool createNew)
{
    if (!createNew && !state.curDesktopModel)
        co_return;
    DesktopModel desktop;
    if (createNew) {
        desktop.row = 7;
        desktop.column = 6;
    } else {
        desktop = *state.curDesktopModel;
    }
    DesktopFormValues values;
    values.name = desktop.name;
    values.rows = QString::number(desktop.row);
    values.columns = QString::number(desktop.column);
    values.deleteShown = !createNew;
    // Rows and columns can be edited only while the desktop has no pages, as buttons are placed by
    // the existing grid.
    values.countsEditable = createNew || desktop.pageItems.isEmpty();
    auto alive = m_alive;
    const std::optional<QStringList> answer = co_await m_dialogs->desktopForm(values);
    if (!*alive || !answer || answer->size() < 4)
        co_return;
    const QString action = answer->at(0);
    const QString name = answer->at(1);
    if (action == QLatin1String("save")) {
        // Not a whole number counts as 0, which the form refuses first.
        const qint64 rows = answer->at(2).trimmed().toLongLong();
        const qint64 columns = answer->at(3).trimmed().toLongLong();
        // Names are compared without surrounding spaces but with their case: " Bar " clashes with
        // "Bar", "bar" does not. When editing, the desktop's own id is left out, or saving it
        // under an unchanged name would be refused.
        const bool taken = std::any_of(state.desktops.begin(), state.desktops.end(), [&](const DesktopModel &d) {
            if (nameKey(d.name) != nameKey(name))
                return false;
            return createNew || d.clientGroupID != desktop.clientGroupID;
        });
        if (taken) {
            co_await m_dialogs->message(textOf("desktop.desktop_exist"));
            co_return;
        }
        if (createNew) {
            desktop.name = name;
            desktop.row = rows;
            desktop.column = columns;
            // The desktop must be in the list before selectDesktop() can accept its index, and it
            // must be the working copy before "add" returns, since the new id is written there.
            state.desktops.append(desktop);
            co_await selectDesktop(int(state.desktops.size()) - 1);
            if (!*alive)
                co_return;
            co_await saveCustomMenuGroup(QStringLiteral("add"), name, rows, columns);
        } else {
            state.curDesktopModel->name = name;
            state.curDesktopModel->row = rows;
            state.curDesktopModel->column = columns;
            co_await saveCustomMenuGroup(QStringLiteral("save"), name, rows, columns);
        }
        co_return;
    }
    if (action == QLatin1String("delete")) {
        const bool confirmed = co_await m_dialogs->confirm(textOf("desktop.delete_notice"), textOf("ok"), textOf("cancel"));
        if (!*alive || !confirmed)
            co_return;
        co_await saveCustomMenuGroup(QStringLiteral("delete"), desktop.name, desktop.row, desktop.column);
        if (*alive)
            refresh();
    }
}

const MenuPositionModel *CustomTableController::curSelModel() const
{
    const MenuPageModel *page = curMenuPageModel();
    if (!page || state.curSelIndex < 0 || state.curSelIndex >= page->menuItems.size())
        return nullptr;
    return &page->menuItems[state.curSelIndex];
}

MenuPositionModel *CustomTableController::selected()
{
    return const_cast<MenuPositionModel *>(std::as_const(*this).curSelModel());
}

// The selection is checked after the question, as it may have changed while the dialog was open. A
// valid selection also guarantees a current page.
QCoro::Task<> CustomTableController::deleteCurMenuItem()
{
    auto alive = m_alive;
    const bool confirmed = co_await m_dialogs->confirm(textOf("desktop.delete_notice"), textOf("ok"), textOf("cancel"));
    if (!*alive || !confirmed || !selected())
        co_return;
    curMenuPage()->menuItems.removeAt(state.curSelIndex);
    // Left in place, the index would now point to the button that followed the removed one.
    clearCurSelModel();
    state.isDirty = true;
    refresh();
}

// "background" and "border" name their colours; any other kind means the text colour. The choice
// is kept in pickerColor as well as in the button.
QCoro::Task<> CustomTableController::showMenuItemColorPicker(QString kind)
{
    const MenuPositionModel *button = selected();
    if (!button)
        co_return;
    const QString text = kind == QLatin1String("background") ? button->backgroundColor
                         : kind == QLatin1String("border")   ? button->borderColor
                                                             : button->textColor;
    state.pickerColor = QColor::fromRgba(HexColor::fromHex(text).argb());
    auto alive = m_alive;
    const std::optional<QColor> chosen = co_await m_dialogs->pickColor(state.pickerColor);
    if (!*alive || !chosen)
        co_return;
    state.pickerColor = *chosen;
    // The button is looked up again because the pages may have been replaced while the picker was
    // open, which would leave the earlier pointer dangling.
    MenuPositionModel *target = selected();
    if (!target)
        co_return;
    // Stored as eight upper-case hex digits with alpha first: opaque red becomes "FFFF0000", and
    // an alpha of 10 is padded to "0A".
    const QString written = QStringLiteral("%1").arg(chosen->rgba(), 8, 16, QLatin1Char('0')).toUpper();
    if (kind == QLatin1String("background"))
        target->backgroundColor = written;
    else if (kind == QLatin1String("border"))
        target->borderColor = written;
    else
        target->textColor = written;
    state.isDirty = true;
    refresh();
}

// Text that is not a number leaves the size and the dirty mark untouched, but the refresh is still
// sent.
void CustomTableController::updateCurMenuItemFontSize(const QString &text)
{
    bool ok = false;
    const double size = text.trimmed().toDouble(&ok);
    if (MenuPositionModel *button = selected(); button && ok) {
        button->fontSize = size;
        state.isDirty = true;
    }
    refresh();
}

// Finds a product and puts it on the selected button. One match is taken directly, several are
// offered for choice, and a failed request is reported like an empty result. Without a selection
// no request is made.
QCoro::Task<> CustomTableController::searchProduct(QString text)
{
    if (!selected())
        co_return;
    auto alive = m_alive;
    MaterialInfoFilter filter;
    filter.deptCode = deptCode();
    filter.searchText = text;
    MaterialInfoDataService products;
    const ApiResponse<QList<MaterialInfoBrief>> answer = co_await products.queryMaterialInfos(std::move(filter));
    if (!*alive)
        co_return;
    const QList<MaterialInfoBrief> found = answer.data.value_or(QList<MaterialInfoBrief>());
    if (!answer.isSuccess() || found.isEmpty()) {
        state.productText.clear();
        refresh();
        co_await m_dialogs->message(textOf("product_not_exist"));
        co_return;
    }
    std::optional<MaterialInfoBrief> chosen;
    if (found.size() == 1) {
        chosen = found.first();
    } else {
        chosen = co_await m_dialogs->chooseProduct(found);
        if (!*alive)
            co_return;
    }
    if (!chosen)
        co_return;
    const int slot = infraOptions().deviceSettings.descriptionIndex;
    updateCurMenuItemTitle(chosen->getDescription(slot), chosen->materialCode.value_or(QString()),
                           chosen->imagePathUrl.value_or(QString()), chosen->helpName.value_or(QString()));
}

// The selection is checked here again, since searchProduct() arrives after a request and perhaps a
// dialog.
void CustomTableController::updateCurMenuItemTitle(const QString &title, const QString &code,
                                                   const QString &imagePath, const QString &helpName)
{
    MenuPositionModel *button = selected();
    if (!button)
        return;
    button->title = title;
    button->materialCode = code;
    button->imagePathUrl = imagePath;
    button->helpName = helpName;
    state.productText = title;
    state.isDirty = true;
    refresh();
}

// While isInputting is set, onScannedCode() ignores codes, so a scan cannot replace text being
// typed.
void CustomTableController::onProductTextChanged(const QString &text)
{
    state.productText = text;
    state.isInputting = true;
}

void CustomTableController::onProductSubmitted(const QString &text)
{
    // The delay lets a scan that is under way set isScanning first; the submitted text is then
    // dropped and the product is not searched twice.
    QTimer::singleShot(100, this, [this, text] {
        if (state.isScanning) {
            state.isInputting = false;
            return;
        }
        state.isInputting = true;
        // The search is started, not awaited, so isInputting is cleared once it first suspends and
        // not when it finishes.
        if (!text.isEmpty())
            GuardedZone::start(searchProduct(text));
        state.isInputting = false;
    });
}

// Searches for a scanned code, trimmed of surrounding spaces, when the editor is the current page
// and nobody is typing. Every way out clears isScanning while the controller lives; left set, it
// would make onProductSubmitted() drop each typed entry.
QCoro::Task<> CustomTableController::onScannedCode(QString code, bool editorIsCurrent)
{
    if (!editorIsCurrent || state.isInputting) {
        state.isScanning = false;
        co_return;
    }
    state.isScanning = true;
    if (code.isEmpty()) {
        state.isScanning = false;
        co_return;
    }
    auto alive = m_alive;
    const QString trimmed = code.trimmed();
    state.productText = trimmed;
    refresh();
    try {
        co_await searchProduct(trimmed);
    } catch (...) {
        if (*alive)
            state.isScanning = false;
        throw;
    }
    if (*alive)
        state.isScanning = false;
}
