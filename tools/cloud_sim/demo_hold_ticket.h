#pragma once

// The demo catalogue's hold ticket (template type 4): the shop, the bill
// number as a barcode, the lines (a void pair prints as two rows), the
// totals, and the loyalty guide's QR code when the account prints one.
inline const char *demoHoldTicketTemplate()
{
    return R"({"pageWidth": "80mm", "commands": [
  {"type": "text", "content": "{{supplierName}}", "align": "center", "bold": true, "condition": "{{supplierName}}"},
  {"type": "text", "content": "ORDER ON HOLD", "align": "center", "bold": true},
  {"type": "text", "content": "Bill {{billNumber}}"},
  {"type": "text", "content": "{{makeTime}} {{makerName}}"},
  {"type": "text", "content": "Notes: {{notes}}", "condition": "{{notes}}"},
  {"type": "divider"},
  {"type": "loop", "dataPath": "items", "template": [
    {"type": "text", "parts": [{"content": "{{item.desc}}", "width": 8}, {"content": "{{item.fAmount}}", "width": 4, "align": "right"}]},
    {"type": "text", "content": "  {{item.pricePrint}}"}
  ]},
  {"type": "divider"},
  {"type": "text", "parts": [{"content": "Items", "width": 8}, {"content": "{{itemsQty}}", "width": 4, "align": "right"}]},
  {"type": "text", "parts": [{"content": "Discount", "width": 8}, {"content": "{{totalDeductAmount}}", "width": 4, "align": "right"}], "condition": "{{totalDeductAmountEnable}}"},
  {"type": "text", "parts": [{"content": "GST", "width": 8}, {"content": "{{totalGSTAmount}}", "width": 4, "align": "right"}]},
  {"type": "text", "parts": [{"content": "TOTAL", "width": 8}, {"content": "{{totalFAmount}}", "width": 4, "align": "right"}], "bold": true},
  {"type": "barcode-image", "content": "{{billNumber}}"},
  {"type": "qrcode-image", "content": "{{qrCodeStr}}", "condition": "{{showTicketQrCode}}"},
  {"type": "cutPaper"}
]})";
}
