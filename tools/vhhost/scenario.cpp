/*
 * Reads scenario text into a list of steps whose words have been checked before anything runs.
 * Each line is split into words, its verb is looked up in one table, and the check function in
 * that row judges the remaining words. A check returns the reason for a refusal, or an empty text
 * when the words are right, and the first refusal ends the reading with its line number. The same
 * table supplies the usage texts and tells queued input from actions, so a new step needs a row
 * here. The checks judge form only: whether a named view, file or element exists is left to the
 * run.
 */
#include "scenario.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace vhhost {
namespace {

using Words = std::vector<std::string>;

// Why a step's words are wrong; empty when they are right.
using Check = std::string (*)(const Words& words);

// One row of the step table. The check receives the words after the verb, without a leading
// "fail", and the usage text goes both into error messages and into the printed syntax.
struct StepKind {
  const char* verb;
  // True for steps that are queued as input for a waiting command instead of being actions of
  // their own; isInputStep reports it.
  bool input;
  Check check;
  const char* usage;
};

// Compares whole words with their case: "Plan" does not match "plan".
bool oneOf(const std::string& word, std::initializer_list<const char*> choices) {
  for (const char* c : choices)
    if (word == c) return true;
  return false;
}

// Both limits are allowed values. A word that is not entirely a number, or that overflows long
// long, fails in parseInteger before the limits are compared.
bool isInteger(const std::string& word, long long low, long long high) {
  long long v = 0;
  return parseInteger(word, v) && v >= low && v <= high;
}

// The value is thrown away here; whoever needs it parses the word again.
bool isNumber(const std::string& word) {
  double v = 0;
  return parseNumber(word, v);
}

constexpr long long kMaxPixel = 16384;  // the largest window side the platform makes

// Both limits are included. The empty text it returns on success is what lets callers chain checks
// with "if (auto e = ...; !e.empty()) return e;".
std::string countIs(const Words& w, std::size_t low, std::size_t high) {
  if (w.size() < low || w.size() > high) return "wrong number of arguments";
  return {};
}

std::string noArgs(const Words& w) { return countIs(w, 0, 0); }
std::string optionalPath(const Words& w) { return countIs(w, 0, 1); }
std::string onePath(const Words& w) { return countIs(w, 1, 1); }
// Accepts whatever follows, because a command line is not made of fixed words. That there is some
// text at all is tested in parseScenario, on the raw rest of the line.
std::string anyText(const Words&) { return {}; }

// The one place where view names are judged for the checks that need a view. The refused word is
// quoted in the message so that a misspelling shows.
std::string viewName(const std::string& word) {
  return oneOf(word, {"plan", "3d"}) ? std::string() : "the view is \"plan\" or \"3d\", not \"" + word + "\"";
}

std::string startArgs(const Words& w) {
  if (auto e = countIs(w, 0, 1); !e.empty()) return e;
  if (w.size() == 1 && !isInteger(w[0], 0, 255)) return "the render type is a byte (0 to 255)";
  return {};
}

// A side of zero is refused, so no window or view is asked for without an area.
std::string viewAndSize(const Words& w) {
  if (auto e = countIs(w, 3, 3); !e.empty()) return e;
  if (auto e = viewName(w[0]); !e.empty()) return e;
  if (!isInteger(w[1], 1, kMaxPixel) || !isInteger(w[2], 1, kMaxPixel))
    return "width and height are whole pixels from 1 to 16384";
  return {};
}

std::string oneView(const Words& w) {
  if (auto e = countIs(w, 1, 1); !e.empty()) return e;
  return viewName(w[0]);
}

std::string optionalView(const Words& w) {
  if (auto e = countIs(w, 0, 1); !e.empty()) return e;
  return w.empty() ? std::string() : viewName(w[0]);
}

// Only the view is checked; the name is free text, since the elements are not known while the
// scenario is being read.
std::string viewAndName(const Words& w) {
  if (auto e = countIs(w, 2, 2); !e.empty()) return e;
  return viewName(w[0]);
}

std::string viewAndPath(const Words& w) {
  if (auto e = countIs(w, 2, 2); !e.empty()) return e;
  return viewName(w[0]);
}

// A position: "px X Y" in window pixels or "X Y" in drawing units.
std::string point(const Words& w, std::size_t at) {
  // The words from index at on must be exactly the position, with nothing left over. With at = 0,
  // "px 10 20" has three words and is taken as pixels, and "1.5 2" has two and is taken as drawing
  // units. Negative pixels are allowed, so a position may lie outside the window.
  if (w.size() == at + 3 && w[at] == "px") {
    if (!isInteger(w[at + 1], -kMaxPixel, kMaxPixel) || !isInteger(w[at + 2], -kMaxPixel, kMaxPixel))
      return "pixel coordinates are whole numbers";
    return {};
  }
  if (w.size() == at + 2) {
    if (!isNumber(w[at]) || !isNumber(w[at + 1])) return "drawing coordinates are two numbers";
    return {};
  }
  return "expected \"X Y\" (drawing units) or \"px X Y\" (window pixels)";
}

// A mouse position with an optional view before it and the modifiers mod1 and mod2 after it.
std::string mousePoint(Words w, std::size_t at) {
  // The list is taken by value because words are removed from it. In "plan px 5 6 mod1" the view
  // goes from the front and the modifier from the back, and "px 5 6" is left for point to judge.
  // Modifiers may come in either order, but only at the end.
  if (w.size() > at && oneOf(w[at], {"plan", "3d"})) w.erase(w.begin() + static_cast<std::ptrdiff_t>(at));
  while (!w.empty() && oneOf(w.back(), {"mod1", "mod2"})) w.pop_back();
  return point(w, at);
}

std::string pointArgs(const Words& w) { return mousePoint(w, 0); }

// The delta comes first, so the position and its optional view start at index 1: "120 plan px 5
// 6". The limits are those of a signed 16-bit number.
std::string wheelArgs(const Words& w) {
  if (w.empty() || !isInteger(w[0], -32768, 32767)) return "expected the wheel delta, then a position";
  return mousePoint(w, 1);
}

// The optional words are taken off both ends first, and exactly six must remain. Each half then
// has three words, which point accepts only in the px form, so a drag cannot be given in drawing
// units.
std::string dragArgs(const Words& w) {
  if (w.empty() || !oneOf(w[0], {"left", "middle"})) return "expected left or middle";
  Words rest(w.begin() + 1, w.end());
  if (!rest.empty() && oneOf(rest[0], {"plan", "3d"})) rest.erase(rest.begin());
  if (!rest.empty() && rest.back() == "back") rest.pop_back();
  if (rest.size() != 6) return "expected px X0 Y0 px X1 Y1 [back]";
  if (auto e = point(Words(rest.begin(), rest.begin() + 3), 0); !e.empty()) return e;
  return point(Words(rest.begin() + 3, rest.end()), 0);
}

// The cube can be shown or hidden but has no colour form. overlayStep depends on this when it
// takes every colour that is not north's for the orbit's.
std::string overlayArgs(const Words& w) {
  if (w.size() == 2 && oneOf(w[0], {"north", "cube", "orbit"}) && oneOf(w[1], {"on", "off"})) return {};
  if (w.size() == 5 && oneOf(w[0], {"north", "orbit"}) && w[1] == "color" && isInteger(w[2], 0, 255) &&
      isInteger(w[3], 0, 255) && isInteger(w[4], 0, 255))
    return {};
  return "expected north|cube|orbit on|off, or north|orbit color R G B";
}

std::string viewAndInteger(const Words& w) {
  if (w.size() != 2) return "expected plan|3d N";
  if (auto e = viewName(w[0]); !e.empty()) return e;
  return isInteger(w[1], -32768, 32767) ? std::string() : "expected a whole number";
}

// Zero and negative factors are refused along with words that are no number.
std::string viewAndFactor(const Words& w) {
  if (w.size() != 2) return "expected plan|3d FACTOR";
  if (auto e = viewName(w[0]); !e.empty()) return e;
  double f = 0;
  return parseNumber(w[1], f) && f > 0 ? std::string() : "the factor is a positive number";
}

// Unit and major frequency come together or not at all, so three words are refused. The step's
// code tells the two forms apart by the count alone.
std::string gridArgs(const Words& w) {
  if (w.size() != 2 && w.size() != 4) return "expected plan|3d on|off [UNIT MAJOR]";
  if (auto e = viewName(w[0]); !e.empty()) return e;
  if (!oneOf(w[1], {"on", "off"})) return "expected on or off";
  if (w.size() == 4 && (!isNumber(w[2]) || !isInteger(w[3], 0, 32767))) return "expected UNIT MAJOR";
  return {};
}

std::string onOff(const Words& w) {
  return w.size() == 1 && oneOf(w[0], {"on", "off"}) ? std::string() : "expected on or off";
}

// Unlike the grid, the snap has one optional number, so two or three words are right.
std::string snapArgs(const Words& w) {
  if (w.size() != 2 && w.size() != 3) return "expected plan|3d on|off [UNIT]";
  if (auto e = viewName(w[0]); !e.empty()) return e;
  if (!oneOf(w[1], {"on", "off"})) return "expected on or off";
  if (w.size() == 3 && !isNumber(w[2])) return "expected UNIT";
  return {};
}

std::string viewAndRgb(const Words& w) {
  if (w.size() != 4) return "expected plan|3d R G B";
  if (auto e = viewName(w[0]); !e.empty()) return e;
  return isInteger(w[1], 0, 255) && isInteger(w[2], 0, 255) && isInteger(w[3], 0, 255) ? std::string()
                                                                                        : "colour parts are 0 to 255";
}

// Only "other" carries a code, as in "other 65"; a named key followed by a further word is
// refused.
std::string keyArgs(const Words& w) {
  if (w.empty() || !oneOf(w[0], {"escape", "delete", "enter", "other"}))
    return "the key is escape, delete, enter or \"other CODE\"";
  if (w[0] == "other") {
    if (w.size() != 2 || !isInteger(w[1], 0, 255)) return "\"key other\" takes a virtual-key code (0 to 255)";
  } else if (w.size() != 1) {
    return "wrong number of arguments";
  }
  return {};
}

std::string typeArgs(const Words& w) { return countIs(w, 1, 1); }

// The layer's name can be any text, so the forms are told apart by the count and the second word:
// "WALLS on" has two words, "WALLS color 255 0 0" five.
std::string layerArgs(const Words& w) {
  if (w.size() == 2 && oneOf(w[1], {"on", "off"})) return {};
  if (w.size() == 5 && w[1] == "color") {
    for (int i = 2; i < 5; ++i)
      if (!isInteger(w[i], 0, 255)) return "colour parts are 0 to 255";
    return {};
  }
  return "expected \"layer NAME on|off\" or \"layer NAME color R G B\"";
}

std::string answerArgs(const Words& w) {
  if (w.size() != 1 || !oneOf(w[0], {"yes", "no", "ok"})) return "the answer is yes, no or ok";
  return {};
}

// Walks the conditions after the layer's name, which may come in any order or be absent. For
// "layer WALLS on color 255 0 0" with at = 2, "on" moves i to 3, and the colour with its three
// parts moves it to 7, the end of the list.
std::string layerExpectation(const Words& w, std::size_t at) {
  for (std::size_t i = at; i < w.size();) {
    if (oneOf(w[i], {"on", "off"})) {
      // The colour test needs i + 3 < w.size() before it reads the three parts; a colour cut short
      // at the end of the line therefore gets the message below.
      ++i;
    } else if (w[i] == "color" && i + 3 < w.size() && isInteger(w[i + 1], 0, 255) &&
               isInteger(w[i + 2], 0, 255) && isInteger(w[i + 3], 0, 255)) {
      i += 4;
    } else {
      return "after the layer name: on, off or \"color R G B\"";
    }
  }
  return {};
}

// A first word that is neither keyword is the optional path. The rest must be pairs of keyword and
// value, in any order, which is why the loop moves by two.
std::string buildingArgs(const Words& w) {
  std::size_t i = 0;
  if (i < w.size() && w[i] != "options" && w[i] != "catalogue") ++i;
  for (; i < w.size(); i += 2) {
    if (w[i] != "options" && w[i] != "catalogue") return "expected options HEX or catalogue FILE";
    // Stops a keyword that ends the line, such as a lone "options", from being accepted without
    // its value.
    if (i + 1 >= w.size()) return w[i] + " needs a value";
  }
  return {};
}

// Tests the count before it reads, so it can be called on a list that is too short. Words after
// the three parts are not refused here; callers fix the total count themselves.
bool isRgb(const Words& w, std::size_t at) {
  return w.size() >= at + 3 && isInteger(w[at], 0, 255) && isInteger(w[at + 1], 0, 255) && isInteger(w[at + 2], 0, 255);
}

// The kinds a structure colour can be given for; the step and the matching expectation both accept
// just these words.
const char* const kKindWords[] = {"wall", "floor", "ceiling", "roof", "door", "window", "bridge", "small", "curtain", "slit"};
bool isKindWord(const std::string& word) {
  for (const char* k : kKindWords)
    if (word == k) return true;
  return false;
}

// Also used for "expect color-map", which passes its words without the leading name. The steps may
// be any signed 32-bit number; the limits are written with 1LL because shifting a 32-bit 1 by 31
// places would not give the positive value.
std::string colorMapArgs(const Words& w) {
  return w.size() == 3 && isNumber(w[0]) && isNumber(w[1]) && isInteger(w[2], -(1LL << 31), (1LL << 31) - 1)
             ? std::string()
             : "expected LOWER UPPER STEPS";
}
// The count is fixed at four before isRgb looks at the three parts from index 1 on. The
// expectation of the same name shares this check.
std::string acColorArgs(const Words& w) {
  return w.size() == 4 && isInteger(w[0], -(1LL << 31), (1LL << 31) - 1) && isRgb(w, 1) ? std::string()
                                                                                          : "expected CODE R G B";
}
// Accepts the full signed 32-bit range; what a number means for the single step is not judged
// here.
std::string oneInteger(const Words& w) {
  return w.size() == 1 && isInteger(w[0], -(1LL << 31), (1LL << 31) - 1) ? std::string() : "expected a number";
}
// The step must be at least 1, since a step of 0 would never advance from -HALF to HALF. HALF
// itself may be 0.
std::string shadowsArgs(const Words& w) {
  if (w.size() != 2 || !isInteger(w[0], 0, 1 << 20) || !isInteger(w[1], 1, 1 << 20)) return "expected HALF STEP";
  return {};
}
// Takes any signed 32-bit number, where viewAndInteger stops at 16 bits.
std::string viewModeArgs(const Words& w) {
  if (w.size() != 2) return "expected plan|3d N";
  if (auto e = viewName(w[0]); !e.empty()) return e;
  return isInteger(w[1], -(1LL << 31), (1LL << 31) - 1) ? std::string() : "expected a number";
}
// The scheme is optional and comes last, so five or six words are right and the colour stands at
// index 2 in both cases.
std::string structureColorArgs(const Words& w) {
  if (w.size() != 5 && w.size() != 6) return "expected KIND NUMBER R G B [SCHEME]";
  if (!isKindWord(w[0])) return "unknown structure kind \"" + w[0] + "\"";
  if (!isInteger(w[1], -(1LL << 31), (1LL << 31) - 1) || !isRgb(w, 2)) return "expected KIND NUMBER R G B [SCHEME]";
  return w.size() == 6 && !isInteger(w[5], -128, 127) ? "the scheme is a signed byte" : std::string();
}

// level add NAME ELEVATION [on PREVIOUS] | modify NAME ELEVATION [on PREVIOUS] | delete NAME |
// current NAME | show-prev NAME on|off | show-next NAME on|off | network NAME on|off
std::string levelArgs(const Words& w) {
  // The first word chooses the form and counts toward the sizes: "add First 3.0 on Ground" has
  // five words, with "on" at index 3. Four words would be "on" without its level, or a stray word,
  // and are refused.
  if (w.empty()) return "expected add, modify, delete, current, show-prev, show-next or network";
  const std::string& what = w[0];
  if (what == "add" || what == "modify") {
    if (w.size() != 3 && w.size() != 5) return "expected " + what + " NAME ELEVATION [on PREVIOUS]";
    if (!isNumber(w[2])) return "the elevation is a number";
    return w.size() == 5 && w[3] != "on" ? "expected on PREVIOUS" : std::string();
  }
  if (what == "delete" || what == "current") return w.size() == 2 ? std::string() : "expected " + what + " NAME";
  if (what == "show-prev" || what == "show-next" || what == "network")
    return w.size() == 3 && oneOf(w[2], {"on", "off"}) ? std::string() : "expected " + what + " NAME on|off";
  return "unknown level step \"" + what + "\"";
}
// split-walls all|dividers TOLERANCE [CUTS]
std::string splitWallsArgs(const Words& w) {
  // CUTS is optional; when it is given it must be a count, so a negative number is refused.
  if ((w.size() != 2 && w.size() != 3) || !oneOf(w[0], {"all", "dividers"}) || !isNumber(w[1]))
    return "expected all|dividers TOLERANCE [CUTS]";
  return w.size() == 3 && !isInteger(w[2], 0, 1 << 30) ? "the cuts are a count" : std::string();
}
// ac-joints FIRST SECOND
std::string acJointsArgs(const Words& w) {
  return w.size() == 2 && isInteger(w[0], -(1LL << 31), (1LL << 31) - 1) && isInteger(w[1], -(1LL << 31), (1LL << 31) - 1)
             ? std::string()
             : "expected ac-joints FIRST SECOND";
}
// preview PATH | preview label|table FILE N OUT
std::string previewArgs(const Words& w) {
  // The count separates the two forms: a single word is taken as the path, even if it reads
  // "label". N is held to 0 to 255 because legendPreviewStep passes the label's kind on as one
  // byte.
  if (w.size() == 1) return {};
  return w.size() == 4 && oneOf(w[0], {"label", "table"}) && isInteger(w[2], 0, 255)
             ? std::string()
             : "expected preview PATH or preview label|table FILE N OUT";
}
// legend init|update FILE [current] [force] | legend erase
std::string legendArgs(const Words& w) {
  // Guarantees what legendStep reads without asking: "erase" alone, or a layout file at index 1.
  if (w.size() == 1 && w[0] == "erase") return {};
  if (w.size() < 2 || !oneOf(w[0], {"init", "update"})) return "expected legend init|update FILE [current] [force] or legend erase";
  // The loop runs only when words follow the file. For "init" the first such word is refused, as
  // the options belong to "update"; for "update" they may come in either order.
  for (std::size_t i = 2; i < w.size(); ++i)
    if (w[0] != "update" || !oneOf(w[i], {"current", "force"})) return "expected legend update FILE [current] [force]";
  return {};
}
// zone add|update NAME NUMBER [LABEL] | zone remove NAME
std::string zoneArgs(const Words& w) {
  // "remove" takes just a name, so a number after it is refused. The label is optional and free
  // text.
  if (w.size() == 2 && w[0] == "remove") return {};
  return (w.size() == 3 || w.size() == 4) && oneOf(w[0], {"add", "update"}) &&
                 isInteger(w[2], -(1LL << 31), (1LL << 31) - 1)
             ? std::string()
             : "expected zone add|update NAME NUMBER [LABEL] or zone remove NAME";
}

// erase-layer NAME [LEVEL]
std::string eraseLayerArgs(const Words& w) { return countIs(w, 1, 2); }

// Field and value stay unchecked here, because which fields an element has depends on its record.
std::string modifyArgs(const Words& w) { return w.size() == 3 ? std::string() : "expected NAME FIELD VALUE"; }

std::string jsonArgs(const Words& w) {
  // Only "building" has a form with a third word; the other lists, and "building" with its default
  // bytes, take the two-word form below.
  if (w.size() == 3 && w[0] == "building") {
    // The request's bytes to set, as indexes joined by commas.
    std::string item;
    // The index runs one past the end so that the last item is closed like the others. For
    // "0,1,2", which is five characters long, the pass with i = 5 tests the "2".
    for (std::size_t i = 0; i <= w[2].size(); ++i) {
      if (i < w[2].size() && w[2][i] != ',') {
        item.push_back(w[2][i]);
        continue;
      }
      // An empty item fails too, since parseInteger refuses an empty word: "0,,2", a trailing
      // comma and an empty list are all errors.
      if (!isInteger(item, 0, 17)) return "expected the request's bytes as indexes 0 to 17 joined by commas";
      item.clear();
    }
    return std::string();
  }
  return w.size() == 2 && oneOf(w[0], {"levels", "rooms", "zones", "selected", "errors", "roofs", "dividers",
                                       "facades", "building"})
             ? std::string()
             : "expected json levels|rooms|zones|selected|errors|roofs|dividers|facades|building PATH [BYTES]";
}

// daylight HEIGHT COEFFICIENT on|off
std::string daylightArgs(const Words& w) {
  // The three values are all required, and the switch is the word on or off, not 1 or 0.
  return w.size() == 3 && isNumber(w[0]) && isNumber(w[1]) && oneOf(w[2], {"on", "off"})
             ? std::string()
             : "expected daylight HEIGHT COEFFICIENT on|off";
}

std::string dbKeysArgs(const Words& w) {
  // The words must fill whole groups of four: eight words describe two elements, seven are
  // refused. The empty list needs its own test, since 0 is divisible by 4.
  if (w.empty() || w.size() % 4 != 0) return "expected db-keys KIND NUMBER HANDLE PART, one group per element";
  for (std::size_t i = 0; i < w.size(); i += 4)
    if (!isInteger(w[i], 0, 255) || !isInteger(w[i + 1], -(1LL << 31), (1LL << 31) - 1) ||
        !isInteger(w[i + 3], -(1LL << 31), (1LL << 31) - 1))
      return "expected a kind 0 to 255, a number and a part (integers) around the handle or name";
  return {};
}

std::string geomapArgs(const Words& w) {
  return w.size() == 1 && oneOf(w[0], {"reload", "offline", "delete", "on", "off"})
             ? std::string()
             : "expected geomap reload|offline|delete|on|off";
}

// The entity command steps (command_steps.cpp).
bool isFieldType(const std::string& w) { return oneOf(w, {"u8", "i32", "f64", "u64"}); }
// The optional second word may be a handle or a name, and which of the two it is cannot be told
// from the form alone.
std::string entityArgs(const Words& w) {
  if (w.empty() || w.size() > 2 || !isInteger(w[0], 0, 32767)) return "expected CODE [HANDLE|NAME]";
  return {};
}
// The second word is a record kind from 0 to 255 or the word "selected"; the new name is free
// text.
std::string nameArgs(const Words& w) {
  return w.size() == 2 && (isInteger(w[1], 0, 255) || w[1] == "selected") ? std::string()
                                                                         : "expected NAME KIND|selected";
}
// Three forms are tried in turn. "KIND from NAME" is the only one with three words. Text and path
// values are accepted before the last test, because that one demands a number as the value.
std::string panelArgs(const Words& w) {
  if (w.size() == 3 && w[1] == "from" && isInteger(w[0], 0, 255)) return {};
  if (w.size() == 4 && isInteger(w[0], 0, 255) && isInteger(w[1], 0, 4096) && (w[2] == "text" || w[2] == "path"))
    return {};
  return w.size() == 4 && isInteger(w[0], 0, 255) && isInteger(w[1], 0, 4096) && isFieldType(w[2]) && isNumber(w[3])
             ? std::string()
             : "expected KIND OFFSET u8|i32|f64|u64|text|path VALUE, or KIND from NAME";
}
std::string measureArgs(const Words& w) {
  return w.size() == 1 && isInteger(w[0], 0, 32767) ? std::string() : "expected KIND";
}
// The byte index runs from 0 to 15 and the value is what fits into one byte.
std::string optionArgs(const Words& w) {
  return w.size() == 3 && isInteger(w[0], 0, 255) && isInteger(w[1], 0, 15) && isInteger(w[2], 0, 255)
             ? std::string()
             : "expected KIND BYTE VALUE";
}
// Gets the whole list with "ended" or "record" still at index 0, so its indexes are one higher
// than those of a step's own check. expectArgs has refused an empty list before it calls this, so
// w[0] exists.
std::string commandExpectation(const Words& w) {
  if (w[0] == "ended") return w.size() == 2 && isInteger(w[1], 0, 2) ? std::string() : "expected ended 0|1|2";
  return w.size() == 5 && isInteger(w[1], 0, 255) && isInteger(w[2], 0, 4096) && isFieldType(w[3]) && isNumber(w[4])
             ? std::string()
             : "expected record KIND OFFSET u8|i32|f64|u64 VALUE";
}

// ifc-import IFC OUT [columns] [ignore-direction] [no-zones] [cancel-at TEXT] [merge DRAWING] [parallel]
std::string ifcImportArgs(const Words& w) {
  if (w.size() < 2) return "expected the IFC file and the drawing to write";
  // The options after the two paths may come in any order.
  for (std::size_t i = 2; i < w.size(); ++i) {
    if (w[i] == "cancel-at") {
      // The increment takes the following word as the value, so it is not read as an option
      // itself: in "cancel-at parallel" the second word is the text to wait for. When the keyword
      // ends the line, i reaches the size and the step is refused.
      if (++i == w.size()) return "cancel-at takes the start of a progress text";
    } else if (w[i] == "merge") {
      if (++i == w.size()) return "merge takes the drawing whose own elements travel";
    } else if (!oneOf(w[i], {"columns", "ignore-direction", "no-zones", "parallel"})) {
      return "unknown import word \"" + w[i] + "\"";
    }
  }
  return {};
}

// The first word says what is expected, and the counts here include it: "modified yes" has two
// words. Where a step's check is reused, that first word is cut off, because the check expects the
// arguments alone.
std::string expectArgs(const Words& w) {
  if (w.empty()) return "expect what?";
  const std::string& what = w[0];
  if (what == "import-status") return w.size() == 2 && isInteger(w[1], 0, 4) ? std::string() : "expected a status 0 to 4";
  if (what == "callback") return w.size() >= 2 ? std::string() : "expected the callback's name";
  // Only callbacks can be expected not to have happened. At least three words are needed, so that
  // the callback has a name.
  if (what == "no") {
    return w.size() >= 3 && w[1] == "callback" ? std::string() : "expected \"expect no callback NAME ...\"";
  }
  if (what == "prompt" || what == "error") return w.size() == 2 ? std::string() : "expected one text";
  if (what == "modified") return w.size() == 2 && oneOf(w[1], {"yes", "no"}) ? std::string() : "expected yes or no";
  if (what == "request") {
    return w.size() == 2 && oneOf(w[1], {"active", "idle"}) ? std::string() : "expected active or idle";
  }
  // The conditions start at index 2, after "layer" and the name; a name with nothing after it is
  // accepted.
  if (what == "layer") return w.size() >= 2 ? layerExpectation(w, 2) : "expected the layer's name";
  if (what == "layers") return w.size() == 2 && isInteger(w[1], 0, 1 << 20) ? std::string() : "expected a count";
  if (what == "file" || what == "png") return w.size() == 2 ? std::string() : "expected one path";
  // Six words, with the colour at index 3: the step's optional scheme has no counterpart in the
  // expectation.
  if (what == "structure-color") {
    return w.size() == 6 && isKindWord(w[1]) && isInteger(w[2], -(1LL << 31), (1LL << 31) - 1) && isRgb(w, 3)
               ? std::string()
               : "expected KIND NUMBER R G B";
  }
  if (what == "color-map") return colorMapArgs(Words(w.begin() + 1, w.end()));
  if (what == "ac-color") {
    // "ac-color CODE none" has no colour parts, so only the code is cut out and tested; the other
    // form goes through the step's own check.
    if (w.size() == 3 && w[2] == "none") return oneInteger(Words(w.begin() + 1, w.begin() + 2));
    return acColorArgs(Words(w.begin() + 1, w.end()));
  }
  if (what == "width-method") return oneInteger(Words(w.begin() + 1, w.end()));
  if (what == "view-mode") return viewModeArgs(Words(w.begin() + 1, w.end()));
  if (what == "levels") return w.size() == 2 && isInteger(w[1], 0, 1 << 20) ? std::string() : "expected a count";
  if (what == "level") {
    return w.size() == 4 && w[2] == "elevation" && isNumber(w[3]) ? std::string()
                                                                   : "expected level NAME elevation X";
  }
  if (what == "current-level") return w.size() == 2 ? std::string() : "expected the level's name";
  if (what == "entity") return w.size() == 4 ? std::string() : "expected entity NAME FIELD VALUE";
  // The count may be followed by any number of names, which are not compared with it here.
  if (what == "selected")
    return w.size() >= 2 && isInteger(w[1], 0, 1 << 20) ? std::string() : "expected selected N [NAME ...]";
  if (what == "ended" || what == "record") return commandExpectation(w);
  if (what == "azimuth") return w.size() == 2 && isNumber(w[1]) ? std::string() : "expected azimuth DEGREES";
  // Three words, or five with "except NAME" at the end. The zone is free text, so "none" needs no
  // case of its own.
  if (what == "free-number") {
    return (w.size() == 3 || (w.size() == 5 && w[3] == "except")) && isInteger(w[2], -(1LL << 31), (1LL << 31) - 1)
               ? std::string()
               : "expected free-number ZONE|none N [except NAME]";
  }
  // All six words are required, unlike free-number, where the exception may be left out.
  if (what == "number-used") {
    return w.size() == 6 && isInteger(w[2], -(1LL << 31), (1LL << 31) - 1) && oneOf(w[3], {"yes", "no"}) &&
                   w[4] == "except"
               ? std::string()
               : "expected number-used ZONE|none NUMBER yes|no except NAME";
  }
  if (what == "pixel") {
    if (w.size() != 7 && w.size() != 8) return "expected pixel plan|3d X Y R G B [TOL]";
    if (auto e = viewName(w[1]); !e.empty()) return e;
    // Indexes 2 and 3 are the position, from 4 on come the colour parts and the optional
    // tolerance, each with its own upper limit. Whether the position lies inside the view is found
    // out by expectPixel when the step runs.
    for (std::size_t i = 2; i < w.size(); ++i)
      if (!isInteger(w[i], 0, i < 4 ? kMaxPixel : 255)) return "expected whole pixels and colour parts 0 to 255";
    return {};
  }
  return "unknown expectation \"" + what + "\"";
}

// Lookup, checking and help are all driven by these rows, and their order is the order of the
// printed syntax. Verbs must be unique, because the search stops at the first match. A usage text
// of several lines carries its own line breaks and indent; only the first line is indented when it
// is printed.
const StepKind kSteps[] = {
    {"start", false, startArgs, "start [RENDER-TYPE]          start the engine"},
    {"stop", false, noArgs, "stop                         shut the engine down"},
    {"new", false, optionalPath, "new [PATH]                   a document over a new drawing (PATH: where it is saved)"},
    {"open", false, onePath, "open PATH                    open a saved drawing (into the document, or a new one)"},
    {"close", false, noArgs, "close                        destroy the document"},
    {"save", false, optionalPath, "save [PATH]                  save the drawing (default: its own path)"},
    {"save-as", false, onePath, "save-as PATH                 save under PATH, which becomes the drawing's path"},
    {"view", false, viewAndSize, "view plan|3d W H             attach a view on a new off-screen window"},
    {"destroy-view", false, oneView, "destroy-view plan|3d         detach the view and close its window"},
    {"edit-view", false, oneView, "edit-view plan|3d            make it the edit view"},
    {"resize", false, viewAndSize, "resize plan|3d W H           resize the window and the view"},
    {"zoom-extents", false, optionalView, "zoom-extents [plan|3d]       zoom the view to the drawing"},
    {"regen", false, optionalView, "regen [plan|3d]              regenerate the view"},
    {"select", false, viewAndName, "select plan|3d NAME          zoom the view to the named element and select it (a names step gives them)"},
    {"stl", false, onePath, "stl PATH                     export the drawing's faces as STL"},
    {"png", false, viewAndPath, "png plan|3d PATH             draw the view and save it as PNG"},
    {"snapshot", true, viewAndPath,
     "snapshot plan|3d PATH        save the view as PNG when the input before it is used up (inside a\n"
     "                             command's wait: the picture mid-command)"},
    {"run", false, anyText, "run LINE                     run a command line; the queued input answers it"},
    {"click", true, pointArgs,
     "click [plan|3d] X Y | click [plan|3d] px X Y [mod1] [mod2]\n"
     "                             left click (drawing units or window pixels; mod1 shift, mod2 control)"},
    {"rclick", true, pointArgs, "rclick X Y | rclick px X Y   right click"},
    {"grip", false, pointArgs,
     "grip X Y | grip px X Y       click the grip at the point of the idle plan view; the input queued\n"
     "                             before it answers the stretch"},
    {"move", true, pointArgs, "move X Y | move px X Y       mouse move"},
    {"wheel", true, wheelArgs, "wheel DELTA X Y | ... px X Y mouse wheel"},
    {"drag", true, dragArgs,
     "drag left|middle [plan|3d] px X0 Y0 px X1 Y1 [back]\n"
     "                             press, move (and back to the press) and release"},
    {"key", true, keyArgs, "key escape|delete|enter|other CODE"},
    {"type", true, typeArgs, "type TEXT                    typed text for the waiting request"},
    {"cancel", true, noArgs, "cancel                       cancel the waiting command"},
    {"overlay", false, overlayArgs,
     "overlay north|cube|orbit on|off | overlay north|orbit color R G B\n"
     "                             show or hide an overlay, or colour it"},
    {"view-dir", false, oneInteger, "view-dir N                   turn the 3D view to preset direction N (0 to 9)"},
    {"render-mode", false, viewAndInteger, "render-mode plan|3d N        the view's render mode"},
    {"zoom", false, viewAndFactor, "zoom plan|3d FACTOR          zoom the view by the factor"},
    {"grid", false, gridArgs, "grid plan|3d on|off [UNIT MAJOR]  the view's grid"},
    {"snap", false, snapArgs, "snap plan|3d on|off [UNIT]   the view's snap to a grid of UNIT (picked points)"},
    {"osnap", false, onOff, "osnap on|off                 object snap of picked points"},
    {"ortho", false, onOff, "ortho on|off                 picked points level or plumb with the base point"},
    {"otrack", false, onOff, "otrack on|off                object tracking (with object snap)"},
    {"backcolor", false, viewAndRgb, "backcolor plan|3d R G B      the view's background colour"},
    {"undo", false, noArgs, "undo                         undo the last step"},
    {"redo", false, noArgs, "redo                         redo it"},
    {"layer", false, layerArgs, "layer NAME on|off | layer NAME color R G B"},
    {"answer", false, answerArgs, "answer yes|no|ok             the answer to the next message box"},
    {"building", false, buildingArgs,
     "building [PATH] [options HEX] [catalogue FILE]\n"
     "                             a building document with its options and structure catalogue"},
    {"color-map", false, colorMapArgs, "color-map LOWER UPPER STEPS  the thermal colour map scale"},
    {"ac-color", false, acColorArgs, "ac-color CODE R G B          the colour of an AC class"},
    {"width-method", false, oneInteger, "width-method N               the roof slope width method"},
    {"view-mode", false, viewModeArgs, "view-mode plan|3d N          the display mode of the view"},
    {"room-view-mode", false, oneInteger, "room-view-mode N             how the rooms show in the plan (0 to 3)"},
    {"structure-color", false, structureColorArgs,
     "structure-color KIND NUMBER R G B [SCHEME]\n"
     "                             recolour a catalogue structure (and choose the new structures' scheme)"},
    {"preview", false, previewArgs,
     "preview PATH                 show PATH in a preview, save it as .preview.dwg and .dxf\n"
     "preview label|table FILE N OUT\n"
     "                             the label of kind N or the table N of the legend layout FILE in a\n"
     "                             preview drawing saved as the DXF file OUT"},
    {"template", false, onePath, "template PATH                write a building template (its base level only)"},
    {"level", false, levelArgs,
     "level add|modify NAME ELEVATION [on PREVIOUS] | level delete|current NAME |\n"
     "                             level show-prev|show-next NAME on|off | level network NAME on|off\n"
     "                             (the storey's wall-network display)"},
    {"side-drawing", false, noArgs,
     "side-drawing                 write the building's 3D side drawing (VH5003D.dx) beside the drawing"},
    {"split-walls", false, splitWallsArgs,
     "split-walls all|dividers TOLERANCE [CUTS]\n"
     "                             cut the crossed walls of every level (only AC dividers), expecting CUTS"},
    {"json", false, jsonArgs,
     "json levels|rooms|zones|selected|errors|roofs|dividers|facades|building PATH [BYTES]\n"
     "                             write the level list, the rooms' records, the zones (with their sums), the\n"
     "                             selection's or the error list's records, the standard roofs' records with\n"
     "                             their slopes, the AC divider or facade list, or\n"
     "                             the building data (request BYTES set, indexes joined by commas, default\n"
     "                             0,1,2) as JSON"},
    {"daylight", false, daylightArgs,
     "daylight HEIGHT COEFFICIENT on|off\n"
     "                             what the host answers in the building data's unit notices: the reference\n"
     "                             plane's height, the room coefficient and the glazing factors' switch"},
    {"log", false, onePath, "log PATH                     write the drawing's XML log"},
    {"db-keys", false, dbKeysArgs,
     "db-keys KIND NUMBER HANDLE PART ...\n"
     "                             structure keys for elements (HANDLE: a number or a name), one undo step"},
    {"geomap", false, geomapArgs, "geomap reload|offline|delete|on|off  the geographic map (on, off: the current level's)"},
    {"ac-joints", false, acJointsArgs, "ac-joints FIRST SECOND        set the AC default joints data (the keys' first and third numbers)"},
    {"names", false, onePath, "names PATH                   the elements' handles by name (NAME HANDLE lines, as vhsample writes)"},
    {"modify", false, modifyArgs, "modify NAME FIELD VALUE      change a field of the named element's record (one undo step)"},
    {"entity", false, entityArgs,
     "entity CODE [HANDLE|NAME]    run the entity command on the handle, the named element or level; the\n"
     "                             queued input answers it"},
    {"panel", false, panelArgs,
     "panel KIND OFFSET TYPE VALUE what the host's panel writes into element records of the kind (TYPE text:\n"
     "                             the value as a path field; path: the same, read from the scenario's folder);\n"
     "panel KIND from NAME         the panel starts from the named element's own record"},
    {"name", false, nameArgs,
     "name NAME KIND|selected      names the element whose record of the kind was shown last, or the first\n"
     "                             selected element"},
    {"measure", false, measureArgs, "measure KIND                 run the measure command (1 lengths, 2 areas, 3 heights)"},
    {"option", false, optionArgs, "option KIND BYTE VALUE       what the host writes into option byte BYTE of options of the kind"},
    {"erase-layer", false, eraseLayerArgs,
     "erase-layer NAME [LEVEL]     erase the layer's entities on the level (the current one when none is named)"},
    {"dxf", false, onePath, "dxf FOLDER                   write each storey as FOLDER/<level name>.dxf and list the files"},
    {"shadows", false, shadowsArgs,
     "shadows HALF STEP            compute the shadows over -HALF .. HALF by STEP degrees (the strip widths\n"
     "                             kept) into the store beside the drawing, and print where it is"},
    {"shadow-rendering", false, onePath,
     "shadow-rendering PATH        write the shadow renderer's text file of the drawing (facets tagged with\n"
     "                             handle, colour and months) and print where it is"},
    {"legend", false, legendArgs,
     "legend init|update FILE [current] [force] | legend erase\n"
     "                             install the legend layout of FILE, or apply it to the current storey\n"
     "                             or all (forced: relabel what the user erased); erase the current\n"
     "                             storey's legends"},
    {"zone", false, zoneArgs,
     "zone add|update NAME NUMBER [LABEL] | zone remove NAME\n"
     "                             add a zone (NAME then names it in later steps), change or erase it"},
    {"ifc-import", false, ifcImportArgs,
     "ifc-import IFC OUT [columns] [ignore-direction] [no-zones] [cancel-at TEXT] [merge DRAWING] [parallel]\n"
     "                             import the IFC file (relative to the scenario) into the drawing OUT, the\n"
     "                             engine started for it (columns: IFC columns gathered; ignore-direction:\n"
     "                             packages matched without their layer-set direction; merge: the user's own\n"
     "                             elements of DRAWING carried into the new one); the host logs every\n"
     "                             progress report and review\n"
     "                             record, hands the proposed zones back (none with no-zones), cancels at the\n"
     "                             first report whose text starts with TEXT, converts on the workers with\n"
     "                             parallel"},
    {"expect", false, expectArgs,
     "expect callback NAME [ARGS] | no callback NAME [ARGS] | prompt TEXT | modified yes|no |\n"
     "                             request active|idle | layer NAME [on|off] [color R G B] | layers N |\n"
     "                             file PATH | png PATH | error TEXT | structure-color KIND NUMBER R G B |\n"
     "                             color-map LOWER UPPER STEPS | ac-color CODE R G B|none | width-method N |\n"
     "                             view-mode plan|3d N | levels N | level NAME elevation X |\n"
     "                             current-level NAME | entity NAME FIELD VALUE | selected N [NAME ...] |\n"
     "                             pixel plan|3d X Y R G B [TOL] | ended 0|1|2 | azimuth DEGREES |\n"
     "                             record KIND OFFSET u8|i32|f64|u64 VALUE | import-status N"},
};

// Returns null for an unknown verb. The pointer leads into the static table, so it stays valid and
// is not to be freed.
const StepKind* findStep(const std::string& verb) {
  for (const StepKind& k : kSteps)
    if (verb == k.verb) return &k;
  return nullptr;
}

// The carriage return counts as a blank, so a line from a file with CRLF ends does not keep it in
// its last word.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

// Adds the words to the list without clearing it first. It returns false only for a quote left
// open; the words before that quote are then already in the list.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& why) {
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && isBlank(line[i])) ++i;
    // A # starts a comment only where a word would begin: "a #b" gives the word a, while "a#b"
    // stays a single word.
    if (i == line.size() || line[i] == '#') return true;
    std::string word;
    // Quotes matter only at the start of a word; inside a bare word they are ordinary characters.
    // An empty pair of quotes gives an empty word, which is how an empty argument is written.
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // A backslash escapes only a quote or another backslash. In "maps\north" it is kept as it
        // stands, so most paths need no doubling, but a path that ends in a backslash has to
        // double the last one before the closing quote.
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          word += line[i++];
        } else {
          word += c;
        }
      }
      if (!closed) {
        why = "a quoted text is not closed";
        return false;
      }
    } else {
      while (i < line.size() && !isBlank(line[i])) word += line[i++];
    }
    // Also reached with an empty word after "", so that argument keeps its place. Text directly
    // behind a closing quote starts a new word: "a"b gives a and b.
    words.push_back(std::move(word));
  }
}

// The whole word has to be the number, in a form that does not depend on the locale: "3.5m" and
// "+3" are refused. from_chars also reads inf and nan, which the last test turns away. On false,
// out may already have changed, as "1.5x" leaves 1.5 in it, so test the result before using the
// value.
bool parseNumber(const std::string& word, double& out) {
  const char* end = word.data() + word.size();
  const auto r = std::from_chars(word.data(), end, out);
  return !word.empty() && r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

// Decimal digits with an optional minus sign; "+5", "5.0" and "0x10" are refused. A value too
// large for long long sets an error code and returns false instead of wrapping around.
bool parseInteger(const std::string& word, long long& out) {
  const char* end = word.data() + word.size();
  const auto r = std::from_chars(word.data(), end, out);
  return !word.empty() && r.ec == std::errc() && r.ptr == end;
}

// Goes by the verb alone; an unknown verb counts as no input.
bool isInputStep(const ScenarioStep& step) {
  const StepKind* kind = findStep(step.verb);
  return kind && kind->input;
}

// Stops at the first wrong line and puts its number, counted from 1, and the reason into error.
// Steps are appended, so after a failure the list still holds those read before it and should not
// be run. A text with only blank lines and comments succeeds without steps.
bool parseScenario(std::istream& in, std::vector<ScenarioStep>& steps, ScenarioError& error) {
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    // splitWords would pass over the carriage return as a blank, but the raw rest is cut from the
    // line itself and would keep it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Words words;
    std::string why;
    if (!splitWords(line, words, why)) {
      error = {lineNo, why};
      return false;
    }
    // Blank lines and lines with only a comment make no step, yet they still count in the line
    // numbers.
    if (words.empty()) continue;
    ScenarioStep step;
    step.line = lineNo;
    // Index of the verb among the words: 0, or 1 when "fail" stands before it.
    std::size_t first = 0;
    if (words[0] == "fail") {
      step.mustFail = true;
      first = 1;
      // Without this test, words[first] below would read past the end for a lone "fail".
      if (words.size() == 1) {
        error = {lineNo, "\"fail\" takes the step that must fail"};
        return false;
      }
    }
    step.verb = words[first];
    const StepKind* kind = findStep(step.verb);
    if (!kind) {
      error = {lineNo, "unknown step \"" + step.verb + "\""};
      return false;
    }
    // An expectation cannot be turned round with "fail"; for callbacks there is "expect no
    // callback".
    if (step.mustFail && step.verb == "expect") {
      error = {lineNo, "\"fail\" applies to actions and input, not to \"" + step.verb + "\""};
      return false;
    }
    step.args.assign(words.begin() + static_cast<std::ptrdiff_t>(first) + 1, words.end());
    // The raw rest: everything after the verb and the one blank that ends it.
    const std::size_t at = line.find(step.verb, step.mustFail ? line.find("fail") + 4 : 0);
    std::size_t restAt = at + step.verb.size();
    if (restAt < line.size() && isBlank(line[restAt])) ++restAt;
    step.rest = restAt < line.size() ? line.substr(restAt) : std::string();
    // The table's check accepts any words for "run", so an empty command line has to be caught
    // here; find_first_not_of gives npos for an empty rest as well as for one of blanks.
    if (step.verb == "run" && step.rest.find_first_not_of(" \t") == std::string::npos) {
      error = {lineNo, "\"run\" takes a command line"};
      return false;
    }
    if (std::string bad = kind->check(step.args); !bad.empty()) {
      error = {lineNo, step.verb + ": " + bad + " (usage: " + kind->usage + ")"};
      return false;
    }
    // Moved into the list only after every test has passed, so the list never holds a step that
    // was refused.
    steps.push_back(std::move(step));
  }
  return true;
}

const char* scenarioSyntax() {
  // Built once, on the first call, and kept for the rest of the program, so the returned pointer
  // stays valid and the caller must not free it.
  static const std::string text = [] {
    std::string t = "scenario steps, one a line (# starts a comment; \"quoted text\" is one word;\n"
                    "\"fail STEP\" passes only when STEP fails):\n";
    // The usage texts come straight from the table, so a new row shows up in the help by itself.
    for (const StepKind& k : kSteps) t += std::string("  ") + k.usage + "\n";
    return t;
  }();
  return text.c_str();
}

}  // namespace vhhost
