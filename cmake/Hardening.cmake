# Debian's usual hardening (dpkg-buildflags with hardening=+all) for the project's own targets.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported(LANGUAGES CXX)

add_library(qprism_hardening INTERFACE)
# No plain -Wformat here: it would come after the warnings' -Wformat=2 and lower it to level 1.
target_compile_options(qprism_hardening INTERFACE -fstack-protector-strong -Werror=format-security)
# Both are x86/arm specific; a compiler for another target would reject them.
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "QPRISM_HAS${flag}" var)
  check_cxx_compiler_flag(${flag} ${var})
  if(${var})
    target_compile_options(qprism_hardening INTERFACE ${flag})
  endif()
endforeach()
# Fortification needs the optimiser (glibc warns without it, and -Werror would fail the build),
# and it hides the calls that AddressSanitizer intercepts.
if(NOT QPRISM_SANITIZE)
  target_compile_definitions(qprism_hardening INTERFACE
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
target_link_options(qprism_hardening INTERFACE LINKER:-z,relro,-z,now)

# Every target of ours links the warnings interface, so the hardening rides along with it.
target_link_libraries(qprism_warnings INTERFACE qprism_hardening)
