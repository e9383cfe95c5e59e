// Built into maplog and the test program only under ThreadSanitizer. The C library guards its time
// zone and character set caches with locks of its own that the sanitizer
// cannot see (the library is not instrumented), so libarchive's calls into
// them from several reading threads at once (member times, Unicode names)
// look like races on the library's heap blocks. These are the only races
// passed over; every other report still fails the run.
extern "C" const char* __tsan_default_suppressions() {
  return "race:tzset_internal\n"
         "race:__tz_convert\n"
         "race:__gconv_open\n"
         "race:__gconv_close\n"
         "race:__gconv_close_transform\n"
         "race:__gconv_lookup_cache\n"
         "race:__gconv_find_transform\n"
         "race:__gconv_release_step\n"
         "race:_nl_find_locale\n"
         "race:_nl_load_locale\n";
}
