# The Qt program: the windows, the platform layer, and the two executables.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

add_library(textmill_gui STATIC
  framework/platform.cpp
  framework/ToolWindow.cpp
  framework/run_guard.cpp
  framework/gui_run_host.cpp
  framework/FindBar.cpp
  shell/shell_values.cpp
  shell/program_look.cpp
  shell/HelpViewer.cpp
  shell/Support.cpp
  shell/MDIForm1.cpp
  shell/stop_signals.cpp
  delimited/Tabform.cpp
  delimited/Misccon.cpp
  delimited/Verticalform.cpp
  delimited/vert2comma.cpp
  delimited/HTMLform.cpp
  delimited/Combrecords.cpp
  fixedwidth/SpecWindow.cpp
  fixedwidth/Fixedwform.cpp
  fixedwidth/Conv2fix.cpp
  fixedwidth/FW_restr.cpp
  fixedwidth/Fixedtxt.cpp
  utilities/UtilityWindow.cpp
  utilities/Combine.cpp
  utilities/Splitform.cpp
  utilities/Wrapform.cpp
  utilities/Substitution.cpp
  reformat/SpecTableModel.cpp
  reformat/TextViewer.cpp
  reformat/ToolbarStrip.cpp
  reformat/ImageButton.cpp
  reformat/AsciiformHost.cpp
  reformat/Asciiform.cpp
  reformat/pictures/asciiform.qrc
)
set_target_properties(textmill_gui PROPERTIES AUTOMOC ON)
# The reformat window's toolbar pictures (drawn by reformat/pictures/draw.py).
set_target_properties(textmill_gui PROPERTIES AUTORCC ON)
target_link_libraries(textmill_gui PUBLIC textmill_engine Qt6::Widgets)

add_executable(textmill shell/main.cpp)
target_link_libraries(textmill PRIVATE textmill_gui)

# Offscreen renderings of the windows (make screenshots).
add_executable(textmill_screenshots shell/screenshots_main.cpp)
target_link_libraries(textmill_screenshots PRIVATE textmill_gui Qt6::Test)
