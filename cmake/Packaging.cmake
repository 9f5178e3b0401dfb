# The Debian package of The Scrivant: `cpack -G DEB` in a build folder makes
# scrivant_<version>_<arch>.deb there (scripts/package builds and checks it).
#
# The package holds everything the project installs, with no components and
# no list of files here: any program installed with
#   install(TARGETS <program> RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# is in it, and its shared libraries are in Depends, with no change to this
# file. Depends is derived by dpkg-shlibdeps (dpkg-dev; CPack also needs
# file(1)) from every ELF program and library in the package.
#
# No maintainer scripts: on Debian the dpkg triggers of shared-mime-info,
# desktop-file-utils and the icon caches update their databases.
set(SCRIVANT_PACKAGE_MAINTAINER
    "The Scrivant maintainers <maintainers@users.noreply.c-seed-e554915d.example>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME scrivant)
set(CPACK_PACKAGE_VENDOR "The Scrivant maintainers")
set(CPACK_PACKAGE_CONTACT "${SCRIVANT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "The Scrivant writes and reads schema files (.sch): small 8-bit text files\n\
that each hold one text entry of a game in English, French, German and\n\
Italian, with a preview of the markup as the game shows it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The dictionaries that spelling uses by default, and British English, which
# a project file may choose; added to what the shared libraries give.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hunspell-en-us, hunspell-en-gb, hunspell-fr, hunspell-de-de, hunspell-it")

include(CPack)
