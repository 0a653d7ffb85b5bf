#pragma once

// The cash in and out form. Not built yet: it opens a dialog saying so.
class CashFloatForm {
public:
    // Opens the form and returns at once.
    static void open();
};
