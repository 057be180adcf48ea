#pragma once

namespace tolva {

// How this process was started. The skin package reads its bar count, and the
// frames choose their layout, placement and what they store, by it.
enum class LaunchMode : int {
    Primary = 0,     // the user's main browser window
    Secondary = 1,   // started with an address ("-u ") or a document ("-d ")
    Maintenance = 2, // one of the distribution's maintenance pages ("-r", "-h", "-a")
};

} // namespace tolva
