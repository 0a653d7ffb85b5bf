/*
 * Ties each route name to the argument type its opener passes and to the value type its page may
 * close with, in the order Route<arguments, result>. Route<> declares neither, and NoArguments
 * fills the first place when there is only a result. The objects are inline constexpr, so each
 * source file that includes the header shares one definition. Code that works with names as
 * strings, such as GLObserver and RouteAuthMiddleware, reads the name member instead of repeating
 * the text.
 */
#pragma once

#include "core/route.h"
#include "routes/route_arguments.h"

// The named routes of the two windows. The names are used as they stand,
// misspelt "/customereidt" and the capital of "/customTable" included.
namespace AppRoutes {
// The start page, the cashier window's home.
inline constexpr Route<> intro{"/"};

// RouteAuthMiddleware answers a signed-out opening with this route, unless the guarded route's own
// rule lets the opening through.
inline constexpr Route<> login{"/login"};
inline constexpr Route<FromLockArgs> initial{"/initial"};
inline constexpr Route<> lock{"/lock"};
inline constexpr Route<ConfigurationArgs> configuration{"/configuration"};
inline constexpr Route<> home{"/home"};
inline constexpr Route<> setting{"/setting"};
// GLObserver compares the page that a pop uncovers with this name to decide whether the scanner
// gets its focus back.
inline constexpr Route<FromLockArgs> tabs{"/tabs"};
inline constexpr Route<ArOutstandingArgs, QList<ArCloseItemDTO>> aroutstanding{"/aroutstanding"};
inline constexpr Route<> report{"/report"};
inline constexpr Route<> productsku{"/productsku"};
inline constexpr Route<ProductInfoArgs> productinfo{"/productinfo"};
inline constexpr Route<> downpaymentorder{"/downpaymentorder"};
inline constexpr Route<ArNeedListArgs> arneed{"/arneed"};
inline constexpr Route<SalesOrderListArgs, std::shared_ptr<OrderViewModel>> sales{"/sales"};
inline constexpr Route<> order{"/order"};
inline constexpr Route<ArRefundArgs> arrefund{"/arrefund"};
inline constexpr Route<ArCloseArgs, bool> arclose{"/arclose"};
inline constexpr Route<NoArguments, SalesOrderMainDTO> holdorder{"/holdorder"};
inline constexpr Route<WeblinkArgs> weblink{"/weblink"};
// Shares PaymentArgs with "/couponpayment", so a change to the two callbacks reaches both pages.
inline constexpr Route<PaymentArgs> payment{"/payment"};
inline constexpr Route<PrintArgs> print{"/print"};
inline constexpr Route<> about{"/about"};
inline constexpr Route<> whatsnew{"/whatsnew"};
inline constexpr Route<PrinterArgs, TicketPrinter> printer{"/printer"};
inline constexpr Route<FromLockArgs> switchuser{"/switchuser"};
inline constexpr Route<LoyaltyArgs, CustomerItem> loyalty{"/loyalty"};
inline constexpr Route<CustomerEditArgs, CustomerBrief> customereidt{"/customereidt"};
inline constexpr Route<RechargeArgs, bool> recharge{"/recharge"};
inline constexpr Route<PaymentArgs> couponpayment{"/couponpayment"};
inline constexpr Route<> secondscreen{"/secondscreen"};
inline constexpr Route<> dataexplore{"/dataexplore"};
inline constexpr Route<> attendance{"/attendance"};
// Closes with true after a save made without the history right.
inline constexpr Route<NoArguments, bool> finalisetakings{"/finalisetakings"};
inline constexpr Route<FinaliseHistoryArgs> finalisehistory{"/finalisehistory"};
inline constexpr Route<> joblistprinter{"/joblistprinter"};
inline constexpr Route<> customTable{"/customTable"};
inline constexpr Route<ArCloseHistoryArgs> arclosehistory{"/arclosehistory"};

// The customer-display window's one named route.
inline constexpr Route<> presentation{"/presentation"};
} // namespace AppRoutes
