#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace tolva {

// The worker threads of a window's background fetches, one a job. A job is shared between its
// worker and the window (which gets it back as a message's payload), so neither frees it under
// the other. Finished workers are joined whenever a new one starts; destroying the set sets every
// running job's cancel flag and waits for the workers, so none outlives the window's objects.
// Job has a `std::atomic<bool> finished` and the cancel flag named by Cancel. UI thread only.
template <typename Job, std::atomic<bool> Job::*Cancel> class FetchWorkers {
public:
    FetchWorkers() = default;
    ~FetchWorkers() {
        for (Worker& worker : m_workers)
            (*worker.job).*Cancel = true;
        for (Worker& worker : m_workers)
            worker.thread.join();
    }
    FetchWorkers(const FetchWorkers&) = delete;
    FetchWorkers& operator=(const FetchWorkers&) = delete;

    // Runs run(job) on a new worker thread.
    template <typename Run> void start(std::shared_ptr<Job> job, Run run) {
        std::erase_if(m_workers, [](Worker& worker) {
            if (!worker.job->finished)
                return false;
            worker.thread.join();
            return true;
        });
        std::thread thread([run = std::move(run), job] {
            run(job);
            job->finished = true;
        });
        m_workers.push_back({std::move(thread), std::move(job)});
    }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<Job> job;
    };
    std::vector<Worker> m_workers;
};

} // namespace tolva
