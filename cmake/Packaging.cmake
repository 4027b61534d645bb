# The Debian package: `cmake --build <build> --target package` (or `cpack -G DEB` in the build
# folder) writes q-prism_<version>_<arch>.deb, installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME q-prism)
set(CPACK_PACKAGE_VENDOR "The Q-Prism developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cube puzzle trainer")
set(CPACK_PACKAGE_DESCRIPTION
  "Q-Prism is a trainer for 2x2, 3x3 and 4x4 cube puzzles in a native window.\nScramble a cube, turn it move by move, check that a position is valid and\nlet the trainer show a solution.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Q-Prism developers <packages@${QPRISM_SITE_HOST}>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QPRISM_PRODUCT_PAGE}")
# dpkg-shlibdeps finds the libraries; GIO loads its TLS backend as a module, which it cannot see.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "glib-networking")
include(CPack)
