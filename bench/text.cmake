# SDL_ttf, the peer the text benchmark compares with; the benchmark only.
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
target_link_libraries(bench_text PRIVATE PkgConfig::SDL2_TTF)
