/*
 * Holds the one process-wide run in `gRun`, with `gActive` marking it usable. SetupCryptContext
 * drops any earlier run, allocates the generation's block slots, and initialises and keys one
 * engine or a mixed pair. It sets `gActive` only after that. ReleaseCryptContext frees buffers and
 * engines and resets the run. RunEncipher and RunDecipher dispatch on `gRun.mixed`, and
 * RunDecipherSplit divides one CBC buffer between the caller and a helper thread.
 */
#include "container/crypt_context.h"

#include "cipher/engine_interface.h"
#include "cipher/key_derivation.h"
#include "container/crypt_run.h"
#include "support/little_endian.h"

#include <new>

namespace vlt {
namespace {

CryptRun gRun;
bool gActive = false;

// Ends the engine state of the run; the buffers go separately.
void ReleaseEngines() {
    if (gRun.mixed) {
        MixedCryptDone();
    } else {
        CryptDone();
    }
}

void ReleaseSlots(BlockSlots& slots) {
    for (BlockBuffers& block : slots) {
        block.readBuffer.Release();
        block.workBuffer.Release();
    }
}

// The generation's buffers in every slot; on failure none stays allocated.
bool AllocateSlots(BlockSlots& slots, const FormatGeneration& generation) {
    for (BlockBuffers& block : slots) {
        block.readBuffer = SecureBuffer::TryAllocate(generation.readBufferSize);
        block.workBuffer = SecureBuffer::TryAllocate(generation.workBufferSize);
        // Each pair is checked as soon as it is made, and a failure releases the whole array,
        // earlier slots included.
        if (block.readBuffer.Empty() || block.workBuffer.Empty()) {
            ReleaseSlots(slots);
            return false;
        }
    }
    return true;
}

void ReleaseBuffers() {
    ReleaseSlots(gRun.blocks);
    ReleaseSlots(gRun.checkBlocks);
}

} // namespace

CryptRun* ActiveCryptRun() {
    return gActive ? &gRun : nullptr;
}

bool PrepareCheckBlocks(CryptRun& run) {
    // Because AllocateSlots leaves either all slots or none, a non-empty first read buffer means
    // the check slots already exist.
    return !run.checkBlocks[0].readBuffer.Empty() || AllocateSlots(run.checkBlocks, run.Generation());
}

void RunEncipher(std::uint8_t* data, std::uint32_t length, ChainingValue& chain) {
    if (gRun.mixed) {
        MixedEncryptCBC(data, length, chain);
    } else {
        CryptEncryptCBC(data, length, chain);
    }
}

void RunDecipher(std::uint8_t* data, std::uint32_t length, ChainingValue& chain) {
    if (gRun.mixed) {
        MixedDecryptCBC(data, length, chain);
    } else {
        CryptDecryptCBC(data, length, chain);
    }
}

void RunDecipherSplit(HelperThread& helper, std::uint8_t* data, std::uint32_t length, ChainingValue& chain) {
    constexpr std::uint32_t kWorthASecondThread = 64 * 1024;
    // Below 64 KiB, or when the helper has no thread, the whole buffer is deciphered here.
    if (!helper.Threaded() || length < kWorthASecondThread) {
        RunDecipher(data, length, chain);
        return;
    }
    // The helper gets the smaller part (two fifths, in whole cipher blocks): the
    // thread that reads ahead usually shares its core.
    const std::uint32_t split = length / 40 * 24;
    // Cipher text the parts start and end from, taken before it is deciphered.
    ChainingValue secondChain{GetLe32(data + split - 8), GetLe32(data + split - 4)};
    // Both values are read before deciphering in place overwrites that ciphertext.
    const ChainingValue last{GetLe32(data + length - 8), GetLe32(data + length - 4)};
    auto second = [&] { RunDecipher(data + split, length - split, secondChain); };
    helper.Overlap(second, [&] { RunDecipher(data, split, chain); });
    // The first part leaves the chain at the block before `split`, so the last ciphertext block is
    // put in its place for the next call to continue from.
    chain = last;
}

int SetupCryptContext(const KeyRecord& keys, bool vlt7Mode) {
    // Any earlier run's buffers and engines are freed before new ones are made.
    ReleaseCryptContext();
    if (!AllocateSlots(gRun.blocks, GenerationFor(vlt7Mode))) {
        return kSetupOutOfMemory;
    }
    gRun.vlt7Mode = vlt7Mode;
    gRun.mixed = keys.secondAlgorithm != 0;
    gRun.first = keys.firstAlgorithm;
    gRun.second = keys.secondAlgorithm;

    const KeyMaterial first{keys.firstPassphrase, keys.firstLength};
    const KeyMaterial second{keys.secondPassphrase, keys.secondLength};
    // The older mode keys engines with the raw passphrase; the newer one derives the key.
    const bool derive = !vlt7Mode;
    bool repeated = false;
    bool strongKey = true;
    try {
        if (gRun.mixed) {
            if (vlt7Mode) {
                repeated = IsRepeatedPassphrase(first.bytes, first.length) ||
                           IsRepeatedPassphrase(second.bytes, second.length);
            }
            if (!MixedCryptInit(gRun.first, gRun.second)) {
                // The engines are ended and the run is reset, while `gActive` stays false.
                MixedCryptDone();
                gRun = CryptRun{};
                return kSetupInvalidAlgorithm;
            }
            strongKey = MixedCryptSetKeys(first, second, derive);
        } else {
            if (vlt7Mode) {
                repeated = IsRepeatedPassphrase(first.bytes, first.length);
            }
            if (!CryptInit(gRun.first)) {
                CryptDone();
                gRun = CryptRun{};
                return kSetupInvalidAlgorithm;
            }
            strongKey = CryptSetKey(first, derive);
        }
    } catch (const std::bad_alloc&) {
        // Engines are ended according to `gRun.mixed`, which is already set at this point.
        ReleaseEngines();
        gRun = CryptRun{};
        return kSetupOutOfMemory;
    }
    // The context is active even with a weak key or a repeated passphrase, so those results still
    // leave a usable run.
    gActive = true;
    // A failed weak-key test matters only in the older mode.
    if (vlt7Mode && !strongKey) {
        return kSetupWeakKey;
    }
    return repeated ? kSetupRepeatedPassphrase : kSetupOk;
}

void ReleaseCryptContext() {
    if (!gActive) {
        return;
    }
    // Both slot arrays are freed, the check slots included, before the engines are ended.
    ReleaseBuffers();
    ReleaseEngines();
    gRun = CryptRun{};
    gActive = false;
}

} // namespace vlt
