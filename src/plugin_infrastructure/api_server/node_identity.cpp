/*
 * Makes, stores and reloads a node's certificate, private key and credential, and carries the
 * fingerprint and credential over to clients as one text. On the node, loadOrCreate returns what
 * load finds or stores the result of generate. On a client, importOnClient checks the exported
 * text and stores its two parts, and applyClientAccess copies them from the store into the
 * options. OpenSSL failures leave generate as a PosError by way of check and fail.
 */
#include "node_identity.h"

#include "common/clock.h"
#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "common/secret_store.h"
#include "config/infrastructure_options.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

// The identity is spread over three entries and load needs them all. Renaming a key hides an
// identity already stored, so loadOrCreate would make a new one whose fingerprint no client has
// pinned.
const QString NodeIdentity::certificateKey = QStringLiteral("serverNode.certificate");
const QString NodeIdentity::privateKeyKey = QStringLiteral("serverNode.privateKey");
const QString NodeIdentity::credentialKey = QStringLiteral("serverNode.credential");
// These differ from the node's keys, so one store can hold both sets.
const QString NodeIdentity::clientPinKey = QStringLiteral("serverNodeClient.pin");
const QString NodeIdentity::clientCredentialKey = QStringLiteral("serverNodeClient.credential");

namespace {

// "node1:" + 64 hex digits + ":" + the credential.
const QString s_exportPrefix = QStringLiteral("node1:");
// 32 bytes are 256 bits, which base64url without padding writes as 43 characters. isCredential
// demands exactly that length, so the two have to change together.
constexpr int s_credentialBytes = 32;
// 630,720,000 seconds: 20 years of 365 days, leap days not counted.
constexpr qint64 s_validSeconds = 20LL * 365 * 24 * 3600;

// One overload per OpenSSL type lets OpenSslPtr release any of them, also when check or fail
// throws halfway through generate.
struct OpenSslFree {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
    void operator()(X509 *certificate) const { X509_free(certificate); }
    void operator()(BIO *bio) const { BIO_free(bio); }
    void operator()(BIGNUM *number) const { BN_free(number); }
};
template<typename T> using OpenSslPtr = std::unique_ptr<T, OpenSslFree>;

// Reports the earliest error in OpenSSL's queue and then empties the queue, so that a later
// failure does not pick up what is left of this one.
[[noreturn]] void fail(const QString &what)
{
    char reason[256] = {};
    ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
    ERR_clear_error();
    throw PosError(QStringLiteral("cannot make the server node's identity: %1: %2")
                       .arg(what, QString::fromLatin1(reason)));
}

// Success is any result above 0, not just 1: X509_sign returns the length of the signature.
void check(int result, const char *what)
{
    if (result <= 0)
        fail(QString::fromLatin1(what));
}

QByteArray bioText(BIO *bio)
{
    char *data = nullptr;
    // data points into the BIO's own buffer; the QByteArray copies it, so the text outlives the
    // BIO.
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, qsizetype(size));
}

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    check(RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count), "RAND_bytes");
    return bytes;
}

// The certificate is passed as both issuer and subject because it signs itself. value uses
// OpenSSL's configuration syntax, where a leading "critical," marks the extension critical.
void addExtension(X509 *certificate, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        fail(QStringLiteral("certificate extension"));
    const int added = X509_add_ext(certificate, extension, -1);
    // X509_add_ext stores a copy, so the extension is still ours to free, and this must happen
    // before check, which may throw.
    X509_EXTENSION_free(extension);
    check(added, "X509_add_ext");
}

// Takes lower case only, the form fingerprint produces; importOnClient lowers a typed pin first.
bool isFingerprint(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(text).hasMatch();
}

bool isCredential(const QString &text)
{
    static const QRegularExpression base64url(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    return base64url.match(text).hasMatch();
}

} // namespace

// The base64url alphabet has no ":", so the credential cannot break the split in importOnClient.
QString NodeIdentity::newCredential()
{
    return QString::fromLatin1(
        randomBytes(s_credentialBytes)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Builds key and certificate with OpenSSL, writes both as PEM into memory and lets Qt parse them
// back.
NodeIdentity NodeIdentity::generate()
{
    OpenSslPtr<EVP_PKEY> key(EVP_EC_gen("P-256"));
    if (!key)
        fail(QStringLiteral("EVP_EC_gen"));

    OpenSslPtr<X509> certificate(X509_new());
    if (!certificate)
        fail(QStringLiteral("X509_new"));
    check(X509_set_version(certificate.get(), X509_VERSION_3), "X509_set_version");
    // A random positive serial, so that two nodes never share one.
    QByteArray serialBytes = randomBytes(16);
    // Clearing the top bit turns a first byte of 0xff into 0x7f. With it set, DER would need an
    // extra zero byte in front to keep the number positive.
    serialBytes[0] = char(uchar(serialBytes[0]) & 0x7f);
    OpenSslPtr<BIGNUM> serial(BN_bin2bn(reinterpret_cast<const unsigned char *>(serialBytes.data()),
                                        int(serialBytes.size()), nullptr));
    if (!serial || !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate.get())))
        fail(QStringLiteral("serial number"));

    const qint64 now = Clock::instance().nowUtc().toSecsSinceEpoch();
    // Validity starts an hour before now, so a clock up to an hour behind still falls inside it.
    if (!ASN1_TIME_set(X509_getm_notBefore(certificate.get()), time_t(now - 3600)) ||
        !ASN1_TIME_set(X509_getm_notAfter(certificate.get()), time_t(now + s_validSeconds)))
        fail(QStringLiteral("validity"));

    // This pointer belongs to the certificate: adding an entry edits the subject in place, and it
    // must not be freed here.
    X509_NAME *name = X509_get_subject_name(certificate.get());
    check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char *>("Shop server node"),
                                     -1, -1, 0),
          "subject");
    check(X509_set_issuer_name(certificate.get(), name), "issuer");
    check(X509_set_pubkey(certificate.get(), key.get()), "X509_set_pubkey");
    addExtension(certificate.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(certificate.get(), NID_key_usage, "critical,digitalSignature");
    addExtension(certificate.get(), NID_ext_key_usage, "serverAuth");
    // The signature covers the fields and extensions set above, so signing has to come after all
    // of them.
    check(X509_sign(certificate.get(), key.get(), EVP_sha256()), "X509_sign");

    OpenSslPtr<BIO> certificatePem(BIO_new(BIO_s_mem()));
    OpenSslPtr<BIO> keyPem(BIO_new(BIO_s_mem()));
    if (!certificatePem || !keyPem)
        fail(QStringLiteral("BIO_new"));
    check(PEM_write_bio_X509(certificatePem.get(), certificate.get()), "PEM_write_bio_X509");
    check(PEM_write_bio_PrivateKey(keyPem.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr),
          "PEM_write_bio_PrivateKey");

    NodeIdentity identity;
    identity.certificate = QSslCertificate(bioText(certificatePem.get()), QSsl::Pem);
    QByteArray keyText = bioText(keyPem.get());
    identity.privateKey = QSslKey(keyText, QSsl::Ec, QSsl::Pem);
    // The PEM text was written without a cipher, so this copy is overwritten once QSslKey has
    // parsed it.
    keyText.fill('\0');
    identity.credential = newCredential();
    // Qt reports unreadable PEM as a null object, not an exception. Testing here keeps
    // loadOrCreate from storing an identity that load would refuse.
    if (identity.certificate.isNull() || identity.privateKey.isNull())
        throw PosError(QStringLiteral("the server node's new identity cannot be read back"));
    return identity;
}

std::optional<NodeIdentity> NodeIdentity::load(const SecretStore &store)
{
    const std::optional<QString> certificate = store.read(certificateKey);
    const std::optional<QString> key = store.read(privateKeyKey);
    const std::optional<QString> credential = store.read(credentialKey);
    // A partly stored identity counts as none, and loadOrCreate then replaces all three entries.
    if (!certificate || !key || !credential)
        return std::nullopt;
    NodeIdentity identity{QSslCertificate(certificate->toLatin1(), QSsl::Pem),
                          QSslKey(key->toLatin1(), QSsl::Ec, QSsl::Pem), *credential};
    if (identity.certificate.isNull() || identity.privateKey.isNull() ||
        !isCredential(identity.credential)) {
        logE(QStringLiteral("the stored server node identity cannot be read"));
        return std::nullopt;
    }
    return identity;
}

// A newly made identity has another fingerprint and credential, so clients holding an earlier
// export have to import again.
NodeIdentity NodeIdentity::loadOrCreate(SecretStore &store)
{
    if (std::optional<NodeIdentity> stored = load(store))
        return std::move(*stored);
    NodeIdentity identity = generate();
    store.write(certificateKey, QString::fromLatin1(identity.certificate.toPem()));
    store.write(privateKeyKey, QString::fromLatin1(identity.privateKey.toPem()));
    store.write(credentialKey, identity.credential);
    logI(QStringLiteral("Server node identity made; certificate fingerprint %1")
             .arg(identity.fingerprint()));
    return identity;
}

QString NodeIdentity::fingerprint(const QSslCertificate &certificate)
{
    // Without this test a null certificate would yield the digest of empty input, which looks like
    // a real fingerprint.
    if (certificate.isNull())
        return QString();
    return QString::fromLatin1(
        QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256).toHex());
}

QString NodeIdentity::exportForClients(const SecretStore &nodeStore)
{
    const std::optional<NodeIdentity> identity = load(nodeStore);
    if (!identity)
        throw PosError(QStringLiteral("this terminal has no server node identity to export"));
    // 6 characters of prefix, 64 of fingerprint, the colon and 43 of credential: 114 in all.
    return s_exportPrefix + identity->fingerprint() + QLatin1Char(':') + identity->credential;
}

void NodeIdentity::importOnClient(const QString &exportText, SecretStore &clientStore,
                                  InfrastructureOptions &options)
{
    const QString text = exportText.trimmed();
    // Cutting before the prefix is checked does no harm: a text that is too short gives one empty
    // part, which the test below refuses. Only the pin is lowered, as the credential is
    // case-sensitive.
    QStringList parts = text.mid(s_exportPrefix.size()).split(QLatin1Char(':'));
    // A pin typed off a screen may come in capitals.
    if (!parts.isEmpty())
        parts[0] = parts[0].toLower();
    // The count is tested before parts[1] is read. A refused text throws before the first write,
    // leaving store and options as they were.
    if (!text.startsWith(s_exportPrefix) || parts.size() != 2 || !isFingerprint(parts[0]) ||
        !isCredential(parts[1]))
        throw PosError(QStringLiteral("the text is not a server node's access export"));
    clientStore.write(clientPinKey, parts[0]);
    clientStore.write(clientCredentialKey, parts[1]);
    applyClientAccess(clientStore, options);
}

// Needs both entries; with either one absent the options stay untouched.
bool NodeIdentity::applyClientAccess(const SecretStore &clientStore, InfrastructureOptions &options)
{
    const std::optional<QString> pin = clientStore.read(clientPinKey);
    const std::optional<QString> credential = clientStore.read(clientCredentialKey);
    if (!pin || !credential)
        return false;
    options.remoteAccessSettings.nodePin = *pin;
    options.remoteAccessSettings.nodeCredential = *credential;
    return true;
}
