#include "devices/check_body.h"

#include <algorithm>

namespace {

constexpr size_t kGram = 4;

uint32_t GramOf(const char* bytes) {
  uint32_t gram = 0;
  for (size_t i = 0; i < kGram; ++i) gram |= uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return gram;
}

size_t LowestBit(uint64_t word) { return static_cast<size_t>(__builtin_ctzll(word)); }
size_t Ones(uint64_t word) { return static_cast<size_t>(__builtin_popcountll(word)); }

}  // namespace

LiveCharacters::LiveCharacters(size_t size)
    : size_(size), count_(size), words_(size / 64 + 1, ~uint64_t{0}), tree_(words_.size() + 1, 0) {
  // Bits past the end read as gone, so that runs stop there.
  words_.back() = size % 64 == 0 ? 0 : (uint64_t{1} << (size % 64)) - 1;
  for (size_t i = 1; i < tree_.size(); ++i) {
    tree_[i] += static_cast<uint32_t>(Ones(words_[i - 1]));
    size_t parent = i + (i & (~i + 1));
    if (parent < tree_.size()) tree_[parent] += tree_[i];
  }
}

size_t LiveCharacters::Rank(size_t place) const {
  if (place >= size_) return count_;
  size_t word = place / 64;
  size_t rank = Ones(words_[word] & ((uint64_t{1} << (place % 64)) - 1));
  for (size_t i = word; i > 0; i -= i & (~i + 1)) rank += tree_[i];
  return rank;
}

size_t LiveCharacters::Select(size_t rank) const {
  if (rank >= count_) return size_;
  size_t word = 0;
  size_t step = 1;
  while (step * 2 < tree_.size()) step *= 2;
  for (; step > 0; step /= 2) {
    if (word + step < tree_.size() && tree_[word + step] <= rank) {
      word += step;
      rank -= tree_[word];
    }
  }
  uint64_t bits = words_[word];
  for (; rank > 0; --rank) bits &= bits - 1;
  return word * 64 + LowestBit(bits);
}

size_t LiveCharacters::NextLive(size_t place) const {
  if (place >= size_) return size_;
  size_t word = place / 64;
  uint64_t bits = words_[word] >> (place % 64);
  if (bits != 0) return place + LowestBit(bits);
  if (word + 1 < words_.size() && words_[word + 1] != 0) return (word + 1) * 64 + LowestBit(words_[word + 1]);
  return Select(Rank(place));
}

size_t LiveCharacters::PreviousLive(size_t place) const {
  if (place == 0) return std::string::npos;
  --place;
  size_t word = place / 64;
  uint64_t bits = words_[word] & (~uint64_t{0} >> (63 - place % 64));
  if (bits != 0) return word * 64 + 63 - static_cast<size_t>(__builtin_clzll(bits));
  if (word > 0 && words_[word - 1] != 0) return word * 64 - 1 - static_cast<size_t>(__builtin_clzll(words_[word - 1]));
  size_t rank = Rank(place);
  return rank == 0 ? std::string::npos : Select(rank - 1);
}

size_t LiveCharacters::RunEnd(size_t place, size_t limit) const {
  limit = std::min(limit, size_);
  if (place >= limit) return limit;
  size_t word = place / 64;
  uint64_t gone = ~words_[word] >> (place % 64);
  if (gone != 0) return std::min(limit, place + LowestBit(gone));
  for (++word; word * 64 < limit; ++word) {
    if (words_[word] != ~uint64_t{0}) return std::min(limit, word * 64 + LowestBit(~words_[word]));
  }
  return limit;
}

void LiveCharacters::Remove(size_t from, size_t to) {
  while (from < to) {
    size_t word = from / 64;
    size_t end = std::min(to, word * 64 + 64);
    size_t width = end - from;
    uint64_t mask = (width == 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1) << (from % 64);
    size_t removed = Ones(words_[word] & mask);
    if (removed != 0) {
      words_[word] &= ~mask;
      count_ -= removed;
      for (size_t i = word + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] -= static_cast<uint32_t>(removed);
    }
    from = end;
  }
}

CheckBody::CheckBody(std::string text) : text_(std::move(text)), live_(text_.size()) {
  // Places are kept in 32 bits; a longer text is searched without the index.
  if (text_.size() >= kGram && text_.size() < kNone) BuildIndex();
}

void CheckBody::BuildIndex() {
  size_t buckets = 256;
  // Lists hold far fewer different quadruples than characters.
  while (buckets < text_.size() / 8) buckets *= 2;
  shift_ = 32 - static_cast<uint32_t>(LowestBit(buckets));
  head_.assign(buckets, kNone);
  listed_.assign(buckets, 0);
  next_.assign(text_.size(), kNone);
  relisted_.assign(text_.size(), false);
  // From the back, so that every chain comes out in rising order.
  for (size_t place = text_.size() - kGram + 1; place-- > 0;) {
    uint32_t bucket = BucketOf(GramOf(&text_[place]));
    next_[place] = head_[bucket];
    head_[bucket] = static_cast<uint32_t>(place);
    ++listed_[bucket];
  }
  indexed_ = true;
}

bool CheckBody::GramAt(size_t place, uint32_t* gram) const {
  if (live_.RunEnd(place, place + kGram) == place + kGram) {
    *gram = GramOf(&text_[place]);
    return true;
  }
  char bytes[kGram];
  for (size_t i = 0; i < kGram; ++i, place = live_.NextLive(place + 1)) {
    if (place >= text_.size()) return false;
    bytes[i] = text_[place];
  }
  *gram = GramOf(bytes);
  return true;
}

bool CheckBody::MatchesAt(size_t place, std::string_view needle) const {
  for (char c : needle) {
    if (place >= text_.size() || text_[place] != c) return false;
    ++place;
    if (place < text_.size() && !live_.IsLive(place)) place = live_.NextLive(place);
  }
  return true;
}

bool CheckBody::MatchesAround(size_t place, size_t offset, std::string_view needle,
                              size_t* start) const {
  size_t rank = live_.Rank(place);
  if (rank < offset) return false;
  size_t first = offset == 0 ? place : live_.Select(rank - offset);
  if (!MatchesAt(first, needle)) return false;
  *start = first;
  return true;
}

size_t CheckBody::FindName(std::string_view name) {
  if (!indexed_ || name.size() < kGram) return Find(name, 0);
  size_t offset = 0;
  uint32_t rarest = UINT32_MAX;
  for (size_t i = 0; i + kGram <= name.size(); ++i) {
    uint32_t listed = listed_[BucketOf(GramOf(&name[i]))];
    if (listed < rarest) {
      rarest = listed;
      offset = i;
    }
  }
  const uint32_t gram = GramOf(&name[offset]);
  const uint32_t bucket = BucketOf(gram);

  size_t foundPlace = npos;
  size_t foundStart = npos;
  uint32_t previous = kNone;
  for (uint32_t place = head_[bucket]; place != kNone;) {
    uint32_t following = next_[place];
    if (!live_.IsLive(place) || relisted_[place]) {
      (previous == kNone ? head_[bucket] : next_[previous]) = following;
      --listed_[bucket];
    } else if (GramOf(&text_[place]) == gram && MatchesAround(place, offset, name, &foundStart)) {
      foundPlace = place;
      break;
    } else {
      previous = place;
    }
    place = following;
  }

  // Places listed again are few; whichever match comes first wins.
  auto across = acrossCuts_.find(bucket);
  if (across != acrossCuts_.end()) {
    std::vector<uint32_t>& places = across->second;
    for (size_t i = 0; i < places.size();) {
      uint32_t now = 0;
      size_t place = places[i];
      if (!live_.IsLive(place) || !GramAt(place, &now) || BucketOf(now) != bucket) {
        places[i] = places.back();
        places.pop_back();
        --listed_[bucket];
        continue;
      }
      size_t start = npos;
      if (now == gram && (foundPlace == npos || place < foundPlace) &&
          MatchesAround(place, offset, name, &start)) {
        foundPlace = place;
        foundStart = start;
      }
      ++i;
    }
  }
  return foundPlace == npos ? npos : live_.Rank(foundStart);
}

size_t CheckBody::Find(std::string_view needle, size_t from) const {
  if (from > size()) return npos;
  if (needle.empty()) return from;
  // What is sought is mostly near: a window that grows keeps the walk from
  // measuring a long run to its end each time.
  size_t window = 256;
  for (size_t place = live_.Select(from); place < text_.size(); window = std::min(window * 2, size_t{1} << 16)) {
    size_t end = live_.RunEnd(place, place + window);
    size_t inRun = std::string_view(text_).substr(place, end - place).find(needle);
    if (inRun != npos) return live_.Rank(place + inRun);
    // An occurrence that starts near the window's end may go on past it,
    // across a cut or not.
    for (size_t start = std::max(place, end >= needle.size() ? end - needle.size() + 1 : 0);
         start < end; ++start) {
      if (MatchesAt(start, needle)) return live_.Rank(start);
    }
    place = live_.NextLive(end);
  }
  return npos;
}

std::string CheckBody::Substr(size_t from, size_t count) const {
  std::string text;
  for (size_t place = live_.Select(from); place < text_.size() && text.size() < count;) {
    size_t end = live_.RunEnd(place, place + std::min(count - text.size(), text_.size()));
    text.append(text_, place, end - place);
    place = live_.NextLive(end);
  }
  return text;
}

void CheckBody::Erase(size_t from, size_t to) {
  if (to > size()) to = size();
  if (from >= to) return;
  size_t cut = live_.Select(from);
  live_.Remove(cut, live_.Select(to));
  if (indexed_) Relist(cut);
}

void CheckBody::Relist(size_t cut) {
  size_t place = cut;
  for (size_t back = 1; back < kGram; ++back) {
    place = live_.PreviousLive(place);
    if (place == npos) return;
    relisted_[place] = true;
    uint32_t gram = 0;
    if (!GramAt(place, &gram)) continue;
    uint32_t bucket = BucketOf(gram);
    acrossCuts_[bucket].push_back(static_cast<uint32_t>(place));
    ++listed_[bucket];
  }
}
