/*
 * Holds the data that receipts and job lists have in common: one struct for the document header
 * and one for a line. The print models inherit these structs beside their JSON base, and the field
 * groups in PrintModelFields bind the members to keys by name. The structs have no schema of their
 * own, so a member added here reaches no document until a field list names it. Unset means that no
 * value was supplied, which differs from an empty text or a zero amount.
 */
#pragma once

#include <QString>

#include <optional>

// The header keys that receipts and job lists share, so that their
// templates share one vocabulary. Texts are finished (money, dates).
struct PrintDocumentHeader {
    // The order of the members has no effect on the document; the field groups decide the order of
    // the keys.
    std::optional<QString> pageTitle;
    std::optional<QString> companyLogo;
    std::optional<QString> billCode;
    std::optional<QString> referBillCode;
    std::optional<QString> clientNeedBillID;
    std::optional<QString> billNumber;
    std::optional<QString> coreMainCode;
    std::optional<QString> billDate;
    std::optional<QString> personName;
    std::optional<QString> supplierAbn;
    std::optional<QString> supplierName;
    std::optional<QString> supplierAddress;
    std::optional<QString> supplierTelephone;
    std::optional<QString> supplierCellTel;
    std::optional<QString> supplierContactName;
    std::optional<QString> supplierFax;
    std::optional<QString> supplierEmail;
    std::optional<QString> supplierAccountName;
    std::optional<QString> supplierBSB;
    std::optional<QString> supplierAccount;
    std::optional<QString> cusName;
    std::optional<QString> cusABN;
    std::optional<QString> cusAddress;
    std::optional<QString> cusTelephone;
    std::optional<QString> cusMobile;
    std::optional<QString> cusFax;
    std::optional<QString> cusEmail;
    std::optional<QString> cusContactName;
    std::optional<QString> deliverTo;
    std::optional<QString> totalFAmount;
    std::optional<QString> subTotalFAmount;
    std::optional<QString> totalBillAmount;
    std::optional<QString> totalPrimeAmount;
    std::optional<QString> totalPrimeGstAmount;
    std::optional<QString> totalGSTAmount;
    // Compared as text with the formatted zero amount to work out totalDeductAmountEnable, so it
    // must come from the same money formatting.
    std::optional<QString> totalDeductAmount;
    std::optional<QString> totalSavingAmount;
    std::optional<QString> totalPaidAmount;
    std::optional<QString> makerName;
    std::optional<QString> makeTime;
    // Has three states: true, false and unset.
    std::optional<bool> existEftpos;
    std::optional<QString> balance;
    // Drives the computed eSurchargeEnable key, as the rounding, cash-out and tips texts below
    // drive theirs. Unset or exactly the formatted zero amount switches the key off; a zero
    // written in another way, such as "0", does not.
    std::optional<QString> eSurcharge;
    std::optional<QString> eRoundingAmount;
    std::optional<QString> eCashOut;
    std::optional<QString> eTips;
    std::optional<QString> machineID;
    std::optional<QString> condition;
    std::optional<QString> qrCodeCondition;
    std::optional<QString> notes;
    std::optional<QString> replyTo;
    // Written with the shared leading keys, while the job list adds the destination fields that
    // follow in its own schema.
    std::optional<QString> desContactName;
    std::optional<QString> desMobile;
    std::optional<QString> desAddress;
    std::optional<QString> desRegion;
    std::optional<QString> desPostCode;
    std::optional<QString> desCountry;
    std::optional<QString> desState;
    std::optional<QString> desSuburb;
    std::optional<QString> pointBalance;
    std::optional<QString> depositBalance;
    // Written before the line lists, whereas its computed eSpecialChargeEnable key comes after
    // them.
    std::optional<QString> eSpecialCharge;
    std::optional<bool> printed;
    std::optional<QString> displayPhone;
    std::optional<QString> barCodeStr;
    std::optional<QString> eftRePrintText;
    std::optional<QString> eftPosContent;
    // These four belong to the whole document. A job list line has plain flags of the same names,
    // and its desc text obeys those, not these.
    std::optional<bool> showDesc;
    std::optional<bool> showDesc2;
    std::optional<bool> showDesc3;
    std::optional<bool> showDesc4;
    std::optional<bool> showTicketCompanyLogo;
    std::optional<bool> showTicketQrCode;
    std::optional<QString> qrCodeSvgStr;
    std::optional<QString> qrCodeStr;
    std::optional<QString> companyLogoBase64;
    std::optional<QString> companyLogoLocalPath;
    std::optional<QString> formatedPrintDate;
    std::optional<QString> mealType;
    std::optional<QString> orderDisplayNo;
    // A text supplied ready for print; the number of lines is a separate key, itemsLength, counted
    // from the list at writing.
    std::optional<QString> itemsQty;
    std::optional<QString> specialChargeName;
};

// The texts of a line that receipts and job lists share, in the order both
// write them.
struct PrintLineTexts {
    // The one number among the line's texts; it is written as an integer.
    std::optional<qint64> lineNo;
    std::optional<QString> materialIdentityCode;
    // On a job list line, this name and the three below are joined into desc, each subject to its
    // own flag.
    std::optional<QString> materialDescription;
    std::optional<QString> materialDescription2;
    std::optional<QString> materialDescription3;
    std::optional<QString> materialDescription4;
    std::optional<QString> unitName;
    std::optional<QString> hsUnitName;
    std::optional<QString> subModel;
    std::optional<QString> model;
    // A job list line compares this with fAmount as text and shows it as the RRP when they differ,
    // so both need the same formatting.
    std::optional<QString> normalPrice;
    std::optional<QString> salePrice;
    std::optional<QString> primePrice;
    // Printed by pricePrint between the quantity and the unit name, as in "2 x $5.00/ea".
    std::optional<QString> price;
    std::optional<QString> hsUnitPrimePrice;
    std::optional<QString> quantity;
    std::optional<QString> hsUnitQty;
    std::optional<QString> gst;
    std::optional<QString> preGst;
    std::optional<QString> discountAmount;
    std::optional<QString> discountRate;
    // Also part of what makes two job list lines equal.
    std::optional<QString> fAmount;
    std::optional<QString> remark;
    std::optional<QString> primeAmount;
    std::optional<QString> normaAmount;
};
