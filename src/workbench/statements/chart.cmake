# The statement chart: rebuilt from the grids' marks, cleared and hidden by the main window.
add_library(vrn_statement_chart STATIC
    ${CMAKE_CURRENT_LIST_DIR}/statement_chart.cpp ${CMAKE_CURRENT_LIST_DIR}/statement_chart.h)
target_link_libraries(vrn_statement_chart PUBLIC
    vrn_common vrn_platform_chart vrn_statement_tables vrn_platform_text vrn_platform_ui)
