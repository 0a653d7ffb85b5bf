/*
 * Prepares a small shop in a test database so that receipt and document builders can run against
 * stored rows. SetUp readies the database, then fixes the currency, the account settings and the
 * notices before it seeds the shop; a test then stores its own templates, terminal receipts and
 * bill before it runs a builder. The codes D1 and POS-1 tie seed, configuration and stored
 * transactions together, so a change to one has to be made in the others. Results are read back as
 * decoded lines, golden JSON or recorded notices, and TearDown takes back the hooks that are set
 * outside the fixture.
 */
#pragma once

#include "plugin_infrastructure/dataservices/data_service_fixture.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "data/basic/customer_brief.h"
#include "data/basic/dept_brief.h"
#include "data/basic/settlement_brief.h"
#include "data/basic/supplier_brief.h"
#include "data/basic/text_template_brief.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/channel_payment_transaction.h"
#include "data/infrastructure/use_infrastructure.h"
#include "dataservices/data_service_registrations.h"
#include "modules/ar/arneed/print_notices.h"
#include "support/fake_clock.h"
#include "utils/number_extensions.h"

#include "esc_pos_decoder.h"

#include <QFile>

// The content builders over a terminal's own database: the shop (seller D1,
// its department, a member customer, cash and terminal payment methods),
// the account settings in a registered configuration, and dialogs that are
// recorded instead of shown. Money prints in dollars; the clock is fake.
class ArNeedPrintFixture : public DataServiceFixture {
protected:
    void SetUp() override
    {
        // Assigned ahead of the base SetUp, so that the table list is already in place when the
        // base does its work.
        moreTableDefines = UseInfrastructure::tableDefines();
        DataServiceFixture::SetUp();
        registerTableDataServices(dataServiceManager());
        setCurrencyHook({[] { return 0; }, [] { return 0; }});
        options().merchantID = QStringLiteral("M1");
        options().deptCode = QStringLiteral("D1");
        // The fixture keeps a pointer to the registered object itself, so a test can still change
        // accSettings later, as the customer copy cases do.
        m_config = std::make_shared<ConfigXService>();
        m_config->merchantID = QStringLiteral("M1");
        m_config->deptCode = QStringLiteral("D1");
        m_config->machineID = QStringLiteral("POS-1");
        AccInformationSetting account;
        account.gyItemName1Enabled = true;
        account.gyItemName2Enabled = false;
        account.gyItemName3Enabled = false;
        account.gyItemName4Enabled = false;
        account.printQRCode = true;
        account.printPointsOnReceipt = true;
        m_config->accSettings = account;
        ServiceLocator::put<ConfigXService>(m_config);
        PrintNotices notices;
        // Both notices capture this fixture, so they must not outlive it; TearDown replaces them
        // with empty ones.
        notices.message = [this](QString text) -> QCoro::Task<> { return recordMessage(std::move(text)); };
        notices.toast = [this](QString text) { toasts.append(std::move(text)); };
        PrintNotices::set(notices);
        seedShop();
    }

    void TearDown() override
    {
        PrintNotices::set({});
        setCurrencyHook({});
        DataServiceFixture::TearDown();
    }

    // The text comes by value because a coroutine keeps its parameters in its own frame. Nothing
    // is awaited here, so code that waits for the dialog goes on without a user.
    QCoro::Task<> recordMessage(QString text)
    {
        messages.append(std::move(text));
        co_return;
    }

    // A failed ASSERT leaves this helper only; the test that called it carries on without the row.
    template<typename T> void add(const T &row)
    {
        ASSERT_EQ(awaitTask(dbDataProvider().add<T>(row)), 1);
    }

    // The ampersand in the seller's name and the angle brackets in the customer's show whether an
    // output escapes its text: the plain receipt prints them raw, the HTML document and mail body
    // do not.
    void seedShop()
    {
        SupplierBrief seller;
        seller.supplierCode = QStringLiteral("S1");
        seller.supplierName = QStringLiteral("Harbour Deli & Co");
        seller.linkAsDeptCode = QStringLiteral("D1");
        seller.abn = QStringLiteral("51 824 753 556");
        seller.telephone = QStringLiteral("02 9000 1234");
        seller.email = QStringLiteral("shop@example.com");
        seller.address = QStringLiteral("1 Pier St");
        seller.suburb = QStringLiteral("Sydney");
        seller.state = QStringLiteral("NSW");
        seller.postCode = QStringLiteral("2000");
        add(seller);
        DeptBrief dept;
        dept.deptCode = QStringLiteral("D1");
        dept.deptName = QStringLiteral("City");
        dept.replyTo = QStringLiteral("city@example.com");
        dept.eftposNotPrintCustomerCopy = 0;
        add(dept);
        CustomerBrief customer;
        customer.clientCusID = QStringLiteral("cc-1");
        customer.cusCode = QStringLiteral("C1");
        customer.cusName = QStringLiteral("Ann <Lee>");
        customer.memberCode = QStringLiteral("MEM-1");
        customer.cellTel = QStringLiteral("0400 000 001");
        customer.address = QStringLiteral("5 Hill Rd");
        add(customer);
        for (const auto &[code, name, link] : {std::tuple{"CASH", "Cash", 0}, std::tuple{"EFT", "Card", 1}}) {
            SettlementBrief method;
            method.ssCode = QString::fromLatin1(code);
            method.ssName = QString::fromLatin1(name);
            method.linkToDevice = link;
            add(method);
        }
    }

    // One code fills both templateCode and identityCode, so a lookup by either finds the row. The
    // tests pass type 1 for HTML, 3 for condition texts and 4 for command JSON.
    void storeTemplate(const QString &code, qint64 type, const QString &text)
    {
        TextTemplateBrief row;
        row.templateCode = code;
        row.identityCode = code;
        row.templateType = type;
        row.templateText = text;
        add(row);
    }

    void storeBill(const ArNeedBillDTO &bill) { add(ArNeedBillLocal::fromDTO(bill)); }

    // A terminal transaction of this till still waiting for upload.
    void storeTerminalReceipt(const QString &requestId, const QString &buzTrxID, const QString &receipt)
    {
        // The transactionId joins this row to a bill: a payment whose buzTrxID is T1 prints the
        // receipt stored under T1.
        ChannelPaymentTransaction transaction;
        transaction.requestID = requestId;
        transaction.deptCode = QStringLiteral("D1");
        transaction.machineID = QStringLiteral("POS-1");
        transaction.transactionId = buzTrxID;
        transaction.customerReceipt = receipt;
        transaction.syncStatus = 1;
        add(transaction);
    }

    // A missing file is recorded as a failure and yields a null value, so the caller's comparison
    // still runs and fails as well.
    static Json goldenOf(const QString &name)
    {
        QFile file(QStringLiteral(POS_TEST_SOURCE_DIR "/app/modules/ar/arneed/golden/") + name);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no golden file " << name.toStdString();
            return Json();
        }
        return PosJson::parse(file.readAll());
    }

    // The printer's reading of the bytes, one text per line event, without
    // the blank lines a cut feeds.
    static QStringList decodedLines(const QByteArray &bytes)
    {
        QStringList lines;
        for (const SimEvent &event : EscPosDecoder::decode(bytes).events)
            if (event.kind == SimEvent::line)
                lines.append(event.text());
        // Just the tail is trimmed. Blank lines between sections stay and count as rows in the
        // expected lists.
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    ScopedFakeClock m_clock{QDateTime(QDate(2025, 1, 6), QTime(22, 5), Qt::UTC)};
    std::shared_ptr<ConfigXService> m_config;
    QStringList messages;
    QStringList toasts;
};
