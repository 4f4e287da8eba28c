/* The sanitizer runtime's defaults for every program of the sanitized build; ASAN_OPTIONS adds to
 * them and overrides them.
 *
 * intercept_tls_get_addr=0: the runtime of GCC 12 (as of every GCC up to 13 and LLVM up to 16)
 * takes a dynamic TLS block that lies 16 bytes past a page boundary for one with the header glibc
 * 2.19 wrote before its blocks, and reads the two words in front of it as the block's bounds.
 * glibc has written no such header since 2.25, so a block that lands there by chance gets bounds
 * of whatever those words hold, and LeakSanitizer's walk of the threads crashes on them at exit
 * ("Tracer caught signal 11", "DTLS 10 at 0x1183-0x1800002285"). Where the blocks land depends on
 * everything allocated before them: the host tests, which load the engine with dlopen, met it
 * once the engine linked one more library. Without the interception the blocks are plain heap
 * blocks that the threads' TLS reaches, so what thread-locals hold is still no leak. */
__attribute__((visibility("default"), used)) const char* __asan_default_options(void) {
  return "intercept_tls_get_addr=0";
}
