# The painting of owner-drawn grid cells the plug-in's and the workbench's windows share.
add_library(vrn_platform_grid_cell STATIC
    ${CMAKE_CURRENT_LIST_DIR}/grid_cell.cpp ${CMAKE_CURRENT_LIST_DIR}/grid_cell.h)
target_link_libraries(vrn_platform_grid_cell PUBLIC vrn_common Qt6::Gui)
set_target_properties(vrn_platform_grid_cell PROPERTIES AUTOMOC OFF)
