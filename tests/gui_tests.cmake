# The GUI tests: real widgets on the offscreen platform, boxes answered by a script.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

# The scripted platform and helpers, built once for both GUI test programs. The
# QApplication environment registers itself from a static object, so it stays an object
# library (a static one would let the linker drop it).
add_library(textmill_gui_test_support STATIC gui/scripted_platform.cpp)
target_link_libraries(textmill_gui_test_support PUBLIC textmill_test_support textmill_gui
  Qt6::Test GTest::gtest)
add_library(textmill_gui_environment OBJECT gui/gui_environment.cpp)
target_link_libraries(textmill_gui_environment PUBLIC textmill_gui GTest::gtest)

textmill_test(gui_tests
  SOURCES
    gui/platform_test.cpp
    gui/find_bar_test.cpp
    gui/tool_window_test.cpp
    gui/shared_run_test.cpp
    gui/mdiform_test.cpp
    gui/tabform_test.cpp
    gui/layout_test.cpp
    gui/misccon_test.cpp
    gui/verticalform_test.cpp
    gui/vert2comma_test.cpp
    gui/htmlform_test.cpp
    gui/combrecords_test.cpp
    gui/delimited_menu_test.cpp
    gui/fixed_windows_test.cpp
    gui/fixedtxt_test.cpp
    gui/asciiform_test.cpp
    gui/line_ends_test.cpp
  LIBS textmill_gui_test_support textmill_gui_environment textmill_gui Qt6::Test)
add_dependencies(gui_tests textmill-cli)

# The file utilities' windows.
textmill_test(utilities_gui_tests
  SOURCES
    gui/utility_windows_test.cpp
    gui/splitform_test.cpp
    gui/wrapform_test.cpp
    gui/substitution_test.cpp
    gui/combine_test.cpp
  LIBS textmill_gui_test_support textmill_gui_environment textmill_gui Qt6::Test)
add_dependencies(utilities_gui_tests textmill-cli)
