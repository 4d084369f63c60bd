# The owner-drawn popup menu.
add_library(vrn_skin_menu STATIC
    ${CMAKE_CURRENT_LIST_DIR}/mymenu.cpp ${CMAKE_CURRENT_LIST_DIR}/mymenu.h)
target_link_libraries(vrn_skin_menu PUBLIC vrn_common Qt6::Widgets)
