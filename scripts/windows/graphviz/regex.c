/*
 * Nothing is allocated: regcomp only zeroes re_nsub before it fails, so regfree has nothing to
 * release.
 */
#include "regex.h"
int regcomp(regex_t *re, const char *pattern, int flags) { (void)pattern; (void)flags; re->re_nsub = 0; return REG_BADPAT; }
int regexec(const regex_t *re, const char *s, size_t n, regmatch_t m[], int flags) { (void)re; (void)s; (void)n; (void)m; (void)flags; return REG_NOMATCH; }
void regfree(regex_t *re) { (void)re; }
