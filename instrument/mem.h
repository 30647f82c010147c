// Target memory access: the debugger's values of 1 to 64 bits and byte
// blocks over the instrument's memory units. Value accesses go through the
// block cache (memcache.h); block transfers and GdiPutBlock talk to the
// instrument directly. A value wider than one unit spans consecutive units
// whose order is a property of the memory space.
#pragma once

#include <cstdint>

#include "target/nht.h"
#include "target/di.h"
#include "target/adr.h"

// Reads the value's size in bits at the address (fSigned and ucSize are
// inputs); the status word is the worst of the units read.
void GetNht(const DiAddrT *addr, Nht *value);
// Writes the value's low ucSize bits, with its status word in every unit.
// Bits of the units beyond the value keep what the target holds.
void PutNht(const DiAddrT *addr, const Nht *value);
void ReadData(Nht *value, ADRT a);
void WriteData(ADRT a, const Nht *value);

uint32_t GetWord(ADRT a);
// One unit of the address's memory space, as unsigned 32 bits.
uint32_t GetTargetWord(ADRT a);
uint32_t GetShort(ADRT a);
uint32_t GetByte(ADRT a);
void PutWord(ADRT a, uint32_t x);
void PutTargetWord(ADRT a, uint32_t x);
void PutShort(ADRT a, uint32_t x);
void PutByte(ADRT a, uint32_t x);

// By basic type (the type's size from its byte count).
uint32_t GetCType(ADRT a, unsigned bt);
void PutCType(ADRT a, uint32_t x, unsigned bt);
uint32_t GetUChar(ADRT a);
uint32_t GetUShort(ADRT a);
uint32_t GetUInt(ADRT a);
uint32_t GetULong(ADRT a);
void PutUChar(ADRT a, uint32_t x);
void PutUShort(ADRT a, uint32_t x);
void PutUInt(ADRT a, uint32_t x);
void PutULong(ADRT a, uint32_t x);

// Copies bytes of target memory between spaces of possibly different unit
// widths; instrument errors end the command.
void BlockTransfer(ADRT dst, ADRT src, long bytes);
// Writes the units straight to the instrument (invalid spaces forced to
// program space with a message); the instrument's return code.
int GdiPutBlock(ADRT a, DiMemValueT *units, int count);
// count units at an address word from or to the instrument, straight (no
// cache); a failed transfer is a user error (glue_block.cpp).
void GetBlock(ADRT a, DiMemValueT *units, int count);
void PutBlock(ADRT a, DiMemValueT *units, int count);

void convert_DiValueT_to_GdiValueT(const DiValueT *src, DiValueT *dst);
void convert_GdiValueT_to_DiValueT(const DiValueT *src, DiValueT *dst);

// Unit order of n units (0 to 32): row n is a permutation of 0..n-1.
enum { MAU_ORDER_MAX_UNITS = 32 };
typedef int8_t MauOrderMatrix[MAU_ORDER_MAX_UNITS + 1][MAU_ORDER_MAX_UNITS];
const MauOrderMatrix *MauToBigOrderMatrixFMauOrder(int order);
const MauOrderMatrix *BigToMauOrderMatrixFMauOrder(int order);
