vrn_add_test(vrn_skin_chooser_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/skin_chooser_test.cpp
    LIBS vrn_skin_chooser)
