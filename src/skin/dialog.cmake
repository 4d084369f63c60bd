# Pieces of the skinned frame that more than one skinned window composes.
add_library(vrn_skin_frame STATIC
    skin_frame.cpp skin_frame.h)
target_link_libraries(vrn_skin_frame PUBLIC vrn_common vrn_skin_bmp vrn_platform_gfx vrn_platform_ini
    vrn_platform_sys vrn_platform_ui vrn_resources Qt6::Widgets)
set_target_properties(vrn_skin_frame PROPERTIES AUTOMOC OFF)

# The skinned dialog base and the controls its dialogs share.
add_library(vrn_skin_dialog STATIC
    myform2.cpp myform2.h
    dialog_controls.cpp dialog_controls.h)
target_link_libraries(vrn_skin_dialog PUBLIC vrn_common vrn_skin vrn_skin_frame vrn_platform_ui vrn_resources
    Qt6::Widgets)
