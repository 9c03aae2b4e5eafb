# pixman is only the yardstick of the compose benchmark.
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
target_link_libraries(bench_compose PRIVATE PkgConfig::PIXMAN)
