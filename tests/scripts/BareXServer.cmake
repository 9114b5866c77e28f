# The editor on an X server without a window manager that nobody prepared (see bare_x_server.py).
# It brings its own X server, so it runs beside the other GUI tests, but never beside the other
# whole-editor test: two editors starting at once on two cores can miss each other's deadlines.
if(TARGET padsmith)
    add_test(NAME EditorOnBareXServer
             COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/bare_x_server.py $<TARGET_FILE:padsmith>)
    set_tests_properties(EditorOnBareXServer PROPERTIES LABELS session RESOURCE_LOCK whole_editor TIMEOUT 120)
endif()
