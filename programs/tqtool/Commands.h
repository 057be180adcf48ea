#pragma once

#include <span>
#include <string>

// Each group of tqtool subcommands: args are what follows the group's name.
// Returns the process exit status; errors are one line on stderr.
int settingsCommand(std::span<const std::string> args);
int skinCommand(std::span<const std::string> args);
int packageCommand(std::span<const std::string> args);
int updateCommand(std::span<const std::string> args);
int messengerCommand(std::span<const std::string> args);
