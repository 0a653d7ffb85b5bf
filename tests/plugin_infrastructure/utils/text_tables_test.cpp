/*
 * Checks the text lookup and the filling of placeholders. Small tables built in place pin the
 * fallback order, and the shipped JSON resources are checked for wording, shared keys, row order
 * and placeholders. A lookup goes from the table of the locale to English and ends with the key
 * itself, so a missing translation raises no error; the tests on shipped tables therefore look for
 * rows that fall back unnoticed. The current locale is state shared between tests, and the test
 * that changes it must set it back to English.
 */
#include "common/json.h"
#include "common/pos_error.h"
#include "utils/text_tables.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Turns the text into UTF-8 so that it compares byte by byte with the literals here and shows
// readably in a failure message.
std::string str(const QString &text)
{
    return text.toStdString();
}

// The tables have gaps that lead to each step of the fallback: "credit" is missing in Japanese and
// Chinese, and "down_payment_payment" exists in Chinese alone. The English title ends in a blank,
// which a lookup must keep.
Texts::TextTables fixtureTables()
{
    return Texts::TextTables({
        {"en", {{"ok", "OK"}, {"credit", "Credit"}, {"app_title", "QivPOS Retail "}}},
        {"ja", {{"ok", "確定"}, {"app_title", "QivPOS リテール"}}},
        {"zh", {{"ok", "确定"}, {"down_payment_payment", "预付款支付"}}},
    });
}

// A locale counts by its language part, whatever the separator or case: zh_CN, ja-JP and JA all
// find their table. An unknown or empty locale uses English.
TEST(TextTablesTest, LooksUpTheLocaleThenEnglishThenTheKey)
{
    const Texts::TextTables tables = fixtureTables();
    // The fallback runs towards English and not back: "down_payment_payment" asked in English
    // gives the key, although Chinese has a text for it. An empty key follows the same rule and
    // gives an empty text.
    struct Case {
        const char *locale;
        const char *key;
        const char *expected;
    } cases[] = {
        {"zh", "ok", "确定"},
        {"zh", "credit", "Credit"},
        {"zh_CN", "down_payment_payment", "预付款支付"},
        {"en", "down_payment_payment", "down_payment_payment"},
        {"ja", "ok", "確定"},
        {"ja_JP", "ok", "確定"},
        {"ja-JP", "credit", "Credit"},
        {"JA", "ok", "確定"},
        {"en_US", "app_title", "QivPOS Retail "},
        {"de", "ok", "OK"},
        {"", "ok", "OK"},
        {"ja", "no_such_key", "no_such_key"},
        {"en", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(str(tables.lookup(QString::fromUtf8(c.key), QString::fromUtf8(c.locale))),
                  c.expected)
            << c.locale << " " << c.key;
    }
}

// A table file must be a single JSON object whose values are strings. An array, a number as a
// value and a text that breaks off each throw PosError instead of giving a partial table.
TEST(TextTablesTest, ReadsTableFilesStrictly)
{
    // In the raw string the \n is two characters, a JSON escape that the parser must turn into a
    // real line feed, which is what the expected literal below holds.
    const Texts::Table table =
        Texts::TextTables::readTable(R"({"a":"A","b":"","c":"line\nbreak"})");
    EXPECT_EQ(table.value("a"), "A");
    // An empty text is still a row, so its presence is checked here and not its value.
    EXPECT_TRUE(table.contains("b"));
    EXPECT_EQ(table.value("c"), "line\nbreak");
    EXPECT_THROW(Texts::TextTables::readTable(R"(["a"])"), PosError);
    EXPECT_THROW(Texts::TextTables::readTable(R"({"a":1})"), PosError);
    EXPECT_THROW(Texts::TextTables::readTable("{"), PosError);
}

// The tables are resources of a static library; this also proves they are
// registered without the caller doing anything.
TEST(TextTablesTest, ShippedTablesHoldEveryEnglishKey)
{
    // The lookups below name their locale, so the result does not depend on the current locale
    // that another test may set.
    const Texts::TextTables &tables = Texts::TextTables::standard();
    EXPECT_EQ(str(tables.lookup("data_not_exist", "en")), "Data not exists.");
    EXPECT_EQ(str(tables.lookup("email_send_successfully_message", "en")),
              "Email successfully sent.");
    for (const char *key :
         {"success", "fail", "finished", "data_not_exist", "email_send_successfully_message"}) {
        const QString english = tables.lookup(key, "en");
        // A lookup without any row answers with the key, so a text that differs from the key
        // proves that the English row exists.
        EXPECT_NE(str(english), key);
        for (const char *locale : {"ja", "zh"}) {
            const QString text = tables.lookup(key, locale);
            // An empty row would pass the next check, since it differs from English too, and so it
            // needs a check of its own.
            EXPECT_FALSE(text.isEmpty()) << locale << " " << key;
            // A missing translation comes back as the English text, so equality reveals the gap.
            // This holds just for keys whose translation is worded differently, so a key with the
            // same word in two languages does not belong in the list.
            EXPECT_NE(text, english) << locale << " " << key << " falls back to English";
        }
    }
    EXPECT_EQ(str(tables.lookup("data_not_exist", "ja")), "データが存在しません。");
    // The regional locale shows that the reduction to a language works on the shipped tables as
    // well as on the small ones.
    EXPECT_EQ(str(tables.lookup("data_not_exist", "zh_CN")), "数据不存在");
}

// The English words of the screens, prints and messages, as the system's own
// texts: a reworded row shows here first.
TEST(TextTablesTest, ShippedEnglishHoldsTheSystemsOwnTexts)
{
    const Texts::TextTables &tables = Texts::TextTables::standard();
    // Texts are compared exactly, with trailing blanks as in "Register as a member " and with the
    // spelling of keys such as "printer.pinter_model", so a reworded row has to change in the
    // resource and here together. A dot belongs to the key: a table is flat, and a nested object
    // as a value would be refused on reading.
    const struct {
        const char *key;
        const char *text;
    } cases[] = {
        {"user_label", "User Name"},
        {"user_hint", "User Name or email"},
        {"password_hint", "Password"},
        {"search_product", "Search Product"},
        {"only_pending_orders", "Only show To Invoice Orders"},
        {"continue_checkout", "Continue"},
        {"upper", "Upper"},
        {"balance", "Due Amount"},
        {"bal", "Balance"},
        {"confirm_partially_payment", "Confirm Partially Payment"},
        {"total_includes_gst", "GST Includes In Total"},
        {"items", "Item(s)"},
        {"discount_percent", "Dis(%)"},
        {"server_ip_label", "Server IP"},
        {"server_ip_hint", "Please input the server ip or domain"},
        {"branch_label", "Company"},
        {"customer_list", "Customers"},
        {"clean", "Clean"},
        {"payment_method_title", "Method"},
        {"matched_complete", "Matched completed"},
        {"order_code", "Order Number"},
        {"sale_orders", "Sale Orders"},
        {"user_verify", "User Verify"},
        {"holdorders", "Orders on hold"},
        {"on_hold", "On-hold"},
        {"eftpos_backup_settings", "EFTPOS(BACKUP) Setting"},
        {"ticket_printer_label", "Ticket Printer"},
        {"joblist_printer_label", "Job list Printer"},
        {"should_config_printer", "Please config printer first"},
        {"should_config_drawer", "Please config cash drawer first"},
        {"type_printer_device", "Type Printer Device"},
        {"print_test_ticket", "Print test ticket"},
        {"ip_address", "Ip Address"},
        {"credit_note", "Credit Notes"},
        {"new_credit_note", "Issue Credit Notes"},
        {"create_credit_note", "Create Credit Notes"},
        {"select_item_to_refund", "Select item to refund"},
        {"select_item_to_cancel_refund", "Select item to cancel refund"},
        {"order_notes", "Notes Edit"},
        {"shipping_later", "Shipping Later"},
        {"payment_pending", "Pending"},
        {"payment_completed", "Completed"},
        {"select_warehouses_title", "Select WareHouse"},
        {"id_phone_email_name_search", "Member ID/Name or ID/Mobile/Email"},
        {"more_detail", "More"},
        {"guest_card_id", "Physical Card ID"},
        {"validity_period", "Validity period"},
        {"recharge", "Recharge"},
        {"register_member", "Register as a member "},
        {"please_input_mobile", "Mobile is required"},
        {"please_input_email", "Email is required"},
        {"please_input_code", "Code is required"},
        {"mobile_incorrect", "Please input correct mobile"},
        {"sms_code", "Code"},
        {"please_input_customer_name", "Please input customer name"},
        {"gift_amount", "Gift Amount"},
        {"please_input_recharge_amt", "Please enter the recharge amount"},
        {"recharge_amt_greater_than_zero", "The recharge amount must be greater than 0"},
        {"transaction_pwd", "Payment Password"},
        {"cash_float", "Cash In/Out"},
        {"cash_float_in_report", "Cash In"},
        {"cash_float_out_report", "Cash Out"},
        {"counted_cash", "Counted"},
        {"cash_difference", "Difference"},
        {"payments_in_cash", "Payments in Cash"},
        {"exit_temp", "Backend"},
        {"exit_session", "Close Session"},
        {"auto_print_invoice", "Auto print invoice"},
        {"auto_print_job_list", "Auto print job list"},
        {"first_page", "First page"},
        {"last_page", "Last page"},
        {"clear_local_cache", "Clear local cache"},
        {"coupon_payment_method_need", "Please configure the coupon settlement method"},
        {"please_select_available_warehouse", "Please select the currently available warehouse"},
        {"location_enabled_set_shipping_later", "The current warehouse has enabled location "
                                                "management and orders should be shipping later"},
        {"customer_display_id", "Customer Display Screen"},
        {"show_second_screen", "Show"},
        {"hide_second_screen", "Hide"},
        {"other", "Other Configs"},
        {"manual_input_weight", "Input Weight"},
        {"manual_input_price", "Input Unit Price"},
        {"register_as_server_node",
         "Register as a Server Node(Allow other devices to connect to this machine)"},
        {"connect_to_server_node", "Connect to a Server Node(Connect to other node)"},
        {"please_select_item", "Please select item"},
        {"no_network", "Network not connected"},
        {"product_category", "Category"},
        {"layby_sales", "LayBy Sales Include in Total Sales"},
        {"gst_collected", "GST Include in Total Sales"},
        {"dollar_discount", "Dollar Discount"},
        {"average_sales", "Average Sales"},
        {"cash_received", "Payment in Cash"},
        {"cash_in_drawer", "Cash In Drawer"},
        {"laby_settled_amount", "LayBy Sales Paid"},
        {"unsettle_sales", "Unsettle Sales"},
        {"since_last_period", "Since Last Period"},
        {"product_select", "Product Selector"},
        {"select_recharge_product", "Not configured to recharge products"},
        {"gift_card_payment", "Gift Card Payment"},
        {"remission_payment", "Remission"},
        {"eft_pos_payment", "EFTPOS Payment"},
        {"cash_payment", "Cash Payment"},
        {"credit_notes_payment", "Credits Payment"},
        {"deposit_payment", "Deposit Payment"},
        {"acct_payment", "Account Balance Payment"},
        {"topayable_payment", "Transfer to Payable"},
        {"other_payment", "Other Payment"},
        {"uom", "Unit"},
        {"cus_price_list", "Price List"},
        {"closed_balance", "Balance"},
        {"total_due_amount", "Total Due Amount"},
        {"to_payment_amount", "Payment Amount"},
        {"customer_unpaid_invoices", "Customer Unpaid Invoices"},
        {"deposit_receipt_print_title", "Deposit Receipt"},
        {"credit_note_print_title", "Credit Note"},
        {"tax_invoice_print_title", "Tax Invoice"},
        {"tax_gift_print_title", "Gift Receipt"},
        {"payment_print_title", "Payment Receipt"},
        {"select_refund_method", "Choose a refund method"},
        {"show_customer_unpaid_invoices", "View Customer Unpaid Invoices"},
        {"payment_terms", "Payment terms"},
        {"min_payment", "Min payment"},
        {"custom_product_name", "Custom product name"},
        {"serial_count", "Count"},
        {"lot_serial", "Serial/Lot Number"},
        {"refund_print_title", "Refund"},
        {"declaration_print", "Cash Declaration Print"},
        {"cash_float_print", "Cash Float Print"},
        {"modify_item_qty", "Input Item Qty"},
        {"modify_item_price", "Input Item Price"},
        {"modify_item_discount", "Input Item Discount Rate"},
        {"order_item_qty_not_equal_serial",
         "Serial number quantity does not match the quantity ordered"},
        {"margin_rate", "Margin"},
        {"show_margin", "Order Margin"},
        {"conversion_order_units", "Unit Converter"},
        {"push_logs_to_support", "Push logs"},
        {"push_db_to_support", "Push DB"},
        {"db_not_initialized", "Database not initialized"},
        {"auto_lock_enabled", "Auto-lock screen enabled"},
        {"auto_print_enabled", "Auto-exit payment page"},
        {"cus_type_list", "Customer Category"},
        {"register_as_mobile", "Register by mobile"},
        {"register_as_email", "Register by email"},
        {"print_invoice_a4", "Print Invoice (A4)"},
        {"enable_landscape_invoice", "Landscape invoice enabled"},
        {"graphic_print_mode", "Graphic print mode"},
        {"command_print_mode", "ESC/POS print mode"},
        {"greater_then_pay_amount", "Greater than the amount to be paid"},
        {"gift_card", "Gift Cards"},
        {"gift_card_id", "Card ID"},
        {"gift_card_not_available_in_store", "This card is not available at the current store"},
        {"input_amount_to_used", "Please enter the amount to be used"},
        {"please_enter_password", "Please enter your password"},
        {"please_enter_card_id", "Please enter the card id"},
        {"gift_card_sales_amount", "Gift Card Sales"},
        {"rows_to_submit", "rows to submit"},
        {"sync_job_is_paused", "Sync job paused"},
        {"sync_job_is_startup", "Sync job startup"},
        {"unpaid_in_total", "Unpaid in Total"},
        {"should_pay", "Due"},
        {"selecting_sales_channels", "Selecting Sales Channels"},
        {"choose_list", "Please choose from the list"},
        {"sales_channels", "Channel"},
        {"refund_or_exchange", "Refund or Exchange"},
        {"outstanding_debits", "Outstanding debits"},
        {"order_search_hint", "Order No./Invoice No./Customer/Item"},
        {"only_unpaid_orders", "Show only unpaid completed orders"},
        {"pay_status", "Status"},
        {"continue_wait", "Wait"},
        {"custom_keyboard_enabled", "Custom Keyboard"},
        {"same_giftcard_only_use_once", "The same gift card can only be used once"},
        {"promotion_quantity_adjusted", "The number of promotional products has been adjusted"},
        {"promotion_free_item_to_add", "To add promotional product(s)"},
        {"select_quantity", "Selected quantity"},
        {"exclude_gst_total_sales", "Exclude GST Total Sales"},
        {"order_count", "Orders"},
        {"tax_include", "Tax Include"},
        {"tax_exclude", "Tax Exclude"},
        {"cctv_user", "User"},
        {"finalise_takings", "Takings"},
        {"finalise_takings_history", "Takings History"},
        {"taking.breakdown_by_payment_means", "Breakdown by payment means"},
        {"taking.number_of_sales", "Number of sales"},
        {"taking.refund_number", "Refund Number"},
        {"taking.sales_average", "Sales Average"},
        {"cash_calculation_tool", "Cash Calculation"},
        {"cash_in_amount", "Cash In"},
        {"enable_closing_cash_in", "Closing default cash in enabled"},
        {"closing_cash_in_default_amount", "Default amount"},
        {"closing_no_cash_in", "No cash in"},
        {"cash_in_title", "Cash in"},
        {"cash_in", "In Amount"},
        {"credit_note_all_write_off", "Credit Note has been fully written off"},
        {"printer.printer_name", "Name"},
        {"printer.printer_location", "Location"},
        {"printer.printer_port", "Port"},
        {"printer.printer_settings", "Settings"},
        {"printer.pinter_model", "Model"},
        {"printer.joblist_title", "JobList Printer"},
        {"printer.instruction_set", "Instruction Set"},
        {"printer.print_joblist", "Print JobList"},
        {"enable_warning_sounds", "Enable warning sounds"},
        {"desktop.custom_menu", "Custom menu"},
        {"desktop.custom_menu_enable", "Custom menu enable"},
        {"desktop.desktop_exist", "This desktop already exists"},
        {"desktop.add_page_name", "Add Page Name"},
        {"reload_basic_product_data_complete", "Reload basic product data complete"},
        {"print_template_not_found", "Print template not found"},
        {"total_overpay_amt", "Overpay Amount"},
        {"detail_activity", "Activity"},
        {"quality_of_items_display_in_each_row", "Quality Of Items Display In Each Row"},
        {"product_button_settings", "Product Page Layout"},
        {"remove_select", "Remove Select"},
    };
    // A key that the English table lacks comes back as itself, so a failure that shows the key as
    // the found text means a missing row, while another text means a changed wording.
    for (const auto &c : cases)
        EXPECT_EQ(str(tables.lookup(QString::fromUtf8(c.key), QStringLiteral("en"))), c.text)
            << c.key;
}

// A shipped table's rows in file order; a key written twice counts once.
QList<std::pair<QString, QString>> shippedRows(const char *language)
{
    Texts::TextTables::standard(); // registers the resources
    // The language is the plain file name, so "ja" opens :/text_tables/ja.json. No fallback
    // applies here, and a row missing from one file stays visible as missing.
    QFile file(QStringLiteral(":/text_tables/%1.json").arg(QLatin1String(language)));
    // The ASSERT macros need a function that returns void, so a file that cannot be opened is
    // recorded as a failure and the function goes on.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << language;
    // The order check needs an object type that keeps keys as they stand in the file. One that
    // sorts its keys would make two files with different row orders look alike.
    const Json table = PosJson::parse(file.readAll());
    QList<std::pair<QString, QString>> rows;
    for (const auto &[key, text] : table.items())
        rows.append({QString::fromStdString(key), text.get<QString>()});
    return rows;
}

// Keeps the order of the rows, so one comparison of two such lists finds missing keys, extra keys
// and moved rows.
QStringList keysOf(const QList<std::pair<QString, QString>> &rows)
{
    QStringList keys;
    for (const auto &row : rows)
        keys.append(row.first);
    return keys;
}

// What a translator must keep: the placeholders a caller fills.
QStringList placeholdersOf(const QString &text)
{
    // Static, so the pattern is compiled once although the function runs for each shipped row. A
    // name ends at the first character that is not a letter: "@baseCurrency=@redeemAmount." yields
    // @baseCurrency and @redeemAmount.
    static const QRegularExpression named(QStringLiteral("@[A-Za-z]+"));
    // Starts the list with one "%s" for each occurrence, so a translation that drops one of two
    // placeholders differs from the English text.
    QStringList found(text.count(QStringLiteral("%s")), QStringLiteral("%s"));
    for (const auto &match : named.globalMatch(text))
        found.append(match.captured());
    // Word order differs between languages, so a translation may move its placeholders. Sorting
    // leaves just the names and how often each occurs to be compared.
    found.sort();
    return found;
}

// Compares the shipped files in three steps: Japanese must match the English keys row by row,
// Chinese may miss just the rows listed below, and then each text in the three files is checked
// for content and placeholders.
TEST(TextTablesTest, ShippedTablesShareKeysOrderAndPlaceholders)
{
    const auto en = shippedRows("en");
    const auto ja = shippedRows("ja");
    const auto zh = shippedRows("zh");
    EXPECT_EQ(keysOf(ja), keysOf(en));

    // Chinese may lack only these older rows, which fall back to English; every newer row is
    // translated, and it alone has one.
    const QStringList mayLack = {"items", "warehouse", "daily_report", "report_date",
                                 "print_time", "account_balance_payment", "refund_print_title",
                                 "credit"};
    // A copy that can be changed, because the row that Chinese alone has must go before the lists
    // are compared.
    QStringList zhKeys = keysOf(zh);
    // The returned count of 1 proves that the row was there. If English gained this key as well,
    // the comparison below would fail, since the key would then be expected in a list it was just
    // removed from.
    EXPECT_EQ(zhKeys.removeAll(QStringLiteral("down_payment_payment")), 1);
    // Builds the English key list without the permitted gaps. If Chinese lacks "credit", that key
    // is left out and the lists still agree; if it lacks "balance", the key stays expected and the
    // comparison fails. A listed key that Chinese does have is expected at its English position.
    QStringList expectedZh;
    for (const QString &key : keysOf(en))
        if (zhKeys.contains(key) || !mayLack.contains(key))
            expectedZh.append(key);
    // Comparing whole lists also catches a Chinese key that English lacks and a row that stands in
    // another place.
    EXPECT_EQ(zhKeys, expectedZh);

    const Texts::TextTables &tables = Texts::TextTables::standard();
    // The pairs hold pointers because an initializer list would otherwise copy the three row
    // lists. The lists outlive the loop, so the pointers stay valid.
    for (const auto &[language, rows] :
         {std::pair{"en", &en}, std::pair{"ja", &ja}, std::pair{"zh", &zh}}) {
        for (const auto &[key, text] : *rows) {
            // This row is blank by design, as the two checks after the loop show. A blank text
            // anywhere else would leave an empty spot where a word belongs, since a present row
            // does not count as missing.
            if (key != QLatin1String("GenderType.U")) {
                EXPECT_FALSE(text.trimmed().isEmpty()) << language << " " << str(key);
            }
            const QString english = tables.lookup(key, QStringLiteral("en"));
            // A lookup answers with the key when English has no such row, as with
            // "down_payment_payment", and then there is no English text to compare placeholders
            // with. A row whose English text equals its key is skipped too.
            if (english != key) {
                // A caller fills the same names whatever the language, so a placeholder misspelt
                // in a translation would stay in the shown text, and a dropped one would lose its
                // value. For the English file itself the comparison holds trivially.
                EXPECT_EQ(placeholdersOf(text), placeholdersOf(english))
                    << language << " " << str(key) << ": " << str(text);
            }
        }
    }
    // A blank text must come back as it is: empty for Chinese and one blank for Japanese, neither
    // trimmed nor replaced by the key.
    EXPECT_EQ(str(tables.lookup("GenderType.U", "zh")), "");
    EXPECT_EQ(str(tables.lookup("GenderType.U", "ja")), " ");
}

// The lookups without a locale argument follow the current locale. The first two checks need
// English to be current still, so they also depend on other tests in the same process leaving it
// that way.
TEST(TextTablesTest, CurrentLocaleDrivesTheLookup)
{
    EXPECT_EQ(str(Texts::currentLocale()), "en");
    EXPECT_EQ(str(Texts::lookup("data_not_exist")), "Data not exists.");
    Texts::setCurrentLocale("ja_JP");
    // The locale is kept as it was given. The reduction from ja_JP to the Japanese table belongs
    // to the lookup.
    EXPECT_EQ(str(Texts::currentLocale()), "ja_JP");
    EXPECT_EQ(str(Texts::lookup("data_not_exist")), "データが存在しません。");
    // Under a locale other than English, an unknown key passes both tables before it comes back as
    // itself.
    EXPECT_EQ(str(Texts::lookup("unknown_key")), "unknown_key");
    // Puts back the state for the tests that follow. The EXPECT checks above do not end the test
    // when they fail, so this line is still reached after a mismatch.
    Texts::setCurrentLocale("en");
}

// fillNamed replaces each @name that has a value, as often as it occurs, and leaves a lone @ and
// unknown names as they stand.
TEST(TextTablesTest, FillsNamedPlaceholders)
{
    // A QMap is sorted by key, so "min" comes before "minUse". Replacing name by name in that
    // order would turn "@min/@minUse" into "1/1Use" instead of "1/2", which is why the longest
    // match has to win.
    struct Case {
        const char *text;
        QMap<QString, QString> values;
        const char *expected;
    } cases[] = {
        {"Available deposit:@deposit", {{"deposit", "$12.00"}}, "Available deposit:$12.00"},
        {"Total @total points, equivalent of @equivalent, \nMin use @minUse and redeemable "
         "@redeemable on current order",
         {{"total", "500"}, {"equivalent", "$5.00"}, {"minUse", "100"}, {"redeemable", "400"}},
         "Total 500 points, equivalent of $5.00, \nMin use 100 and redeemable 400 on current "
         "order"},
        {"Redeem Rule:@baseCurrency=@redeemAmount.",
         {{"baseCurrency", "1"}, {"redeemAmount", "$0.01"}},
         "Redeem Rule:1=$0.01."},
        {"@a and @a", {{"a", "x"}}, "x and x"},
        // The longest name wins, whatever the order of the values.
        {"@min/@minUse", {{"min", "1"}, {"minUse", "2"}}, "1/2"},
        // A filled-in value is not searched again.
        {"@name", {{"name", "@other"}, {"other", "no"}}, "@other"},
        {"mail me @ home or @unknown", {{"name", "x"}}, "mail me @ home or @unknown"},
        {"ends with @", {{"x", "y"}}, "ends with @"},
        {"no placeholders", {}, "no placeholders"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(str(Texts::fillNamed(QString::fromUtf8(c.text), c.values)), c.expected) << c.text;

    // A key no table holds is shown as itself, and filled as well.
    EXPECT_EQ(str(Texts::lookup("Total @total", {{"total", "5"}})), "Total 5");
}

} // namespace

namespace {

// fillPositional gives the values to the %s placeholders from left to right. Spare values are
// ignored, and a percent sign without an s is plain text.
TEST(TextTablesTest, FillPositionalFillsInOrder)
{
    // In "%s and %s" with the single value "%s" the first placeholder is replaced by its own
    // spelling and the second has no value left, so the result reads just like the input.
    const struct {
        const char *text;
        QStringList values;
        const char *expected;
    } cases[] = {
        {"Parameter [%s] validate fail.",
         {"clientOrderMainID"},
         "Parameter [clientOrderMainID] validate fail."},
        {"Change payment method from [%s] to [%s]?",
         {"Cash", "Card"},
         "Change payment method from [Cash] to [Card]?"},
        // Values are not searched again, and a missing value leaves the placeholder.
        {"%s and %s", {"%s"}, "%s and %s"},
        {"%s", {"a", "spare"}, "a"},
        {"100%", {"x"}, "100%"},
        {"none", {}, "none"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(str(Texts::fillPositional(QString::fromUtf8(c.text), c.values)), c.expected)
            << c.text;
}

} // namespace
