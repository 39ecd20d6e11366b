# The Windows zip (included by CMakeLists.txt on WIN32): `cpack -G ZIP` in the build folder
# makes numbrook-<version>-windows-x86_64.zip with one folder of the same name holding
# numbrook.exe, the launcher numbrook.cmd (which plays in %APPDATA%\Numbrook), the default
# data files in data/, README.txt and LICENSE.txt.
install(TARGETS numbrook RUNTIME DESTINATION .)
install(FILES packaging/numbrook.cmd DESTINATION .)
install(FILES data/setting.json data/preset_data.json data/country.json DESTINATION data)
install(FILES README.md DESTINATION . RENAME README.txt)
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME numbrook)
set(CPACK_PACKAGE_VERSION ${NUMBROOK_VERSION})
set(CPACK_PACKAGE_FILE_NAME numbrook-${NUMBROOK_VERSION}-windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
