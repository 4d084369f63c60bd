vrn_add_test(test_platform_chart
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/chart_test.cpp
    LIBS vrn_platform_chart Qt6::Charts)
