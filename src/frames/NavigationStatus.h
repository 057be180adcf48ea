#pragma once

#include <string>
#include <string_view>

namespace tolva {

// The decisions behind what the main frame shows while its content page
// loads: the status line, the progress bar, the lock and the title. They are
// plain functions so that the rules can be checked without a frame.

// What the status line shows for a status text of the content page. Texts
// naming a local file show a neutral notice instead of the path.
std::string statusLineText(std::string_view text);

// The progress bar's state: the last percent drawn, or kProgressEmpty.
constexpr int kProgressEmpty = -1;

// The bar's state after a progress notice of `progress` of `maximum`. The bar
// never moves backwards within one load; a notice without both values
// (0 of 0, or progress -1 when loading has ended) empties it; more than the
// whole draws the whole.
int progressAfter(int last, int progress, int maximum);

// What to do with the lock when the content page reached `url`, given whether
// it is drawn now: it is drawn once for a secure page and erased once after.
enum class LockChange { None, Draw, Erase };
LockChange lockChangeFor(bool shown, std::string_view url);

// Whether a title reaches page scripts as the current page's title. The markup
// pages the frame shows itself ("about:" with a script in them) keep the title
// of the page before them.
bool titleReachesScripts(std::string_view title);

} // namespace tolva
