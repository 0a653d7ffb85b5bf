#include "common/logging/log_redaction.h"
#include "data/common/record_fields.h"

#include <gtest/gtest.h>

namespace {

class PinCard : public JsonRecord<PinCard> {
public:
    std::optional<QString> cardNo;
    std::optional<QString> cardSecretPin;

    static const RecordSchema<PinCard> &schema()
    {
        using F = Fields<PinCard>;
        static const RecordSchema<PinCard> s{
            QStringLiteral("PinCard"),
            {F::text("cardNo", &PinCard::cardNo),
             F::text("cardSecretPin", &PinCard::cardSecretPin).secretField()}};
        return s;
    }
};

TEST(RecordSecretRedaction, ASecretFieldIsMaskedInLogTextsOnceItsRecordIsDeclared)
{
    ASSERT_FALSE(LogRedaction::isSecretKey("cardSecretPin"));
    PinCard card;
    card.cardNo = QStringLiteral("4000");
    card.cardSecretPin = QStringLiteral("9876");
    const QString logText = LogRedaction::redactText(PosJson::dump(card.toJson()));
    EXPECT_TRUE(LogRedaction::isSecretKey("cardSecretPin"));
    EXPECT_FALSE(logText.contains("9876")) << logText.toStdString();
    EXPECT_TRUE(logText.contains("4000"));
    EXPECT_FALSE(LogRedaction::isSecretKey("cardNo"));
}

} // namespace
