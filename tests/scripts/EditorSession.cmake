# The whole program as a user meets it: one scripted session through the real editor window
# (see editor_session.py). It brings its own X server, so it runs beside the other GUI tests, but
# never beside the other whole-editor test: two editors starting at once on two cores can miss
# each other's deadlines.
if(TARGET padsmith)
    add_test(NAME EditorSession
             COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY
                     ${CMAKE_SOURCE_DIR}/scripts/with-display.sh
                     python3 ${CMAKE_CURRENT_LIST_DIR}/editor_session.py $<TARGET_FILE:padsmith>)
    set_tests_properties(EditorSession PROPERTIES LABELS session RESOURCE_LOCK whole_editor TIMEOUT 300)
endif()
