/*
 * Keeps the process-wide codec tables in one function-local static owner: LzhAllocTables creates
 * them once, LzhFreeTables zeroes and frees them, and LzhCompress and LzhDecompress return
 * overflow or 0 while they are absent. LzhDecoder holds a separate AdaptiveHuffman so decoding can
 * run on another thread.
 */
#include "support/lzh/lzh_codec.h"

#include "support/lzh/lzh_block.h"
#include "support/secure_memory.h"

#include <memory>
#include <new>

namespace vlt {
namespace {

std::unique_ptr<lzh::CodecTables>& Tables() {
    static std::unique_ptr<lzh::CodecTables> tables;
    return tables;
}

} // namespace

bool LzhAllocTables() {
    auto& tables = Tables();
    if (!tables) {
        // nothrow turns an allocation failure into a null pointer, reported as false; a second
        // call keeps the tables already held.
        tables.reset(new (std::nothrow) lzh::CodecTables());
    }
    return tables != nullptr;
}

void LzhFreeTables() {
    auto& tables = Tables();
    if (tables) {
        SecureZero(tables.get(), sizeof(lzh::CodecTables));
        tables.reset();
    }
}

std::int64_t LzhCompress(const std::uint8_t* source, std::uint32_t n, std::uint8_t* destination,
                         std::uint32_t capacity) {
    if (n == 0) {
        return 0;
    }
    auto& tables = Tables();
    if (!tables) {
        return kLzhOverflow;
    }
    return lzh::CompressBlock(*tables, source, n, destination, capacity);
}

std::uint32_t LzhDecompress(const std::uint8_t* source, std::uint8_t* destination, std::uint32_t m,
                            std::uint32_t sourceLength) {
    auto& tables = Tables();
    if (m == 0 || !tables) {
        return 0;
    }
    // Decoding uses only the huffman member of the shared tables.
    return lzh::DecompressBlock(tables->huffman, source, destination, m, sourceLength);
}

LzhDecoder::LzhDecoder() : huffman_(new (std::nothrow) lzh::AdaptiveHuffman()) {}

LzhDecoder::~LzhDecoder() {
    if (huffman_) {
        // Zeroed before unique_ptr deletes the object.
        SecureZero(huffman_.get(), sizeof(lzh::AdaptiveHuffman));
    }
}

std::uint32_t LzhDecoder::Decompress(const std::uint8_t* source, std::uint8_t* destination, std::uint32_t m,
                                     std::uint32_t sourceLength) {
    if (m == 0 || !huffman_) {
        return 0;
    }
    return lzh::DecompressBlock(*huffman_, source, destination, m, sourceLength);
}

} // namespace vlt
