#pragma once

#include "data/common/table_define.h"

#include <QString>
#include <QStringList>

#include <vector>

// The benchmark's own shop: a million products in the project's product
// tables, written once into a file that is rebuilt only when the generator's
// version, seed or size differ from what the file records.
namespace CatalogueGenerator {

struct Shape {
    int products = 1000000;
    quint64 seed = 20240301;
    // A sales layer on top: prices, price lists, families, product and sell
    // promotions, a warehouse and the walk-in customer. Recorded in the
    // file's shape, so a file without it is not taken for one with it.
    bool sales = false;
};

// Codes of each lookup class, drawn from what the file holds.
struct Samples {
    QStringList unitBarCodes;
    QStringList productBarCodes;
    // Stored in mixed case, given here in upper case.
    QStringList identityCodesOtherCase;
    QStringList furtherCodes;
    QStringList misses;
    // 13-digit unit barcodes with a leading "0", given as the 12 digits a
    // scanner sends.
    QStringList twelveDigitCodes;
};

// Fills path unless it already holds this shape; prints the fill time.
void ensure(const QString &path, const Shape &shape);

// The tables the sales shape fills, with their version rows.
std::vector<TableDefine> salesTableDefines();

// Codes picked with their own seed; count per class.
Samples samples(const Shape &shape, int count);

// What the sales layer names.
inline const QString s_warehouseCode = QStringLiteral("WH1");
inline const QString s_walkInCode = QStringLiteral("C0000");

// The unit price of the sales layer: what a product's piece costs.
double salesPrice(int product);

inline const QString s_deptCode = QStringLiteral("D1");
inline const QString s_channelCode = QStringLiteral("C1");

} // namespace CatalogueGenerator
