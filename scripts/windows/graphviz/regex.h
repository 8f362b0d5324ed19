/* POSIX regular expressions as Graphviz asks for them on Windows. Its two
   uses (reading the plugin configuration file, reading an SVG image's size)
   are never reached with the layouts linked in and no images: every
   pattern fails to compile, so both skip their work. */
#ifndef ORDANIX_REGEX_STUB_H
#define ORDANIX_REGEX_STUB_H
#include <stddef.h>
#ifdef __cplusplus
extern "C" {
#endif
typedef struct { size_t re_nsub; } regex_t;
typedef long regoff_t;
typedef struct { regoff_t rm_so, rm_eo; } regmatch_t;
#define REG_EXTENDED 1
#define REG_ICASE 2
#define REG_NOSUB 4
#define REG_NEWLINE 8
#define REG_NOMATCH 1
#define REG_BADPAT 2
int regcomp(regex_t *re, const char *pattern, int flags);
int regexec(const regex_t *re, const char *s, size_t n, regmatch_t m[], int flags);
void regfree(regex_t *re);
#ifdef __cplusplus
}
#endif
#endif
