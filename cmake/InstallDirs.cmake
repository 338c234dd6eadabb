# Where an install puts things: Debian's layout for games (binary in games/, data in
# share/games/tarvolin). The binary finds its content through the relative path between the two,
# so the same build works under any prefix.
set(TARVOLIN_INSTALL_BINDIR "games")
set(TARVOLIN_INSTALL_CONTENTDIR "share/games/tarvolin")
file(RELATIVE_PATH TARVOLIN_INSTALLED_CONTENT "/prefix/${TARVOLIN_INSTALL_BINDIR}" "/prefix/${TARVOLIN_INSTALL_CONTENTDIR}")
