#include "app_assets.h"

#include <QFontDatabase>
#include <QString>

// Outside any namespace: the macro declares the resource's initialiser.
static void initAssetResources()
{
    Q_INIT_RESOURCE(assets);
}

void AppAssets::init()
{
    static const bool done = [] {
        initAssetResources();
        QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/Montserrat-SemiBold.ttf"));
        return true;
    }();
    Q_UNUSED(done);
}
