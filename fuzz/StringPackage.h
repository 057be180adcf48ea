#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tolva::fuzz {

// The bytes of a resource-only library holding nothing but these strings (by
// number, UTF-8), laid out as a resource compiler writes one, so the fuzzer
// can vary skin strings without having to find a valid package first.
std::vector<uint8_t> stringPackage(const std::map<uint16_t, std::string>& strings);

} // namespace tolva::fuzz
