// Name indexes of the function array and of the global symbols, so that the
// lookups by name are hashed instead of scanning the arrays. An index only
// narrows the candidates: each is still compared with FSbCmp in array order,
// so the answers are those of a scan under any case mode. Built on first
// use, dropped with the symbol tables' dependent tables.
#include "symbols/symindex.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "record/process.h"
#include "symbols/symbols.h"

namespace {

// Bytes folded as the case-blind comparison folds them, up to the first that
// folds to a blank: the key is the same for every text FSbCmp could match.
std::string Key(const char *s)
{
    std::string k;
    for (const unsigned char *p = (const unsigned char *)(s ? s : ""); (*p | 0x20) != 0x20; p++)
        k.push_back((char)(*p | 0x20));
    return k;
}

struct NameIndex {
    const void *base = nullptr;
    int32_t count = -1;
    // Globals: the walks over them stop at the first Nil; a scope opener
    // among them (which a walk would step over) leaves the index unused.
    int32_t limit = -1;
    std::unordered_map<std::string, std::vector<int32_t>> map;
};

struct PrIndexes {
    NameIndex functions, globals;
};

std::unordered_map<const PRR *, PrIndexes> vindexes;

const std::vector<int32_t> kNone;

}  // namespace

const std::vector<int32_t> &symindex_functions(PRR *prr, const char *name)
{
    NameIndex &x = vindexes[prr].functions;
    if (x.base != prr->pd.base || x.count != prr->hdr.ipdMax) {
        x.map.clear();
        x.base = prr->pd.base;
        x.count = prr->hdr.ipdMax;
        SymProcedure *pd = (SymProcedure *)prr->pd.base;
        for (int32_t i = 0; pd && i < prr->hdr.ipdMax; i++)
            x.map[Key(sym_function_name(&pd[i]))].push_back(i);
    }
    auto it = x.map.find(Key(name));
    return it == x.map.end() ? kNone : it->second;
}

const std::vector<int32_t> &symindex_globals(PRR *prr, const char *name)
{
    NameIndex &x = vindexes[prr].globals;
    if (x.base != prr->sym.base || x.count != prr->hdr.isymMax) {
        x.map.clear();
        x.base = prr->sym.base;
        x.count = prr->hdr.isymMax;
        x.limit = prr->hdr.isymMax;
        SymRecord *s = (SymRecord *)prr->sym.base;
        for (int32_t i = prr->hdr.isymGl; s && i >= 0 && i < prr->hdr.isymMax; i++) {
            int st = SymTypeFTw(s[i].type);
            if (st == 0) {
                x.limit = i;
                break;
            }
            if (st == 6 || st == 7 || st == 11) {
                x.limit = -1;
                break;
            }
            x.map[Key(s[i].name)].push_back(i);
        }
    }
    auto it = x.map.find(Key(name));
    return it == x.map.end() ? kNone : it->second;
}

int32_t symindex_global_limit(PRR *prr)
{
    symindex_globals(prr, "");
    return vindexes[prr].globals.limit;
}

void symindex_drop(PRR *prr)
{
    vindexes.erase(prr);
}
