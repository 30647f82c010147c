// Token helpers: fields of a text separated by any of a set of characters.
// A missing text counts as the empty text and missing separators as none.
#include "support/tok.h"

#include <cstring>

// The terminator is never a separator (strchr would find it in every set).
static bool tok_is_sep(char c, const char *seps)
{
    return c != '\0' && seps != nullptr && std::strchr(seps, c) != nullptr;
}

int tok_token_length(const char *text, const char *seps)
{
    if (text == nullptr)
        return 0;
    return (int)std::strcspn(text, seps != nullptr ? seps : "");
}

static const char *tok_skip_seps(const char *text, const char *seps)
{
    while (tok_is_sep(*text, seps))
        text++;
    return text;
}

const char *tok_first_token(const char *text, int *len, const char *seps)
{
    const char *p = text != nullptr ? tok_skip_seps(text, seps) : "";
    int n = tok_token_length(p, seps);
    if (len != nullptr)
        *len = n;
    return p;
}

const char *tok_next_token(const char *cur, int *len, const char *seps)
{
    const char *p = cur != nullptr ? cur : "";
    p += tok_token_length(p, seps);
    if (*p != '\0')
        p = tok_skip_seps(p, seps);
    int n = tok_token_length(p, seps);
    if (len != nullptr)
        *len = n;
    return p;
}

int tok_token_is_in_string(const char *token, const char *list, const char *seps)
{
    if (token == nullptr || list == nullptr)
        return 0;
    if (*token == '\0' || tok_is_sep(*token, seps) || *list == '\0' || tok_is_sep(*list, seps))
        return 0;
    int want = tok_token_length(token, seps);
    int len = tok_token_length(list, seps);
    for (const char *field = list; *field != '\0'; field = tok_next_token(field, &len, seps)) {
        if (len == want && std::memcmp(field, token, (size_t)len) == 0)
            return 1;
    }
    return 0;
}

int tok_no_token_in_string(const char *text, const char *seps)
{
    if (text == nullptr)
        return 1;
    return *tok_skip_seps(text, seps) == '\0' ? 1 : 0;
}
