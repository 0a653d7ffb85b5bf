#pragma once

#include "services/share/share_folder_chooser.h"
#include "services/share/share_service.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

// Sharing on a desktop without a share facility: the PDF is written into a
// folder, either one that is set or chosen, or the per-user share folder from
// which the desktop's handler for PDFs opens it.
class LocalShareService final : public ShareService {
public:
    using Opener = std::function<bool(const QUrl &)>;

    // Writes into folder, made when missing.
    static std::unique_ptr<LocalShareService> toFolder(QString folder);
    // Writes into the folder the user picks in chooser.
    static std::unique_ptr<LocalShareService> toChosenFolder(QPointer<ShareFolderChooser> chooser);
    // Writes into shareFolder() and opens the file with opener
    // (QDesktopServices::openUrl when none is given).
    static std::unique_ptr<LocalShareService> openWith(Opener opener = {});

    // "share" in the per-user local application data folder.
    static QString shareFolder();

    // The subject names the chooser's question; a file in a folder carries no
    // subject or body text.
    [[nodiscard]] QCoro::Task<bool> sharePdf(QByteArray bytes, QString fileName,
                                             QString subject) override;

private:
    LocalShareService() = default;

    QString m_folder;
    bool m_choose = false;
    QPointer<ShareFolderChooser> m_chooser;
    Opener m_opener;
};
