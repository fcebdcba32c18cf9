/*
 * Turns values of a parsed level file into the game's own types, refusing what has the wrong kind
 * or lies out of range. The methods that fill a variable look their key up, leave the variable
 * alone when the key is absent, and otherwise check the value before storing it, so a refusal also
 * leaves the old value in place. Int, Float and Pair hand the check to the free ReadLevel
 * functions, which serve list items too. A refusal is a LevelFileError with the file, the dotted
 * place and the reason.
 */
#include "game/level/LevelReader.hpp"

#include <cmath>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/MessageText.hpp"

using nlohmann::json;

namespace {

std::string Number(double d) {
  std::ostringstream s;
  // Ten significant digits keep a bound readable: 0.1 prints as 0.1 and 600 as 600.
  s.precision(10);
  s << d;
  return s.str();
}

// The value as the file wrote it, cut short: the reader sees what was refused.
// Lists and objects holding more than plain values are only named: writing
// them out recurses as deep as they nest, and a file may nest a million deep.
std::string Shown(const json& v) {
  if (v.is_object()) return "an object";
  if (v.is_array()) {
    // A flat list such as [1,2,3] is written out below; [[1],2] becomes "a list".
    for (const json& item : v) {
      if (item.is_structured()) return "a list";
    }
  }
  // Strings are the file's own (valid UTF-8, as the parser checks), but a
  // cut could split a character: Excerpt never does.
  return engine::Excerpt(v.dump(), 40);
}

std::string WholeRange(int64_t lo, int64_t hi) {
  return "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

std::string NumberRange(double lo, double hi) { return "expected a number from " + Number(lo) + " to " + Number(hi); }

// True with the value when v is a whole number within [lo, hi]. Unsigned
// numbers above the signed range are compared as they are, never wrapped.
bool WholeWithin(const json& v, int64_t lo, int64_t hi, int64_t& out) {
  // The parser stores non-negative whole numbers as unsigned and negative ones as signed, so both
  // kinds need a branch.
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    // The order matters: a negative hi would turn huge when cast to unsigned, and u fits int64_t
    // only once it is known not to exceed hi. With lo 1 and hi 3, a u of 18446744073709551615
    // stops at the second test and 0 at the third.
    if (hi < 0 || u > static_cast<uint64_t>(hi) || static_cast<int64_t>(u) < lo) return false;
    out = static_cast<int64_t>(u);
    return true;
  }
  // Callers have already checked that v is a whole number; a fraction would be cut off here
  // without notice.
  const int64_t n = v.get<int64_t>();
  if (n < lo || n > hi) return false;
  out = n;
  return true;
}

}  // namespace

std::string LevelIndex(const std::string& place, std::size_t i) { return place + "[" + std::to_string(i) + "]"; }

int32_t ReadLevelInt(const json& v, const std::string& place, const std::string& file, int64_t lo, int64_t hi) {
  // Narrowing the bounds to 32 bits first keeps the final cast lossless, and the message then
  // names the limits really applied.
  lo = std::max<int64_t>(lo, INT32_MIN);
  hi = std::min<int64_t>(hi, INT32_MAX);
  // Goes by how the number is written: 3 passes, 3.0 is a floating-point value and is refused.
  if (!v.is_number_integer()) throw LevelFileError(file, place, "expected a whole number, not " + Shown(v));
  int64_t n = 0;
  if (!WholeWithin(v, lo, hi, n)) throw LevelFileError(file, place, WholeRange(lo, hi) + ", not " + Shown(v));
  return static_cast<int32_t>(n);
}

float ReadLevelFloat(const json& v, const std::string& place, const std::string& file, double lo, double hi) {
  if (!v.is_number()) throw LevelFileError(file, place, "expected a number, not " + Shown(v));
  // The range is tested in double precision. A value such as 1e39 may lie within wide bounds and
  // still be refused, as it does not fit a float.
  const double d = v.get<double>();
  // NaN fails both comparisons, so it is refused too.
  if (!(d >= lo && d <= hi) || !std::isfinite(static_cast<float>(d))) {
    throw LevelFileError(file, place, NumberRange(lo, hi) + ", not " + Shown(v));
  }
  return static_cast<float>(d);
}

IntVector2 ReadLevelPair(const json& v, const std::string& place, const std::string& file, const char* what,
                         int64_t lo, int64_t hi) {
  lo = std::max<int64_t>(lo, INT32_MIN);
  hi = std::min<int64_t>(hi, INT32_MAX);
  // The size is tested before v[0] and v[1], since indexing a constant list past its end is
  // undefined.
  if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer()) {
    throw LevelFileError(file, place, std::string("expected ") + what + " as [x, z]");
  }
  int64_t x = 0, z = 0;
  if (!WholeWithin(v[0], lo, hi, x) || !WholeWithin(v[1], lo, hi, z)) {
    throw LevelFileError(file, place,
                         std::string("expected ") + what + " as [x, z] of whole numbers from " + std::to_string(lo) +
                             " to " + std::to_string(hi) + ", not " + Shown(v));
  }
  return IntVector2(static_cast<int32_t>(x), static_cast<int32_t>(z));
}

// Only the place is owned. The JSON value and the file name are held by reference and must outlive
// the reader.
LevelReader::LevelReader(const json& j, std::string place, const std::string& file)
    : j_(j), place_(std::move(place)), file_(file) {
  // The parameter has been moved from by now, so the message needs the member.
  if (!j_.is_object()) Fail(place_, "expected an object");
}

void LevelReader::Fail(const std::string& place, const std::string& reason) const {
  throw LevelFileError(file_, place, reason);
}

std::string LevelReader::At(const std::string& key) const { return place_.empty() ? key : place_ + "." + key; }
// A key holding null counts as present, so it is refused by the type checks and does not fall back
// to the default.
bool LevelReader::Has(const std::string& key) const { return j_.contains(key); }
// An absent key raises the JSON library's own exception here, not LevelFileError, so the methods
// below ask Has first.
const json& LevelReader::Get(const std::string& key) const { return j_.at(key); }

LevelReader LevelReader::Object(const std::string& key) const {
  if (!Has(key)) Fail(At(key), "missing: expected an object");
  return LevelReader(Get(key), At(key), file_);
}

void LevelReader::OnlyKeys(std::initializer_list<const char*> known) const {
  // Copied into strings so that keys compare by their text, not by pointer.
  std::set<std::string> allowed(known.begin(), known.end());
  for (auto it = j_.begin(); it != j_.end(); ++it) {
    if (!allowed.count(it.key())) Fail(At(it.key()), "unknown key");
  }
}

void LevelReader::Bool(const std::string& key, bool& out) const {
  if (!Has(key)) return;
  if (!Get(key).is_boolean()) Fail(At(key), "expected true or false");
  out = Get(key).get<bool>();
}

void LevelReader::Int(const std::string& key, int32_t& out, int64_t lo, int64_t hi) const {
  if (Has(key)) out = ReadLevelInt(Get(key), At(key), file_, lo, hi);
}

void LevelReader::Float(const std::string& key, float& out, double lo, double hi) const {
  if (Has(key)) out = ReadLevelFloat(Get(key), At(key), file_, lo, hi);
}

void LevelReader::String(const std::string& key, std::string& out) const {
  if (!Has(key)) return;
  if (!Get(key).is_string()) Fail(At(key), "expected a text");
  out = Get(key).get<std::string>();
}

void LevelReader::Range(const std::string& key, engine::Vec2& out, double lo, double hi) const {
  if (!Has(key)) return;
  const json& v = Get(key);
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
    Fail(At(key), "expected a range as [min, max]");
  }
  const double a = v[0].get<double>(), b = v[1].get<double>();
  // Together the three tests bound both ends. With lo 0 and hi 600, [2, 5] passes, [5, 2] fails
  // the last test and [2, 700] the second.
  if (!(a >= lo && b <= hi && a <= b)) {
    Fail(At(key), "expected " + Number(lo) + " <= min <= max <= " + Number(hi) + ", not " + Shown(v));
  }
  out = {static_cast<float>(a), static_cast<float>(b)};
}

void LevelReader::Vector(const std::string& key, engine::Vec3& out, double lo, double hi) const {
  if (!Has(key)) return;
  const json& v = Get(key);
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
    Fail(At(key), "expected [x, y, z]");
  }
  // All three parts are checked before out is written, so a bad z cannot leave a half-changed
  // vector.
  for (std::size_t i = 0; i < 3; ++i) {
    const double d = v[i].get<double>();
    if (!(d >= lo && d <= hi)) Fail(At(key), "expected [x, y, z] each from " + Number(lo) + " to " + Number(hi) + ", not " + Shown(v));
  }
  out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

void LevelReader::Pair(const std::string& key, IntVector2& out, int64_t lo, int64_t hi, const char* what) const {
  if (Has(key)) out = ReadLevelPair(Get(key), At(key), file_, what, lo, hi);
}
