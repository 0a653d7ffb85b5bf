#pragma once

// The application's embedded pictures, sound and fonts (":/assets/...").
class AppAssets {
public:
    // Registers the resources and the Montserrat font; later calls do nothing.
    static void init();
    static constexpr const char *montserratFamily = "Montserrat";
};
