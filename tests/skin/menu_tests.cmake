vrn_add_test(vrn_skin_menu_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mymenu_test.cpp
    LIBS vrn_skin_menu vrn_skin)
