vrn_add_test(test_statement_chart
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/statement_chart_test.cpp
    LIBS vrn_statement_chart vrn_platform_ui)
