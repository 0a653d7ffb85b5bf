# The application's own pictures and sound, and the start page's font from
# third_party/montserrat (installed by scripts/install-deps.sh).
set(POS_MONTSERRAT_FONT
    ${PROJECT_SOURCE_DIR}/third_party/montserrat/node_modules/@expo-google-fonts/montserrat/600SemiBold/Montserrat_600SemiBold.ttf)
if(NOT EXISTS ${POS_MONTSERRAT_FONT})
  message(FATAL_ERROR "The Montserrat font ${POS_MONTSERRAT_FONT} is missing: run scripts/install-deps.sh "
                      "(it installs third_party/montserrat with npm ci).")
endif()
target_sources(pos_app PRIVATE ${CMAKE_CURRENT_LIST_DIR}/assets.qrc)
set_target_properties(pos_app PROPERTIES AUTORCC ON)
