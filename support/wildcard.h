// Shell-style wildcard matching of a whole text against a pattern ('*', '?',
// '[set]', '[^set]'), exact as to case, with no escape character. Used to
// filter symbol names by a pattern the user types.
#pragma once

// 1 when text holds '*', '?' or '[' (so it is a pattern at all), else 0.
int wi_ismagic(const char *text);
// 1 when the whole text matches the whole pattern, else 0. A set that is not
// closed makes the match fail.
int wi_match(const char *text, const char *pattern);
