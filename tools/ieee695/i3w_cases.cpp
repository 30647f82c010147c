// Malformed IEEE-695 files, one for each message the record reader gives:
// the bad record is the first record read, so a test (or the fuzz corpus)
// reads one record and compares the reader's message.
//
// Not here: error 18 (a read error of the stream, not a file's content) and
// errors 5 and 6, which the reader never raises.
#include "tools/ieee695/i3w.h"

std::vector<I3wCase> i3w_cases()
{
    std::vector<I3wCase> cases;
    auto add = [&](const char *name, const char *message, int result, const I3wBytes &bytes) {
        cases.push_back({name, message, result, bytes});
    };
    I3wBytes b;

    // Warnings.
    b = {0xE5, 0x01, 0x02};
    add("warning01", "(01) 0000 SB: extra fields found at end of record.", 0, b);
    b.clear();
    i3w_name(b, 0xF0, 20, "a");
    add("warning02", "(02) 0000 NN: argument 1 out of valid range.", 0, b);
    b.clear();
    i3w_mb(b, "DSP56300", std::string(300, 'm'));
    add("warning03", "(03) 0000 MB: string too long for argument 2, truncated.", 0, b);

    // Errors.
    b = {0xEA, 0x01};
    add("error01", "(01) 0000 XX: unknown record header.", -1, b);
    b.clear();
    i3w_name(b, 0xF0, 32, "");
    i3w_at(b, 'N', 32, 0, 6, {});
    add("error02", "(02) 0003 AT: invalid attribute for ATN: 06.", -1, b);
    b = {0xE2, 0xDA, 0x01};
    add("error03", "(03) 0000 AS: invalid selector for AT or AS record: DA.", -1, b);
    b = {0xF8, 0x07, 0x00};
    add("error04", "(04) 0000 BB: invalid block number: 07.", -1, b);
    b = {0xE5};
    add("error07", "(07) 0000 SB: missing argument 1 for record.", -1, b);
    b.clear();
    i3w_ad(b, 40, 1, 'M');
    add("error08", "(08) 0000 AD: argument 1 out of valid range for this record.", -1, b);
    b.clear();
    i3w_st(b, 1, "AS", "x", 1);
    i3w_sa(b, 2, 0, 0);
    add("error09", "(09) 0007 SA: index mismatch between records in a group.", -1, b);
    b.clear();
    i3w_name(b, 0xF0, 32, "");
    i3w_at(b, 'N', 32, 0, 7, {3, 0});
    i3w_me(b);
    add("error10", "(10) 0003 AT: missing ASN record for ATN with attribute 07.", -1, b);
    b.clear();
    i3w_name(b, 0xF0, 32, "");
    i3w_at(b, 'N', 32, 0, 1, {5});
    i3w_as_expr(b, 'N', 32, i3w_expr_num(0x10));
    add("error11", "(11) 0003 AT: unexpected ASN follows ATN with attribute 01.", -1, b);
    b.clear();
    i3w_ad(b, 24, 1, 'X');
    add("error12", "(12) 0000 AD: argument 3 is not a valid value for this record.", -1, b);
    b.clear();
    i3w_re(b, i3w_expr_num(2));
    i3w_sb(b, 1);
    add("error13", "(13) 0000 RE: no LD or LR data for repeat record.", -1, b);
    b = {0xF0, 0x84, 0x00, 0x01};
    add("error14", "(14) 0000 NN: bad number format, length = 4.", -1, b);
    b = {0xF0, 0x20, 0x0A, 'a', 'b', 'c'};
    add("error15", "(15) 0000 NN: bad string format, length = 10.", -1, b);
    b = {0xF9};
    b.insert(b.end(), 31, 0x01);
    add("error16", "(16) 0000 BE: bad expression format for argument 1.", -1, b);
    b = {0xF9};
    b.insert(b.end(), 70000, 0x01);
    add("error17", "(17) 0000 BE: not enough buffer space for record.", -1, b);
    return cases;
}
