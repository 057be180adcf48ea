/*
 * Tests the two checks that decide new windows. decidePopup turns a PopupPolicyInput into Open,
 * Blocked or Refused. popupWindowRequested reads a window-features string and answers whether it
 * asks for a popup-style window.
 */
#include "web/PopupPolicy.h"

#include <gtest/gtest.h>

namespace tolva::test {
namespace {

using R = PopupRequester;
using V = PopupVerdict;

// Precedence as the rows show it. PortalPanel always opens. Otherwise closing refuses, ahead of
// anything else. Forbidden (field 5) and maintenance refuse Content and Hidden but not Popup. The
// blocker gives Blocked to Content and Popup unless there is a gesture, a plugin or frame has
// focus, or the first navigation is not done. Hidden ignores the blocker.
TEST(PopupPolicy, DecidesEveryRequesterOverItsInputs) {
    struct Case {
        const char* what;
        PopupPolicyInput input;
        PopupVerdict verdict;
    };
    // requester, closing, blocker, first navigation done, gesture, plugin focused, forbidden, maintenance
    const Case cases[] = {
        {"blocker off opens", {R::Content, false, false, true, false, false, false, false}, V::Open},
        {"blocker on, no gesture: blocked",
         {R::Content, false, true, true, false, false, false, false},
         V::Blocked},
        {"blocker on, a gesture opens", {R::Content, false, true, true, true, false, false, false}, V::Open},
        {"blocker on, a click inside a plugin or frame opens",
         {R::Content, false, true, true, false, true, false, false},
         V::Open},
        {"before the first navigation the start page may open windows",
         {R::Content, false, true, false, false, false, false, false},
         V::Open},
        {"field 5 forbids the content panel's windows",
         {R::Content, false, false, true, true, false, true, false},
         V::Refused},
        {"a maintenance window opens none",
         {R::Content, false, false, true, true, false, false, true},
         V::Refused},
        {"a closing frame opens none, silently",
         {R::Content, true, false, true, true, false, false, false},
         V::Refused},
        {"closing outranks the blocker's notice",
         {R::Content, true, true, true, false, false, false, false},
         V::Refused},
        {"a popup's page is blocked the same way",
         {R::Popup, false, true, true, false, false, false, false},
         V::Blocked},
        {"a popup's page with a gesture opens",
         {R::Popup, false, true, true, true, false, false, false},
         V::Open},
        {"field 5 does not apply to a popup's page",
         {R::Popup, false, false, true, false, false, true, true},
         V::Open},
        {"a closing popup opens none", {R::Popup, true, false, true, true, false, false, false}, V::Refused},
        {"portal panels always open", {R::PortalPanel, true, true, true, false, false, true, true}, V::Open},
        {"the hidden panel needs no click",
         {R::Hidden, false, true, true, false, false, false, false},
         V::Open},
        {"the hidden panel obeys field 5",
         {R::Hidden, false, false, true, true, false, true, false},
         V::Refused},
        {"the hidden panel of a closing frame",
         {R::Hidden, true, false, true, true, false, false, false},
         V::Refused},
        {"the hidden panel of a maintenance window",
         {R::Hidden, false, false, true, true, false, false, true},
         V::Refused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decidePopup(c.input), c.verdict) << c.what;
}

// A features string asks for a popup when it names something and neither toolbar nor location is
// yes, or when menubar, status, scrollbars or resizable is no. The "popup" key overrides all
// others. Names without a value count as yes, letter case is ignored, and spaces around "=" are
// allowed.
TEST(PopupPolicy, WindowFeaturesThatAskForAPopupWindow) {
    struct Case {
        const char* features;
        bool popup;
    };
    const Case cases[] = {
        {"", false},                               // a link's new window
        {"toolbar=no,width=400,height=300", true}, // neither location nor tool bar
        {"width=400,height=300", true},
        {"location=yes,toolbar=yes", false},
        {"toolbar, location", false}, // named without a value: yes
        {"toolbar=1,menubar=no", true},
        {"toolbar=1,status=0", true},
        {"toolbar=1,scrollbars=no", true},
        {"toolbar=1,resizable=no", true},
        {"popup", true},
        {"popup=no,toolbar=no", false},          // "popup" decides alone
        {"TOOLBAR = YES , LOCATION=yes", false}, // names and values in any case, spaces around "="
        {" , ,, ", false},                       // nothing named
        {"toolbar=maybe,location=2", false},     // a non-zero number is yes
    };
    for (const Case& c : cases)
        EXPECT_EQ(popupWindowRequested(c.features), c.popup) << '"' << c.features << '"';
}

} // namespace
} // namespace tolva::test
