// The check list's text while the comparison cuts matched devices out of
// it. A name is looked up for every device of the reference list, whatever
// order the check list has them in, so the body keeps an index instead of
// searching from the front each time: every place of the text is listed
// under the four characters that start there, and a name is looked for only
// where its rarest four characters stand. A cut never moves the text; it
// marks its characters gone, so that places and the index stay valid. The
// few places just before a cut, whose four characters now run across it, are
// listed again under what they read now. Positions in and out are offsets in
// what is left, as in a plainly cut string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Which characters of a text are still there, and where the n-th of them
// stands: a bit per character and a Fenwick tree of the counts per word.
class LiveCharacters {
 public:
  explicit LiveCharacters(size_t size);

  size_t count() const { return count_; }
  bool IsLive(size_t place) const { return (words_[place / 64] >> (place % 64)) & 1; }
  // How many live characters stand before place.
  size_t Rank(size_t place) const;
  // The place of the live character with that rank; the text's size when
  // there is none.
  size_t Select(size_t rank) const;
  // The first live place at or after place; the text's size when none.
  size_t NextLive(size_t place) const;
  // The last live place before place; npos when none.
  size_t PreviousLive(size_t place) const;
  // The first place at or after place that is gone, looked for no further
  // than limit (nor the text's end).
  size_t RunEnd(size_t place, size_t limit) const;
  void Remove(size_t from, size_t to);

 private:
  size_t size_;
  size_t count_;
  std::vector<uint64_t> words_;
  std::vector<uint32_t> tree_;  // 1-based; live characters per span of words
};

class CheckBody {
 public:
  static constexpr size_t npos = std::string_view::npos;

  explicit CheckBody(std::string text);

  size_t size() const { return live_.count(); }

  // The first occurrence of a device name in the whole body; npos when none.
  size_t FindName(std::string_view name);
  // The first occurrence of needle at or after from; npos when none.
  size_t Find(std::string_view needle, size_t from) const;
  // Up to count characters from from; empty when from is at or past the end.
  std::string Substr(size_t from, size_t count = npos) const;

  // Removes the characters from..to (to not included).
  void Erase(size_t from, size_t to);

 private:
  static constexpr uint32_t kNone = UINT32_MAX;

  bool MatchesAt(size_t place, std::string_view needle) const;
  // Whether needle, with its characters from offset on standing at place,
  // starts at a live place; that place in *start.
  bool MatchesAround(size_t place, size_t offset, std::string_view needle, size_t* start) const;
  // The four live characters from place; false when fewer are left.
  bool GramAt(size_t place, uint32_t* gram) const;
  uint32_t BucketOf(uint32_t gram) const { return (gram * 2654435761u) >> shift_; }
  void BuildIndex();
  void Relist(size_t cut);

  std::string text_;
  LiveCharacters live_;
  bool indexed_ = false;
  uint32_t shift_ = 32;
  // Places listed by their first four characters: a chain per bucket in
  // rising order. Places gone or listed again are unlinked as met.
  std::vector<uint32_t> head_;
  std::vector<uint32_t> next_;
  std::vector<uint32_t> listed_;  // entries per bucket, to pick the rarest
  // Places whose four characters run across a cut, by what they read now.
  std::vector<bool> relisted_;
  std::unordered_map<uint32_t, std::vector<uint32_t>> acrossCuts_;
};
