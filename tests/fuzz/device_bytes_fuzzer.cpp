// libFuzzer entry for the readers of device bytes. The first byte picks the
// reader (and a scale type or label formats), the rest are the bytes it reads.
// Anything but the readers' own clean refusal (PosError) escaping, a crash or
// a hang is a finding.

#include "barcode/scale_barcode_scan.h"
#include "barcode/short_dated_barcode_helper.h"
#include "common/pos_error.h"
#include "scale_frame_decoder.h"
#include "utils/logger.h"
#include "vendors/fiserv/fiserv_provider.h"
#include "vendors/fiserv/fiserv_requests.h"
#include "vendors/linkly/linkly_provider.h"
#include "vendors/linkly/linkly_requests.h"
#include "vendors/linkly/linkly_responses.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace payment;

void readLinkly(const QByteArray &bytes)
{
    linkly::FrameReassembler reassembler;
    linkly::ResponseParser parser;
    for (const QByteArray &raw : reassembler.feed(bytes)) {
        const QString frame = linkly::FrameReassembler::decode(raw);
        const std::optional<linkly::ResponseType> kind = linkly::ResponseParser::getResponseType(frame);
        if (!kind)
            continue;
        try {
            const linkly::Response response = parser.stringToResponse(*kind, frame);
            if (const auto *txn = std::get_if<linkly::TxnResponse>(&response))
                (void)linkly::LinklyProvider::surchargeOf(txn->purchaseAnalysisData);
        } catch (const PosError &) {
        }
    }
}

void readFiserv(const QByteArray &bytes)
{
    fiserv::LineSplitter lines;
    for (const QString &line : lines.feed(QString::fromUtf8(bytes))) {
        const std::optional<Json> answer = PosJson::tryParse(line.toUtf8());
        if (!answer)
            continue;
        (void)fiserv::readStatus(*answer, QStringLiteral("F-1"), QStringLiteral("SALE"));
        (void)PosJson::dump(fiserv::maskedPayload(*answer));
        if (!answer->is_object())
            continue;
        try {
            PurchaseResponse result;
            fiserv::fillFromAnswer(result, *answer, 350);
        } catch (const PosError &) {
        }
        try {
            (void)fiserv::queryResult(*answer);
        } catch (const PosError &) {
        }
    }
}

void readScale(std::uint8_t pick, const QByteArray &bytes)
{
    static const qint64 types[] = {0, 4, 5, 7, 8, 10};
    ScaleFrameDecoder decoder;
    decoder.setType(types[pick % std::size(types)]);
    (void)decoder.feed(bytes);
}

void readLabel(std::uint8_t pick, const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    (void)ShortDatedBarcodeHelper::parse(text);
    (void)ScaleBarcodeScan(1 + pick % 12, 1 + pick % 8).startScanBarcode(text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The plug-in's logger writes into the test location, not the user's documents.
    QStandardPaths::setTestModeEnabled(true);
    // Never destroyed: libFuzzer leaves through exit() while the libraries'
    // singletons, which log through the application, are still alive.
    static const QCoreApplication *const app = new QCoreApplication(*argc, *argv);
    Q_UNUSED(app);
    // The plug-in's logger stops its timers when it goes: it must go while
    // the event loop's thread data still exists, before the static objects.
    payment::LogHelper::instance();
    std::atexit([] { payment::LogHelper::resetForTests(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t pick = data[0];
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    switch (pick % 4) {
    case 0:
        readLinkly(bytes);
        break;
    case 1:
        readFiserv(bytes);
        break;
    case 2:
        readScale(pick / 4, bytes);
        break;
    default:
        readLabel(pick / 4, bytes);
        break;
    }
    return 0;
}
