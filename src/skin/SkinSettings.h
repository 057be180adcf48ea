#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tolva {

// Colours are stored as red + green*256 + blue*65536.
using SkinColour = uint32_t;

// The package's colour strings, in the order they are read.
constexpr std::array<int, 42> kSkinColourStrings = {
    1200, 1201, 1202, 1203, 1204, 1205, 1206, 1207, 1159, 1010, 1100, 1101, 1105, 1110,
    1111, 1115, 1120, 1121, 1125, 1126, 1130, 1135, 1136, 1137, 1138, 1140, 1141, 1142,
    1143, 1144, 1145, 1146, 1147, 1148, 1149, 1150, 1151, 1152, 1153, 1154, 1157, 1158};

// Colour string numbers with a known consumer.
namespace SkinColourString {
constexpr int Mask = 1010;
constexpr int StatusBackground = 1100;
constexpr int StatusText = 1101;
constexpr int LockBackground = 1105;
constexpr int TreeBackground = 1110;
constexpr int TreeText = 1111;
constexpr int WindowFill = 1115;
constexpr int Separator = 1130;
constexpr int AddressBackground = 1135;
constexpr int AddressText = 1136;
constexpr int AddressSelectedBackground = 1137;
constexpr int AddressSelectedText = 1138;
} // namespace SkinColourString

// Upper bounds on what a package may ask the parse to allocate.
constexpr int kMaxSkinElements = 2000;
constexpr int kMaxSkinBars = 500;

// The package's settings table, read from its numbered strings.
struct SkinSettings {
    std::map<int, SkinColour> colours; // every string of kSkinColourStrings; absent ones black
    int maxElements = 100;             // 1999
    int secondLimit = 20;              // 4999
    bool hasSmallLayout = false;       // 4499
    bool smallLayoutPreferred = false; // 8105, only with 4499
    std::array<int, 4> minimumSizes{}; // 8070: main frame width, height; popup frame width, height units
    bool flag8001 = false;
    bool showBillboard = false;         // 8002
    bool addressTellsBillboard = false; // 8004
    bool showTicker = false;            // 8005
    int integer8003 = 0;                // 8003
    int barCount = 1;                   // 3999 / 6499 / 6949 by launch mode
    int secondCount = 1;                // 5799
    int sidePanelMinimum = 100;         // 8090
    int sidePanelMaximum = 400;

    SkinColour colour(int number) const {
        auto found = colours.find(number);
        return found == colours.end() ? 0 : found->second;
    }
};

// Each part is kept within 0..255 so that one cannot spill into the next.
SkinColour makeColour(int red, int green, int blue);
// "r,g,b" (commas only) to a colour; each part is kept within 0..255; empty is black.
SkinColour parseColour(std::string_view text);

// The bar-count string for a launch mode: 0 primary, 1 secondary window, 2 maintenance.
int barCountString(int launchMode);

// Reads the table in its fixed order. `loadString` answers a string number with
// its text (empty when absent).
SkinSettings readSkinSettings(const std::function<std::string(int)>& loadString, int launchMode);

} // namespace tolva
