# Fails when a source of the program outside shell/src/platform/gtk/ includes a header of GTK, GDK, GIO,
# WebKit, JavaScriptCore or libsoup, or GLib's object and Unix layers: those belong to the GTK platform
# behind the interfaces in shell/src/platform/. GLib's core utilities (glib.h) are portable and allowed.
#   cmake -DROOT=<repository> -P check_platform_includes.cmake
set(forbidden "#[ \t]*include[ \t]*[<\"](gtk/|gdk/|gio/|gio-unix|webkit/|jsc/|libsoup/|glib-unix\\.h|glib-object\\.h|gtk\\.h|webkit\\.h)")
set(offenders)
foreach(folder shell src config)
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.hpp" "${ROOT}/${folder}/*.h"
                            "${ROOT}/${folder}/*.mm")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH name "${ROOT}" "${source}")
    if(name MATCHES "^shell/src/platform/gtk/")
      continue()
    endif()
    file(STRINGS "${source}" lines REGEX "${forbidden}")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      list(APPEND offenders "  ${name}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "Platform headers outside shell/src/platform/gtk/; reach them through an interface of "
                      "shell/src/platform/ instead:\n${text}")
endif()
message(STATUS "No platform header outside shell/src/platform/gtk/")
