// Under the leak checker: fontconfig's caches, which Qt's font database fills, are never given
// back before the process ends, and the checker would fail every test that drew text. Only this
// test executable carries the suppression; the program's own code is still checked in full.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
