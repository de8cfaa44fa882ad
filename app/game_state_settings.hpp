#pragma once
// Sets a game-state variable by name from text (the program's --set).

#include <iosfwd>
#include <string>

// False, with the reason written to `errors`, for an unknown name, or a value outside what the
// game itself can reach (a run must start in a state the game could be in); the variable is
// left as it was.
bool applyGameStateSetting(const std::string& name, const std::string& value, std::ostream& errors);

// The values each variable takes, one line each, for --help.
void printGameStateRanges(std::ostream& out);
