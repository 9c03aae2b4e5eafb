# libvorbisfile is the peer of the decode loop; only this benchmark links it.
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
target_sources(bench_sound PRIVATE ${CMAKE_SOURCE_DIR}/tests/sound/SoundTestSupport.cpp)
target_link_libraries(bench_sound PRIVATE PkgConfig::VORBISFILE)
