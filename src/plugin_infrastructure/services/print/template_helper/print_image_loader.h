#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

// Where the "image" command's pictures come from. Empty bytes mean the
// picture is left out.
class PrintImageLoader {
public:
    virtual ~PrintImageLoader() = default;
    [[nodiscard]] virtual QCoro::Task<QByteArray> load(QString path) = 0;
};

// Reads files only inside the given folders (after resolving links and
// "..") and fetches only https addresses, verified, within 10 s and 5 MiB.
// Anything else is logged and left out.
class SafePrintImageLoader : public PrintImageLoader {
public:
    static constexpr qint64 maxBytes = 5 * 1024 * 1024;
    static constexpr int timeoutMs = 10'000;

    explicit SafePrintImageLoader(QStringList allowedFolders);
    // The image cache and the application's assets.
    static std::shared_ptr<PrintImageLoader> standard();

    [[nodiscard]] QCoro::Task<QByteArray> load(QString path) override;

private:
    [[nodiscard]] QCoro::Task<QByteArray> fetch(QString url);
    QByteArray readLocal(const QString &path) const;

    QStringList m_folders;
};
