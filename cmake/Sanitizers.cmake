# The CI's second configuration: AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer
# on the project's own code. Any undefined behaviour ends the run instead of scrolling past.
option(QPRISM_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_library(qprism_sanitize INTERFACE)
if(QPRISM_SANITIZE)
  set(flags -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_compile_options(qprism_sanitize INTERFACE ${flags})
  target_link_options(qprism_sanitize INTERFACE ${flags})
endif()
target_link_libraries(qprism_warnings INTERFACE qprism_sanitize)
