# The chart control with line and bar series, over Qt Charts.
add_library(vrn_platform_chart STATIC
    ${CMAKE_CURRENT_LIST_DIR}/chart.cpp ${CMAKE_CURRENT_LIST_DIR}/chart.h)
target_link_libraries(vrn_platform_chart PUBLIC vrn_common vrn_platform_ui Qt6::Widgets Qt6::Charts)
