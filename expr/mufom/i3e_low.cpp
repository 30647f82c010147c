// MUFOM tables: the letter table, where a variable is found by letter and
// number, and the name table, where a record is found by its symbol name.
//
// Letter table: per letter 512 pointers to blocks of 1024 record slots,
// allocated when first needed. Name table: 1367 buckets chained through
// `next`, new records at the head.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "expr/mufom/i3e_int.h"

MfmLetterBlocks mufom[26];

namespace {

const uint32_t kSlotsPerBlock = MFM_SLOTS_PER_BLOCK;
const uint32_t kBlocksPerLetter = MFM_BLOCKS_PER_LETTER;
const uint32_t kNumberLimit = kSlotsPerBlock * kBlocksPerLetter;  // 0x80000
const uint32_t kBuckets = 1367;

MUFOM *names[kBuckets];
int case_insensitive = 0;

uint32_t Hash(const char *name)
{
    uint32_t h = 0;
    for (const char *p = name; *p; p++) {
        unsigned char c = (unsigned char)*p;
        if (case_insensitive)
            c = (unsigned char)toupper(c);
        h = h * 4 + (uint32_t)(int32_t)(signed char)c;
    }
    return h % kBuckets;
}

bool SameName(const char *a, const char *b)
{
    if (!case_insensitive)
        return strcmp(a, b) == 0;
    for (;; a++, b++) {
        int ca = toupper((unsigned char)*a), cb = toupper((unsigned char)*b);
        if (ca != cb)
            return false;
        if (!ca)
            return true;
    }
}

bool UnlinkFrom(MUFOM **head, MUFOM *mp)
{
    for (MUFOM **pp = head; *pp; pp = &(*pp)->next) {
        if (*pp == mp) {
            *pp = mp->next;
            mp->next = nullptr;
            return true;
        }
    }
    return false;
}

MUFOM **SlotOf(int ix, uint32_t n, bool create)
{
    MUFOM **&block = mufom[ix][n / kSlotsPerBlock];
    if (!block) {
        if (!create)
            return nullptr;
        block = (MUFOM **)calloc(kSlotsPerBlock, sizeof(MUFOM *));
        if (!block)
            MfmFatal();
    }
    return &block[n % kSlotsPerBlock];
}

}  // namespace

// Letter number 1 to 26 of a letter given as 'A'..'Z' or as its code.
int MfmLetterIndex(int letter)
{
    if (letter >= 'A' && letter <= 'Z')
        return letter - 'A' + 1;
    if (letter >= 0xC1 && letter <= 0xDA)
        return letter - 0xC0;
    MfmAssertFailed("letter A to Z");
}

int mufom_create_out(int letter, uint32_t n, MUFOM *mp)
{
    int l = MfmLetterIndex(letter);
    if (n >= kNumberLimit)
        MfmFatal();
    MUFOM **slot = SlotOf(l - 1, n, true);
    if (*slot)
        return 1;
    *slot = mp;
    mp->letter = (uint16_t)(0xC0 + l);
    mp->number = n;
    return 0;
}

void mufom_delete_out(int letter, uint32_t n, MUFOM *mp)
{
    int l = MfmLetterIndex(letter);
    MUFOM **tmp_pp = n < kNumberLimit ? SlotOf(l - 1, n, false) : nullptr;
    if (!tmp_pp)
        MfmAssertFailed("MUFOM_PP( letter, index, mufom ) != NULL");
    MFM_ASSERT(*tmp_pp == mp);
    *tmp_pp = nullptr;
    mp->letter = 0;
    mp->number = 0;
}

// The record at (letter, n), or none.
MUFOM *MfmAt(int letter, uint32_t n)
{
    int l = MfmLetterIndex(letter);
    if (n >= kNumberLimit)
        return nullptr;
    MUFOM **slot = SlotOf(l - 1, n, false);
    return slot ? *slot : nullptr;
}

// Calls fn for every record of a letter, in number order.
void MfmForEach(int letter, void (*fn)(MUFOM *))
{
    int ix = MfmLetterIndex(letter) - 1;
    for (uint32_t b = 0; b < kBlocksPerLetter; b++) {
        if (!mufom[ix][b])
            continue;
        for (uint32_t s = 0; s < kSlotsPerBlock; s++) {
            MUFOM *mp = mufom[ix][b] ? mufom[ix][b][s] : nullptr;
            if (mp)
                fn(mp);
        }
    }
}

void MfmFreeLetterBlocks(int letter)
{
    int ix = MfmLetterIndex(letter) - 1;
    for (uint32_t b = 0; b < kBlocksPerLetter; b++) {
        free(mufom[ix][b]);
        mufom[ix][b] = nullptr;
    }
}

int mfm_case_install(int flag)
{
    case_insensitive = flag ? 1 : 0;
    return flag;
}

MUFOM *mfm_find(const char *name)
{
    if (!name)
        return nullptr;
    for (MUFOM *mp = names[Hash(name)]; mp; mp = mp->next)
        if (SameName(mp->name, name))
            return mp;
    return nullptr;
}

void MfmUnlinkName(MUFOM *mp)
{
    if (!mp->name)
        return;
    // A name stored under the other case mode may sit in another bucket.
    if (!UnlinkFrom(&names[Hash(mp->name)], mp))
        for (uint32_t b = 0; b < kBuckets && !UnlinkFrom(&names[b], mp); b++) {
        }
    free(mp->name);
    mp->name = nullptr;
}

// Gives an unnamed record a copy of the name, at the head of its bucket.
void MfmLinkName(MUFOM *mp, const char *name)
{
    size_t n = strlen(name) + 1;
    char *copy = (char *)malloc(n);
    if (!copy)
        MfmFatal();
    memcpy(copy, name, n);
    mp->name = copy;
    MUFOM **head = &names[Hash(copy)];
    mp->next = *head;
    *head = mp;
}
