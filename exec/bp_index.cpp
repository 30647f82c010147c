// Breakpoint library: the index of an admin's list. Breakpoints by number
// and by name (case-insensitive), each key's breakpoints in list order, the
// list's tail and its sequences, so that lookups, appends and the removals
// that must visit the sequences do not walk the whole list. The list's own
// link and unlink keep it (bp_admin.cpp), and the name setter tells it of a
// new name. Each breakpoint's entry remembers the keys it is filed under, so
// it leaves the index whole whatever its fields hold by then. Without memory
// an index gives up for good and every lookup walks the list again.
#include <cstring>
#include <new>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "exec/bp_impl.h"

namespace {

// The breakpoints filed under one key: the first in list order, the others
// behind it in list order (almost always none).
struct Slot {
    bp_breakpoint_t *first = nullptr;
    std::vector<bp_breakpoint_t *> more;
};

struct Entry {
    uint64_t order;
    uint32_t number;
    std::string name; // the key; empty when the breakpoint has no name
};

// Case-insensitive names compare equal exactly when their folded keys do
// (the folding strcasecmp uses).
std::string fold(const char *name)
{
    std::string key(name);
    for (char &c : key)
        c = bp_fold_char(c);
    return key;
}

}  // namespace

struct bp_index_t {
    bool broken = false;
    uint64_t next_order = 0;
    bp_breakpoint_t *tail = nullptr;
    std::unordered_map<const bp_breakpoint_t *, Entry> entries;
    std::unordered_map<uint32_t, Slot> by_number;
    std::unordered_map<std::string, Slot> by_name;
    std::vector<bp_breakpoint_t *> sequences; // list order
    // by_number's first breakpoint of each number below its size (none
    // where no breakpoint has it), in one array: numbers are small and
    // dense, and a command looks one up for every breakpoint it touches.
    std::vector<bp_breakpoint_t *> dense;

    // dense[number] made what by_number holds, the array grown to the
    // number while that stays within a few times the breakpoints there are.
    void mirror(uint32_t number)
    {
        if (number >= dense.size()) {
            if (number >= 2 * by_number.size() + 256)
                return;
            size_t from = dense.size();
            dense.resize(number + 1, nullptr);
            for (size_t n = from; n < number; n++) {
                auto it = by_number.find(static_cast<uint32_t>(n));
                if (it != by_number.end())
                    dense[n] = it->second.first;
            }
        }
        auto it = by_number.find(number);
        dense[number] = it != by_number.end() ? it->second.first : nullptr;
    }

    uint64_t order_of(const bp_breakpoint_t *bp) const { return entries.at(bp).order; }

    template <class Key, class Map> void file(Map &map, const Key &key, bp_breakpoint_t *bp)
    {
        Slot &slot = map[key];
        if (!slot.first) {
            slot.first = bp;
            return;
        }
        uint64_t order = order_of(bp);
        if (order < order_of(slot.first)) {
            slot.more.insert(slot.more.begin(), slot.first);
            slot.first = bp;
            return;
        }
        auto at = slot.more.begin();
        while (at != slot.more.end() && order_of(*at) < order)
            ++at;
        slot.more.insert(at, bp);
    }

    template <class Key, class Map> void unfile(Map &map, const Key &key, const bp_breakpoint_t *bp)
    {
        auto it = map.find(key);
        if (it == map.end())
            return;
        Slot &slot = it->second;
        if (slot.first == bp) {
            if (slot.more.empty()) {
                map.erase(it);
                return;
            }
            slot.first = slot.more.front();
            slot.more.erase(slot.more.begin());
            return;
        }
        for (auto at = slot.more.begin(); at != slot.more.end(); ++at) {
            if (*at == bp) {
                slot.more.erase(at);
                return;
            }
        }
    }
};

namespace {

bp_index_t *usable(const bp_admin_t *admin)
{
    return admin && admin->index && !admin->index->broken ? admin->index : nullptr;
}

// Gives the index up after a failed allocation: what it holds may be half
// done, and the walks need none of it.
void give_up(bp_index_t *index)
{
    index->broken = true;
    index->entries.clear();
    index->by_number.clear();
    index->by_name.clear();
    index->sequences.clear();
    index->dense.clear();
    index->tail = nullptr;
}

}  // namespace

bp_index_t *bp_index_create(void)
{
    return new (std::nothrow) bp_index_t;
}

void bp_index_free(bp_index_t *index)
{
    delete index;
}

void bp_index_insert(bp_admin_t *admin, bp_breakpoint_t *bp)
{
    bp_index_t *index = usable(admin);
    if (!index)
        return;
    try {
        Entry entry{index->next_order++, bp->number, bp->name && *bp->name ? fold(bp->name) : ""};
        Entry &e = index->entries[bp] = std::move(entry);
        index->file(index->by_number, e.number, bp);
        index->mirror(e.number);
        if (!e.name.empty())
            index->file(index->by_name, e.name, bp);
        if (bp->type == BP_TYPE_SEQUENCE)
            index->sequences.push_back(bp);
        index->tail = bp;
    } catch (const std::bad_alloc &) {
        give_up(index);
    }
}

void bp_index_erase(bp_admin_t *admin, const bp_breakpoint_t *bp, bp_breakpoint_t *before)
{
    bp_index_t *index = usable(admin);
    if (!index)
        return;
    auto it = index->entries.find(bp);
    if (it == index->entries.end())
        return;
    index->unfile(index->by_number, it->second.number, bp);
    try {
        index->mirror(it->second.number);
    } catch (const std::bad_alloc &) {
        // Only a growing array allocates, and a number past it is not in it.
    }
    if (!it->second.name.empty())
        index->unfile(index->by_name, it->second.name, bp);
    index->entries.erase(it);
    if (bp->type == BP_TYPE_SEQUENCE) {
        for (auto at = index->sequences.begin(); at != index->sequences.end(); ++at) {
            if (*at == bp) {
                index->sequences.erase(at);
                break;
            }
        }
    }
    if (index->tail == bp)
        index->tail = before;
}

void bp_index_rename(bp_breakpoint_t *bp)
{
    bp_index_t *index = usable(bp ? bp->admin : nullptr);
    if (!index)
        return;
    auto it = index->entries.find(bp);
    if (it == index->entries.end())
        return; // a copy not yet in a list, or another admin's
    try {
        std::string key = bp->name && *bp->name ? fold(bp->name) : "";
        if (key == it->second.name)
            return;
        if (!it->second.name.empty())
            index->unfile(index->by_name, it->second.name, bp);
        it->second.name = key;
        if (!key.empty())
            index->file(index->by_name, key, bp);
    } catch (const std::bad_alloc &) {
        give_up(index);
    }
}

bp_breakpoint_t *bp_index_tail(const bp_admin_t *admin)
{
    bp_index_t *index = usable(admin);
    if (index)
        return index->tail;
    bp_breakpoint_t *last = admin->breakpoints;
    while (last && last->next)
        last = last->next;
    return last;
}

bp_breakpoint_t *bp_index_by_number(const bp_admin_t *admin, uint32_t number)
{
    bp_index_t *index = usable(admin);
    if (index) {
        bp_breakpoint_t *first;
        if (number < index->dense.size()) {
            first = index->dense[number];
        } else {
            auto it = index->by_number.find(number);
            first = it != index->by_number.end() ? it->second.first : nullptr;
        }
        if (!first)
            return nullptr;
        if (first->number == number)
            return first;
        // The field was written behind the library's back: the walk says.
    }
    for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next)
        if (bp->number == number)
            return bp;
    return nullptr;
}

bp_breakpoint_t *bp_index_by_name(const bp_admin_t *admin, const char *name)
{
    bp_index_t *index = usable(admin);
    if (index) {
        // An empty name is nobody's: names are kept only when not empty.
        if (!*name)
            return nullptr;
        try {
            auto it = index->by_name.find(fold(name));
            if (it == index->by_name.end())
                return nullptr;
            bp_breakpoint_t *bp = it->second.first;
            if (bp->name && strcasecmp(bp->name, name) == 0)
                return bp;
        } catch (const std::bad_alloc &) {
        }
    }
    for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next)
        if (bp->name && strcasecmp(bp->name, name) == 0)
            return bp;
    return nullptr;
}

const std::vector<bp_breakpoint_t *> *bp_index_sequences(const bp_admin_t *admin)
{
    bp_index_t *index = usable(admin);
    return index ? &index->sequences : nullptr;
}

bp_breakpoint_t *bp_index_first_namesake(const bp_admin_t *admin, int *answered)
{
    bp_index_t *index = usable(admin);
    *answered = index != nullptr;
    if (!index)
        return nullptr;
    // The first breakpoint of the list that shares its name is the first
    // of its key; the namesake the walk meets first is the next of that key.
    const Slot *earliest = nullptr;
    for (const auto &[key, slot] : index->by_name)
        if (!slot.more.empty() && (!earliest || index->order_of(slot.first) < index->order_of(earliest->first)))
            earliest = &slot;
    return earliest ? earliest->more.front() : nullptr;
}

bp_breakpoint_t *bp_index_first_refused_name(const bp_admin_t *admin, int (*refused)(const char *name),
                                             int *answered)
{
    bp_index_t *index = usable(admin);
    *answered = index != nullptr;
    if (!index)
        return nullptr;
    bp_breakpoint_t *earliest = nullptr;
    uint64_t order = 0;
    auto consider = [&](bp_breakpoint_t *bp) {
        if (!bp->name || !*bp->name || !refused(bp->name))
            return;
        uint64_t o = index->order_of(bp);
        if (!earliest || o < order) {
            earliest = bp;
            order = o;
        }
    };
    for (const auto &[key, slot] : index->by_name) {
        consider(slot.first);
        for (bp_breakpoint_t *bp : slot.more)
            consider(bp);
    }
    return earliest;
}
