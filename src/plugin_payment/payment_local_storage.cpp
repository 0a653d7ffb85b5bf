/*
 * Keeps each value as UTF-8 JSON text in the shared store, so a stored null and an absent key read
 * back alike.
 */
#include "payment_local_storage.h"

#include "config/storage.h"

QCoro::Task<Json> PaymentLocalStorage::getJSON(QString key) const
{
    const std::optional<QString> text = co_await Storage::instance().getString(key);
    if (!text)
        co_return Json();
    co_return PosJson::tryParse(text->toUtf8()).value_or(Json());
}

QCoro::Task<> PaymentLocalStorage::setJSON(QString key, Json value)
{
    co_await Storage::instance().setString(key, QString::fromUtf8(PosJson::dumpUtf8(value)));
}
