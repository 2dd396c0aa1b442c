# The hardening Debian gives its packages (dpkg-buildflags): fortified libc
# calls, a stack protector, position-independent executables, full RELRO and
# binding at start. Optimised builds only (fortification needs optimisation);
# the sanitized build goes without it.
include(CheckCXXSourceCompiles)
include(CheckPIESupported)

option(ZARN_HARDEN "Build with the Debian hardening flags (not with ZARN_SANITIZE)" ON)
if(NOT ZARN_HARDEN OR ZARN_SANITIZE)
  return()
endif()

# Level 3 where compiler and C library know it (GCC 12, glibc 2.34), else 2.
check_cxx_source_compiles([=[
#include <features.h>
#if defined(__has_builtin) && defined(__GLIBC_PREREQ)
#if __has_builtin(__builtin_dynamic_object_size) && __GLIBC_PREREQ(2, 34)
#define LEVEL3 1
#endif
#endif
#ifndef LEVEL3
#error no _FORTIFY_SOURCE=3
#endif
int main() { return 0; }
]=] ZARN_HAVE_FORTIFY3)
if(ZARN_HAVE_FORTIFY3)
  set(fortify 3)
else()
  set(fortify 2)
endif()

set(optimised "$<NOT:$<CONFIG:Debug>>")
add_compile_options("$<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${fortify}>"
                    -fstack-protector-strong -Wformat -Werror=format-security)
add_link_options(LINKER:-z,relro LINKER:-z,now)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
