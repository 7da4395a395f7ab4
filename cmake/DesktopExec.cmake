# orvane_desktop_exec_quote(OUT PATH): PATH as one quoted argument of a desktop entry's Exec key.
# Inside the quotes a backslash escapes '"', '`', '$' and '\'; the key's own string escapes then
# double every backslash, and '%' (a field code) is written '%%'.
function(orvane_desktop_exec_quote out path)
  string(REPLACE "\\" "\\\\\\\\" q "${path}")
  foreach(ch "\"" "`" "$")
    string(REPLACE "${ch}" "\\\\${ch}" q "${q}")
  endforeach()
  string(REPLACE "%" "%%" q "${q}")
  set(${out} "\"${q}\"" PARENT_SCOPE)
endfunction()

# Run at install time (install(CODE)): writes the Kelpwick autostart entry for the program under the
# prefix being installed to, then installs it. Needs KELPWICK_TEMPLATE, KELPWICK_STAGING,
# KELPWICK_BINDIR, KELPWICK_DESTINATION (relative to the prefix) and ORVANE_APP_ID.
# Installs into different places may run at once (a package being made while another install
# runs): each writes its entry in a staging folder of its own.
if(DEFINED KELPWICK_TEMPLATE)
  orvane_desktop_exec_quote(KELPWICK_EXEC "${CMAKE_INSTALL_PREFIX}/${KELPWICK_BINDIR}/Kelpwick")
  string(MD5 where "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
  set(staged "${KELPWICK_STAGING}/${where}/Kelpwick.desktop")
  configure_file("${KELPWICK_TEMPLATE}" "${staged}" @ONLY)
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${KELPWICK_DESTINATION}" TYPE FILE FILES "${staged}")
endif()
