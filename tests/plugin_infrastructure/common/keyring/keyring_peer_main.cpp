// A second process on the keyring: it opens the store of a service anew and
// reads or writes one secret, so a test sees what another process finds.
//   keyring_peer SERVICE read KEY          prints the value; exit 1 when absent
//   keyring_peer SERVICE write KEY VALUE   exit 0 once the keyring holds it
// Exit 2 when no keyring service answers, 3 on any other failure.

#include "common/keychain_secret_store.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <exception>
#include <iostream>

namespace {

QCoro::Task<> runPeer(QStringList args)
{
    int code = 3;
    try {
        auto opening = KeychainSecretStore::open(args.at(1));
        const std::shared_ptr<KeychainSecretStore> store = co_await opening;
        if (!store) {
            code = 2;
        } else if (args.at(2) == QLatin1String("read")) {
            const std::optional<QString> value = store->read(args.at(3));
            if (value)
                QTextStream(stdout) << *value;
            code = value ? 0 : 1;
        } else {
            store->write(args.at(3), args.at(4));
            auto kept = store->flush();
            co_await kept;
            code = 0;
        }
    } catch (const std::exception &e) {
        std::cerr << "keyring_peer: " << e.what() << '\n';
    }
    QCoreApplication::exit(code);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool read = args.size() == 4 && args.at(2) == QLatin1String("read");
    const bool write = args.size() == 5 && args.at(2) == QLatin1String("write");
    if (!read && !write) {
        std::cerr << "usage: keyring_peer SERVICE read KEY | SERVICE write KEY VALUE\n";
        return 3;
    }
    // Started from the loop, so its exit always finds the loop running.
    std::optional<QCoro::Task<>> peer;
    QMetaObject::invokeMethod(
        &app, [&] { peer.emplace(runPeer(args)); }, Qt::QueuedConnection);
    return app.exec();
}
