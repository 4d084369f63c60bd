# Process start and safe file replacement, used by the launcher.
add_library(vrn_platform_process_start STATIC
    ${CMAKE_CURRENT_LIST_DIR}/process_start.cpp ${CMAKE_CURRENT_LIST_DIR}/process_start.h)
target_link_libraries(vrn_platform_process_start PUBLIC vrn_common Qt6::Core)
set_target_properties(vrn_platform_process_start PROPERTIES AUTOMOC OFF)

add_library(vrn_platform_file_replace STATIC
    ${CMAKE_CURRENT_LIST_DIR}/file_replace.cpp ${CMAKE_CURRENT_LIST_DIR}/file_replace.h)
target_link_libraries(vrn_platform_file_replace PUBLIC vrn_common Qt6::Core)
set_target_properties(vrn_platform_file_replace PROPERTIES AUTOMOC OFF)
