#pragma once
// Sets a game-state variable by name from text (the program's --set).

#include <iosfwd>
#include <string>

// False, with the reason written to `errors`, for an unknown name or a bad value.
bool applyGameStateSetting(const std::string& name, const std::string& value, std::ostream& errors);
