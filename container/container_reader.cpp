/*
 * Decodes a container strictly in stream order. ReadPrologue checks the magic and the generation
 * against the run's mode, seeds the CBC chain from the parameter block, and tests the passphrase
 * with a CRC-16 over the deciphered info block. ReadBlock does only I/O and DecodeBlock deciphers
 * and decompresses, so the two can run on different threads. `chain_` is continued by every
 * decipher, from the info block through the name and blocks to the trailer, so blocks must be
 * decoded in file order.
 */
#include "container/container_reader.h"

#include "support/crc.h"
#include "support/little_endian.h"
#include "support/secure_memory.h"

#include <algorithm>
#include <cstring>

namespace vlt {
namespace {

// Lengths from the file are untrusted: each must fit the run's buffers and agree
// with what a writer can produce.
[[nodiscard]] bool PlausibleBlock(const BlockHeader& header, const FormatGeneration& generation) {
    const bool compressed = (header.flags & bfCompressed) != 0;
    // Both lengths are checked against the buffer sizes before anything is read into them.
    if (header.originalLength > generation.readBufferSize ||
        PaddedLength(header.storedLength) > generation.workBufferSize) {
        return false;
    }
    // An empty stored block may only stand for empty content: original 5 with stored 0 is refused.
    if (header.storedLength == 0) {
        return header.originalLength == 0;
    }
    // Uncompressed data is stored as is, so the plain length cannot exceed the stored one: stored
    // 13 with original 14 is refused.
    return compressed || header.originalLength <= header.storedLength;
}

} // namespace

std::int64_t FileSource::Read(void* data, std::size_t length) {
    return SafeRead(data, 1, length, file_);
}

std::int64_t MemorySource::Read(void* data, std::size_t length) {
    // Clamped to what remains; at the end it returns 0, and `offset_` never passes `size_`.
    const std::size_t count = std::min(length, size_ - offset_);
    if (count > 0) {
        std::memcpy(data, data_ + offset_, count);
    }
    offset_ += count;
    return static_cast<std::int64_t>(count);
}

void ContainerBlock::UseSlot(BlockBuffers& slot) {
    plainBuffer = slot.readBuffer.Data();
    workBuffer = slot.workBuffer.Data();
}

ContainerReader::ContainerReader(ByteSource& source, const CryptRun& run, bool splitDecipher, LzhDecoder* decoder)
    : source_(source), vlt7Mode_(run.vlt7Mode), decipherHelper_(splitDecipher), decoder_(decoder),
      generation_(run.Generation()) {}

ContainerReader::~ContainerReader() {
    SecureZero(header_, sizeof header_);
    SecureZero(param_, sizeof param_);
    SecureZero(info_, sizeof info_);
    SecureZero(name_, sizeof name_);
    SecureZero(&chain_, sizeof chain_);
}

bool ContainerReader::ReadAll(void* data, std::size_t length) {
    // A short read and a -1 error both fail, since only the exact count passes.
    return source_.Read(data, length) == static_cast<std::int64_t>(length);
}

ResultCode ContainerReader::ReadPrologue() {
    // `header_[1]` then picks the generation, which must match the run's mode.
    if (!ReadAll(header_, kFileHeaderSize) || GetLe32(header_ + 2) != FormatMagic) {
        return resNotEncrypted;
    }
    switch (header_[1]) {
    case kGenerationVlt7:
        if (!vlt7Mode_) {
            return resNeedsVlt7Compat;
        }
        break;
    case kGenerationVlt95:
        if (vlt7Mode_) {
            return resNeedsVlt95Compat;
        }
        break;
    default:
        return resUnsupportedFormat;
    }
    // The parameter block must give the info block's size at byte 5.
    if (!ReadAll(param_, kParamBlockSize) || !ReadAll(info_, kInfoBlockSize) || param_[5] != kInfoBlockSize) {
        return resIllegalFormat;
    }
    // The chain starts from parameter bytes 6..13, read little-endian.
    chain_ = ChainingValue{GetLe32(param_ + 6), GetLe32(param_ + 10)};
    RunDecipher(info_, kInfoBlockSize, chain_);
    // A wrong key gives info bytes whose CRC-16 differs from parameter bytes 3..4.
    if (Crc16Update(info_, kInfoBlockSize, 0) != GetLe16(param_ + 3)) {
        return resPassphraseFailed;
    }
    // The name is deciphered even when unused, to keep the chain in step.
    const std::uint32_t nameLength = info_[5];
    if (nameLength != 0) {
        // A 13-byte name reads and deciphers 16 bytes.
        const std::uint32_t padded = PaddedLength(nameLength);
        if (!ReadAll(name_, padded)) {
            return resIllegalFormat;
        }
        RunDecipher(name_, padded, chain_);
    }
    return resDone;
}

std::string ContainerReader::StoredName() const {
    // The length comes from the same info byte that ReadPrologue used to read the name.
    return std::string(reinterpret_cast<const char*>(name_), info_[5]);
}

std::uint32_t ContainerReader::StoredDateTime() const {
    return GetLe32(info_ + 1);
}

void ContainerReader::ReadBlock(ContainerBlock& block) {
    // The block is marked failed first, so every early return leaves a block that EndsInput treats
    // as the end.
    block.status = resIllegalFormat;
    block.padded = 0;
    block.data = nullptr;
    std::uint8_t headerBytes[kMaxBlockHeaderSize];
    if (!ReadAll(headerBytes, generation_.blockHeaderSize)) {
        return;
    }
    block.header = DecodeBlockHeader(headerBytes, vlt7Mode_);
    // The long-header flag is refused in the older mode.
    if ((vlt7Mode_ && (block.header.flags & bfLongHeader) != 0) || !PlausibleBlock(block.header, generation_)) {
        return;
    }
    const std::uint32_t padded = PaddedLength(block.header.storedLength);
    // A zero-length block reads no data and is still a valid block.
    if (padded != 0 && !ReadAll(block.workBuffer, padded)) {
        return;
    }
    block.padded = padded;
    block.status = resDone;
}

ResultCode ContainerReader::DecodeBlock(ContainerBlock& block) {
    // A failed read gives back its status; an empty block leaves the chain untouched.
    if (block.status != resDone || block.padded == 0) {
        return block.status;
    }
    RunDecipherSplit(decipherHelper_, block.workBuffer, block.padded, chain_);
    block.data = block.workBuffer;
    if ((block.header.flags & bfCompressed) != 0) {
        const std::uint32_t wanted = block.header.originalLength;
        const std::uint32_t decoded =
            decoder_ != nullptr ? decoder_->Decompress(block.workBuffer, block.plainBuffer, wanted, block.padded)
                                : LzhDecompress(block.workBuffer, block.plainBuffer, wanted, block.padded);
        // Any count other than the header's original length is an error, whether short or long.
        if (decoded != wanted) {
            return resDecompressionError;
        }
        block.data = block.plainBuffer;
    }
    return resDone;
}

ResultCode ContainerReader::CheckTrailer(std::uint32_t runningCrc, bool ignoreCrc) {
    std::uint8_t trailer[kTrailerSize];
    if (!ReadAll(trailer, kTrailerSize)) {
        return resIllegalFormat;
    }
    RunDecipher(trailer, kTrailerSize, chain_);
    // The stored CRC is at trailer bytes 4..7; the deciphered trailer is zeroed before the result
    // is returned.
    const std::uint32_t stored = GetLe32(trailer + 4);
    SecureZero(trailer, sizeof trailer);
    // `runningCrc` is still uncomplemented, so `~` gives the final CRC-32.
    return ignoreCrc || ~runningCrc == stored ? resDone : resCRC32Error;
}

} // namespace vlt
