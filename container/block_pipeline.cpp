#include "container/block_pipeline.h"

#include "support/helper_thread.h"

#include <optional>

namespace vlt {
namespace {

// The worker's part of one step.
struct IoRequest {
    std::optional<std::size_t> write;
    std::optional<std::size_t> read;

    [[nodiscard]] bool Empty() const { return !write && !read; }
};

// The worker of one file: its thread starts at the first step with I/O to overlap.
class IoWorker {
public:
    IoWorker(BlockStages& stages, PipelineThreads threads)
        : stages_(stages), helper_(threads == PipelineThreads::WithWorker) {}

    // Runs the request on the worker while `compute` runs here; both are done on
    // return. Without a worker thread the request runs here first.
    template <class Compute> void Overlap(const IoRequest& request, Compute&& compute) {
        if (request.Empty()) {
            compute();
            return;
        }
        auto serve = [this, &request] {
            if (request.write) {
                stages_.Write(*request.write);
            }
            if (request.read) {
                stages_.Read(*request.read);
            }
        };
        helper_.Overlap(serve, compute);
    }

private:
    BlockStages& stages_;
    HelperThread helper_;
};

} // namespace

ResultCode RunBlockPipeline(BlockStages& stages, PipelineThreads threads) {
    IoWorker worker(stages, threads);
    std::optional<std::size_t> unsettled;
    std::size_t current = 0;
    stages.Read(current);
    for (;;) {
        const std::size_t next = (current + 1) % kBlocksInFlight;
        IoRequest request{unsettled, std::nullopt};
        if (!stages.EndsInput(current)) {
            request.read = next;
        }
        ResultCode transformed = resDone;
        worker.Overlap(request, [&] { transformed = stages.Transform(current); });
        if (unsettled) {
            if (const ResultCode settled = stages.Settle(*unsettled); settled != resDone) {
                return settled;
            }
            unsettled.reset();
        }
        if (transformed != resDone) {
            return transformed;
        }
        if (stages.HasOutput(current)) {
            unsettled = current;
        }
        if (stages.EndsInput(current)) {
            break;
        }
        current = next;
    }
    if (!unsettled) {
        return resDone;
    }
    stages.Write(*unsettled);
    return stages.Settle(*unsettled);
}

} // namespace vlt
