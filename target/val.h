// Instrument values: the 8-byte big-endian DiValueT of the instrument
// interface, the memory-unit record DiMemValueT, the register model's
// RegValue, and stateless operations that place target words (8 to 64 bits)
// right-aligned in them, in byte arrays of other lengths, and move bit fields
// in and out.
//
// Byte arrays here are big-endian numbers: byte 0 most significant, bit 0 the
// least significant bit of the last byte. Lengths, offsets and bit counts
// outside an operation's range make it do nothing (or clip, where stated);
// no operation reads or writes outside its arrays.
#pragma once

#include <cstdint>

#include "target/di.h"

// One register of the register model as read. Field for field the layout of
// the wide integer Nht, so that it is copied into one unchanged.
struct RegValue {
    int32_t fSigned;   // always 0
    uint8_t ucSize;    // width in bits
    int32_t status;    // 0 after a good read; 3 (DI_VS_UNKNOWN) marks a failure
    DiValueT value;    // right-aligned
};

// --- DiValueT ---------------------------------------------------------------

DiValueT ValFInt32(int32_t n);
DiValueT ValFUInt32(uint32_t n);
int32_t Int32FVal(const DiValueT *v);    // bytes 4-7, signed
uint32_t UInt32FVal(const DiValueT *v);  // bytes 4-7
// The low min(len, 8) bytes are the given ones, first most significant.
DiValueT ValFBigEndianByteArray(const uint8_t *bytes, int len);
// Writes the low min(len, 8) bytes, most (or least) significant first.
void BigEndianByteArrayFVal(const DiValueT *v, uint8_t *buf, int len);
void LittleEndianByteArrayFVal(const DiValueT *v, uint8_t *buf, int len);
void CpyDiValueT(DiValueT *dst, const DiValueT *src);
// The lower-case hex digits of the low (nbits + 7) / 8 bytes; 0, or -1 with
// an empty text when the buffer cannot hold them and the terminator.
int HexStrFVal(char *buf, int size, const DiValueT *v, int nbits);

void ShiftRightDiValueT(DiValueT *v, int n, int arithmetic);
// Copies nbits/8 whole bytes from source bit sbit to destination bit dbit;
// 7 (nothing copied) when a bit number is not a multiple of 8, the source
// field passes limit, or either field passes the 64 bits of its value.
int BitCopyDiValueT(const DiValueT *src, int sbit, int nbits, DiValueT *dst, int dbit, int limit);
void GdiValueTSignExtend(DiValueT *v, int n);
void GdiValueTZeroExtend(DiValueT *v, int n);

// --- Big-endian byte arrays -------------------------------------------------

// Keeps the low n bits (1 to 8*len) and fills the rest with bit n-1 or zeros.
void extend_least_significant_n_bits(uint8_t *a, int len, int n, int sign);
void replace_least_significant_n_bits(uint8_t *dst, int dlen, const uint8_t *src, int slen, int n);
// (src >> off) cut to nbits bits, sign- or zero-extended to dlen bytes.
void BitSliceFByteArray(const uint8_t *src, int slen, uint8_t *dst, int dlen, int off, int nbits,
                        int sign);
// Writes the low bits of data into bits off.. of buf, clipped at buf's top.
void ReplaceBitSliceInByteArray(uint8_t *buf, int blen, const uint8_t *data, int dlen, int off,
                                int nbits);
void ShiftByteArrayLeft(uint8_t *buf, int len, int n);
void ShiftByteArrayRight(uint8_t *buf, int len, int n);

// --- Memory units and register values ---------------------------------------

// Packs ubits-wide units of a byte stream into count records (status 0);
// -1 when ubits is not a multiple of 8 in 8..64.
int ConvCharArrayToDiMemValueTArray(const uint8_t *bytes, int ubits, DiMemValueT *recs, int count);
int ConvDiMemValueTArrayToCharArray(const DiMemValueT *recs, int count, uint8_t *bytes, int ubits);
// Exchanges the two halves of every unit of a buffer; returns 0.
int ConvCharArrayMauOrder(uint8_t *buf, int total, int half, int unit);
void DiMemValueTArrayReverseSequence(DiMemValueT *recs, int count);
void ConvDiMemTToDiValueT(const DiMemValueT *m, DiValueT *v);
void ConvDiValueTToDiMemT(const DiValueT *v, DiMemValueT *m);
void ConvDiValToRegVal(const DiValueT *v, DiRegisterValueT *r);
void ConvRegValToDiVal(const DiRegisterValueT *r, DiValueT *v);
