// A fake instrument library of another interface version: the full fake
// with its version query replaced. The session set-up must refuse it.
#define DiGdiVersion DiGdiVersion_of_the_full_fake
#include "../fakedi/fake_di.cpp"
#undef DiGdiVersion

extern "C" DI_EXPORT DiReturnT DiGdiVersion(DiUInt32T *dnGdiVersion) {
    if (dnGdiVersion) *dnGdiVersion = DI_INTERFACE_VERSION - 1;
    return DI_OK;
}
