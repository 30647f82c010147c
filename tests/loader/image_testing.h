// Test helpers for the image reader: S-record and Intel hex lines written
// independently of the reader's writers, image files in a scratch
// directory, and everything a reader hands out until its end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "loader/image.h"
#include "loader/ieee_testing.h"
#include "testing/scratch.h"

typedef std::vector<uint8_t> Bytes;

inline std::string HexText(const Bytes &bytes)
{
    std::string s;
    char two[3];
    for (uint8_t b : bytes) {
        snprintf(two, sizeof two, "%02X", b);
        s += two;
    }
    return s;
}

// An S-record line of the type with a good checksum.
inline std::string SRec(int type, uint32_t address, const Bytes &data = {})
{
    int abytes = type == 2 || type == 8 ? 3 : type == 3 || type == 7 ? 4 : 2;
    Bytes b{(uint8_t)(abytes + data.size() + 1)};
    for (int i = abytes - 1; i >= 0; i--)
        b.push_back((uint8_t)(address >> (8 * i)));
    b.insert(b.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (uint8_t x : b)
        sum += x;
    b.push_back((uint8_t)~sum);
    return "S" + std::to_string(type) + HexText(b);
}

// An Intel hex line of the type with a good checksum.
inline std::string IHex(int type, uint16_t address, const Bytes &data = {})
{
    Bytes b{(uint8_t)data.size(), (uint8_t)(address >> 8), (uint8_t)address, (uint8_t)type};
    b.insert(b.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (uint8_t x : b)
        sum += x;
    b.push_back((uint8_t)(0x100 - (sum & 0xFF)));
    return ":" + HexText(b);
}

inline Bytes Count(int n, int from = 0)
{
    Bytes b;
    for (int i = 0; i < n; i++)
        b.push_back((uint8_t)(from + i));
    return b;
}

inline void WriteFile(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One record as cread handed it out.
struct Rec {
    int n;
    ADRT at;
    std::string bytes;
    bool operator==(const Rec &o) const { return n == o.n && at == o.at && bytes == o.bytes; }
};

inline std::ostream &operator<<(std::ostream &os, const Rec &r)
{
    return os << "{" << r.n << ", 0x" << std::hex << r.at << std::dec << ", \"" << r.bytes << "\"}";
}

// Records up to the end (0), at most limit of them.
inline std::vector<Rec> ReadAll(int limit = 100000)
{
    std::vector<Rec> out;
    for (int i = 0; i < limit; i++) {
        ADRT at = 0;
        char *data = nullptr;
        int n = cread(&at, &data);
        if (n == 0)
            break;
        Rec r{n, at, n > 0 ? std::string(data, (size_t)n) : std::string()};
        out.push_back(r);
    }
    return out;
}

// A text record as the reader hands it out.
inline Rec Text(const std::string &line, ADRT at = 0)
{
    return Rec{(int)line.size(), at, line};
}

struct ImageTest : ::testing::Test {
    TestDir dir;
    void SetUp() override { dir.enter("image"); }
    void TearDown() override
    {
        cclose();
        dir.leave();
    }
};
