#pragma once

#include "common/webview_provider/eftpos_utils_view.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace payment {

class OverlayView;

// One started page: its vendor name, its view and its overlay.
struct EFTPOSKeyEntity {
    QString name;
    QPointer<EFTPOSUtilsView> view;
    QPointer<OverlayView> overlay;
};

// The hosted pages, one per vendor name, started once and kept for the
// process. No operation waits for the page; one for a name without a page
// does nothing.
class EFTPOSUtilsService {
public:
    // Starts the page of that name out of sight; a name started before
    // runs the ready hook at once and loads nothing. Throws PosError when
    // there is no window to put it in.
    static void runBackground(QPointer<QWidget> context, const QString &name, const QUrl &url,
                              std::function<void()> readyHook,
                              EFTPOSUtilsView::SettingsHook saveSettingsCallback = {});
    static void init(const QString &name, const Json &settings);
    // Always on the "spi" page.
    static void config(const Json &settings);
    static void prepare(const QString &name, const Json &settings);
    static void purchase(const QString &name, const Json &payload);
    static void refund(const QString &name, const Json &payload);
    static void getTransaction(const QString &name);
    static void resetState(const QString &name, PageHooks hooks);
    static void show(QPointer<QWidget> context, const QString &name);
    static bool isShown(const QString &name);

    static EFTPOSUtilsView *view(const QString &name);
    static const QList<EFTPOSKeyEntity> &eftposKeyList();
    // Every page and overlay goes, as in a new process.
    static void resetForTests();

private:
    static void call(const QString &name, const QString &callName, const Json &data,
                     bool logScript);
};

} // namespace payment
