# Owner drawing, row memory and chart marks of the statement grids and the company list.
add_library(vrn_statement_drawing STATIC
    ${CMAKE_CURRENT_LIST_DIR}/statement_drawing.cpp ${CMAKE_CURRENT_LIST_DIR}/statement_drawing.h)
target_link_libraries(vrn_statement_drawing PUBLIC
    vrn_common vrn_statement_tables vrn_platform_ui vrn_platform_gfx vrn_platform_text)
