#include "inventory/clock.hpp"

#include "store/time.hpp"

namespace vk::inventory {

std::string iso_millis_from(std::int64_t epoch_millis) {
  if (epoch_millis < 0) epoch_millis = 0;
  // The store's text carries ".000Z"; the three zeros become the milliseconds.
  std::string text = store::iso_from_millis(epoch_millis);
  const auto millis = static_cast<int>(epoch_millis % 1000);
  const std::size_t at = text.size() - 4;
  text[at] = static_cast<char>('0' + millis / 100);
  text[at + 1] = static_cast<char>('0' + millis / 10 % 10);
  text[at + 2] = static_cast<char>('0' + millis % 10);
  return text;
}

std::string now_iso_millis() { return iso_millis_from(store::now_millis()); }

}  // namespace vk::inventory
