# `cmake --install`: the three executables, the desktop entry, the icon in the hicolor theme,
# the AppStream metainfo, the manual pages and the package's documents, laid out by
# GNUInstallDirs. CPack turns the same tree into zelko_VERSION_amd64.deb (scripts/package).
include(GNUInstallDirs)

set(ZELKO_APP_ID example.zelko.monitor)
set(ZELKO_ICON_SIZES 16 22 24 32 48 64 128 256)
set(data_dir ${CMAKE_BINARY_DIR}/installed)
set(data_files)

foreach(program zelko zelko-cli zelko-demo-service)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# Manual pages and the changelog go in gzip-compressed, without a time stamp, as Debian has them.
find_program(GZIP gzip REQUIRED)
function(zelko_gzip source target)
  add_custom_command(OUTPUT ${target}
    COMMAND ${GZIP} -9 -n -c ${source} > ${target}
    DEPENDS ${source} VERBATIM)
  set(data_files ${data_files} ${target} PARENT_SCOPE)
endfunction()

foreach(program zelko zelko-cli zelko-demo-service)
  if(TARGET ${program})
    zelko_gzip(${CMAKE_SOURCE_DIR}/assets/man/${program}.1 ${data_dir}/man/${program}.1.gz)
    install(FILES ${data_dir}/man/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
zelko_gzip(${CMAKE_SOURCE_DIR}/packaging/changelog ${data_dir}/doc/changelog.gz)
install(FILES ${data_dir}/doc/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(TARGET zelko)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/${ZELKO_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/${ZELKO_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/zelko.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  # The PNG sizes are drawn from the one SVG at build time (librsvg2-bin, from scripts/bootstrap).
  find_program(RSVG_CONVERT rsvg-convert)
  if(RSVG_CONVERT)
    foreach(size ${ZELKO_ICON_SIZES})
      set(png ${data_dir}/icons/${size}x${size}/zelko.png)
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${data_dir}/icons/${size}x${size}
        COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${CMAKE_SOURCE_DIR}/assets/zelko.svg -o ${png}
        DEPENDS ${CMAKE_SOURCE_DIR}/assets/zelko.svg VERBATIM)
      list(APPEND data_files ${png})
      install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
  else()
    message(WARNING "rsvg-convert (librsvg2-bin) is missing: the icon is installed as SVG only")
  endif()
endif()
add_custom_target(zelko_data ALL DEPENDS ${data_files})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelko)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zelko developers")
set(CPACK_PACKAGE_CONTACT "The Zelko developers <dev@zelko.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "football market monitor for the desktop and the terminal")
set(CPACK_PACKAGE_DESCRIPTION
  "The Zelko monitor shows the day's football matches of a Zelko data service\n\
as cards: status and minute, teams, score, the odds and the share of the\n\
market's money on each selection, and two verdicts on where the money goes.\n\
It follows live scores and market money on a schedule and reports heavy\n\
money on one selection.\n\
\n\
The package holds the desktop window (zelko), the same monitor without a\n\
window for scripts and terminals (zelko-cli), and a demo data service to\n\
try them on (zelko-demo-service).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zelko.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugins at run time, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The alerts' sounds: the freedesktop theme's Ogg files, played through GStreamer's decoders and
# sinks, which Qt Multimedia loads at run time too. Without them the alerts are only silent.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "sound-theme-freedesktop, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
