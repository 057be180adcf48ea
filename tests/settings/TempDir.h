#pragma once

#include "support/TempFolder.h"

using TempDir = tolva::testing::TempFolder;
using tolva::testing::readText;
using tolva::testing::writeText;
