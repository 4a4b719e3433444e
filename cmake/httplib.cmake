# cpp-httplib, for the demo service and for the tests and benchmarks that serve or fetch over
# loopback HTTP. Its header is not ours to keep warning-free, so every target takes it as a
# system header:
#   zelko_link_httplib(TARGET [PUBLIC|PRIVATE])
find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
get_target_property(ZELKO_HTTPLIB_INCLUDES PkgConfig::HTTPLIB INTERFACE_INCLUDE_DIRECTORIES)

function(zelko_link_httplib target)
  set(scope PRIVATE)
  if(ARGC GREATER 1)
    set(scope ${ARGV1})
  endif()
  target_link_libraries(${target} ${scope} PkgConfig::HTTPLIB)
  if(ZELKO_HTTPLIB_INCLUDES)
    target_include_directories(${target} SYSTEM ${scope} ${ZELKO_HTTPLIB_INCLUDES})
  endif()
endfunction()
