# The skin chooser dialog.
add_library(vrn_skin_chooser STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Uskin.cpp ${CMAKE_CURRENT_LIST_DIR}/Uskin.h)
target_link_libraries(vrn_skin_chooser PUBLIC vrn_common vrn_skin_dialog vrn_platform_gfx vrn_platform_ui
    Qt6::Widgets)
