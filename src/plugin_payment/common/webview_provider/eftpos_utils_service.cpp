/*
 * Keeps the registry of hosted payment pages and passes the providers' operations to them by
 * vendor name. A page has to be started with runBackground first, which creates the view, places
 * it in an overlay and registers both. The operations then log themselves and go through call,
 * which finds the view and lets it run the script. Settings operations ask for a log of member
 * names only, while purchases and refunds are logged whole.
 */
#include "common/webview_provider/eftpos_utils_service.h"

#include "common/pos_error.h"
#include "utils/logger.h"
#include "widgets/overlay_view/overlay_view.h"

namespace payment {

namespace {

QList<EFTPOSKeyEntity> &pageRegistry()
{
    static QList<EFTPOSKeyEntity> list;
    return list;
}

// The pointer leads into the list itself, so it must not be kept across an append or a clear.
const EFTPOSKeyEntity *pageEntryOf(const QString &name)
{
    for (const EFTPOSKeyEntity &entry : pageRegistry()) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// Settings calls log their member names only: the values may pair a terminal.
QString pagePayloadLine(const QString &what, const Json &payload, bool whole)
{
    // The payload is appended after arg has run, so a percent sign in it is not taken as a place
    // marker. In the short form, settings with members host and port give "{host, port}", and a
    // payload that is no object gives "{}".
    if (whole)
        return QStringLiteral(">>> %1 payload: ").arg(what) + PosJson::dump(payload);
    QStringList names;
    if (payload.is_object()) {
        for (auto it = payload.begin(); it != payload.end(); ++it)
            names << QString::fromStdString(it.key());
    }
    return QStringLiteral(">>> %1 payload: {%2}").arg(what, names.join(QStringLiteral(", ")));
}

} // namespace

void EFTPOSUtilsService::runBackground(QPointer<QWidget> context, const QString &name,
                                       const QUrl &url, std::function<void()> readyHook,
                                       EFTPOSUtilsView::SettingsHook saveSettingsCallback)
{
    // The first start wins: a new address and a new settings callback for a known name are
    // dropped, and the running page keeps its own.
    if (pageEntryOf(name)) {
        if (readyHook)
            readyHook();
        return;
    }
    if (!context)
        throw PosError(QStringLiteral("No window to open the %1 payment page in").arg(name));
    auto *view = new EFTPOSUtilsView(name, url, std::move(readyHook),
                                     std::move(saveSettingsCallback));
    // A false from init still counts as success when an overlay of that name exists. With neither,
    // the view is deleted here and nothing is registered, so a later call can try again.
    if (!OverlayViewService::init(name, view, context) && !OverlayViewService::overlay(name)) {
        delete view;
        throw PosError(QStringLiteral("No window to open the %1 payment page in").arg(name));
    }
    pageRegistry().append({name, view, OverlayViewService::overlay(name)});
}

void EFTPOSUtilsService::call(const QString &name, const QString &callName, const Json &data,
                              bool logScript)
{
    // The view pointer is null once its widget has been destroyed, even though the entry stays in
    // the list; such a call is ignored too.
    const EFTPOSKeyEntity *entry = pageEntryOf(name);
    if (!entry || !entry->view)
        return;
    entry->view->callPage(callName, data, logScript);
}

void EFTPOSUtilsService::init(const QString &name, const Json &settings)
{
    LogHelper::instance().info(QStringLiteral("*** DO INIT ***"));
    LogHelper::instance().info(pagePayloadLine(QStringLiteral("init"), settings, false));
    // The false also keeps the values out of the script line that the view logs.
    call(name, QStringLiteral("init"), settings, false);
}

void EFTPOSUtilsService::config(const Json &settings)
{
    LogHelper::instance().info(QStringLiteral("*** DO CONFIG ***"));
    LogHelper::instance().info(pagePayloadLine(QStringLiteral("config"), settings, false));
    call(QStringLiteral("spi"), QStringLiteral("config"), settings, false);
}

void EFTPOSUtilsService::prepare(const QString &name, const Json &settings)
{
    LogHelper::instance().info(QStringLiteral("*** PREPARE ***"));
    LogHelper::instance().info(pagePayloadLine(QStringLiteral("prepare"), settings, false));
    call(name, QStringLiteral("prepare"), settings, false);
}

void EFTPOSUtilsService::purchase(const QString &name, const Json &payload)
{
    LogHelper::instance().info(QStringLiteral("*** DO PURCHASE ***"));
    LogHelper::instance().info(pagePayloadLine(QStringLiteral("purchase"), payload, true));
    call(name, QStringLiteral("purchase"), payload, true);
}

void EFTPOSUtilsService::refund(const QString &name, const Json &payload)
{
    LogHelper::instance().info(QStringLiteral("*** DO REFUND ***"));
    LogHelper::instance().info(pagePayloadLine(QStringLiteral("refund"), payload, true));
    call(name, QStringLiteral("refund"), payload, true);
}

void EFTPOSUtilsService::getTransaction(const QString &name)
{
    LogHelper::instance().info(QStringLiteral("*** GET TRANSACTION ***"));
    // The data is the plain text "spi" whichever page is asked.
    call(name, QStringLiteral("getTransaction"), Json("spi"), true);
}

void EFTPOSUtilsService::resetState(const QString &name, PageHooks hooks)
{
    // Without a live page the hooks are dropped and none of them will run.
    const EFTPOSKeyEntity *entry = pageEntryOf(name);
    if (entry && entry->view)
        entry->view->resetState(std::move(hooks));
}

void EFTPOSUtilsService::show(QPointer<QWidget> context, const QString &name)
{
    LogHelper::instance().info(QStringLiteral("*** SHOW EFTPOS UTILS ***"));
    OverlayViewService::onShow(context, name);
}

bool EFTPOSUtilsService::isShown(const QString &name)
{
    return OverlayViewService::isShown(name);
}

EFTPOSUtilsView *EFTPOSUtilsService::view(const QString &name)
{
    const EFTPOSKeyEntity *entry = pageEntryOf(name);
    // Null for an unknown name and also for a page whose widget is gone.
    return entry ? entry->view.data() : nullptr;
}

// This is the live list, so it changes as pages start.
const QList<EFTPOSKeyEntity> &EFTPOSUtilsService::eftposKeyList()
{
    return pageRegistry();
}

void EFTPOSUtilsService::resetForTests()
{
    OverlayViewService::resetForTests();
    pageRegistry().clear();
}

} // namespace payment
