/*
 * Creates fake host windows and browser controls. Ownership passes to the caller, while the
 * factory keeps raw pointers so tests can inspect what was made.
 */
#include "fakes/FakeBrowserControl.h"

namespace tolva::test {

std::unique_ptr<platform::ChildWindow> FakeBrowserFactory::createHostWindow() {
    auto host = std::make_unique<FakeChildWindow>();
    hosts.push_back(host.get());
    return host;
}

std::unique_ptr<platform::BrowserControl>
FakeBrowserFactory::createControl(platform::ChildWindow& host, platform::BrowserControl* related) {
    // The failure is one-shot: the flag clears, so only this call returns null and nothing is
    // added to controls.
    if (failNext) {
        failNext = false;
        return nullptr;
    }
    auto control = std::make_unique<FakeBrowserControl>();
    control->host = &host;
    control->related = related;
    controls.push_back(control.get());
    return control;
}

} // namespace tolva::test
