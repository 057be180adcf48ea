/*
 * Implements FakeMessageBox::show: each call is logged with all its arguments before an answer is
 * picked.
 */
#include "FakeMessageBox.h"

namespace tolva::test {

platform::MessageBoxResult FakeMessageBox::show(platform::WindowId owner, std::string_view text,
                                                std::string_view caption, platform::MessageBoxButtons buttons,
                                                platform::MessageBoxIcon icon) {
    shown.push_back({owner, std::string(text), std::string(caption), buttons, icon});
    // Once the queue is empty, every call returns answer, which show never changes.
    if (answers.empty())
        return answer;
    platform::MessageBoxResult next = answers.front();
    answers.pop_front();
    return next;
}

} // namespace tolva::test
