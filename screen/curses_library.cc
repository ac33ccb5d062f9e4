// The terminal library for the screen program. A dynamically linked torvel does not link
// ncursesw: batch mode never draws, and loading the library and its terminfo half cost a
// batch run more than its whole query. curses_load opens the library when the terminal is
// opened, and the functions listed in screen/curses_symbols.h, defined here under their own
// names, pass each call on and then copy the library's variables that the program reads.
// A statically linked torvel links the library itself, and curses_load has nothing to do.
#include "screen/curses_api.h"

#define screen ncurses_screen
#include <term.h>
#undef screen

#include "screen/curses_symbols.h"

#ifdef TORVEL_CURSES_LIBRARY
#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <type_traits>
#endif

namespace screen {

#ifndef TORVEL_CURSES_LIBRARY

bool curses_load() { return true; }
const char* curses_load_error() { return ""; }
char* curses_tiparm_number(const char* capability, int value) { return tiparm(capability, value); }
char* curses_tiparm_two(const char* capability, int first, int second) {
  return tiparm(capability, first, second);
}
char* curses_tiparm_text(const char* capability, const char* value) { return tiparm(capability, value); }

}  // namespace screen

#else

namespace {

struct Bound {
#define TORVEL_BIND_FUNCTION(result, name, parameters, arguments) result(*name) parameters = nullptr;
#define TORVEL_BIND_PROCEDURE(name, parameters, arguments) void(*name) parameters = nullptr;
  TORVEL_CURSES_FUNCTIONS(TORVEL_BIND_FUNCTION, TORVEL_BIND_PROCEDURE)
#undef TORVEL_BIND_FUNCTION
#undef TORVEL_BIND_PROCEDURE
#define TORVEL_BIND_VARIABLE(type, name) type* name = nullptr;
  TORVEL_CURSES_VARIABLES(TORVEL_BIND_VARIABLE)
#undef TORVEL_BIND_VARIABLE
  char* (*tiparm)(const char*, ...) = nullptr;
};

// Each listed function has the type the headers declare for it.
#define TORVEL_CHECK_FUNCTION(result, name, parameters, arguments) \
  static_assert(std::is_same_v<decltype(&::name), decltype(Bound::name)>, #name " as the header has it");
#define TORVEL_CHECK_PROCEDURE(name, parameters, arguments) TORVEL_CHECK_FUNCTION(void, name, parameters, arguments)
TORVEL_CURSES_FUNCTIONS(TORVEL_CHECK_FUNCTION, TORVEL_CHECK_PROCEDURE)
#undef TORVEL_CHECK_FUNCTION
#undef TORVEL_CHECK_PROCEDURE
static_assert(std::is_same_v<decltype(&::tiparm), decltype(Bound::tiparm)>);

Bound bound;
bool loaded = false;
std::array<char, 256> load_error{};

template <typename Pointer>
bool bind(void* library, const char* name, Pointer& pointer) {
  pointer = reinterpret_cast<Pointer>(dlsym(library, name));
  if (pointer == nullptr && load_error[0] == '\0') {
    std::snprintf(load_error.data(), load_error.size(), "%s has no %s", TORVEL_CURSES_LIBRARY, name);
  }
  return pointer != nullptr;
}

bool bind_all(void* library) {
  bool all = bind(library, "tiparm", bound.tiparm);
#define TORVEL_BIND_ONE(result, name, parameters, arguments) all = bind(library, #name, bound.name) && all;
#define TORVEL_BIND_ONE_PROCEDURE(name, parameters, arguments) TORVEL_BIND_ONE(void, name, parameters, arguments)
  TORVEL_CURSES_FUNCTIONS(TORVEL_BIND_ONE, TORVEL_BIND_ONE_PROCEDURE)
#define TORVEL_BIND_ONE_VARIABLE(type, name) all = bind(library, #name, bound.name) && all;
  TORVEL_CURSES_VARIABLES(TORVEL_BIND_ONE_VARIABLE)
#undef TORVEL_BIND_ONE
#undef TORVEL_BIND_ONE_PROCEDURE
#undef TORVEL_BIND_ONE_VARIABLE
  return all;
}

// The library changes its variables only inside its own functions; the program reads them
// only between calls.
void follow_variables() {
#define TORVEL_FOLLOW(type, name) ::name = *bound.name;
  TORVEL_CURSES_VARIABLES(TORVEL_FOLLOW)
#undef TORVEL_FOLLOW
}

}  // namespace

bool curses_load() {
  if (loaded) return true;
  load_error[0] = '\0';
  void* library = dlopen(TORVEL_CURSES_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    std::snprintf(load_error.data(), load_error.size(), "%s", reason != nullptr ? reason : TORVEL_CURSES_LIBRARY);
    return false;
  }
  if (!bind_all(library)) {
    dlclose(library);
    bound = Bound{};
    return false;
  }
  loaded = true;
  follow_variables();
  return true;
}

const char* curses_load_error() { return load_error.data(); }

char* curses_tiparm_number(const char* capability, int value) {
  char* bytes = bound.tiparm(capability, value);
  follow_variables();
  return bytes;
}

char* curses_tiparm_two(const char* capability, int first, int second) {
  char* bytes = bound.tiparm(capability, first, second);
  follow_variables();
  return bytes;
}

char* curses_tiparm_text(const char* capability, const char* value) {
  char* bytes = bound.tiparm(capability, value);
  follow_variables();
  return bytes;
}

}  // namespace screen

// The program's own copies of the library's variables, and its functions under their names.
extern "C" {
#define TORVEL_DEFINE_VARIABLE(type, name) type name{};
TORVEL_CURSES_VARIABLES(TORVEL_DEFINE_VARIABLE)
#undef TORVEL_DEFINE_VARIABLE
}

extern "C" {
#define TORVEL_PASS_ON(result, name, parameters, arguments) \
  result name parameters {                                  \
    result value = screen::bound.name arguments;            \
    screen::follow_variables();                             \
    return value;                                           \
  }
#define TORVEL_PASS_ON_PROCEDURE(name, parameters, arguments) \
  void name parameters {                                      \
    screen::bound.name arguments;                             \
    screen::follow_variables();                               \
  }
TORVEL_CURSES_FUNCTIONS(TORVEL_PASS_ON, TORVEL_PASS_ON_PROCEDURE)
#undef TORVEL_PASS_ON
#undef TORVEL_PASS_ON_PROCEDURE
}

#endif
