# The toolbar's commands, and the three libraries the workbench binds at load time: a
# missing one stops the program before main (RPATH $ORIGIN: they lie next to vrn_main).
target_sources(vrn_main_window PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Uvrn_main_toolbar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/outside_libraries.h
    ${CMAKE_CURRENT_LIST_DIR}/toolbar_calls.h)
target_link_libraries(vrn_main_window PUBLIC vrn_entry vrn_compare vrn_dialogs vrn_skin_chooser vrn_skin_menu
    vrn_model vrn_guide vrn_importdata)
