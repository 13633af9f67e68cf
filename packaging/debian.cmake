# The Debian package, made in a build tree by cpack -G DEB
# (scripts/package.sh makes it and checks it).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vezovoda)
set(CPACK_PACKAGE_CONTACT "${VEZOVODA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "installer and display configuration of the VORLA application")
set(CPACK_PACKAGE_DESCRIPTION
"On an 80x25 colour text screen in any terminal, vezovoda asks about the
monitor, finds or chooses the drive and directory, lets the user pick four
screen colours with a live sample panel, writes the configuration record
VEZOVODA.DAT and copies the application's files keeping their date and time.
It upgrades an installed copy without touching its data file.

DOS drives are host folders. It also runs unattended from a response file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# vezovoda_<version>_<architecture>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are the shared libraries the binary needs, as
# dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
