# JUCE is compiled once, into one static library that the editor, the tests,
# the command-line tool and the benchmarks all link.
add_library(padsmith_juce STATIC)

target_link_libraries(padsmith_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_audio_utils
        juce::juce_cryptography
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags
        PkgConfig::JUCE_SYSTEM_LIBS)

target_compile_definitions(padsmith_juce
    PUBLIC
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_STANDALONE_APPLICATION=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    INTERFACE
        $<TARGET_PROPERTY:padsmith_juce,COMPILE_DEFINITIONS>)

target_include_directories(padsmith_juce
    INTERFACE
        $<TARGET_PROPERTY:padsmith_juce,INCLUDE_DIRECTORIES>)
