// Damaged and hostile level files, made by mutating the shipped ones: every
// mutant must end as a level or as a LevelFileError, and a mutant that loads
// must play without an error. A fixed seed keeps the run the same each time.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/flow/DifficultyChoice.hpp"
#include "game/level/DifficultyFile.hpp"
#include "game/level/LevelFile.hpp"
#include "game/scenes/LevelScenes.hpp"

using nlohmann::json;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every place in a document, as JSON pointers.
void Places(const json& j, const json::json_pointer& at, std::vector<json::json_pointer>& out) {
  out.push_back(at);
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) Places(it.value(), at / it.key(), out);
  } else if (j.is_array()) {
    for (std::size_t i = 0; i < j.size(); ++i) Places(j[i], at / i, out);
  }
}

class Mutator {
 public:
  explicit Mutator(uint32_t seed) : rng_(seed) {}

  // A value somewhere replaced, removed, repeated or wrapped.
  std::string MutateValue(const json& original) {
    json j = original;
    std::vector<json::json_pointer> places;
    Places(j, json::json_pointer(), places);
    const json::json_pointer at = places[Pick(places.size())];
    static const json kValues[] = {
        0, -1, 1, 2, 3, 255, 256, 257, 100000, 2147483647, 2147483648ll, -2147483649ll, 4294967297ll,
        json::number_unsigned_t{18446744073709551615ull}, -9223372036854775807ll - 1, 0.5, -0.5, 1e-300, 1e300,
        -1e300, 3.4e38, 3.5e38, "", "x", "#zzzzzz", "north", true, false, nullptr, json::array(), json::object(),
        json::array({0, 0}), json::array({-1, 5}), json::array({5, -1}), json::array({0, 0, 0}),
        json::array({1e300, 1})};
    switch (Pick(6)) {
      case 0:
      case 1:
        if (at.empty()) break;
        j[at] = kValues[Pick(std::size(kValues))];
        break;
      case 2:  // a key or item gone
        if (!at.empty()) {
          json& parent = j[at.parent_pointer()];
          if (parent.is_object()) parent.erase(at.back());
          if (parent.is_array() && !parent.empty()) parent.erase(parent.begin() + static_cast<long>(Pick(parent.size())));
        }
        break;
      case 3:  // an item repeated
        if (j[at].is_array() && !j[at].empty()) j[at].push_back(j[at][Pick(j[at].size())]);
        break;
      case 4: {  // deep nesting around a value, made in the text
        const std::size_t depth = 1 + Pick(3000);
        const std::string inner = j[at].dump();
        j[at] = "\u0001nest\u0001";
        std::string text = j.dump();
        const std::string marker = json("\u0001nest\u0001").dump();
        text.replace(text.find(marker), marker.size(), std::string(depth, '[') + inner + std::string(depth, ']'));
        return text;
      }
      case 5:  // a row of a layout edited
        if (j.contains("layout")) {
          json& rows = j["layout"]["rows"];
          std::string row = rows[Pick(rows.size())];
          const char letters[] = "ABCDEFGHIJ .";
          if (!row.empty()) row[Pick(row.size())] = letters[Pick(sizeof letters - 1)];
          if (Pick(4) == 0) row += row;
          rows[Pick(rows.size())] = row;
        }
        break;
    }
    return j.dump(Pick(2) ? -1 : 2);
  }

  // The text damaged: bytes flipped, cut, repeated, spliced with tokens.
  std::string MutateText(std::string text) {
    static const char* const kTokens[] = {"1e999", "-1e999", "4294967298", "18446744073709551616", "[", "{", "\"",
                                          "\\u0000", "\xff\xfe", "null", ",", ":", "]]]]", "0.0000000000001"};
    for (int edits = 1 + static_cast<int>(Pick(3)); edits > 0 && !text.empty(); --edits) {
      const std::size_t at = Pick(text.size());
      switch (Pick(5)) {
        case 0: text[at] = static_cast<char>(text[at] ^ (1 << Pick(8))); break;
        case 1: text.erase(at, 1 + Pick(40)); break;
        case 2: text.resize(at); break;
        case 3: text.insert(at, text.substr(Pick(text.size()), Pick(60))); break;
        case 4: text.insert(at, kTokens[Pick(std::size(kTokens))]); break;
      }
    }
    return text;
  }

  std::size_t Pick(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

 private:
  std::mt19937 rng_;
};

// Plays a level that loaded for a few seconds of game time; gives the
// errors it logged.
std::string Play(const LevelData& level, const DifficultyLevels& difficulties = DifficultyLevels()) {
  engine::Log::Clear();
  const LevelData generated = level.layout ? ReadLevelFile("levels/generated.json") : level;
  const LevelData laidOut = level.layout ? level : ReadLevelFile("levels/cellar.json");
  RegisterLevelScenes(generated, laidOut, difficulties);
  engine::Random::Shared().Seed(3);
  std::string errors;
  {
    engine::World world(engine::WorldOptions{1.0 / 30});
    world.GetSystem<engine::SceneManager>().LoadSceneNow(level.layout ? kLaidOutLevelIndex : kGeneratedLevelIndex);
    for (int i = 0; i < 150; ++i) world.Step();
  }
  engine::SceneManager::ClearRegistry();
  for (const auto& e : engine::Log::Entries()) {
    if (e.level >= engine::LogLevel::Error) errors += e.text + "\n";
  }
  return errors;
}

// Reads a mutant with `parse`: a clean refusal names the file and is
// counted; any other error fails the test.
template <class Parse>
auto ReadMutant(Parse parse, const std::string& mutant, int& refused) -> std::optional<decltype(parse(mutant))> {
  try {
    return parse(mutant);
  } catch (const LevelFileError& e) {
    ++refused;
    EXPECT_EQ(std::string(e.what()).rfind("mutant.json: ", 0), 0u) << e.what();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "not a clean error: " << e.what() << "\n" << mutant.substr(0, 2000);
  }
  return std::nullopt;
}

}  // namespace

TEST(LevelFileMutationTest, EveryMutantOfTheShippedLevelsLoadsOrIsRefusedCleanly) {
  const engine::LogLevel quiet = engine::Log::OutputLevel();
  engine::Log::SetOutputLevel(engine::LogLevel::None);
  Mutator mutate(20261224);
  int refused = 0, loaded = 0, played = 0;
  for (const char* file : {"levels/generated.json", "levels/cellar.json"}) {
    const std::string text = ReadAll(file);
    const json original = json::parse(text);
    for (int i = 0; i < 1500; ++i) {
      const std::string mutant = i % 2 ? mutate.MutateText(text) : mutate.MutateValue(original);
      const std::optional<LevelData> read =
          ReadMutant([](const std::string& m) { return ParseLevel(m, "mutant.json"); }, mutant, refused);
      if (!read) continue;
      const LevelData& level = *read;
      ++loaded;
      // Loading is not enough: a value the reader lets through must play.
      // Large mazes take long to grow; a sample of the rest is played.
      if (level.maze.size.x * level.maze.size.z > 1000 || mutate.Pick(4) != 0) continue;
      ++played;
      EXPECT_EQ(Play(level), "") << mutant.substr(0, 2000);
    }
  }
  engine::Log::SetOutputLevel(quiet);
  std::printf("%d refused, %d loaded, %d of them played\n", refused, loaded, played);
}

TEST(LevelFileMutationTest, EveryMutantOfTheDifficultyFileLoadsOrIsRefusedCleanlyAndEachDifficultyPlays) {
  const engine::LogLevel quiet = engine::Log::OutputLevel();
  engine::Log::SetOutputLevel(engine::LogLevel::None);
  Mutator mutate(20270102);
  const std::string text = ReadAll("levels/difficulty.json");
  const json original = json::parse(text);
  const LevelData house = ReadLevelFile("levels/cellar.json");
  int refused = 0, loaded = 0, played = 0;
  for (int i = 0; i < 800; ++i) {
    const std::string mutant = i % 2 ? mutate.MutateText(text) : mutate.MutateValue(original);
    const std::optional<DifficultyLevels> read = ReadMutant(
        [](const std::string& m) { return DifficultyLevels::Parse(m, "mutant.json"); }, mutant, refused);
    if (!read) continue;
    const DifficultyLevels& difficulties = *read;
    ++loaded;
    if (mutate.Pick(6) != 0) continue;
    ++played;
    // The values a mutant lets through, at one of the four, in the house.
    SetRunDifficulty(kDifficulties[mutate.Pick(kDifficulties.size())]);
    EXPECT_EQ(Play(house, difficulties), "") << mutant.substr(0, 2000);
  }
  SetRunDifficulty(std::nullopt);
  engine::Log::SetOutputLevel(quiet);
  std::printf("%d refused, %d loaded, %d of them played\n", refused, loaded, played);
}
