# Warnings a careful team keeps on; the project's own targets link this interface.
add_library(qprism_warnings INTERFACE)
target_compile_options(qprism_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wconversion -Wsign-conversion -Wnull-dereference -Wdouble-promotion
  -Wformat=2 -Wimplicit-fallthrough
  $<$<BOOL:${QPRISM_WERROR}>:-Werror>)
# Debian 12's toolkit: fail at compile time on any API newer than it.
add_library(qprism_api_pins INTERFACE)
target_compile_definitions(qprism_api_pins INTERFACE
  GLIB_VERSION_MIN_REQUIRED=GLIB_VERSION_2_74 GLIB_VERSION_MAX_ALLOWED=GLIB_VERSION_2_74
  GDK_VERSION_MIN_REQUIRED=GDK_VERSION_4_8 GDK_VERSION_MAX_ALLOWED=GDK_VERSION_4_8)
