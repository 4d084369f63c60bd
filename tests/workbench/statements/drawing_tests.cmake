vrn_add_test(statement_drawing_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/statement_drawing_test.cpp
    LIBS vrn_statement_drawing vrn_statements)
