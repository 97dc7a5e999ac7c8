# cmake -DROOT=<source dir> -DSOURCES=<a;b;...> | -DSOURCES_FILE=<file, a path a line>
#       [-DSTAMP=<file>] -P WindowIncludeCheck.cmake
#
# Fails when one of the sources (paths relative to ROOT) reaches a window header
# through its #include "..." lines, followed from header to header. A window
# header declares a class derived from a Qt widget, or from a class another
# window header declares (ChildForm, MainWindow, ...). The message dialog's
# header is not counted: it carries the message kinds.
cmake_minimum_required(VERSION 3.25)

if(SOURCES_FILE)
  file(STRINGS ${SOURCES_FILE} SOURCES)
endif()

set(layers shell mainwindow data printing accounts vouchers reports)
set(headers)
foreach(layer ${layers})
  file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${layer}/*.h)
  list(APPEND headers ${found})
endforeach()

# The Qt widgets a window derives from (QObject, models and delegates are not windows).
set(qt_widget_regex "^Q(Widget|Dialog|MainWindow|Frame|AbstractScrollArea|ScrollArea|MdiArea|MdiSubWindow|LineEdit|TextEdit|PlainTextEdit|ComboBox|AbstractSpinBox|SpinBox|DateEdit|AbstractButton|PushButton|ToolButton|CheckBox|RadioButton|Label|GroupBox|TabWidget|TabBar|ToolBar|MenuBar|Menu|StatusBar|AbstractItemView|TableView|TreeView|ListView|TableWidget|TreeWidget|ListWidget|HeaderView|ProgressBar|Splitter|StackedWidget|CalendarWidget|DockWidget|Slider)$")
set(derive_regex "(class|struct)[ \t\r\n]+([A-Za-z_][A-Za-z0-9_]*)([ \t\r\n]+final)?[ \t\r\n]*:[ \t\r\n]*(public|protected|private)?[ \t\r\n]*([A-Za-z_][A-Za-z0-9_:]*)")

# Each header's derived classes as "class>base" pairs, and its project includes.
foreach(h ${headers})
  file(READ ${ROOT}/${h} text)
  string(REGEX MATCHALL "${derive_regex}" decls "${text}")
  set(pairs)
  foreach(d ${decls})
    string(REGEX REPLACE "${derive_regex}" "\\2>\\5" pair "${d}")
    list(APPEND pairs ${pair})
  endforeach()
  set(pairs_${h} ${pairs})
endforeach()

# Window classes, to a fixed point: Qt widgets, then whatever derives from a window class.
set(window_classes)
set(window_headers)
set(changed TRUE)
while(changed)
  set(changed FALSE)
  foreach(h ${headers})
    foreach(pair ${pairs_${h}})
      string(REPLACE ">" ";" parts "${pair}")
      list(GET parts 0 cls)
      list(GET parts 1 base)
      string(REGEX REPLACE "^.*::" "" base "${base}")
      if(cls IN_LIST window_classes)
        continue()
      endif()
      if(base MATCHES "${qt_widget_regex}" OR base IN_LIST window_classes)
        list(APPEND window_classes ${cls})
        if(NOT h IN_LIST window_headers)
          list(APPEND window_headers ${h})
        endif()
        set(changed TRUE)
      endif()
    endforeach()
  endforeach()
endwhile()

# The message dialog's header carries the message kinds every rule answers
# with; the dialog itself is reached through the program environment.
list(REMOVE_ITEM window_headers shell/MessageDialog.h)

# The project headers a file includes, resolved from ROOT or beside the file.
function(project_includes file out)
  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  get_filename_component(dir ${file} DIRECTORY)
  set(result)
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" inc "${line}")
    if(EXISTS ${ROOT}/${inc})
      list(APPEND result ${inc})
    elseif(dir AND EXISTS ${ROOT}/${dir}/${inc})
      list(APPEND result ${dir}/${inc})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

set(failures)
foreach(src ${SOURCES})
  # Breadth first, remembering who included each header for the message.
  set(queue ${src})
  set(seen ${src})
  set(via_${src} "")
  set(found "")
  while(queue AND NOT found)
    list(POP_FRONT queue current)
    project_includes(${current} incs)
    foreach(inc ${incs})
      if(inc IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${inc})
      set(via_${inc} ${current})
      if(inc IN_LIST window_headers)
        set(found ${inc})
        break()
      endif()
      list(APPEND queue ${inc})
    endforeach()
  endwhile()
  if(found)
    set(chain ${found})
    set(step ${found})
    while(NOT via_${step} STREQUAL "")
      set(step ${via_${step}})
      string(PREPEND chain "${step} -> ")
    endwhile()
    list(APPEND failures "  ${chain}")
  endif()
  foreach(s ${seen})
    unset(via_${s})
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "Rules sources reach window code (a window header, found from its class):\n${text}\n"
                      "Rules reach the program through shell/ProgramEnvironment.h instead.")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
