# The peers of the archive benchmark: OpenSSL's Blowfish and zlib's one-shot inflate.
pkg_check_modules(BENCH_LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
target_link_libraries(bench_archive PRIVATE PkgConfig::BENCH_LIBCRYPTO ZLIB::ZLIB)
target_compile_definitions(bench_archive PRIVATE OPENSSL_SUPPRESS_DEPRECATED)
