/*
 * Keeps what each difficulty sets as raw JSON and lays it over a level when asked. Read fetches
 * the file's text and hands it to Parse, which stores one overlay per difficulty after trying it
 * out on default values. Apply then runs the same reader on a copy of a level, so that a key the
 * overlay lacks keeps that level's value. Copies of a DifficultyLevels share their overlays, which
 * are const once stored.
 */
#include "game/level/DifficultyFile.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/WholeFile.hpp"
#include "game/level/LevelReader.hpp"

using nlohmann::json;

struct DifficultyLevels::Overlay {
  bool enemy = true;
  json components = json::object();
  std::string place;  // "easy.components", for the reader's messages
};

namespace {

// Relies on the enumerators counting up from 0 in step with overlays_: Practice is slot 0, Hard
// slot 3.
std::size_t Slot(Difficulty d) { return static_cast<std::size_t>(d); }

}  // namespace

// Fills all four slots, since Apply and HasEnemy dereference them unchecked.
DifficultyLevels::DifficultyLevels() {
  for (Difficulty d : kDifficulties) {
    auto o = std::make_shared<Overlay>();
    o->place = std::string(DifficultyName(d)) + ".components";
    overlays_[Slot(d)] = std::move(o);
  }
}

DifficultyLevels::~DifficultyLevels() = default;
DifficultyLevels::DifficultyLevels(const DifficultyLevels&) = default;
DifficultyLevels& DifficultyLevels::operator=(const DifficultyLevels&) = default;

LevelData DifficultyLevels::Apply(const LevelData& level, Difficulty d) const {
  const Overlay& o = *overlays_[Slot(d)];
  LevelData played = level;
  // Checked when the file was read: the same values pass again.
  ReadDifficultyComponents(LevelReader(o.components, o.place, file_), played);
  // Neither value comes from the components, so the reader above leaves both alone; a difficulty
  // without an "enemy" key counts as true.
  played.difficulty = d;
  played.hasEnemy = o.enemy;
  return played;
}

bool DifficultyLevels::HasEnemy(Difficulty d) const { return overlays_[Slot(d)]->enemy; }

DifficultyLevels DifficultyLevels::Parse(const std::string& text, const std::string& fileName) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    // Cuts the library's leading tag in square brackets; a message without one stays whole.
    auto colon = what.find("] ");
    throw LevelFileError(fileName, "", "not valid JSON: " + (colon == std::string::npos ? what : what.substr(colon + 2)));
  } catch (const json::exception& e) {
    throw LevelFileError(fileName, "", std::string("a number is out of range: ") + e.what());
  }
  DifficultyLevels levels;
  levels.file_ = fileName;
  LevelReader top(j, "", fileName);
  top.OnlyKeys({"practice", "easy", "normal", "hard"});
  for (Difficulty d : kDifficulties) {
    const char* name = DifficultyName(d);
    if (!top.Has(name)) top.Fail(name, "missing: each of practice, easy, normal and hard needs its values");
    const LevelReader r = top.Object(name);
    r.OnlyKeys({"enemy", "components"});
    auto o = std::make_shared<Overlay>();
    o->place = r.At("components");
    r.Bool("enemy", o->enemy);
    // A copy, because j ends with this function while the overlay lives on.
    if (r.Has("components")) o->components = r.Get("components");
    // Tried once on the code's defaults, so that every fault shows now,
    // before anything is built.
    LevelData trial;
    ReadDifficultyComponents(LevelReader(o->components, o->place, fileName), trial);
    levels.overlays_[Slot(d)] = std::move(o);
  }
  return levels;
}

DifficultyLevels DifficultyLevels::Read(const std::string& path) {
  namespace fs = std::filesystem;
  // With ec given, a failed lookup does not throw; a failure other than "not found" goes on to the
  // read below.
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::is_directory(status)) throw LevelFileError(path, "", "is a folder, not a difficulty file");
  if (status.type() == fs::file_type::not_found) throw LevelFileError(path, "", "not found");
  std::string text;
  switch (engine::ReadWholeFile(path, 1u << 20, text)) {
    case engine::WholeFileRead::Ok: break;
    case engine::WholeFileRead::TooLarge: throw LevelFileError(path, "", "is larger than 1 MB, far more than four difficulties");
    case engine::WholeFileRead::Failed: throw LevelFileError(path, "", std::string("cannot be read: ") + std::strerror(errno));
  }
  return Parse(text, path);
}
