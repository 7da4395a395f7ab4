# The Debian package (cpack -G DEB in the build folder): what `cmake --install` puts under /usr.
# Its library dependencies are found by dpkg-shlibdeps; the programs it runs and the fonts its
# Korean texts need are named here. Desktop, icon, manual and AppStream caches are refreshed by
# Debian's own triggers, so the package has no maintainer scripts.
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VENDOR "The Orvane developers")
set(CPACK_PACKAGE_CONTACT "${ORVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-pane file manager with a Korean interface")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # orvane_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description, below the summary line (CPack indents it and marks the empty line).
set(CPACK_PACKAGE_DESCRIPTION "Orvane shows one or two folders side by side, each with a file list, a folder
tree, an address bar and a path bar. Besides the ordinary file operations it
offers undo, batch renaming by a format language, SFV and MD5 checksum files,
folder comparison, search by name and contained text, a picture viewer with
batch image conversion and a file collection box.

The package also holds Kelpwick, a resident launcher that starts Orvane with
the left Super key and Q, and orvane-tool, which runs the same engines from
scripts.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${ORVANE_PRIVATE_LIBDIR}")
# Korean fonts for the interface; xdg-open and xdg-email open files, web pages and mail.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-nanum | fonts-noto-cjk, xdg-utils")
# gio mounts network folders; gsettings sets the wallpaper under GNOME-like desktops; Qt's own
# dialogs and buttons speak Korean with Qt's translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libglib2.0-bin, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "x-terminal-emulator")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
