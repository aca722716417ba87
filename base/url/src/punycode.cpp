// Punycode (RFC 3492). The textbook loops are quadratic (encoding rescans the
// input per distinct code point, decoding inserts into the middle of an
// array); here both use a Fenwick tree over positions instead.
#include "punycode.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace corvel::punycode {
namespace {

// These are the RFC 3492 Punycode parameters: base 36, thresholds 1 to 26, skew 38, damp 700,
// initial bias 72, initial n 128.
constexpr std::uint32_t kBase = 36, kTMin = 1, kTMax = 26, kSkew = 38, kDamp = 700, kInitialBias = 72, kInitialN = 128;
// Encoding and decoding fail rather than let delta, i or n pass 2^31 - 1.
constexpr std::uint32_t kMaxInt = 0x7FFFFFFF;

std::uint32_t adapt(std::uint32_t delta, std::uint32_t points, bool first_time) {
  // The first adaptation damps delta by 700 and later ones halve it. Delta then grows by delta /
  // points before it is scaled down to a bias.
  delta = first_time ? delta / kDamp : delta / 2;
  delta += delta / points;
  std::uint32_t k = 0;
  while (delta > ((kBase - kTMin) * kTMax) / 2) {
    delta /= kBase - kTMin;
    k += kBase;
  }
  return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

std::uint32_t threshold(std::uint32_t k, std::uint32_t bias) {
  // Clamps k - bias into the range 1 to 26. With bias 72, k = 36 gives 1 and k = 108 gives 26.
  return k <= bias ? kTMin : k >= bias + kTMax ? kTMax : k - bias;
}

// Digit values 0 to 25 map to 'a' to 'z', and 26 to 35 map to '0' to '9'. decode_digit reverses
// this and also accepts uppercase letters.
char encode_digit(std::uint32_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26)); }

std::optional<std::uint32_t> decode_digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0' + 26);
  if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a');
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint32_t>(c - 'A');
  return std::nullopt;
}

// Counts over positions 0..n-1 (prefix sums, point updates, k-th search).
class Fenwick {
 public:
  explicit Fenwick(std::size_t n) : tree_(n + 1, 0) {}
  void add(std::size_t position, int amount) {
    // i & (~i + 1) is the lowest set bit of i. tree_ is indexed from 1, so position p lives at
    // index p + 1.
    for (std::size_t i = position + 1; i < tree_.size(); i += i & (~i + 1)) {
      tree_[i] += amount;
    }
  }
  // Sum over positions [0, end).
  std::uint32_t prefix(std::size_t end) const {
    int sum = 0;
    for (std::size_t i = end; i > 0; i -= i & (~i + 1)) {
      sum += tree_[i];
    }
    return static_cast<std::uint32_t>(sum);
  }
  // The position holding the k-th (1-based) unit; counts must be 0 or 1.
  std::size_t find_kth(std::uint32_t k) const {
    std::size_t position = 0;
    std::size_t step = 1;
    // Binary lifting starts from the largest power of two below tree_.size(). For counts {1, 0, 1}
    // and k = 2, it returns position 2.
    while (step * 2 < tree_.size()) {
      step *= 2;
    }
    for (; step > 0; step /= 2) {
      if (position + step < tree_.size() && static_cast<std::uint32_t>(tree_[position + step]) < k) {
        position += step;
        k -= static_cast<std::uint32_t>(tree_[position]);
      }
    }
    return position;  // 0-based position = (1-based index) - 1
  }

 private:
  std::vector<int> tree_;
};

void append_variable_length(std::string& out, std::uint32_t q, std::uint32_t bias) {
  // Writes q in the variable-length base used by RFC 3492. A digit at or above the threshold means
  // more digits follow, and the first digit below it ends the number.
  for (std::uint32_t k = kBase;; k += kBase) {
    const std::uint32_t t = threshold(k, bias);
    if (q < t) {
      break;
    }
    out += encode_digit(t + (q - t) % (kBase - t));
    q = (q - t) / (kBase - t);
  }
  out += encode_digit(q);
}

}  // namespace

std::optional<std::string> encode(std::u32string_view input) {
  std::string out;
  std::vector<std::pair<char32_t, std::uint32_t>> pending;  // (code point, position) of non-basic ones
  // The tree starts with the basic positions marked, since all of them lie below the initial n of
  // 128.
  Fenwick handled(input.size());                            // positions whose code point is below n
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] < 0x80) {
      out += static_cast<char>(input[i]);
      handled.add(i, 1);
    } else {
      pending.emplace_back(input[i], static_cast<std::uint32_t>(i));
    }
  }
  const auto basic_count = static_cast<std::uint32_t>(out.size());
  if (basic_count > 0) {
    out += '-';
  }
  // Sorting by (code point, position) groups equal code points and orders each group by position.
  // This is the order the RFC's scan emits them in.
  std::sort(pending.begin(), pending.end());

  std::uint32_t n = kInitialN, delta = 0, bias = kInitialBias, h = basic_count;
  const auto add = [&delta](std::uint32_t amount) {
    if (amount > kMaxInt - delta) {
      return false;
    }
    delta += amount;
    return true;
  };
  for (std::size_t group = 0; group < pending.size();) {
    const char32_t m = pending[group].first;
    std::size_t group_end = group;
    while (group_end < pending.size() && pending[group_end].first == m) {
      ++group_end;
    }
    // Guards the next line's delta += (m - n) * (h + 1) against passing kMaxInt.
    if ((m - n) > (kMaxInt - delta) / (h + 1)) {
      return std::nullopt;
    }
    delta += (m - n) * (h + 1);
    n = m;
    std::size_t next_start = 0;  // first position not yet scanned
    for (std::size_t j = group; j < group_end; ++j) {
      const std::uint32_t position = pending[j].second;
      // Adds the handled positions between the previous insertion in this group and this one. This
      // equals the number of smaller code points the RFC's scan would count.
      if (!add(handled.prefix(position) - handled.prefix(next_start))) {
        return std::nullopt;
      }
      append_variable_length(out, delta, bias);
      bias = adapt(delta, h + 1, h == basic_count);
      delta = 0;
      ++h;
      next_start = position + 1;
    }
    // The handled positions after the group's last member, plus the RFC's final increment,
    // complete the pass for this code point.
    if (!add(handled.prefix(input.size()) - handled.prefix(next_start)) || !add(1)) {
      return std::nullopt;
    }
    // The group is marked only after all of its members are emitted, so equal code points never
    // count one another.
    for (std::size_t j = group; j < group_end; ++j) {
      handled.add(pending[j].second, 1);
    }
    ++n;
    group = group_end;
  }
  return out;
}

std::optional<std::u32string> decode(std::string_view input) {
  const std::size_t delimiter = input.rfind('-');
  // Everything before the last '-' is basic. A leading '-' gives no basic characters, and decoding
  // then starts after it.
  const std::size_t basic_count = delimiter == std::string_view::npos ? 0 : delimiter;
  for (std::size_t i = 0; i < basic_count; ++i) {
    if (static_cast<unsigned char>(input[i]) >= 0x80) {
      return std::nullopt;
    }
  }
  struct Insertion {
    char32_t code_point;
    // This index is final only for the last insertion. Each later insertion at or before it pushes
    // it one slot right.
    std::uint32_t index;  // position in the output at the time of insertion
  };
  std::vector<Insertion> insertions;
  std::uint32_t n = kInitialN, i = 0, bias = kInitialBias;
  auto length = static_cast<std::uint32_t>(basic_count);
  for (std::size_t in = delimiter == std::string_view::npos ? 0 : delimiter + 1; in < input.size();) {
    const std::uint32_t old_i = i;
    std::uint32_t w = 1;
    for (std::uint32_t k = kBase;; k += kBase) {
      if (in >= input.size()) {
        return std::nullopt;
      }
      const std::optional<std::uint32_t> digit = decode_digit(input[in++]);
      // Guards i += digit * w, and the check before w *= base - t guards the weight, against
      // passing kMaxInt.
      if (!digit || *digit > (kMaxInt - i) / w) {
        return std::nullopt;
      }
      i += *digit * w;
      const std::uint32_t t = threshold(k, bias);
      if (*digit < t) {
        break;
      }
      if (w > kMaxInt / (kBase - t)) {
        return std::nullopt;
      }
      w *= kBase - t;
    }
    bias = adapt(i - old_i, length + 1, old_i == 0);
    if (i / (length + 1) > kMaxInt - n) {
      return std::nullopt;
    }
    // The quotient of i by length + 1 advances the code point n, and the remainder is the
    // insertion position.
    n += i / (length + 1);
    i %= length + 1;
    // A decoded code point must be non-basic, not a surrogate, and at most U+10FFFF.
    if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF) || n < 0x80) {
      return std::nullopt;
    }
    insertions.push_back({n, i});
    ++i;
    ++length;
  }
  // Place the insertions backwards: each one takes the (index+1)-th slot still
  // free among the final positions; the basic code points fill the rest.
  std::u32string out(length, U'\0');
  std::vector<bool> taken(length, false);
  Fenwick free_slots(length);
  for (std::uint32_t slot = 0; slot < length; ++slot) {
    free_slots.add(slot, 1);
  }
  for (auto it = insertions.rbegin(); it != insertions.rend(); ++it) {
    const std::size_t slot = free_slots.find_kth(it->index + 1);
    out[slot] = it->code_point;
    taken[slot] = true;
    free_slots.add(slot, -1);
  }
  std::size_t basic = 0;
  for (std::uint32_t slot = 0; slot < length; ++slot) {
    if (!taken[slot]) {
      // Basic characters fill the slots no insertion took, in input order, taken from the start of
      // input.
      out[slot] = static_cast<unsigned char>(input[basic++]);
    }
  }
  return out;
}

}  // namespace corvel::punycode
