// MUFOM variable operations: creating, moving, releasing and naming the
// reference-counted records of the letter and name tables.
#include <string>

#include "expr/mufom/i3e_int.h"

void mfm_free(MUFOM *mp)
{
    if (!mp)
        return;
    if (mfm_usr_destruct)
        mfm_usr_destruct(mp);
    // A freed record must not stay reachable through the name table.
    MfmUnlinkName(mp);
    MfmRelease(mp);
}

MUFOM *mfm_create(int letter, uint32_t n, MfmHook construct, int *created)
{
    MUFOM *mp = mfi_alloc();
    if (mufom_create_out(letter, n, mp) != 0) {
        MfmRelease(mp);  // never constructed, so no destruct hook
        if (created)
            *created = 0;
        return MfmAt(letter, n);
    }
    if (created)
        *created = 1;
    if (construct)
        construct(mp);
    else if (mfm_usr_construct)
        mfm_usr_construct(mp);
    return mp;
}

int mfm_rename(int letter, uint32_t n, MUFOM *mp)
{
    int l = MfmLetterIndex(letter);
    if (mp->letter == 0xC0 + l)
        return 0;
    if (mp->letter)
        mufom_delete_out(mp->letter, mp->number, mp);
    else
        mp->refcount = 1;
    return mufom_create_out(letter, n, mp) == 0 ? 1 : 0;
}

int mfm_delete(MUFOM *mp)
{
    if (!mp)
        return 0;
    if (--mp->refcount >= 1)
        return 2;
    int result = 0;
    if (mp->letter) {
        MfmUnlinkName(mp);
        mufom_delete_out(mp->letter, mp->number, mp);
        result = 1;
    }
    mfm_free(mp);
    return result;
}

namespace {

void DeleteShared(MUFOM *mp)
{
    mp->refcount = 1;
    mfm_delete(mp);
}

}  // namespace

int mfm_delete_all(int letter, MfmHook visit)
{
    if (visit)
        MfmForEach(letter, visit);
    MfmForEach(letter, DeleteShared);
    MfmFreeLetterBlocks(letter);
    return 0;
}

MUFOM *mfm_clean(MUFOM *mp)
{
    MUFOM *old_mp = mp;
    mfm_delete(mp);
    MUFOM *new_mp = mfi_alloc();
    MFM_ASSERT(new_mp == old_mp);
    return new_mp;
}

MUFOM *mfi_find(const char *name)
{
    MUFOM *mp = mfm_find(name);
    if (mp || !name)
        return mp;
    mp = mfi_alloc();
    MfmLinkName(mp, name);
    return mp;
}

MUFOM *mfm_nosymb(const char *name)
{
    MUFOM *mp = mfm_find(name);
    if (mp)
        MfmUnlinkName(mp);
    return mp;
}

int mfm_sym_ren(MUFOM *mp, const char *name)
{
    // The new name may be the old text itself, which the unlink frees.
    std::string keep = name ? name : "";
    MfmUnlinkName(mp);
    if (name)
        MfmLinkName(mp, keep.c_str());
    return 0;
}
