#pragma once
// Touches and keys: a touch, the listeners of touches and of keys, and the dispatcher that
// delivers them, each in a header of its own.

#include "engine/event_dispatcher.hpp"
#include "engine/event_listener.hpp"
#include "engine/keyboard_listener.hpp"
#include "engine/touch.hpp"
#include "engine/touch_listener.hpp"
