// The seeds of the loader's fuzz corpus: each description is a program the
// loader takes whole, and the corpus holds what the writer makes of it
// today (regenerate with "ieee695w seeds fuzz/corpus_ieee_load").
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "loader/loader_testing.h"

namespace {

TEST(FuzzSeeds, EachLoadsAndIsTheCorpusFile)
{
    ASSERT_GE(i3w_seeds().size(), 5u);
    for (const I3wSeed &seed : i3w_seeds()) {
        SCOPED_TRACE(seed.name);
        I3wProgram program;
        std::string err;
        ASSERT_TRUE(i3w_parse_description(seed.description, program, err)) << err;
        I3wBytes bytes = i3w_write(program);
        LoadedProgram prog;
        ASSERT_TRUE(prog.Load(bytes)) << prog.text();
        EXPECT_GE(prog.prr()->hdr.ifdMax, 2);
        EXPECT_GT(prog.SymCount(), 3);

        std::string path = std::string(QPK_SOURCE_DIR) + "/fuzz/corpus_ieee_load/" + seed.name + ".abs";
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.good()) << path;
        I3wBytes corpus((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(corpus == bytes) << path << " differs from its description";
    }
}

}  // namespace
