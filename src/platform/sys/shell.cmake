# Shell open: the desktop's handler for addresses and files, behind a seam for tests.
add_library(vrn_platform_shell STATIC
    ${CMAKE_CURRENT_LIST_DIR}/shell.cpp ${CMAKE_CURRENT_LIST_DIR}/shell.h)
target_link_libraries(vrn_platform_shell PUBLIC vrn_common Qt6::Gui)
set_target_properties(vrn_platform_shell PROPERTIES AUTOMOC OFF)
