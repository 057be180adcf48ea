#pragma once

#include "platform/Result.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tolva::testing {

// Every field of a store by name, as the store reads it back.
using Fields = std::map<std::string, std::string>;

// One field's new value.
struct FieldChange {
    std::string field;
    std::string value;
};

// A store as the kill test drives it. A writer makes a sequence of changes
// that a seed fixes: step i changes one field, so the parent can tell what the
// store must hold after any number of steps without hearing it from the child.
struct KilledStore {
    // The change of step `step` in the sequence of `seed` (any process).
    std::function<FieldChange(uint32_t seed, int step)> change;
    // Makes that change through the program's own code (in the child).
    std::function<void(const FieldChange&)> write;
    // Every field as the store reads it now, or why it cannot be read (in the parent).
    std::function<Result<Fields>()> read;
};

// The fields whose values differ, each with the value expected and the one read.
inline std::string differences(const Fields& expected, const Fields& read) {
    std::string text;
    for (const auto& [field, value] : expected) {
        auto found = read.find(field);
        std::string got = found == read.end() ? "(missing)" : "\"" + found->second + "\"";
        if (found == read.end() || found->second != value)
            text += "  " + field + ": had \"" + value + "\", reads " + got + "\n";
    }
    return text;
}

// How long one write takes, so that the kills land before, inside and after writes alike.
inline std::chrono::microseconds timeOneWrite(const KilledStore& store, uint32_t seed) {
    auto start = std::chrono::steady_clock::now();
    for (int step = 0; step < 3; ++step)
        store.write(store.change(seed, step));
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) /
           3;
}

// Runs a writer in a child process and kills it with SIGKILL at a random
// moment, `kills` times. After every kill the store must read, every field the
// writer was not writing must hold its last value, and the field it was
// writing its old or its new value. The store carries over from one kill to
// the next.
inline void killWriterRepeatedly(const KilledStore& store, int kills, uint32_t testSeed) {
    std::mt19937 random(testSeed);
    // Whatever the timing calibration wrote is part of the starting state.
    const auto writeTime = std::max(timeOneWrite(store, random()), std::chrono::microseconds(50));
    auto current = store.read();
    ASSERT_TRUE(current.ok()) << current.error();
    Fields fields = *current;
    // Enough steps that no child runs out before its kill.
    constexpr int kMaxSteps = 100000;

    for (int kill = 0; kill < kills; ++kill) {
        const uint32_t seed = random();
        const auto delay = std::chrono::microseconds(
            std::uniform_int_distribution<int64_t>(0, 3 * writeTime.count() / 2)(random));
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            for (int32_t step = 0; step < kMaxSteps; ++step) {
                // The step is announced before it starts.
                if (::write(report[1], &step, sizeof step) != sizeof step)
                    ::_exit(2);
                store.write(store.change(seed, step));
            }
            ::_exit(0);
        }
        ::close(report[1]);
        int32_t last = -1;
        // The first announcement: the writer is under way.
        ASSERT_EQ(::read(report[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        for (int32_t step = 0; ::read(report[0], &step, sizeof step) == sizeof step;)
            last = step;
        ::close(report[0]);
        const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;

        // Steps before the last announced one are done; the last may or may not be.
        Fields before = fields;
        for (int32_t step = 0; step < last; ++step) {
            FieldChange done = store.change(seed, step);
            before[done.field] = done.value;
        }
        Fields after = before;
        FieldChange inWork = store.change(seed, last);
        after[inWork.field] = inWork.value;

        auto read = store.read();
        ASSERT_TRUE(read.ok()) << "kill " << kill << " at step " << last << ": " << read.error();
        if (finished) {
            ASSERT_EQ(*read, after) << "kill " << kill << ": the writer finished";
        } else {
            ASSERT_TRUE(*read == before || *read == after)
                << "kill " << kill << " at step " << last << " writing " << inWork.field << " = \""
                << inWork.value << "\":\n"
                << differences(before, *read);
        }
        fields = *read;
    }
}

// A text of random length (at most `longest`) of characters the stores keep
// as they are, with a quote and a backslash among them for the ".reg" quoting.
inline std::string randomText(std::mt19937& random, size_t longest) {
    static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ0123456789 .:/\"\\";
    std::string text(std::uniform_int_distribution<size_t>(0, longest)(random), ' ');
    for (char& c : text)
        c = kAlphabet[std::uniform_int_distribution<size_t>(0, kAlphabet.size() - 1)(random)];
    return text;
}

} // namespace tolva::testing
